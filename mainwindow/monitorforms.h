#pragma once
// The dialog that names a monitor table (adding and renaming).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TForm_NewMonTable : public QDialog {
  Q_OBJECT
public:
  explicit TForm_NewMonTable(QWidget* parent = nullptr);

  QLabel* cxLabel1;
  QLineEdit* cxTextEdit_MonTableName;
  QPushButton* cxButton_OK;
  QPushButton* cxButton_Cancel;

protected:
  void showEvent(QShowEvent* event) override;
};
