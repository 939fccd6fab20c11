// The window that shows the serial settings the transport tries while it
// detects the controller's line settings. While it is up it takes the input
// of the whole application (application-modal) and its own Cancel stays
// live: Cancel stops the running work at once; closing it after a successful
// detection starts the running jobs again from their first step.
#pragma once

#include <QDialog>
#include <QPointer>

#include "monitorthread.h"

class QLabel;
class QPushButton;
class TJobMainWindow;
class TJobWaitWindow;

class TBaudRateDetectForm : public QDialog {
  Q_OBJECT
public:
  // `windows` closes the wait window when this one closes.
  TBaudRateDetectForm(TMonitorThread* thread, TJobMainWindow* main, TJobWaitWindow* windows, QWidget* parent = nullptr);

  void SetComPortText(const QString& text);
  void SetDataBitsText(const QString& text);
  void SetParityText(const QString& text);
  void SetStopBitsText(const QString& text);
  void SetBaudRateText(const QString& text);
  void SetRetryText(const QString& text);

  // Cancel (the transport presses it too when detection fails): stops
  // monitoring and clears what shows live values, fails the running
  // download or upload (or ends every job and closes the link), forgets
  // the transport's detection state and closes the window.
  void cxButton1Click();
  // Closes the window the way its own close does.
  void CloseWindow();
  bool IsClosed() const { return closed_; }

  QLabel* cxComPortLbl;
  QLabel* cxBaudRateLbl;
  QLabel* cxDataBitsLbl;
  QLabel* cxParityLbl;
  QLabel* cxStopBitsLbl;
  QLabel* cxLabel_Retry;
  QPushButton* cxButton1;

public slots:
  void reject() override { cxButton1Click(); }

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  // Closes the wait window, resets the transport, closes the link and the
  // job table starts over.
  void FormClose();

  // The window is freed after its close, later: it must not reach a thread
  // that has gone meanwhile.
  QPointer<TMonitorThread> thread_;
  TJobMainWindow* main_;
  TJobWaitWindow* windows_;
  bool closed_ = false;
};
