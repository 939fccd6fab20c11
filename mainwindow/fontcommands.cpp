// The "Font and Colors" tool bar and the Format menu: the IL editor's font
// and colour, and its protection against edits.
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QComboBox>
#include <QFontDialog>

#include "illexer.h"
#include "mainform.h"
#include "syneditorform.h"

namespace {

// The IL editor's styles keep their weight and slant; the change applies to
// every one of them.
void ChangeEditorFont(TSynEditorForm& editor, const std::function<void(QFont&)>& change) {
  if (QsciLexer* lexer = editor.Editor->lexer()) {
    for (int style : {TILLexer::DefaultStyle, TILLexer::Group1Style, TILLexer::Group2Style, TILLexer::Group3Style,
                      TILLexer::CommentStyle}) {
      QFont f = lexer->font(style);
      change(f);
      lexer->setFont(f, style);
    }
  }
  QFont f = editor.Editor->font();
  change(f);
  editor.Editor->setFont(f);
}

}  // namespace

TSynEditorForm* TEBarMDIDemoMainForm::FontTarget() {
  GetILEditor();
  return SynEditorForm;
}

void TEBarMDIDemoMainForm::dxBarComboFontNameChange() {
  if (FontUpdating) return;
  TSynEditorForm* editor = FontTarget();
  const QString family = dxBarComboFontName->currentText();
  if (!editor || family.isEmpty()) return;
  ChangeEditorFont(*editor, [&family](QFont& f) { f.setFamily(family); });
}

void TEBarMDIDemoMainForm::dxBarComboFontSizeChange() {
  if (FontUpdating) return;
  TSynEditorForm* editor = FontTarget();
  bool ok = false;
  const int size = dxBarComboFontSize->currentText().trimmed().toInt(&ok);
  if (!editor || !ok || size <= 0 || size > 200) return;  // not a size: nothing changes
  ChangeEditorFont(*editor, [size](QFont& f) { f.setPointSize(size); });
}

void TEBarMDIDemoMainForm::dxBarComboFontColorChange() {
  TSynEditorForm* editor = FontTarget();
  const QColor color(dxBarComboFontColor->currentText().toLower());
  if (!editor || !color.isValid()) return;
  if (QsciLexer* lexer = editor->Editor->lexer()) lexer->setColor(color, TILLexer::DefaultStyle);
  editor->Editor->setColor(color);
}

void TEBarMDIDemoMainForm::dxBarButtonFontClick() {
  TSynEditorForm* editor = FontTarget();
  if (!editor) return;
  QsciLexer* lexer = editor->Editor->lexer();
  bool ok = false;
  const QFont chosen =
      QFontDialog::getFont(&ok, lexer ? lexer->font(TILLexer::DefaultStyle) : editor->Editor->font(), this);
  if (!ok) return;
  ChangeEditorFont(*editor, [&chosen](QFont& f) {
    f.setFamily(chosen.family());
    f.setPointSize(chosen.pointSize());
  });
}

void TEBarMDIDemoMainForm::dxBarButtonProtectedClick() {
  TSynEditorForm* editor = FontTarget();
  if (!editor) return;
  editor->Editor->setReadOnly(!editor->Editor->isReadOnly());
  Action("dxBarButtonProtected")->setChecked(editor->Editor->isReadOnly());
}

void TEBarMDIDemoMainForm::ConnectFontCommands() {
  connect(dxBarComboFontName, &QComboBox::activated, this, &TEBarMDIDemoMainForm::dxBarComboFontNameChange);
  connect(dxBarComboFontSize, &QComboBox::activated, this, &TEBarMDIDemoMainForm::dxBarComboFontSizeChange);
  connect(dxBarComboFontColor, &QComboBox::activated, this, &TEBarMDIDemoMainForm::dxBarComboFontColorChange);
  connect(Action("dxBarButtonFont"), &QAction::triggered, this, &TEBarMDIDemoMainForm::dxBarButtonFontClick);
  connect(Action("dxBarButtonProtected"), &QAction::triggered, this, &TEBarMDIDemoMainForm::dxBarButtonProtectedClick);
}
