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
