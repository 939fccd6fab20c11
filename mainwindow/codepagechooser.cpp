/*
 * Turns a list of candidate readings of a text into a dialog row each and hands back the position
 * of the row accepted. Rows are added in the order of the readings and not sorted, so a row number
 * serves directly as an index into the caller's vector. The chooser runs the dialog modally and
 * gives no value when it is cancelled or no row is current.
 */
#include "codepagechooser.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "formtexts.h"
#include "language.h"
#include "userdialogs.h"

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

TCodePageDialog::TCodePageDialog(const std::vector<TCodePageReading>& readings, QWidget* parent)
    : QDialog(parent), list_(new QTreeWidget(this)) {
  setObjectName("CodePageDialog");
  // The design texts; the language's come when the dialog is shown.
  setWindowTitle("Code Page");
  auto* question = new QLabel(
      "The bytes of the text do not settle the code page it was written in. Choose the one it reads right in; "
      "each shows the first line where they differ.",
      this);
  question->setObjectName("CodePageQuestion");
  question->setWordWrap(true);
  list_->setObjectName("CodePageList");
  // The pages and the text's lines are data; its headers, messages already
  // in the user's language.
  SetObjectTag(list_, -1);
  list_->setRootIsDecorated(false);
  list_->setColumnCount(2);
  const int line = readings.empty() ? 0 : readings.front().Line;
  list_->setHeaderLabels({Q(Translate("Code page")), Q(TranslateArgs("Line %1", {std::to_string(line)}))});
  for (const TCodePageReading& reading : readings)
    new QTreeWidgetItem(list_, {Q(reading.Page), Q(reading.LineText)});
  list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  if (list_->topLevelItemCount()) list_->setCurrentItem(list_->topLevelItem(0));
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("CodePageButtons");
  buttons->button(QDialogButtonBox::Ok)->setObjectName("CodePageOk");
  buttons->button(QDialogButtonBox::Ok)->setText("OK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("CodePageCancel");
  buttons->button(QDialogButtonBox::Cancel)->setText("Cancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(question);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  // The height grows by 24 for each reading: three readings give 120 + 72 = 192.
  resize(560, 120 + 24 * int(readings.size()));
}

void TCodePageDialog::showEvent(QShowEvent* event) {
  // Without a current language the design texts set in the constructor stay.
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QDialog::showEvent(event);
}

// Gives -1 when no row is current, as with an empty list.
int TCodePageDialog::Selected() const { return list_->indexOfTopLevelItem(list_->currentItem()); }

std::optional<size_t> TCodePageDialogChooser::Choose(const std::vector<TCodePageReading>& readings) {
  // Over the dialog the text is read for (the stroke table's), else over
  // the main window.
  QWidget* modal = QApplication::activeModalWidget();
  TCodePageDialog dialog(readings, modal ? modal : &dialogs_.Owner());
  // OK can be pressed on an empty list too, so acceptance alone is not enough: -1 cast to size_t
  // would become a huge index.
  if (dialogs_.ExecModal(dialog) != QDialog::Accepted || dialog.Selected() < 0) return std::nullopt;
  return size_t(dialog.Selected());
}
