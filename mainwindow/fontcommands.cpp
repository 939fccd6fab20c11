// The "Font and Colors" tool bar and the Format menu: the IL editor's font
// and colour, and its protection against edits.
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "childwindows.h"
#include "commandbars.h"
#include "fontcommands.h"
#include "formtexts.h"
#include "illexer.h"
#include "syneditorform.h"

namespace {

// The IL editor's styles keep their weight and slant; the change applies to
// every one of them.
void ChangeEditorFont(TSynEditorForm& editor, const std::function<void(QFont&)>& change) {
  // Each style's font is read, changed and written back, so whatever `change` leaves alone
  // survives. A style missing from this list keeps its old font.
  if (QsciLexer* lexer = editor.Editor->lexer()) {
    for (int style : {TILLexer::DefaultStyle, TILLexer::Group1Style, TILLexer::Group2Style, TILLexer::Group3Style,
                      TILLexer::CommentStyle}) {
      QFont f = lexer->font(style);
      change(f);
      lexer->setFont(f, style);
    }
  }
  // The editor's own font follows too; it is the one that counts where no lexer styles the text.
  QFont f = editor.Editor->font();
  change(f);
  editor.Editor->setFont(f);
}

}  // namespace

TFontCommands::TFontCommands(TCommandBars& bars, TChildWindows& children, QMainWindow& window)
    : TCommandGroup(&window), children_(children), window_(window) {
  // Each box is created with the window as its parent, so nothing here has to delete it.
  auto combo = [&bars](const char* name, QComboBox* box, const QStringList& items, int width) {
    box->addItems(items);
    box->setMinimumWidth(width);
    bars.NewControl(name, box);
    return box;
  };
  // The item list is empty because QFontComboBox fills itself with the installed fonts.
  dxBarComboFontName = combo("dxBarComboFontName", new QFontComboBox(&window), {}, 140);
  SetObjectTag(dxBarComboFontName, -1);  // the installed fonts' names
  dxBarComboFontSize = combo("dxBarComboFontSize", new QComboBox(&window),
                             {"8", "9", "10", "11", "12", "14", "16", "18", "20", "24"}, 50);
  // Sizes outside the list can be typed, which is why the handler checks the text.
  dxBarComboFontSize->setEditable(true);
  dxBarComboFontColor = combo("dxBarComboFontColor", new QComboBox(&window),
                              {"Black", "Maroon", "Green", "Navy", "Purple", "Teal", "Gray", "Red", "Blue"}, 80);
  SetObjectTag(dxBarComboFontColor, -1);  // the colours' own names, read as colours
  dxBarButtonFont = bars.NewAction("dxBarButtonFont", "&Font...");
  dxBarButtonProtected = bars.NewCheckableAction("dxBarButtonProtected", "P&rotected");

  // activated comes from a choice by the user, not from an index set by code, so selecting an
  // entry in code does not restyle the editor.
  connect(dxBarComboFontName, &QComboBox::activated, this, &TFontCommands::dxBarComboFontNameChange);
  connect(dxBarComboFontSize, &QComboBox::activated, this, &TFontCommands::dxBarComboFontSizeChange);
  connect(dxBarComboFontColor, &QComboBox::activated, this, &TFontCommands::dxBarComboFontColorChange);
  connect(dxBarButtonFont, &QAction::triggered, this, &TFontCommands::dxBarButtonFontClick);
  connect(dxBarButtonProtected, &QAction::triggered, this, &TFontCommands::dxBarButtonProtectedClick);
  // The button shows the protection of the IL editor there is; a new one
  // starts unprotected.
  connect(&children_.Area(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
    // The cast gives null for a window of another kind, and the activated window itself is null
    // when none is left; both cases fall back to the IL editor that may still be open behind.
    const TSynEditorForm* editor = window ? qobject_cast<TSynEditorForm*>(window->widget()) : nullptr;
    if (!editor) editor = children_.ILEditorForm();
    // setChecked does not emit triggered, so showing the state never runs
    // dxBarButtonProtectedClick. Without an editor the button is up.
    dxBarButtonProtected->setChecked(editor && editor->IsProtected());
  });
}

TSynEditorForm* TFontCommands::FontTarget() { return children_.GetILEditorForm(); }

void TFontCommands::dxBarComboFontNameChange() {
  if (FontUpdating) return;
  TSynEditorForm* editor = FontTarget();
  const QString family = dxBarComboFontName->currentText();
  if (!editor || family.isEmpty()) return;
  ChangeEditorFont(*editor, [&family](QFont& f) { f.setFamily(family); });
}

void TFontCommands::dxBarComboFontSizeChange() {
  if (FontUpdating) return;
  TSynEditorForm* editor = FontTarget();
  bool ok = false;
  const int size = dxBarComboFontSize->currentText().trimmed().toInt(&ok);
  // " 12 " is trimmed and taken; "12.5", "0" and "201" are refused. QFont needs a point size above
  // 0.
  if (!editor || !ok || size <= 0 || size > 200) return;  // not a size: nothing changes
  ChangeEditorFont(*editor, [size](QFont& f) { f.setPointSize(size); });
}

void TFontCommands::dxBarComboFontColorChange() {
  TSynEditorForm* editor = FontTarget();
  const QColor color(dxBarComboFontColor->currentText().toLower());
  if (!editor || !color.isValid()) return;
  // Only the default style takes the colour; the instruction groups and comments keep the colours
  // that tell them apart.
  if (QsciLexer* lexer = editor->Editor->lexer()) lexer->setColor(color, TILLexer::DefaultStyle);
  editor->Editor->setColor(color);
}

void TFontCommands::dxBarButtonFontClick() {
  TSynEditorForm* editor = FontTarget();
  if (!editor) return;
  QsciLexer* lexer = editor->Editor->lexer();
  bool ok = false;
  // The dialog opens on the default style's font, standing for all styles, or on the editor's own
  // without a lexer. Cancel leaves `ok` false and changes nothing.
  const QFont chosen =
      QFontDialog::getFont(&ok, lexer ? lexer->font(TILLexer::DefaultStyle) : editor->Editor->font(), &window_);
  if (!ok) return;
  // Only family and size are taken over: a bold or italic picked in the dialog is dropped, as it
  // would otherwise overwrite the weight and slant of each style.
  ChangeEditorFont(*editor, [&chosen](QFont& f) {
    f.setFamily(chosen.family());
    f.setPointSize(chosen.pointSize());
  });
}

void TFontCommands::dxBarButtonProtectedClick() {
  TSynEditorForm* editor = FontTarget();
  if (!editor) return;
  // The button, down or up as the click left it, says what the user wants.
  editor->SetProtected(dxBarButtonProtected->isChecked());
}
