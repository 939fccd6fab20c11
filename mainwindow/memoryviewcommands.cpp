// The bit and register memory windows in the main window: their kinds,
// their host, the service job's transfers into them and the project's
// saving of their memories.
#include "memoryviewcommands.h"

#include <QMessageBox>

#include "apppaths.h"
#include "bitviewform.h"
#include "childwindows.h"
#include "mainhosts.h"
#include "mainservices.h"
#include "projectinfo.h"
#include "qzconst.h"
#include "toolscommands.h"
#include "userdialogs.h"
#include "wordviewform.h"

// Registers how each of the two windows is made, then hands this object to the project and the
// service job as their way to reach the windows. Neither window need exist at this point; the
// methods below look it up when they are called.
TMemoryViewCommands::TMemoryViewCommands(const TServices& services, QWidget& window)
    : TCommandGroup(&window), s_(services), window_(window) {
  RegisterView<TForm_BitView>(KindBitView);
  RegisterView<TForm_WordView>(KindWordView);
  s_.project.SetMemoryViewContent(this);
  s_.jobs.SetMemoryViews(this);
  // The bit view's cells past the relays read "Unused" in the language.
  connect(&s_.tools, &TToolsCommands::LanguageSwitched, this, [this] {
    // The language can change while no bit view is open, hence the test. Passing this object as
    // context ends the connection when it is destroyed.
    if (TForm_BitView* view = BitView()) view->RefreshGrid();
  });
}

// A new view takes the block the project keeps of it (read from the project
// file, or left by the view's last window).
template <class TView>
void TMemoryViewCommands::RegisterView(int kind) {
  TChildKind spec;
  // The function runs when a window is made, not at registration, so it restores from the project
  // that is current then. It captures this object, which must still be alive at that time.
  spec.make = [this]() -> QWidget* {
    auto* view = new TView(*this);
    view->RestoreFromProject(s_.session.Project());
    return view;
  };
  s_.children.RegisterKind(kind, std::move(spec));
}

TMemoryViewCommands::~TMemoryViewCommands() {
  // Withdraws what the constructor handed out, so that neither service goes on calling a destroyed
  // object.
  s_.project.SetMemoryViewContent(nullptr);
  s_.jobs.SetMemoryViews(nullptr);
}

TForm_BitView* TMemoryViewCommands::BitView() const {
  // The window is looked up anew on each call and no pointer is kept, so a closed window leaves
  // nothing stale here. The result is null when none is found or it is of another class, and
  // callers must test for that.
  return qobject_cast<TForm_BitView*>(s_.children.FindChildOfKind(KindBitView));
}

TForm_WordView* TMemoryViewCommands::WordView() const {
  return qobject_cast<TForm_WordView*>(s_.children.FindChildOfKind(KindWordView));
}

// ---------------------------------------------------------------- TMemoryViewHost

void TMemoryViewCommands::ShowMessage(const std::string& text) { s_.dialogs.ShowMessage(QString::fromStdString(text)); }

bool TMemoryViewCommands::AskYesNo(const std::string& text, const std::string& caption) {
  // Waits for the answer in a modal box over the main window; anything but Yes, closing the box
  // included, gives false.
  return QMessageBox::question(&window_, QString::fromStdString(caption), QString::fromStdString(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::string TMemoryViewCommands::ModelTag() const { return s_.session.Project().Model; }

// The counterpart of RestoreFromProject: the block goes into the project object in memory, from
// which the next window of that kind is restored. Nothing is written to disk here, and an unknown
// kind is ignored.
void TMemoryViewCommands::KeepViewBlock(int kind, const std::string& block) {
  TProjectInfo& project = s_.session.Project();
  if (kind == KindBitView)
    project.BitViewText = block;
  else if (kind == KindWordView)
    project.WordViewText = block;
}

// ---------------------------------------------------------------- TJobMemoryViews

int TMemoryViewCommands::BitViewByteCount() const {
  const TForm_BitView* view = BitView();
  // Without an open bit view the count is 0, so a caller that loops up to it has nothing to
  // transfer.
  return view ? view->ActiveByteCount() : 0;
}

void TMemoryViewCommands::StoreBitViewByte(int index, uint8_t value, uint8_t mask) {
  // A byte that arrives when no bit view is open is dropped. The mask is handed on with the value,
  // and the view applies both.
  if (TForm_BitView* view = BitView()) view->StoreActiveByte(index, value, mask);
}

void TMemoryViewCommands::RefreshBitView() {
  if (TForm_BitView* view = BitView()) view->RefreshGrid();
}

int TMemoryViewCommands::WordViewCount() const {
  const TForm_WordView* view = WordView();
  return view ? view->ActiveValueCount() : 0;
}

void TMemoryViewCommands::StoreWordViewValue(int index, uint32_t value) {
  // As with the bit view, a value without a window is dropped, but here it is stored whole,
  // without a mask.
  if (TForm_WordView* view = WordView()) view->StoreActiveValue(index, value);
}

void TMemoryViewCommands::RefreshWordView() {
  if (TForm_WordView* view = WordView()) view->RefreshGrid();
}

// ---------------------------------------------------------------- TProjectMemoryViewContent

bool TMemoryViewCommands::LiveBitView(TBitViewData& data) {
  const TForm_BitView* view = BitView();
  // False means that no window is open and leaves the caller's data untouched, so the caller can
  // tell this from a window whose memory is empty.
  if (!view) return false;
  data = view->Memory().M;
  return true;
}

bool TMemoryViewCommands::LiveWordView(TWordViewData& data) {
  const TForm_WordView* view = WordView();
  if (!view) return false;
  // Reached only with an open word view; otherwise data keeps what the caller put there.
  data = view->Memory().Data;
  return true;
}
