/*
 * Builds the two dialogs that fill or reformat rows of a monitor table and passes their entries on
 * to it. Small helpers make the named widgets, the constructors lay them out, and the texts are
 * translated when a dialog is shown. The OK handlers leave the rules to the table: one asks
 * TMonitorTable for an insert plan and carries it out only without an error, the other hands a
 * format to the window for its selected rows. A refused entry gives a message through the table's
 * host and keeps the dialog open; accept() runs only once the entry was taken.
 */
#include "monitortabledialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "formtexts.h"
#include "language.h"
#include "monitortableform.h"
#include "monitortablehost.h"

namespace {

// The radixes in the order the dialogs list them.
const char* const RadixItems[] = {"bit", "bit1k", "bit2k", "bit3k", "bit4k", "bit5k", "bit6k", "bit7k", "bit8k",
                                  "b16", "b32",   "d16u",  "d16s",  "d32u",  "d32s",  "h16",   "h32",   "float"};

// Each item shows the format's name in the current language and carries the format's own name as
// its data. Code that needs the format reads the data, so it does not depend on the language.
QComboBox* RadixBox(QWidget* parent, const char* name, bool editable) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(editable);
  for (const char* item : RadixItems)
    box->addItem(QString::fromStdString(TMonitorTable::ShownRadix(item)), QString::fromLatin1(item));
  box->setCurrentIndex(0);
  // The formats show their names in the language from the start; the
  // window texts leave them.
  SetObjectTag(box, -1);
  return box;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

QLabel* Label(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

// The validator matches the pattern against the whole text, so the device pattern takes "D100" but
// not "1D". It only restrains typing: an emptied field can still be submitted with OK, which is
// why the plan has to check every entry again.
QLineEdit* MaskEdit(QWidget* parent, const char* name, const char* pattern, const char* text) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
  return e;
}

// OK (the default button) and Cancel, at the right.
QHBoxLayout* ButtonRow(QPushButton* ok, QPushButton* cancel) {
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  return buttons;
}

// Without a current language nothing is replaced, and the English texts given to the constructors
// stay.
void ApplyTexts(QWidget* dialog) {
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, dialog);
}

constexpr Qt::WindowFlags DialogFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

}  // namespace

// ---------------------------------------------------------------- insert

TInsertDevForm::TInsertDevForm(TForm1& table, QWidget* parent)
    : QDialog(parent ? parent : &table, DialogFlags), table_(table) {
  // Without a parent of its own the dialog belongs to the table window. Interval and count start
  // at 1, so a device name alone is enough to insert one row.
  setObjectName("InsertDevForm");
  setWindowTitle("Insert Multiple Devices");
  setFont(QFont("Times New Roman", font().pointSize()));
  cxDevNoLbl = Label(this, "cxDevNoLbl", "Device No");
  cxDevNoME = MaskEdit(this, "cxDevNoME", "[a-zA-Z]+[\\d]*", "");
  cxLabel_Interval = Label(this, "cxLabel_Interval", "Interval");
  cxMaskEdit_Interval = MaskEdit(this, "cxMaskEdit_Interval", "[0-9]+", "1");
  cxDevCountLbl = Label(this, "cxDevCountLbl", "Device Count");
  cxDevCountME = MaskEdit(this, "cxDevCountME", "[0-9]+", "1");
  cxRadixLbl = Label(this, "cxRadixLbl", "Radix");
  cxRadixCB = RadixBox(this, "cxRadixCB", false);
  cxOkBtn = Button(this, "cxOkBtn", "OK");
  cxCancelBtn = Button(this, "cxCancelBtn", "Cancel");
  connect(cxOkBtn, &QPushButton::clicked, this, &TInsertDevForm::cxOkBtnClick);
  connect(cxCancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  auto* grid = new QGridLayout;
  int row = 0;
  for (auto [label, box] : std::initializer_list<std::pair<QLabel*, QWidget*>>{{cxDevNoLbl, cxDevNoME},
                                                                               {cxLabel_Interval, cxMaskEdit_Interval},
                                                                               {cxDevCountLbl, cxDevCountME},
                                                                               {cxRadixLbl, cxRadixCB}}) {
    // The row number advances only in the second call, so a label and its box share one grid row.
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row++, 1);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(ButtonRow(cxOkBtn, cxCancelBtn));
  // The dialog keeps to its size hint, so it grows by itself when ApplyTexts puts in longer words,
  // and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Each call puts its second widget right after its first, so the pairs have to be set in chain
  // order.
  setTabOrder(cxDevNoME, cxMaskEdit_Interval);
  setTabOrder(cxMaskEdit_Interval, cxDevCountME);
  setTabOrder(cxDevCountME, cxRadixCB);
  setTabOrder(cxRadixCB, cxOkBtn);
  setTabOrder(cxOkBtn, cxCancelBtn);
}

void TInsertDevForm::showEvent(QShowEvent* event) {
  ApplyTexts(this);
  QDialog::showEvent(event);
}

// The whole plan is worked out before a row is touched, so a refused entry leaves the table as it
// was.
void TInsertDevForm::cxOkBtnClick() {
  const std::string radix = cxRadixCB->currentData().toString().toStdString();
  const TInsertPlan plan =
      TMonitorTable::PlanInsertDevices(cxDevNoME->text().toStdString(), cxMaskEdit_Interval->text().toStdString(),
                                       cxDevCountME->text().toStdString(), radix);
  switch (plan.Error) {
    case TInsertPlan::BadDevice:
      cxDevNoME->setFocus();
      table_.Host().ShowMessage(Translate("Invalid Device No"));
      return;
    case TInsertPlan::BadCount:
      cxDevCountME->setFocus();
      table_.Host().ShowMessage(Translate("Invalid Device Count"));
      return;
    case TInsertPlan::BadRadix:
      cxRadixCB->setFocus();
      table_.Host().ShowMessage(Translate("The radix does not suit the device"));
      return;
    case TInsertPlan::NoError:
      break;
  }
  // Without a focused row (-1) the new rows go to the top. With row 4 focused they start at row 4,
  // and the old row 4 moves down behind them.
  const int focused = table_.GetFocusedRow();
  table_.Table().InsertDevices(focused < 0 ? 0 : focused, plan, radix, table_.Host().DeviceComments());
  accept();
}

// ---------------------------------------------------------------- change radix

TForm_ChangeRadix::TForm_ChangeRadix(TForm1& table, QWidget* parent)
    : QDialog(parent ? parent : &table, DialogFlags), table_(table) {
  setObjectName("Form_ChangeRadix");
  setWindowTitle("Change Radix");
  cxLabel1 = Label(this, "cxLabel1", "Radix");
  cxComboBox_Radix = RadixBox(this, "cxComboBox_Radix", true);
  // The radix of the row in focus is proposed, so that OK alone leaves it.
  const std::string present = table_.ProposedRadix();
  // The search goes by item data: "d16s" is found at index 12 whatever name is shown. A row
  // without a format finds nothing (-1), and the box stays on its first item, "bit".
  if (const int index = cxComboBox_Radix->findData(QString::fromStdString(present)); index >= 0)
    cxComboBox_Radix->setCurrentIndex(index);
  cxButton_OK = Button(this, "cxButton_OK", "OK");
  cxButton_Cancel = Button(this, "cxButton_Cancel", "Cancel");
  connect(cxButton_OK, &QPushButton::clicked, this, &TForm_ChangeRadix::cxButton_OKClick);
  connect(cxButton_Cancel, &QPushButton::clicked, this, &TForm_ChangeRadix::cxButton_CancelClick);
  auto* top = new QHBoxLayout;
  top->addWidget(cxLabel1);
  top->addWidget(cxComboBox_Radix, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(ButtonRow(cxButton_OK, cxButton_Cancel));
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm_ChangeRadix::showEvent(QShowEvent* event) {
  ApplyTexts(this);
  QDialog::showEvent(event);
}

// The text is read here, not the item data, because the box is editable and a typed text need not
// belong to the current item. RadixOfShown turns a shown name into its format and passes other
// text through, which the table then refuses.
void TForm_ChangeRadix::cxButton_OKClick() {
  // A format chosen from the list, or typed by its name or its own name.
  if (!table_.ChangeRadixOfSelection(TMonitorTable::RadixOfShown(cxComboBox_Radix->currentText().toStdString()))) {
    table_.Host().ShowMessage(Translate("Invalid Input"));
    cxComboBox_Radix->setFocus();
    return;
  }
  accept();
}
