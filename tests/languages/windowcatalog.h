#pragma once
// Every window of NewArvane built standing alone, over test hosts, for
// listing the texts it takes from the Data file. A window that names itself
// in the sources and is missing here makes the key check fail, so a new
// window is added here once and its texts are checked from then on.
//
// Each area has a file of its own: the test hosts of the areas do not mix.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A window with whatever it refers to, freed after it.
using TWindowPtr = std::shared_ptr<QWidget>;

struct TCatalogWindow {
  std::string name;  // what the test reports
  std::function<TWindowPtr()> make;
  // What a user does on the shown window that makes it write texts of its
  // own (a prompt, a table's cells, a value refused with a message); none
  // for most windows.
  std::function<void(QWidget&)> use = {};
  int boxes = 0;  // the message boxes the use raises
};
using TCatalogList = std::vector<TCatalogWindow>;

template <class W>
TWindowPtr OwnWindow(std::unique_ptr<W> window, std::shared_ptr<void> keep = {}) {
  return TWindowPtr(window.release(), [keep](QWidget* w) { delete w; });
}

// `appDir`: a program folder laid out as an installation (Sys, Language),
// for the main window.
void AddMainWindows(TCatalogList& list, const std::string& appDir);
void AddEditorWindows(TCatalogList& list);
void AddCommWindows(TCatalogList& list);
void AddMonitoringWindows(TCatalogList& list);
void AddParameterWindows(TCatalogList& list);
void AddWizardWindows(TCatalogList& list);
void AddCamChartWindows(TCatalogList& list);
void AddXYChartWindows(TCatalogList& list);
void AddServerWindows(TCatalogList& list);

// The motion wizard's use: a K operand typed out of its range and left, so
// that the wizard names the range under the kind's caption.
void TypeAConstantOutOfRange(QWidget& motionWizard);

inline TCatalogList AllWindows(const std::string& appDir) {
  TCatalogList list;
  AddMainWindows(list, appDir);
  AddEditorWindows(list);
  AddCommWindows(list);
  AddMonitoringWindows(list);
  AddParameterWindows(list);
  AddWizardWindows(list);
  AddCamChartWindows(list);
  AddXYChartWindows(list);
  AddServerWindows(list);
  return list;
}
