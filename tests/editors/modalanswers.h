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
// when it is shown; it is answered from the next round of the event loop
// (the one its exec runs), so that a button the answer clicks ends that exec.
// A modal window already on screen when it begins (a modal window the test
// itself uses) is not one its call raised: it is left alone until it is
// shown again.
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
    if (!watched->isWidgetType() || (event->type() != QEvent::Show && event->type() != QEvent::Hide)) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!w->isWindow()) return false;
    const auto old = std::find(before_.begin(), before_.end(), w);
    if (old != before_.end()) {
      if (event->type() == QEvent::Hide) before_.erase(old);
      return false;
    }
    if (event->type() == QEvent::Show && w->isModal())
      QMetaObject::invokeMethod(
          this, [this, shown = QPointer<QWidget>(w)] { Answer(shown); }, Qt::QueuedConnection);
    return false;
  }

private:
  void Answer(const QPointer<QWidget>& w) {
    if (!w || !w->isVisible() || !w->isModal()) return;
    answer_(w, count++);
  }
  std::function<void(QWidget*, int)> answer_;
  std::vector<QPointer<QWidget>> before_;
};
