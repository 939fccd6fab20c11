#pragma once
// Answers the modal windows a test's call raises.
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>

// Answers every modal window raised while it lives with `answer`, which gets
// the window and the number of windows answered before. A window is raised
// when it is shown; it is answered once it is the modal window on top, from
// the next round of the event loop (the one its exec runs), so that a button
// the answer clicks ends that exec. A modal window already on screen when it
// begins (a modal window the test itself uses) is not one its call raised:
// it is left alone until it is shown again. The compile's wait window and
// the wait for the print service are left to what closes them.
class TModalAnswers : public QObject {
public:
  explicit TModalAnswers(std::function<void(QWidget*, int)> answer) : answer_(std::move(answer)) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->isModal()) before_.push_back(w);
    qApp->installEventFilter(this);
  }
  ~TModalAnswers() override { qApp->removeEventFilter(this); }
  int count = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!w->isWindow()) return false;
    if (type == QEvent::Hide)
      std::erase(before_, w);
    else if (w->isModal() && std::find(before_.begin(), before_.end(), w) == before_.end() && !LeftToItsJob(w))
      raised_.push_back(w);
    // The window on top may have changed: looked at when the loop runs on.
    if (!raised_.empty() && !scheduled_) {
      scheduled_ = true;
      QMetaObject::invokeMethod(this, &TModalAnswers::AnswerTop, Qt::QueuedConnection);
    }
    return false;
  }

private:
  static bool LeftToItsJob(const QWidget* w) {
    return w->objectName() == "Form_Wait" || w->objectName() == "PrinterWait";
  }
  void AnswerTop() {
    scheduled_ = false;
    std::erase_if(raised_, [](const QPointer<QWidget>& w) { return !w || !w->isVisible(); });
    QWidget* top = QApplication::activeModalWidget();
    const auto raised = std::find(raised_.begin(), raised_.end(), top);
    if (!top || raised == raised_.end()) return;
    raised_.erase(raised);
    answer_(top, count++);
  }
  std::function<void(QWidget*, int)> answer_;
  std::vector<QPointer<QWidget>> before_, raised_;
  bool scheduled_ = false;
};
