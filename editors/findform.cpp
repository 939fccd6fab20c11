/*
 * Builds and drives a Find/Replace tool window and holds the ladder window commands that open it
 * and move it aside. The constructor loads the options from the ladder's findInfo, and
 * StoreOptions writes them back before a command runs and when the dialog closes. A command button
 * first goes through RefuseBlankText, which posts both edited texts to findInfo and the histories,
 * then StoreOptions, then the ladder's own search or replace method. frmFind points at the open
 * dialog and turns null by itself when that is deleted.
 */
#include "findform.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>

#include "apppaths.h"
#include "editorhost.h"
#include "formtexts.h"
#include "ladderform.h"
#include "language.h"

QPointer<TfrmFind> frmFind;

namespace {

constexpr const char* BlankTextMessage = "The search string cannot be blank";
constexpr const char* EraseAllQuestion =
    "Replace With is empty: Replace All deletes every occurrence of the find text. Continue?";

QPushButton* Button(const char* text, const char* name, QWidget* parent, int x, int y, int w) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setGeometry(x, y, w, 25);
  // QDialog makes its push buttons auto-default, so Enter in a field would press one of them. With
  // this off, Enter is left to eventFilter.
  b->setAutoDefault(false);
  return b;
}

QComboBox* Combo(const char* name, QWidget* parent, int x, int y) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  // Enter must not add the typed text to the list by itself: items come from AddToHistory and
  // SetLines. Without a completer the typed text is not completed from an older entry.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setCompleter(nullptr);
  c->setDuplicatesEnabled(true);
  c->setGeometry(x, y, 180, 24);
  return c;
}

QCheckBox* Check(const char* text, const char* name, QWidget* parent, int y) {
  auto* c = new QCheckBox(text, parent);
  c->setObjectName(name);
  c->setGeometry(10, y, 170, 20);
  return c;
}

QRadioButton* Radio(const char* text, const char* name, QWidget* parent, int y) {
  auto* r = new QRadioButton(text, parent);
  r->setObjectName(name);
  r->setGeometry(10, y, 170, 20);
  return r;
}

QGroupBox* Group(const char* title, const char* name, QWidget* parent, int x, int y) {
  auto* g = new QGroupBox(title, parent);
  g->setObjectName(name);
  g->setGeometry(x, y, 186, 68);
  return g;
}

QString Joined(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count() && i < TfrmFind::HistoryLength; ++i) items << combo->itemText(i);
  return items.join("\r\n");
}

// Fills the list from lines ended by CR LF, CR or LF. CR LF is replaced first, as turning its CR
// alone would make two breaks of one. One empty item at the end is dropped: A and B, each with a
// line end, split into A, B and an empty text and leave two items, and an empty string leaves
// none.
void SetLines(QComboBox* combo, const std::string& text) {
  const QString edit = combo->currentText();
  combo->clear();
  QString lines = QString::fromStdString(text);
  lines.replace("\r\n", "\n");
  lines.replace('\r', '\n');
  QStringList items = lines.split('\n');
  if (!items.isEmpty() && items.back().isEmpty()) items.removeLast();
  combo->addItems(items);
  // Adding items to an empty combo makes the first one current and puts it in the edit field, so
  // the text saved above is put back.
  combo->setEditText(edit);
}

// Puts a text at the top of a history (search: unless it is there already)
// and keeps ten items; the edited text stays.
void AddToHistory(QComboBox* combo, const QString& text, bool always) {
  if (text.isEmpty()) return;
  // A known search text keeps its place: searching A, B, A gives the list B, A, while the
  // replacement history, added with always set, becomes A, B, A.
  if (!always && combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return;
  // With ten items the insertion makes eleven, and the last one, index 10, goes. The edit text is
  // set afterwards, as changing the list can disturb it.
  combo->insertItem(0, text);
  if (combo->count() > TfrmFind::HistoryLength) combo->removeItem(TfrmFind::HistoryLength);
  combo->setEditText(text);
}

}  // namespace

TfrmFind::TfrmFind(TForm_Ladder* ladder) : QDialog(ladder), ladder_(ladder) {
  setObjectName("frmFind");
  setWindowTitle("Find/Replace/Goto");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setFont(QFont("Times New Roman"));

  TabControl = new QTabBar(this);
  TabControl->setObjectName("TabControl");
  TabControl->addTab("Find");
  TabControl->addTab("Replace");
  TabControl->setGeometry(4, 4, FormWidth - 8, 24);

  pnlFind = new QFrame(this);
  pnlFind->setObjectName("pnlFind");
  pnlFind->setGeometry(8, 30, FormWidth - 16, 128);
  auto* findLabel = new QLabel(" Find What:", pnlFind);
  findLabel->setObjectName("label_FindWhat");
  findLabel->setGeometry(4, 6, 92, 20);
  cmb_FindText = Combo("cmb_FindText", pnlFind, 96, 4);
  btn_FindNext = Button("Find Next", "btn_FindNext", pnlFind, 288, 4, 92);
  label_RepWith = new QLabel(" Replace With:", pnlFind);
  label_RepWith->setObjectName("label_RepWith");
  label_RepWith->setGeometry(4, 38, 92, 20);
  cmb_Replace = Combo("cmb_Replace", pnlFind, 96, 36);
  btn_Replace = Button("Replace", "btn_Replace", pnlFind, 288, 36, 92);
  btn_ReplaceAll = Button("Replace All", "btn_ReplaceAll", pnlFind, 288, 66, 92);
  btn_Detail = Button("More", "btn_Detail", pnlFind, 96, 96, 120);
  btn_Help = Button("Help", "btn_Help", pnlFind, 222, 96, 60);
  btn_Help->hide();
  btn_Cancel = Button("Close", "btn_Cancel", pnlFind, 288, 96, 92);

  pnl_Detail = new QFrame(this);
  pnl_Detail->setObjectName("pnl_Detail");
  pnl_Detail->setGeometry(8, 164, FormWidth - 16, 148);
  rg_StartPoint = Group("Origin", "rg_StartPoint", pnl_Detail, 0, 0);
  rb_CurrentNetwork = Radio("Current Network", "rb_CurrentNetwork", rg_StartPoint, 18);
  rb_EntireScope = Radio("Entire Scope", "rb_EntireScope", rg_StartPoint, 40);
  rg_Direction = Group(" Direction ", "rg_Direction", pnl_Detail, 196, 0);
  rb_Forward = Radio("Forward", "rb_Forward", rg_Direction, 18);
  rb_Backward = Radio("Backward", "rb_Backward", rg_Direction, 40);
  QGroupBox* searchBy = Group(" Search By ", "grp_SearchBy", pnl_Detail, 0, 76);
  ckbox_MC = Check("Match Case", "ckbox_MC", searchBy, 18);
  ckbox_WW = Check("Whole Word", "ckbox_WW", searchBy, 40);
  QGroupBox* scope = Group(" Scope ", "grp_Scope", pnl_Detail, 196, 76);
  ckbox_DevComment = Check("Device Comment", "ckbox_DevComment", scope, 18);
  ckbox_PC = Check("All Programs", "ckbox_PC", scope, 40);

  // The options of the ladder window.
  if (ladder_) {
    // The options are set before the signals below are connected, so loading them does not restart
    // the ladder's search.
    const TLadderFindInfo& info = ladder_->findInfo;
    (info.entireScope ? rb_EntireScope : rb_CurrentNetwork)->setChecked(true);
    (info.forward ? rb_Forward : rb_Backward)->setChecked(true);
    ckbox_MC->setChecked(info.matchCase);
    ckbox_WW->setChecked(info.wholeWord);
    ckbox_DevComment->setChecked(info.deviceComment);
    ckbox_PC->setChecked(info.allPrograms);
    expanded_ = !info.detailCollapsed;
  }
  for (QRadioButton* r : {rb_CurrentNetwork, rb_EntireScope, rb_Forward, rb_Backward})
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      // Choosing one radio button also toggles its partner off; reacting to the checked one alone
      // gives one restart for each change.
      if (on) OptionChanged();
    });
  for (QCheckBox* c : {ckbox_MC, ckbox_WW, ckbox_DevComment, ckbox_PC})
    connect(c, &QCheckBox::toggled, this, &TfrmFind::OptionChanged);

  connect(TabControl, &QTabBar::currentChanged, this, &TfrmFind::TabControlChange);
  connect(btn_Detail, &QPushButton::clicked, this, &TfrmFind::btn_DetailClick);
  connect(btn_FindNext, &QPushButton::clicked, this, &TfrmFind::btn_FindNextClick);
  connect(btn_Replace, &QPushButton::clicked, this, &TfrmFind::btn_ReplaceClick);
  connect(btn_ReplaceAll, &QPushButton::clicked, this, &TfrmFind::btn_ReplaceAllClick);
  connect(btn_Cancel, &QPushButton::clicked, this, &QWidget::close);
  cmb_FindText->installEventFilter(this);
  cmb_FindText->lineEdit()->installEventFilter(this);
  // Tab goes from the find text to the replacement, then to the buttons.
  QWidget* order[] = {cmb_FindText, cmb_Replace, btn_FindNext, btn_Replace, btn_ReplaceAll, btn_Detail, btn_Cancel};
  for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);

  setFixedWidth(FormWidth);
  // SetExpanded fixes the height that the centring below reads, so it comes first.
  // TabControlChange is called by hand, as the tabs were added before its signal was connected.
  SetExpanded(expanded_);
  TabControlChange();
  // Centred on the main window.
  if (QWidget* main = ladder ? ladder->window() : nullptr)
    move(main->geometry().center() - QPoint(FormWidth / 2, height() / 2));
}

TfrmFind::~TfrmFind() = default;

// The dialog takes the keyboard as it shows, into "Find What" with its text
// selected: a tool window is not activated by being shown (no window manager
// at all, or one that leaves tool windows alone), and keys typed meanwhile
// would reach the ladder and open its new-instruction dialog.
void TfrmFind::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  TabControlChange();
  SetExpanded(expanded_);
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  raise();
  activateWindow();
  cmb_FindText->setFocus(Qt::ActiveWindowFocusReason);
  cmb_FindText->lineEdit()->selectAll();
}

// Esc closes the dialog: the main window's shortcuts stay on while a tool
// window of it is active, and its Esc (the select tool) would take the key.
bool TfrmFind::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
    // An accepted ShortcutOverride makes Qt deliver the key as an ordinary key press, which
    // QDialog answers with reject(), overridden here to close(). Esc with a modifier is not
    // claimed.
    event->accept();
    return true;
  }
  return QDialog::event(event);
}

void TfrmFind::closeEvent(QCloseEvent* event) {
  // Esc and the Close button both end here through close(), so the options are saved while the
  // widgets still exist; once the event is accepted, WA_DeleteOnClose deletes the dialog.
  StoreOptions();
  event->accept();
}

// Enter in the find text runs Find Next on the Find tab and nothing on the
// Replace tab; Esc closes.
bool TfrmFind::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (TabControl->currentIndex() == 0) {
        btn_FindNext->setFocus();
        btn_FindNextClick();
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmFind::TabControlChange() {
  const bool replace = TabControl->currentIndex() == 1;
  pnlFind->show();
  for (QWidget* w : std::initializer_list<QWidget*>{btn_Replace, btn_ReplaceAll, cmb_Replace, label_RepWith})
    w->setVisible(replace);
  // Both tabs search by the one set of options, Device Comment too: the
  // Replace tab shows it as its buttons use it, and it can be changed there.
}

// Records the state and fits the window to it: the height is fixed at 341 with the options and 189
// without. The button names what the next click does. Hidden options keep their values, and
// StoreOptions still reads them.
void TfrmFind::SetExpanded(bool expanded) {
  expanded_ = expanded;
  pnl_Detail->setVisible(expanded);
  btn_Detail->setText(QString::fromStdString(EditorHost().Translate(expanded ? "Collapse Detail" : "Expand Detail")));
  setFixedHeight(expanded ? ExpandedHeight : CollapsedHeight);
}

void TfrmFind::btn_DetailClick() { SetExpanded(!expanded_); }

// Restarts the ladder's search as soon as an option changes; the new value itself reaches findInfo
// later, through StoreOptions.
void TfrmFind::OptionChanged() {
  if (ladder_) ladder_->RestartSearch();
}

void TfrmFind::StoreOptions() {
  if (!ladder_) return;
  TLadderFindInfo& info = ladder_->findInfo;
  info.tabIndex = TabControl->currentIndex();
  info.entireScope = rb_EntireScope->isChecked();
  info.forward = rb_Forward->isChecked();
  info.matchCase = ckbox_MC->isChecked();
  info.wholeWord = ckbox_WW->isChecked();
  info.deviceComment = ckbox_DevComment->isChecked();
  info.allPrograms = ckbox_PC->isChecked();
  info.detailCollapsed = !expanded_;
}

// Passes the edited text on if it differs from the last one posted. postedFind_ starts null, which
// Qt treats as equal to an empty string, so an untouched blank field posts nothing, while a field
// cleared after a search posts the blank and empties findText. RestartSearch runs only if findInfo
// held another text, which is not so when a new dialog posts the text the ladder already has.
void TfrmFind::PostFindText() {
  const QString text = cmb_FindText->currentText();
  if (text == postedFind_ || !ladder_) return;
  postedFind_ = text;
  ladder_->SearchNextDocument() = 1;
  ladder_->SearchRestart() = 1;
  const std::string value = text.toStdString();
  if (value != ladder_->findInfo.findText) {
    ladder_->findInfo.findText = value;
    ladder_->RestartSearch();
  }
  AddToHistory(cmb_FindText, text, false);
}

// Works like PostFindText but leaves SearchNextDocument() alone and does not call RestartSearch.
void TfrmFind::PostReplaceText() {
  const QString text = cmb_Replace->currentText();
  if (text == postedReplace_ || !ladder_) return;
  postedReplace_ = text;
  ladder_->SearchRestart() = 1;
  ladder_->findInfo.replaceText = text.toStdString();
  AddToHistory(cmb_Replace, text, true);
}

// Returns true when the caller must stop. Both texts are posted before the check, so a blank find
// text reaches findInfo too, and Find Next also posts the replacement text.
bool TfrmFind::RefuseBlankText() {
  PostFindText();
  PostReplaceText();
  if (!cmb_FindText->currentText().isEmpty()) return false;
  EditorHost().ShowMessage(BlankTextMessage);
  return true;
}

void TfrmFind::btn_FindNextClick() {
  if (RefuseBlankText() || !ladder_) return;
  // The options must be stored before the search starts, so that findInfo holds what the widgets
  // show.
  StoreOptions();
  ladder_->FindInLadder();
}

void TfrmFind::btn_ReplaceClick() {
  if (RefuseBlankText() || !ladder_) return;
  StoreOptions();
  ladder_->ReplaceInLadder();
}

void TfrmFind::btn_ReplaceAllClick() {
  if (RefuseBlankText() || !ladder_) return;
  // Answering No replaces nothing and leaves the options unstored, though RefuseBlankText has
  // already posted both texts.
  if (cmb_Replace->currentText().isEmpty() && !ConfirmErasing()) return;
  StoreOptions();
  ladder_->ReplaceAllInLadder();
}

// Replace All with nothing to replace by erases every occurrence: asked
// first, above this dialog, No by default.
bool TfrmFind::ConfirmErasing() {
  const QString text = QString::fromStdString(EditorHost().Translate(EraseAllQuestion));
  return QMessageBox::question(this, QString::fromStdString(GetApplicationTitle()), text,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// Off the hit the ladder shows, so that the user sees what was found: below
// or above it where the screen has room (keeping the dialog's column), else
// beside it (keeping its row).
void TfrmFind::KeepClearOf(const QRect& hit) {
  const QRect frame = frameGeometry();
  if (!frame.intersects(hit)) return;
  const QScreen* screen = this->screen();
  const QRect area = screen ? screen->availableGeometry() : QRect();
  constexpr int Gap = 8;
  // bottom() and right() of a QRect name its last pixel, hence the 1 before the gap. For a frame
  // of 400 by 341 at (100, 100) and a hit of 60 by 20 at (150, 200), below is y 219 + 1 + 8 = 228
  // and above is 200 - 8 - 341 = -149. On a screen of 1920 by 1080 the first place fits, and the
  // dialog moves to (100, 228).
  const QPoint places[] = {{frame.x(), hit.bottom() + 1 + Gap},
                           {frame.x(), hit.top() - Gap - frame.height()},
                           {hit.right() + 1 + Gap, frame.y()},
                           {hit.left() - Gap - frame.width(), frame.y()}};
  for (const QPoint& at : places) {
    const QRect place(at, frame.size());
    if (area.isEmpty() || area.contains(place)) {
      move(at);
      return;
    }
  }
  // No place fits: it goes below the hit even if partly off the screen, as staying would keep the
  // hit covered.
  move(places[0]);
}

std::string TfrmFind::SearchTextHistory() const { return Joined(cmb_FindText).toStdString(); }
void TfrmFind::SetSearchTextHistory(const std::string& text) { SetLines(cmb_FindText, text); }
std::string TfrmFind::ReplaceTextHistory() const { return Joined(cmb_Replace).toStdString(); }
void TfrmFind::SetReplaceTextHistory(const std::string& text) { SetLines(cmb_Replace, text); }

// ---------------------------------------------------------------- the ladder window's commands

void TForm_Ladder::OpenFindDialog(int tab) {
  // One dialog at a time: while one is open, the call leaves it as it is, its tab included.
  if (frmFind) return;
  frmFind = new TfrmFind(this);
  frmFind->show();
  if (tab == 1) frmFind->TabControl->setCurrentIndex(1);
}

void TForm_Ladder::KeepFindDialogClear() {
  if (!frmFind || !frmFind->isVisible()) return;
  // DevNameEdit is looked at first, then cxMemo_Comment; with neither visible there is nothing to
  // avoid. The corner is mapped to the screen because KeepClearOf compares it with
  // frameGeometry(), which is in screen coordinates.
  QWidget* shown = DevNameEdit->isVisible()
                       ? static_cast<QWidget*>(DevNameEdit)
                       : (cxMemo_Comment->isVisible() ? static_cast<QWidget*>(cxMemo_Comment) : nullptr);
  if (shown) frmFind->KeepClearOf(QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size()));
}

void TForm_Ladder::Find() { OpenFindDialog(0); }
void TForm_Ladder::Replace() { OpenFindDialog(1); }
