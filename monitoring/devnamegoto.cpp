/*
 * Builds the dialog in code and hands its answer back through two public members. OK stores the
 * text and sets GotoAccepted before it closes the dialog; reject clears the flag but leaves
 * GotoDevName as it was, so the name means something only while the flag is set.
 */
#include "devnamegoto.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "formtexts.h"
#include "language.h"

TForm_DevNameGoto::TForm_DevNameGoto(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("Form_DevNameGoto");
  setWindowTitle("Go to...");
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Bevel1 = new QFrame(Panel1);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameShape(QFrame::StyledPanel);
  Bevel1->setFrameShadow(QFrame::Sunken);
  cxLabel_DevName = new QLabel("Device Name", Bevel1);
  cxLabel_DevName->setObjectName("cxLabel_DevName");
  cxTextEdit_DevName = new QLineEdit(Bevel1);
  cxTextEdit_DevName->setObjectName("cxTextEdit_DevName");
  cxTextEdit_DevName->setMinimumWidth(140);
  cxButton_OK = new QPushButton("OK", Bevel1);
  cxButton_OK->setObjectName("cxButton_OK");
  cxButton_OK->setDefault(true);
  cxButton_Cancel = new QPushButton("Cancel", Bevel1);
  cxButton_Cancel->setObjectName("cxButton_Cancel");
  connect(cxButton_OK, &QPushButton::clicked, this, &TForm_DevNameGoto::cxButton_OKClick);
  connect(cxButton_Cancel, &QPushButton::clicked, this, &TForm_DevNameGoto::cxButton_CancelClick);

  auto* row = new QHBoxLayout(Bevel1);
  row->addWidget(cxLabel_DevName);
  row->addWidget(cxTextEdit_DevName, 1);
  row->addWidget(cxButton_OK);
  row->addWidget(cxButton_Cancel);
  auto* panel = new QVBoxLayout(Panel1);
  panel->setContentsMargins(4, 4, 4, 4);
  panel->addWidget(Bevel1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Panel1);
  // The size hint needs the finished layouts. A hint of 300 by 60 gives a fixed size of 328 by 60.
  setFixedSize(sizeHint().expandedTo(QSize(328, 50)));
}

void TForm_DevNameGoto::showEvent(QShowEvent* event) {
  // Done at each showing, so the texts follow the language current then; without one, the texts
  // already there stay.
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QDialog::showEvent(event);
}

void TForm_DevNameGoto::cxButton_OKClick() {
  GotoDevName = cxTextEdit_DevName->text().toStdString();
  GotoAccepted = true;
  accept();
}

void TForm_DevNameGoto::cxButton_CancelClick() { reject(); }

void TForm_DevNameGoto::reject() {
  // Esc, the Cancel button and the close box alike.
  GotoAccepted = false;
  // The flag is settled before this call, which emits rejected and finished, so slots on those
  // signals already see it.
  QDialog::reject();
}
