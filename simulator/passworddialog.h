#pragma once
// The access dialog of the XY chart's engineering tools ("PassWord"): OK
// accepts when the masked entry is exactly the access code, and rejects
// otherwise; no message either way. The entry is never shown or logged.
#include <QDialog>
#include <QString>

class QLineEdit;

namespace sim {

class TForm_Psw : public QDialog {
  Q_OBJECT
public:
  explicit TForm_Psw(QString accessCode, QWidget* parent = nullptr);
  // "OK": accepted for the exact code (characters, case and length).
  void cxButton_OKClick();

private:
  QString code_;
  QLineEdit* entry_ = nullptr;
};

}  // namespace sim
