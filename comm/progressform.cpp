#include "progressform.h"

#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "formtexts.h"
#include "jobmainwindow.h"
#include "language.h"
#include "monitorthread.h"

namespace {

// A window without border icons: a title, no close box.
constexpr Qt::WindowFlags NoBorderIcons = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

void ApplyTexts(QWidget* window)
{
    if (const TLanguage* language = CurrentLanguage())
        ApplyFormTexts(*language, window);
}

}  // namespace

TProgressForm::TProgressForm(TMonitorThread* thread, TJobMainWindow* main, QWidget* parent)
    : QDialog(parent, NoBorderIcons), thread_(thread), main_(main)
{
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(QStringLiteral("PC => QZ"));
    setModal(true);
    cxProgressBar1 = new QProgressBar(this);
    cxProgressBar1->setObjectName(QStringLiteral("cxProgressBar1"));
    cxProgressBar1->setGeometry(12, 14, 329, 22);
    cxProgressBar1->setRange(0, 100);
    cxProgressBar1->setValue(0);
    cxButton1 = new QPushButton(QStringLiteral("Cancel"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setGeometry(133, 48, 88, 28);
    setFixedSize(353, 88);
    connect(cxButton1, &QPushButton::clicked, this, &TProgressForm::cxButton1Click);
}

void TProgressForm::showEvent(QShowEvent* event)
{
    cxProgressBar1->setValue(cxProgressBar1->minimum());
    const QString caption = windowTitle();
    ApplyTexts(this);
    setWindowTitle(caption);  // the starter's caption stays
    QDialog::showEvent(event);
}

void TProgressForm::SetMax(int max)
{
    cxProgressBar1->setMaximum(std::max(0, max));
}

void TProgressForm::SetPosition(int position)
{
    cxProgressBar1->setValue(std::clamp(position, cxProgressBar1->minimum(), cxProgressBar1->maximum()));
}

void TProgressForm::SetPositionToMax()
{
    cxProgressBar1->setValue(cxProgressBar1->maximum());
}

void TProgressForm::EnableCancel(bool enable)
{
    cxButton1->setEnabled(enable);
}

void TProgressForm::CloseWindow()
{
    if (isVisible())
        done(QDialog::Rejected);
    hide();
}

void TProgressForm::reject()
{
    if (cxButton1->isEnabled())
        cxButton1Click();
}

void TProgressForm::cxButton1Click()
{
    if (thread_) {
        switch (thread_->GetActiveJob()) {
        case DownloadJobNo: thread_->FailDownload(CancelDownloadRequest); break;
        case UploadJobNo: thread_->FailUpload(CancelUploadRequest); break;
        case MonitorJobNo:
            if (main_)
                main_->StopMonitoring();
            break;
        default: break;
        }
    }
    CloseWindow();
}

TForm_Wait::TForm_Wait(QWidget* parent) : QDialog(parent, NoBorderIcons | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form_Wait"));
    setModal(true);
    cxProgressBar1 = new QProgressBar(this);
    cxProgressBar1->setObjectName(QStringLiteral("cxProgressBar1"));
    cxProgressBar1->setTextVisible(false);
    cxProgressBar1->setGeometry(12, 14, 329, 18);
    cxProgressBar1->setRange(0, 100);
    setFixedSize(353, 46);
}

void TForm_Wait::showEvent(QShowEvent* event)
{
    const QString caption = windowTitle();
    ApplyTexts(this);
    setWindowTitle(caption);
    QDialog::showEvent(event);
}

void TForm_Wait::SetMax(int max)
{
    cxProgressBar1->setMaximum(std::max(0, max));
}

void TForm_Wait::SetPosition(int position)
{
    cxProgressBar1->setValue(std::clamp(position, cxProgressBar1->minimum(), cxProgressBar1->maximum()));
}

void TForm_Wait::CloseWindow()
{
    if (isVisible())
        done(QDialog::Rejected);
    hide();
}
