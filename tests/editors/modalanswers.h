#pragma once
// Answers the modal dialogs a test's call opens.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers every modal dialog that opens while it lives with `answer`, which
// gets the dialog and the number of dialogs answered before.
class TModalAnswers {
public:
  explicit TModalAnswers(std::function<void(QWidget*, int)> answer) : answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal == last_) return;
      last_ = modal;
      answer_(modal, count++);
      last_ = nullptr;
    });
    timer_.start(5);
  }
  int count = 0;

private:
  std::function<void(QWidget*, int)> answer_;
  QTimer timer_;
  QWidget* last_ = nullptr;
};
