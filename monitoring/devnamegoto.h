#pragma once
// The "Go to..." dialog of the device comment window: the user types the
// name of a device to look for. The dialog checks nothing; it hands back
// the text as typed and whether the user confirmed it (the caller
// upper-cases it and searches only when it was confirmed).
#include <QDialog>
#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm_DevNameGoto : public QDialog {
  Q_OBJECT
public:
  explicit TForm_DevNameGoto(QWidget* parent = nullptr);

  QFrame* Panel1;
  QFrame* Bevel1;
  QLabel* cxLabel_DevName;
  QLineEdit* cxTextEdit_DevName;
  QPushButton* cxButton_OK;
  QPushButton* cxButton_Cancel;

  // The results: the name as typed, and OK rather than Cancel, Esc or the
  // close box.
  std::string GotoDevName;
  bool GotoAccepted = false;

public slots:
  void cxButton_OKClick();
  void cxButton_CancelClick();

protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;
};
