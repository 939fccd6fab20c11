#pragma once
// Answers the modal dialogs of a test's commands through their real exec():
// file dialogs, message boxes and any other dialog, in the order given.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace mwtest {

// Answers the modal dialogs as they come up, in the order given: a file
// dialog gets its path pasted and its accept button clicked, a message box
// the button named. A message box nobody asked for is answered OK (or its
// escape button); every box's text is kept. The wait for the print service
// closes by itself: it is left alone.

// A file dialog answered as a user answers it: the file's name typed, then
// its Open (or Save) button clicked. False when the dialog has neither.
inline bool ChooseFileInDialog(QFileDialog& dialog, const std::string& path) {
  auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
  auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
  if (!name || !buttons) return false;
  name->setText(QString::fromStdString(path));
  QAbstractButton* accept = buttons->button(QDialogButtonBox::Open);
  if (!accept) accept = buttons->button(QDialogButtonBox::Save);
  if (!accept) return false;
  QTest::mouseClick(accept, Qt::LeftButton);
  return true;
}

class DialogAnswers {
public:
  DialogAnswers() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
  }
  void File(const std::string& path) { steps_.push_back({Step::File, path, QMessageBox::NoButton, {}}); }
  // A file dialog given a path that is there: its accept button is clicked
  // from a turn of its own, so that the dialog's own question (replace the
  // file?) is answered by the next step meanwhile.
  void FileReplacing(const std::string& path) {
    Step step{Step::File, path, QMessageBox::NoButton, {}};
    step.deferred = true;
    steps_.push_back(std::move(step));
  }
  // A file dialog given its path once `first` has run while it is open.
  void File(const std::string& path, std::function<void()> first) {
    steps_.push_back({Step::File, path, QMessageBox::NoButton, {}, Qt::Key_unknown, std::move(first)});
  }
  void Box(QMessageBox::StandardButton button) { steps_.push_back({Step::Box, {}, button, {}}); }
  // A message box answered by a button once `first` has run while it is
  // open (what happens meanwhile, as monitoring that starts).
  void Box(QMessageBox::StandardButton button, std::function<void()> first) {
    steps_.push_back({Step::Box, {}, button, {}, Qt::Key_unknown, std::move(first)});
  }
  // A message box answered by a key (Enter: its default button).
  void BoxKey(Qt::Key key) { steps_.push_back({Step::BoxKey, {}, QMessageBox::NoButton, {}, key}); }
  // Any other modal dialog: `act` works it and closes it.
  void Dialog(std::function<void(QDialog&)> act) { steps_.push_back({Step::Other, {}, {}, std::move(act)}); }
  bool Done() const { return steps_.empty(); }
  // The answers not given yet dropped (the dialog did not come).
  void Forget() { steps_.clear(); }

  std::vector<std::string> boxes;  // every message box's text, in order

private:
  struct Step {
    enum Kind { File, Box, BoxKey, Other } kind;
    std::string path;
    QMessageBox::StandardButton button;
    std::function<void(QDialog&)> act;
    Qt::Key key = Qt::Key_unknown;
    std::function<void()> first;
    bool deferred = false;
  };
  void Tick() {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal || !modal->isVisible() || busy_ || modal == deferred_ || modal->objectName() == "PrinterWait") return;
    busy_ = true;
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      if (steps_.empty() || steps_.front().kind != Step::File) {
        ADD_FAILURE() << "a file dialog nobody expected";
        dialog->reject();
      } else {
        if (steps_.front().first) steps_.front().first();
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        EXPECT_TRUE(name && buttons);
        if (name && buttons) {
          // The file the dialog came with (a project's own) is no longer
          // the one chosen.
          dialog->selectFile(QString::fromStdString(steps_.front().path));
          name->setText(QString::fromStdString(steps_.front().path));
          QPushButton* accept = buttons->button(QDialogButtonBox::Open) ? buttons->button(QDialogButtonBox::Open)
                                                                        : buttons->button(QDialogButtonBox::Save);
          if (steps_.front().deferred) {
            deferred_ = dialog;
            QTimer::singleShot(0, accept, [accept] { QTest::mouseClick(accept, Qt::LeftButton); });
          } else {
            QTest::mouseClick(accept, Qt::LeftButton);
          }
        }
        steps_.pop_front();
      }
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      boxes.push_back(box->text().toStdString());
      if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
        box->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + QString("/box-%1.png").arg(++grabs_));
      QAbstractButton* button = nullptr;
      if (!steps_.empty() && steps_.front().kind == Step::BoxKey) {
        const Qt::Key key = steps_.front().key;
        steps_.pop_front();
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
        busy_ = false;
        return;
      }
      if (!steps_.empty() && steps_.front().kind == Step::Box) {
        if (steps_.front().first) steps_.front().first();
        button = box->button(steps_.front().button);
        EXPECT_NE(button, nullptr) << "no such button on " << box->text().toStdString();
        steps_.pop_front();
      }
      if (!button) button = box->button(QMessageBox::Ok);
      if (!button) button = box->escapeButton();
      if (button) QTest::mouseClick(button, Qt::LeftButton);
    } else if (!steps_.empty() && steps_.front().kind == Step::Other) {
      const auto act = steps_.front().act;
      steps_.pop_front();
      act(*modal);
    }
    // Other dialogs (the compile's wait window) close by themselves.
    busy_ = false;
  }

  std::deque<Step> steps_;
  QPointer<QDialog> deferred_;  // a file dialog answered whose click is still to come
  QTimer timer_;
  bool busy_ = false;
  int grabs_ = 0;
};

}  // namespace mwtest
