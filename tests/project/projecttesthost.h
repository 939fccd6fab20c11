#pragma once
// A main window stand-in for the project tests: records what the project
// asks of it and, when `makeWindows` is set, "opens" the windows it is asked
// for and reports their states and content when the project is saved.
#include <list>
#include <map>
#include <string>
#include <vector>

#include "atomicfile.h"
#include "iltoladder.h"
#include "projecthost.h"
#include "projectinfo.h"
#include "projecttext.h"

#include "../foundation/testdir.h"

class TTestHost : public TNeutralProjectHost {
public:
  bool makeWindows = false;
  std::string language = "English";
  std::vector<std::string> messages;
  std::vector<std::string> models;
  int stepCountRefreshes = 0;
  int contentChanges = 0;  // ContentChanged calls

  // Open windows.
  std::map<const TmonInfo*, TFormStat> monitorWindows;
  std::map<int, TFormStat> windows;  // kinds 1, 2, 3
  const TLDFormInfo* ladderShown = nullptr;
  std::list<std::vector<std::string>> chartWindows;  // each chart window's lines
  std::vector<std::string> renamed;
  int freedCharts = 0;

  void SetModel(const std::string& tag) override { models.push_back(tag); }
  void ShowProjectMessage(const std::string& text) override { messages.push_back(text); }
  std::string LanguageName() const override { return language; }
  void RefreshStepCount() override { ++stepCountRefreshes; }
  void ContentChanged() override { ++contentChanges; }

  bool CreateMonitorWindow(TmonInfo& table, const TFormStat& stat) override {
    if (makeWindows) monitorWindows[&table] = stat;
    return makeWindows;
  }
  bool CreateILWindow(const TFormStat& stat) override { return Open(KindILEditor, stat); }
  bool CreateLadderWindow(const TFormStat& stat, TLDFormInfo& program) override {
    if (makeWindows) ladderShown = &program;
    return Open(KindLadderEditor, stat);
  }
  bool CreateXYChartWindow() override {
    TFormStat place;
    place.Kind = KindXYChart;
    place.Caption = "XYChart";
    place.Top = 5;
    place.Left = 6;
    place.Height = 200;
    place.Width = 300;
    return Open(KindXYChart, place);
  }
  bool RestoreXYChartWindow(const TFormStat& stat) override { return Open(KindXYChart, stat); }
  bool CreateCamChartWindow(TMCFormInfo& chart, const std::vector<std::string>& lines) override {
    if (!makeWindows) return false;
    chartWindows.push_back(lines);
    chart.ChartForm = &chartWindows.back();
    return true;
  }
  void FreeCamChartWindow(TMCFormInfo& chart) override { ++freedCharts; }
  void CamChartRenamed(TMCFormInfo& chart) override { renamed.push_back(chart.Name); }

  bool WindowStat(int kind, const TmonInfo* table, TFormStat& stat) override {
    if (kind == KindMonitorTable) {
      auto it = monitorWindows.find(table);
      if (it == monitorWindows.end()) return false;
      stat = it->second;
      return true;
    }
    auto it = windows.find(kind);
    if (it == windows.end()) return false;
    stat = it->second;
    return true;
  }
  bool LiveMonitorBlock(const TmonInfo& table, std::string& block) override {
    if (!monitorWindows.count(&table)) return false;
    block = table.BlockText;  // the window gives back what it shows
    return true;
  }
  bool LiveCamChartBlock(const TMCFormInfo& chart, std::string& block) override {
    const auto* lines = static_cast<const std::vector<std::string>*>(chart.ChartForm);
    block.clear();
    for (const std::string& line : *lines) block += line + CRLF;
    return true;
  }

private:
  bool Open(int kind, const TFormStat& stat) {
    if (makeWindows) windows[kind] = stat;
    return makeWindows;
  }
};

// Reads a file's bytes.
inline std::string ReadBytes(const std::string& path) {
  std::string bytes;
  ReadWholeFile(path, bytes);
  return bytes;
}

// Saves the project to a file and gives the file's bytes.
inline std::string SaveBytes(TProjectInfo& project, const TestDir& dir, const std::string& name,
                             std::vector<std::string>* notes = nullptr) {
  std::vector<std::string> n = project.SaveToList();
  if (notes) *notes = n;
  std::string error;
  EXPECT_TRUE(project.SaveFile(dir.file(name), &error)) << error;
  return ReadBytes(dir.file(name));
}

// The source folder's shipped data.
inline std::string SourceDataDir() { return std::string(QZ_SOURCE_DIR) + "/data"; }

// A project with the test folders' data, the tree of an open project and its
// protection tags, saved with a fixed build date.
inline void OpenNewProject(TProjectInfo& project) {
  project.DataDir = SourceDataDir();
  project.FullVersionText = "Version: 1.03.5 (Build August 17 2009)";
  BuildProjectTree(project.Tree);
  project.InitProgramTags();
  project.BuildPepTree();
}
