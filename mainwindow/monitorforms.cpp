/*
 * Builds a small dialog with one name field, whose text the caller reads after OK; the fixed texts
 * are translated when it is shown, not when it is made.
 */
#include "monitorforms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "formtexts.h"
#include "language.h"

TForm_NewMonTable::TForm_NewMonTable(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("Form_NewMonTable");
  setWindowTitle("Add Monitor Table");
  cxLabel1 = new QLabel("Monitor Table Name", this);
  cxLabel1->setObjectName("cxLabel1");
  // This proposal is translated at once; renaming overwrites it with the table's present title
  // before the dialog opens.
  cxTextEdit_MonTableName = new QLineEdit(QString::fromStdString(Translate("MonitorTable")), this);
  cxTextEdit_MonTableName->setObjectName("cxTextEdit_MonTableName");
  cxTextEdit_MonTableName->setMinimumWidth(200);
  cxButton_OK = new QPushButton("OK", this);
  cxButton_OK->setObjectName("cxButton_OK");
  // Enter in the name field presses OK.
  cxButton_OK->setDefault(true);
  cxButton_Cancel = new QPushButton("Cancel", this);
  cxButton_Cancel->setObjectName("cxButton_Cancel");
  connect(cxButton_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cxButton_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cxButton_OK);
  buttons->addWidget(cxButton_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cxLabel1);
  layout->addWidget(cxTextEdit_MonTableName);
  layout->addLayout(buttons);
  // The dialog takes the layout's size hint and cannot be resized by hand, so it also grows with
  // longer translated texts.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm_NewMonTable::showEvent(QShowEvent* event) {
  // Runs before the base class handles the event. Without a current language the English texts of
  // the constructor stay.
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QDialog::showEvent(event);
}
