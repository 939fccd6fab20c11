#pragma once
// The message boxes and dialogs of a compile or a download, answered as
// they come through their real exec.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "mainwindowtest.h"

namespace mwtest {

// Answers the message boxes and dialogs as they come, through their real
// exec: a compile, LD to IL or IL to LD question with the next scripted button (none
// left: Cancel), any other box with OK (or its first button), the transfer
// options with OK, a new monitor table with `tableName`. The texts are
// kept; with QZ_GRAB_DIR set, each box is grabbed there as it comes.
class Answers {
public:
  Answers() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start();
  }
  std::vector<QMessageBox::StandardButton> script;
  std::vector<std::string> questions, messages;
  QString tableName = "Table";  // the name a new monitor table gets

private:
  void Answer() {
    for (QMessageBox* box : mwtest::VisibleBoxes()) {
      const std::string text = box->text().toStdString();
      if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
        box->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + QString("/answers-box-%1.png").arg(++grabs_));
      const bool compileQuestion = text.find("edited both in the ladder and in the IL window") != std::string::npos ||
                                   text.find("LD to IL replaces") != std::string::npos ||
                                   text.find("IL to LD replaces") != std::string::npos;
      QAbstractButton* button = nullptr;
      if (compileQuestion) {
        questions.push_back(text);
        QMessageBox::StandardButton answer = QMessageBox::Cancel;
        if (!script.empty()) {
          answer = script.front();
          script.erase(script.begin());
        }
        button = box->button(answer);
      } else {
        messages.push_back(text);
        button = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->buttons().value(0);
      }
      if (button) button->click();
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (modal->objectName() == "Form_Transfer") {
      if (auto* ok = modal->findChild<QPushButton*>("cxButton_Ok")) ok->click();
    } else if (modal->objectName() == "Form_NewMonTable") {
      if (auto* name = modal->findChild<QLineEdit*>("cxTextEdit_MonTableName")) name->setText(tableName);
      if (auto* ok = modal->findChild<QPushButton*>("cxButton_OK")) ok->click();
    }
  }
  QTimer timer_;
  int grabs_ = 0;
};

}  // namespace mwtest
