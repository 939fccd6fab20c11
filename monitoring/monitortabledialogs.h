#pragma once
// The dialogs of a monitor table: Insert Multiple Devices, which fills a run
// of rows with consecutive devices and one radix, and Change Radix, which
// applies a radix to the selected rows. Both work on the table they are
// given and report through its host.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TForm1;

class TInsertDevForm : public QDialog {
  Q_OBJECT
public:
  explicit TInsertDevForm(TForm1& table, QWidget* parent = nullptr);

  QLabel* cxDevNoLbl;
  QLineEdit* cxDevNoME;
  QLabel* cxLabel_Interval;
  QLineEdit* cxMaskEdit_Interval;
  QLabel* cxDevCountLbl;
  QLineEdit* cxDevCountME;
  QLabel* cxRadixLbl;
  QComboBox* cxRadixCB;
  QPushButton* cxOkBtn;
  QPushButton* cxCancelBtn;

public slots:
  // Checks the entries (device, count, radix); the first failure shows its
  // message and focuses its box, the dialog staying open. Otherwise the
  // rows are inserted before the table's focused row and the dialog closes.
  void cxOkBtnClick();

protected:
  void showEvent(QShowEvent* event) override;

private:
  TForm1& table_;
};

class TForm_ChangeRadix : public QDialog {
  Q_OBJECT
public:
  explicit TForm_ChangeRadix(TForm1& table, QWidget* parent = nullptr);

  QLabel* cxLabel1;
  QComboBox* cxComboBox_Radix;
  QPushButton* cxButton_OK;
  QPushButton* cxButton_Cancel;

public slots:
  // The radix to the table's selected rows, then OK; a text that is no
  // display format shows "Invalid Input" and the dialog stays open.
  void cxButton_OKClick();
  void cxButton_CancelClick() { reject(); }

protected:
  void showEvent(QShowEvent* event) override;

private:
  TForm1& table_;
};
