#pragma once
// What the project asks of the main window: the model switch, messages, the
// windows that show project content, and, when saving, the states and live
// content of the windows that are open. The main window implements it; every
// member has a default that behaves as "no such window", so a window kind
// that is not built yet simply gets none: its content stays parked in the
// project and its window line is written back as read.
#include <string>
#include <vector>

#include "projecttypes.h"

class TLDFormInfo;

class TProjectHost {
public:
  virtual ~TProjectHost() = default;

  // Replaces the compiler, decoder and rule checker by those of the model
  // ("VK7A", "VK7B" or "VK7AC"; the project never passes another tag).
  virtual void SetModel(const std::string& modelTag) {}
  // Shows a message box; the text is already in the user's language.
  virtual void ShowProjectMessage(const std::string& text) {}
  // The user-interface language: "English", "Traditional Chinese",
  // "Simplified Chinese". By default the current language object's.
  virtual std::string LanguageName() const;
  // The status bar's step count after the CAM charts changed.
  virtual void RefreshStepCount() {}

  // ---- Windows made while a project file is read or a chart is added ----
  // Each gives false when it made no window.
  // A monitor-table window in the state `stat`, filled from table.BlockText.
  virtual bool CreateMonitorWindow(TmonInfo& table, const TFormStat& stat) { return false; }
  // The IL editor window in the state `stat`, holding the project's ILText.
  virtual bool CreateILWindow(const TFormStat& stat) { return false; }
  // The ladder editor window in the state `stat`, showing the program (the
  // project has made it the current program), cursor on its first network.
  virtual bool CreateLadderWindow(const TFormStat& stat, TLDFormInfo& program) { return false; }
  // A CAM chart window captioned chart.Name, read from the lines of its
  // "<MC_FORM>" block (empty for a new chart); the host stores the window in
  // chart.ChartForm.
  virtual bool CreateCamChartWindow(TMCFormInfo& chart, const std::vector<std::string>& blockLines) { return false; }
  // The XY chart window at its own default place.
  virtual bool CreateXYChartWindow() { return false; }
  // Frees the window of a deleted chart.
  virtual void FreeCamChartWindow(TMCFormInfo& chart) {}
  // The chart's name changed: its window's caption follows.
  virtual void CamChartRenamed(TMCFormInfo& chart) {}

  // ---- Saving ----
  // The state of the open window of a kind (for kind 0, the window showing
  // that table); false when none is open.
  virtual bool WindowStat(int kind, const TmonInfo* table, TFormStat& stat) { return false; }
  // The IL editor's text while it is open.
  virtual bool LiveILText(std::string& text) { return false; }
  // The "<MON_FORM>" block of the open window showing the table.
  virtual bool LiveMonitorBlock(const TmonInfo& table, std::string& block) { return false; }
  // The "<MC_FORM>" block of the chart's open window.
  virtual bool LiveCamChartBlock(const TMCFormInfo& chart, std::string& block) { return false; }
  // The memory views' buffers while their windows are open.
  virtual bool LiveBitView(TBitViewData& data) { return false; }
  virtual bool LiveWordView(TWordViewData& data) { return false; }
};
