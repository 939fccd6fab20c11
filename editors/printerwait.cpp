#include "printerwait.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <thread>

#include "cupsclient.h"
#include "formtexts.h"
#include "language.h"

namespace {

// How long a question given up (Cancel) or out of time may take to end:
// its waits end at once, a job it handed over is withdrawn within a second.
constexpr double EndingSeconds = 1.5;

// What the question and the windows' thread share: the question's budget,
// whether it ended, and the window that waits for it (on the windows'
// thread only).
struct TQuestion {
  explicit TQuestion(std::function<void(const TCupsBudget&)> a) : budget(PrintServiceSeconds), ask(std::move(a)) {}
  TCupsBudget budget;
  std::function<void(const TCupsBudget&)> ask;
  std::atomic<bool> ended{false};
  QPointer<TPrinterWait> window;
};

}  // namespace

TPrinterWait::TPrinterWait(QWidget* parent, const std::string& text) : QDialog(parent) {
  setObjectName("PrinterWait");
  setWindowTitle("Print");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  Text = new QLabel(QString::fromStdString(text), this);
  Text->setObjectName("PrinterWaitText");
  // A message already in the user's language.
  SetObjectTag(Text, -1);
  Text->setWordWrap(true);
  auto* busy = new QProgressBar(this);
  busy->setRange(0, 0);
  busy->setTextVisible(false);
  Cancel = new QPushButton("Cancel", this);
  Cancel->setObjectName("PrinterWaitCancel");
  connect(Cancel, &QPushButton::clicked, this, &TPrinterWait::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Text);
  layout->addWidget(busy);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Cancel);
  buttons->addStretch();
  layout->addLayout(buttons);
  setMinimumWidth(360);
  giveUp_ = new QTimer(this);
  giveUp_->setSingleShot(true);
  connect(giveUp_, &QTimer::timeout, this, [this] {
    if (!ended_) QDialog::done(QDialog::Rejected);
  });
}

void TPrinterWait::showEvent(QShowEvent* event) {
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QDialog::showEvent(event);
}

void TPrinterWait::GiveUpAfter(double seconds) { giveUp_->start(std::max(0, int(seconds * 1000))); }

void TPrinterWait::Ended() {
  if (ended_) return;
  ended_ = true;
  giveUp_->stop();
  QDialog::done(cancelled_ ? QDialog::Rejected : QDialog::Accepted);
}

// Cancel, Escape and the close box give the question up; the window stays
// until it has ended, which is at once or nearly.
void TPrinterWait::reject() {
  if (ended_ || cancelled_) return;
  cancelled_ = true;
  Cancel->setEnabled(false);
  if (OnCancel) OnCancel();
  if (giveUp_->remainingTime() < 0 || giveUp_->remainingTime() > int(EndingSeconds * 1000)) GiveUpAfter(EndingSeconds);
}

TPrintServiceWait WaitForThePrintService(QWidget* parent, const std::string& text,
                                         std::function<void(const TCupsBudget&)> ask, bool* ended) {
  // The budget is made here: the question talks to the scheduler this
  // thread would.
  auto question = std::make_shared<TQuestion>(std::move(ask));
  TPrinterWait window(parent, text);
  question->window = &window;
  window.OnCancel = [question] { question->budget.Cancel(); };
  window.GiveUpAfter(PrintServiceSeconds + EndingSeconds);
  std::thread([question] {
    question->budget.UseClientSettings();
    question->ask(question->budget);
    question->ended = true;
    // The window hears of it on its own thread, if it still waits.
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          app,
          [question] {
            if (question->window) question->window->Ended();
          },
          Qt::QueuedConnection);
  }).detach();
  window.exec();
  question->window = nullptr;
  const bool done = question->ended;
  if (ended) *ended = done;
  if (window.Cancelled()) return TPrintServiceWait::Cancelled;
  return done ? TPrintServiceWait::Answered : TPrintServiceWait::NoAnswer;
}
