// "QZ Type Setting" and "Change QZ Type".
#include "projectdialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "formtexts.h"
#include "language.h"
#include "mainservices.h"
#include "modelswitch.h"
#include "projectinfo.h"
#include "qzconst.h"
#include "textcodec.h"
#include "userdialogs.h"

namespace {

// Copies the label's own font and changes only the weight, so family and size stay as the platform
// gives them. The parent owns the label and deletes it.
QLabel* BoldLabel(const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  return label;
}

// Project bytes of an edited text: the page it was shown with, or the
// project's own page for a text that page cannot carry.
std::string ProjectBytes(const QString& text, const std::string& shownPage, const std::string& projectPage) {
  // The shown page is tried first, so a text the user left alone goes back through the page it was
  // read with. Only when that conversion reports false is the second page used.
  std::string bytes;
  if (QStringToProjectText(text, shownPage, bytes)) return bytes;
  QStringToProjectText(text, projectPage, bytes);
  return bytes;
}

}  // namespace

// Turns the memo's text into the comment as the project stores it, with CR LF between lines:
// "a\nb" becomes "a\r\nb". A text of nothing but white space gives a null string, so blank lines
// alone count as no comment.
QString CommentOfMemoText(const QString& text) {
  if (text.trimmed().isEmpty()) return QString();
  QStringList lines = text.split('\n');
  // One trailing CR is dropped from each line first; without this, "a\r\nb" would come out as
  // "a\r\r\nb" after the join.
  for (QString& line : lines)
    if (line.endsWith('\r')) line.chop(1);
  return lines.join("\r\n");
}

// ---------------------------------------------------------------- QZ Type Setting

TForm_PrjSetting::TForm_PrjSetting(TProjectSession& session, TCompileState& compile, TUserDialogs& dialogs,
                                   QWidget* parent)
    : QDialog(parent), session_(session), compile_(compile), dialogs_(dialogs) {
  setObjectName("Form_PrjSetting");
  setWindowTitle("QZ Type Setting");
  resize(265, 424);

  auto* layout = new QVBoxLayout(this);
  cxLabel_ProgTitle = BoldLabel("cxLabel_ProgTitle", "Program Title", this);
  cxTextEdit_ProgTitle = new QLineEdit(this);
  cxTextEdit_ProgTitle->setObjectName("cxTextEdit_ProgTitle");
  cxLabel_QZType = BoldLabel("cxLabel_QZType", "QZ Type", this);
  cxComboBox_QZtype = new QComboBox(this);
  cxComboBox_QZtype->setObjectName("cxComboBox_QZtype");
  // The order matters: an entry's position is the project's model index on loading and the index
  // into ModelTexts on OK. LoadFromProject adds a third entry when the project needs it.
  cxComboBox_QZtype->addItems({"20QZK7A", "20QZK7B"});
  cxComboBox_QZtype->setCurrentIndex(0);
  cxLabel2 = BoldLabel("cxLabel2", "Comment", this);
  cxMemo_ProgCmt = new QPlainTextEdit(this);
  cxMemo_ProgCmt->setObjectName("cxMemo_ProgCmt");
  cxMemo_ProgCmt->setLineWrapMode(QPlainTextEdit::NoWrap);
  cxMemo_ProgCmt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  cxMemo_ProgCmt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Room for eight lines of text, plus 30 pixels for the frame and the scroll bar that is always
  // shown.
  cxMemo_ProgCmt->setFixedHeight(cxMemo_ProgCmt->fontMetrics().lineSpacing() * 8 + 30);
  cxLabel1 = BoldLabel("cxLabel1", "File Name", this);
  cxTextEdit_FileName = new QLineEdit(this);
  cxTextEdit_FileName->setObjectName("cxTextEdit_FileName");
  cxButton_OK = new QPushButton("OK", this);
  cxButton_OK->setObjectName("cxButton_OK");
  cxButton_Cancel = new QPushButton("Cancel", this);
  cxButton_Cancel->setObjectName("cxButton_Cancel");
  cxButton_OK->setDefault(true);

  layout->addWidget(cxLabel_ProgTitle);
  layout->addWidget(cxTextEdit_ProgTitle);
  layout->addWidget(cxLabel_QZType);
  layout->addWidget(cxComboBox_QZtype);
  layout->addWidget(cxLabel2);
  layout->addWidget(cxMemo_ProgCmt);
  layout->addWidget(cxLabel1);
  layout->addWidget(cxTextEdit_FileName);
  layout->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cxButton_OK);
  buttons->addWidget(cxButton_Cancel);
  layout->addLayout(buttons);

  // Tab goes from the model to the file name and only then to the comment, which differs from the
  // order on screen.
  setTabOrder(cxTextEdit_ProgTitle, cxComboBox_QZtype);
  setTabOrder(cxComboBox_QZtype, cxTextEdit_FileName);
  setTabOrder(cxTextEdit_FileName, cxMemo_ProgCmt);
  setTabOrder(cxMemo_ProgCmt, cxButton_OK);
  setTabOrder(cxButton_OK, cxButton_Cancel);
  // Without this, Tab typed in the memo would insert a tab character and the chain set above would
  // stop there.
  cxMemo_ProgCmt->setTabChangesFocus(true);

  // Enter in the title, the model or the file name acts as OK; Enter in the
  // memo adds a line.
  for (QWidget* w : {static_cast<QWidget*>(cxTextEdit_ProgTitle), static_cast<QWidget*>(cxComboBox_QZtype),
                     static_cast<QWidget*>(cxTextEdit_FileName)})
    w->installEventFilter(this);
  connect(cxButton_OK, &QPushButton::clicked, this, &TForm_PrjSetting::cxButton_OKClick);
  connect(cxButton_Cancel, &QPushButton::clicked, this, &TForm_PrjSetting::cxButton_CancelClick);
  // The signal also comes when LoadFromProject fills the memo, so a stored comment with too many
  // lines is cut and reported as well.
  connect(cxMemo_ProgCmt, &QPlainTextEdit::textChanged, this, &TForm_PrjSetting::cxMemo_ProgCmtPropertiesChange);
}

// The texts are applied at each showing, so a language chosen since the last one is picked up.
// With no current language the texts set in the constructor stay.
void TForm_PrjSetting::showEvent(QShowEvent* event) {
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QDialog::showEvent(event);
}

// Fills the fields from the open project and notes in titlePage_ and commentPage_ the page each
// text was shown with; cxButton_OKClick needs both to turn the texts back into bytes.
void TForm_PrjSetting::LoadFromProject() {
  const TProjectInfo& project = session_.Project();
  cxTextEdit_ProgTitle->setText(ProjectTextToQString(project.ProgTitle, project.CodePage, &titlePage_));
  // A K7AC project (one opened from a file) shows its model, which the combo
  // offers to no other project; an unknown tag shows none.
  const int index = project.GetModelIndex();
  // The count checks make repeated loads harmless: the third entry is added once and goes again
  // when a project with another model is loaded.
  if (index == 2 && cxComboBox_QZtype->count() == 2) cxComboBox_QZtype->addItem("20QZK7AC");
  if (index != 2 && cxComboBox_QZtype->count() > 2) cxComboBox_QZtype->removeItem(2);
  // Index 2 finds its entry, since the count is 3 by now. An index at or past the count selects
  // -1, which cxButton_OKClick takes as "keep the project's model".
  cxComboBox_QZtype->setCurrentIndex(index < cxComboBox_QZtype->count() ? index : -1);
  cxMemo_ProgCmt->setPlainText(ProjectTextToQString(project.ProgCmt, project.CodePage, &commentPage_));
  // The file name is converted as UTF-8 both here and on OK, unlike the title and the comment,
  // which go through a code page.
  cxTextEdit_FileName->setText(QString::fromStdString(project.ProjectName));
}

bool TForm_PrjSetting::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cxComboBox_QZtype) {
    if (event->type() == QEvent::FocusIn) {
      // Kept for the comparison when focus leaves, so a model changed and changed back in between
      // leaves the compiled code's state alone.
      ModelOnEnter = cxComboBox_QZtype->currentText();
    } else if (event->type() == QEvent::FocusOut) {
      ModelOnExit = cxComboBox_QZtype->currentText();
      // The compiled code no longer matches the model.
      if (ModelOnExit != ModelOnEnter) compile_.SetCodeCurrent(false);
    }
  }
  // Only the three widgets given this filter get here, so the memo keeps its own Enter. Returning
  // true ends the key press; passed on, it would reach the dialog, whose default button would run
  // OK a second time.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      cxButton_OKClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TForm_PrjSetting::cxMemo_ProgCmtPropertiesChange() {
  // Removing text below emits textChanged again; limiting_ stops that nested call.
  if (limiting_ || cxMemo_ProgCmt->document()->blockCount() <= MaxCommentLines) return;
  limiting_ = true;
  // The first lines stay; the caret stays where it can.
  QTextCursor cursor(cxMemo_ProgCmt->document()->findBlockByNumber(MaxCommentLines - 1));
  // The selection runs from the end of the last allowed line to the end of the document, so the
  // line break after it goes too. With a limit of N, a text of N + 2 lines loses its last two,
  // even when the new lines were inserted further up.
  cursor.movePosition(QTextCursor::EndOfBlock);
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  limiting_ = false;
  dialogs_.ShowMessage(QString::fromStdString(::Translate("Ths Max. number of comment line is")) + " " +
                       QString::number(MaxCommentLines));
}

void TForm_PrjSetting::cxButton_OKClick() {
  TProjectInfo& project = session_.Project();
  // Without a model chosen (a model the combo does not list) the project
  // keeps its own.
  const int index = cxComboBox_QZtype->currentIndex();
  // The second entry, index 1, gives ModelTexts[1]; an index of -1 gives the project's present
  // tag.
  const std::string tag = index >= 0 && index < int(ModelTexts.size()) ? ModelTexts[size_t(index)] : project.Model;
  // No command makes a K7AC project: a change away from it is said before
  // it is made, and nothing changes unless the person goes on.
  if (project.Model == "VK7AC" && tag != project.Model &&
      dialogs_.Ask(QString::fromStdString(TranslateArgs(
                       "No command makes a K7AC project: once this project is changed to %1 it cannot be changed "
                       "back to 20QZK7AC. Change the QZ Type?",
                       {cxComboBox_QZtype->currentText().toStdString()})),
                   QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  // Serves as the fallback page, and as the first one too where no shown page was noted.
  const std::string page = project.CodePage;
  project.SetProgramTexts(
      ProjectBytes(cxTextEdit_ProgTitle->text(), titlePage_.empty() ? page : titlePage_, page),
      ProjectBytes(CommentOfMemoText(cxMemo_ProgCmt->toPlainText()), commentPage_.empty() ? page : commentPage_, page));
  // A name of only spaces counts as empty. The dialog stays open, and the project's name, caption
  // and model are not touched.
  if (cxTextEdit_FileName->text().trimmed().isEmpty()) {
    dialogs_.ShowMessage(QString::fromStdString(::Translate("Please enter file name!")));
    cxTextEdit_FileName->setFocus();
    return;
  }
  project.ProjectName = cxTextEdit_FileName->text().toStdString();
  session_.SetProjectCaption(project.ProjectName);
  // The model's objects and its default device comments, as a project file's
  // model line gives them.
  project.ApplyModel(tag);
  accept();
}

// ---------------------------------------------------------------- Change QZ Type

TForm_ChangeQZType::TForm_ChangeQZType(TProjectInfo& project, TModelSwitch& model, QWidget* parent)
    : QDialog(parent), project_(project) {
  setObjectName("Form_ChangeQZType");
  setWindowTitle("Change QZ Type");
  // Naming the flags replaces the default set, leaving a title bar with just the system menu and
  // the close button.
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  resize(236, 141);
  auto* layout = new QVBoxLayout(this);
  cxComboBox_QZType = new QComboBox(this);
  cxComboBox_QZType->setObjectName("cxComboBox_QZType");
  cxComboBox_QZType->setEditable(true);
  // The entries stand in the order of the model index, which the model switch's signal, OK and
  // reject all use as the position here.
  cxComboBox_QZType->addItems({"QZ K7A", "QZ K7B", "QZ K7AC"});
  cxComboBox_QZType->setCurrentIndex(0);
  cxButton_Ok = new QPushButton("OK", this);
  cxButton_Ok->setObjectName("cxButton_Ok");
  cxButton_Cancel = new QPushButton("Cancel", this);
  cxButton_Cancel->setObjectName("cxButton_Cancel");
  layout->addWidget(cxComboBox_QZType);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cxButton_Ok);
  buttons->addWidget(cxButton_Cancel);
  layout->addLayout(buttons);
  connect(cxButton_Ok, &QPushButton::clicked, this, &TForm_ChangeQZType::cxButton_OkClick);
  connect(cxButton_Cancel, &QPushButton::clicked, this, &TForm_ChangeQZType::cxButton_CancelClick);
  // The combo follows the model switch.
  connect(&model, &TModelSwitch::ModelChanged, this,
          [this](int index, const QString&) { cxComboBox_QZType->setCurrentIndex(index); });
}

void TForm_ChangeQZType::showEvent(QShowEvent* event) {
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QDialog::showEvent(event);
}

void TForm_ChangeQZType::cxButton_OkClick() {
  const int index = cxComboBox_QZType->currentIndex();
  // The combo is editable, so its current entry may be one the user typed, placed after the listed
  // ones. An index outside ModelTexts applies no model, and the dialog closes all the same.
  if (index >= 0 && index < int(ModelTexts.size())) project_.ApplyModel(ModelTexts[size_t(index)]);
  accept();
}

// Escape and the window's close button end here too. The dialog is kept and shown again, so the
// combo goes back to the project's model; otherwise the next showing would start with the
// abandoned choice.
void TForm_ChangeQZType::reject() {
  if (const int index = project_.GetModelIndex(); index < int(ModelTexts.size()))
    cxComboBox_QZType->setCurrentIndex(index);
  QDialog::reject();
}
