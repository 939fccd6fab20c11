// A main window stand-in for the CAM chart tests: an MDI area the chart
// windows are shown in, the one stroke table dialog, recorded messages,
// activations and step-count refreshes; answering timers for the modal
// dialog; a temporary writable root per test.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../foundation/testdir.h"
#include "../link/fakelink.h"
#include "apppaths.h"
#include "camcharthost.h"
#include "motionchartform.h"
#include "projectcamcharts.h"
#include "projecthost.h"
#include "projectinfo.h"
#include "strokesettingform.h"

class ChartTestHost : public TCamChartHost {
public:
  ChartTestHost() {
    area.resize(900, 800);
    for (const char* name : {"Cut(&T)", "Copy(&C)", "Paste(&P)", "Delete(&D)", "&Insert a Row"})
      actions.append(new QAction(QString::fromLatin1(name), &area));
  }
  ~ChartTestHost() override {
    // The windows go before the dialog they may refer to.
    area.closeAllSubWindows();
    qDeleteAll(area.subWindowList());
  }

  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void AddChartWindow(TForm_MotionChart* chart) override {
    chart->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = area.addSubWindow(chart);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window freed by the project takes its frame along (as the main
    // window's children do).
    QObject::connect(chart, &QObject::destroyed, sub, &QWidget::close, Qt::QueuedConnection);
    sub->show();
    added.push_back(chart);
  }
  void ChartActivated(TForm_MotionChart* chart) override { activated.push_back(chart); }
  void StrokeTableActivated() override { ++strokeActivations; }
  void RefreshStepCount() override { ++stepRefreshes; }
  TForm_StrokeSetting& StrokeSetting() override {
    if (!dialog) dialog = std::make_unique<TForm_StrokeSetting>(*this);
    return *dialog;
  }
  void SetEditShortcuts() override { ++shortcutsSet; }
  void ClearEditShortcuts() override { ++shortcutsCleared; }
  QList<QAction*> StrokeTableMenuActions() override { return actions; }

  // The last message, "" when none.
  std::string LastMessage() const { return messages.empty() ? std::string() : messages.back(); }

  QApplication& app = TestApp();  // before any widget
  QMdiArea area;
  std::vector<std::string> messages;
  std::vector<TForm_MotionChart*> added;
  std::vector<TForm_MotionChart*> activated;
  int strokeActivations = 0;
  int stepRefreshes = 0;
  int shortcutsSet = 0;
  int shortcutsCleared = 0;
  QList<QAction*> actions;
  std::unique_ptr<TForm_StrokeSetting> dialog;
};

// Runs `answer` once on the stroke table dialog when it is the shown modal
// window; the timer belongs to the test.
class WhenStrokeTableShown {
public:
  explicit WhenStrokeTableShown(std::function<void(TForm_StrokeSetting&)> answer) : answer_(std::move(answer)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<TForm_StrokeSetting*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      timer_.stop();
      ran = true;
      answer_(*dialog);
    });
    timer_.start();
  }
  bool ran = false;

private:
  std::function<void(TForm_StrokeSetting&)> answer_;
  QTimer timer_;
};

// Spins the event loop until `done` or `ms` passed.
template <class F>
bool SpinUntil(F done, int ms = 30000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// A temporary writable root (Temp, CAMData) for one test.
class WritableRoot {
public:
  WritableRoot() { SetWritableDir(dir.path().string()); }
  ~WritableRoot() { SetWritableDir(""); }
  std::string Path(const std::string& relative) const { return dir.file(relative); }
  std::string Read(const std::string& relative) const { return dir.read(relative); }
  void Write(const std::string& relative, const std::string& content) const { dir.write(relative, content); }

  TestDir dir;
};

// What the main window does for the project's CAM charts: the project's
// requests go to the charts with their windows.
class ChartProjectHost : public TNeutralProjectHost {
public:
  TProjectCamCharts* charts = nullptr;
  std::vector<std::string> messages;
  int stepRefreshes = 0;

  void ShowProjectMessage(const std::string& text) override { messages.push_back(text); }
  void RefreshStepCount() override { ++stepRefreshes; }
  bool CreateCamChartWindow(TMCFormInfo& chart, const std::vector<std::string>& lines) override {
    return charts && charts->CreateCamChartWindow(chart, lines);
  }
  bool LiveCamChartBlock(const TMCFormInfo& chart, std::string& block) override {
    return charts && charts->LiveCamChartBlock(chart, block);
  }
  void FreeCamChartWindow(TMCFormInfo& chart) override {
    if (charts) charts->FreeCamChartWindow(chart);
  }
  void CamChartRenamed(TMCFormInfo& chart) override {
    if (charts) charts->CamChartRenamed(chart);
  }
};

// A project whose CAM charts have windows in the test host's MDI area.
struct ChartProject {
  explicit ChartProject(ChartTestHost& host) : project(&projectHost), charts(project, host) {
    projectHost.charts = &charts;
  }
  ~ChartProject() { projectHost.charts = nullptr; }

  ChartProjectHost projectHost;
  TProjectInfo project;
  TProjectCamCharts charts;
};
