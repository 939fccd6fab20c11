// The progress window of downloads and uploads, with its Cancel, and the
// stay-on-top wait window of compiles and device transfers.
#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;
class TJobMainWindow;
class TMonitorThread;

class TProgressForm : public QDialog {
    Q_OBJECT
public:
    TProgressForm(TMonitorThread* thread, TJobMainWindow* main, QWidget* parent = nullptr);

    void SetMax(int max);
    void SetPosition(int position);
    void SetPositionToMax();
    void EnableCancel(bool enable);
    // Hides it and ends its modal loop.
    void CloseWindow();

    // Cancel (and Escape): fails the running download or upload, or stops
    // monitoring, then the window closes.
    void cxButton1Click();

    QProgressBar* cxProgressBar1;
    QPushButton* cxButton1;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TMonitorThread* thread_;
    TJobMainWindow* main_;
};

class TForm_Wait : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Wait(QWidget* parent = nullptr);

    void SetMax(int max);
    void SetPosition(int position);
    void CloseWindow();

    QProgressBar* cxProgressBar1;

public slots:
    // No Escape: the work it waits for ends it.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;
};
