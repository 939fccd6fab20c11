#pragma once
// What the chart tests of the main window share: the window started with the
// shipped English texts and shown, a new project made through File > New and
// its dialog, the IL window's text, a modal dialog answered when it is on
// screen, and a grab saved for a look when QZ_GRAB_DIR is set.
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "chartcommands.h"
#include "mainwindowtest.h"
#include "projectinfo.h"
#include "syneditorform.h"

namespace charttest {

// Runs `answer` once on the modal dialog of class T while it is the active
// modal window; the timer belongs to the object.
template <class T>
class WhenModal {
public:
  explicit WhenModal(std::function<void(T&)> answer) : answer_(std::move(answer)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      timer_.stop();
      ran = true;
      QPointer<QWidget> shown = dialog;
      answer_(*dialog);
      // A check that failed inside left the dialog open: it is closed, so
      // that the test reports instead of waiting for ever.
      if (::testing::Test::HasFatalFailure() && shown && shown->isVisible()) shown->close();
    });
    timer_.start();
  }
  bool ran = false;

private:
  std::function<void(T&)> answer_;
  QTimer timer_;
};

// Saves a grab of a widget for a look when QZ_GRAB_DIR is set.
inline void GrabForLook(QWidget* widget, const char* name) {
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    widget->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/" + name + ".png");
}

class ChartWindowTest : public mwtest::MainWindowTest {
protected:
  // The window with the shipped English texts, shown; its job messages
  // recorded, its job questions answered Yes, the save question No.
  TEBarMDIDemoMainForm& Start() {
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.JobDialogs().JobMessageHook = [this](const QString& text) { jobMessages.push_back(text.toStdString()); };
    w.JobDialogs().JobQuestionHook = [](const QString&) { return true; };
    w.ProjectCommands().SaveQuestionHook = [](const QString&) { return int(QMessageBox::No); };
    w.resize(1200, 900);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return w;
  }
  // File > New, its settings dialog's OK clicked.
  static void NewProject(TEBarMDIDemoMainForm& w) {
    WhenModal<TForm_PrjSetting> ok([](TForm_PrjSetting& d) { QTest::mouseClick(d.cxButton_OK, Qt::LeftButton); });
    Act(w, "dxBarButtonNew")->trigger();
    EXPECT_TRUE(ok.ran);
    QCoreApplication::processEvents();
  }
  // The IL window holds the text and is the active child.
  static void ShowIL(TEBarMDIDemoMainForm& w, const std::string& text) {
    TSynEditorForm* il = w.Children().GetILEditorForm();
    ASSERT_NE(il, nullptr);
    il->SetILText(text);
    w.Children().ShowChild(il);
  }
  static TCamChartCommands& CamCharts(const TEBarMDIDemoMainForm& w) {
    auto* group = w.FindGroup<TCamChartCommands>();
    EXPECT_NE(group, nullptr);
    return *group;
  }

  std::vector<std::string> jobMessages;
};

}  // namespace charttest
