// The progress window of downloads and uploads, with its Cancel, and the
// stay-on-top wait window of compiles and device transfers.
#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;
class TJobMonitoring;
class TMonitorThread;

// A window around one progress bar, shown modally by the work it follows.
class TBarWindow : public QDialog {
  Q_OBJECT
public:
  void SetMax(int max);
  void SetPosition(int position);
  // Hides it and ends its modal loop.
  void CloseWindow();

  QProgressBar* cxProgressBar1;

protected:
  TBarWindow(QWidget* parent, Qt::WindowFlags flags, const char* name);
  // The language's texts; the caption the starter gave stays.
  void showEvent(QShowEvent* event) override;
};

class TProgressForm : public TBarWindow {
  Q_OBJECT
public:
  TProgressForm(TMonitorThread* thread, TJobMonitoring* main, QWidget* parent = nullptr);

  void SetPositionToMax();
  void EnableCancel(bool enable);
  // The stage on the bar before its percentage; empty for none.
  void SetStage(const QString& stage);

  // Cancel (and Escape): the running download or upload ends as cancelled,
  // the window showing it (its Cancel off) until the job has ended and closes
  // it; monitoring is stopped and the window closes.
  void cxButton1Click();
  // Hides it and ends its modal loop; its Cancel is on again for the next job.
  void CloseWindow();

  QPushButton* cxButton1;

public slots:
  void reject() override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  TMonitorThread* thread_;
  TJobMonitoring* main_;
};

class TForm_Wait : public TBarWindow {
  Q_OBJECT
public:
  explicit TForm_Wait(QWidget* parent = nullptr);

public slots:
  // No Escape: the work it waits for ends it.
  void reject() override {}
};
