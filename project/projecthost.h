#pragma once
// What the project asks of the main window, one small interface per role:
// the model switch and messages; the editor windows (IL, ladder, XY chart)
// made while a file is read and their states and text when it is saved; the
// monitor table windows; the CAM chart windows; the memory views' content.
//
// Every operation is pure: the project relies on each answer, so a host that
// forgets one does not compile. A host whose program has no window of a kind
// answers "no window" (false): the content stays parked in the project and
// its window line is written back as read. A project without a main window
// uses TNeutralProjectHost.
#include <string>
#include <vector>

#include "projecttypes.h"

class TLDFormInfo;

// The model switch, messages, the language and the step count.
class TProjectModelHost {
public:
  virtual ~TProjectModelHost() = default;
  // Replaces the compiler, decoder and rule checker by those of the model
  // ("VK7A", "VK7B" or "VK7AC"; the project never passes another tag).
  virtual void SetModel(const std::string& modelTag) = 0;
  // Shows a message box; the text is already in the user's language.
  virtual void ShowProjectMessage(const std::string& text) = 0;
  // The user-interface language: "English", "Traditional Chinese",
  // "Simplified Chinese".
  virtual std::string LanguageName() const = 0;
  // The status bar's step count after the CAM charts changed.
  virtual void RefreshStepCount() = 0;
  // An operation of the project changed what its file keeps (a servo drive,
  // a CAM chart or a monitor table added or deleted, a protection, the
  // model, the title, a comment of the user's): the project is modified.
  virtual void ContentChanged() = 0;
};

// The editor windows of the project: each Create gives false when it made no
// window.
class TProjectEditorWindows {
public:
  virtual ~TProjectEditorWindows() = default;
  // The IL editor window in the state `stat`, holding the project's ILText.
  virtual bool CreateILWindow(const TFormStat& stat) = 0;
  // The ladder editor window in the state `stat`, showing the program (the
  // project has made it the current program), cursor on its first network.
  virtual bool CreateLadderWindow(const TFormStat& stat, TLDFormInfo& program) = 0;
  // The XY chart window at its own default place.
  virtual bool CreateXYChartWindow() = 0;
  // The XY chart window in the state `stat` (a file's window line).
  virtual bool RestoreXYChartWindow(const TFormStat& stat) = 0;
  // The IL editor's text while it is open.
  virtual bool LiveILText(std::string& text) = 0;
  // The state of the open window of a kind (for kind 0, the window showing
  // that table); false when none is open.
  virtual bool WindowStat(int kind, const TmonInfo* table, TFormStat& stat) = 0;
  // The window in front when it is one the project file makes again (a
  // monitor table, the IL editor, the ladder editor, the XY chart or a CAM
  // chart) and not minimized; false otherwise.
  virtual bool FrontWindow(TProjectWindow& window) = 0;
  // Brings that open window to the front.
  virtual void ShowInFront(const TProjectWindow& window) = 0;
};

// The monitor table windows.
class TProjectMonitorTableWindows {
public:
  virtual ~TProjectMonitorTableWindows() = default;
  // A monitor-table window in the state `stat`, filled from table.BlockText;
  // false when it made none.
  virtual bool CreateMonitorWindow(TmonInfo& table, const TFormStat& stat) = 0;
  // The "<MON_FORM>" block of the open window showing the table.
  virtual bool LiveMonitorBlock(const TmonInfo& table, std::string& block) = 0;
};

// The CAM chart windows.
class TProjectCamChartWindows {
public:
  virtual ~TProjectCamChartWindows() = default;
  // A CAM chart window captioned chart.Name, read from the lines of its
  // "<MC_FORM>" block (empty for a new chart); the host stores the window in
  // chart.ChartForm. False when it made none.
  virtual bool CreateCamChartWindow(TMCFormInfo& chart, const std::vector<std::string>& blockLines) = 0;
  // Frees the window of a deleted chart.
  virtual void FreeCamChartWindow(TMCFormInfo& chart) = 0;
  // The chart's name changed: its window's caption follows.
  virtual void CamChartRenamed(TMCFormInfo& chart) = 0;
  // The "<MC_FORM>" block of the chart's open window.
  virtual bool LiveCamChartBlock(const TMCFormInfo& chart, std::string& block) = 0;
};

// The memory views' buffers while their windows are open.
class TProjectMemoryViewContent {
public:
  virtual ~TProjectMemoryViewContent() = default;
  virtual bool LiveBitView(TBitViewData& data) = 0;
  virtual bool LiveWordView(TWordViewData& data) = 0;
};

class TProjectHost : public TProjectModelHost,
                     public TProjectEditorWindows,
                     public TProjectMonitorTableWindows,
                     public TProjectCamChartWindows,
                     public TProjectMemoryViewContent {};

// The host of a project without a main window (tests, tools): no window of
// any kind, so every content stays parked; no model objects to switch, no
// message box, no status bar and no save question. The language is the
// current language object's.
class TNeutralProjectHost : public TProjectHost {
public:
  void SetModel(const std::string&) override {}
  void ShowProjectMessage(const std::string&) override {}
  std::string LanguageName() const override;
  void RefreshStepCount() override {}
  void ContentChanged() override {}
  bool CreateILWindow(const TFormStat&) override { return false; }
  bool CreateLadderWindow(const TFormStat&, TLDFormInfo&) override { return false; }
  bool CreateXYChartWindow() override { return false; }
  bool RestoreXYChartWindow(const TFormStat&) override { return false; }
  bool LiveILText(std::string&) override { return false; }
  bool WindowStat(int, const TmonInfo*, TFormStat&) override { return false; }
  bool FrontWindow(TProjectWindow&) override { return false; }
  void ShowInFront(const TProjectWindow&) override {}
  bool CreateMonitorWindow(TmonInfo&, const TFormStat&) override { return false; }
  bool LiveMonitorBlock(const TmonInfo&, std::string&) override { return false; }
  bool CreateCamChartWindow(TMCFormInfo&, const std::vector<std::string>&) override { return false; }
  void FreeCamChartWindow(TMCFormInfo&) override {}
  void CamChartRenamed(TMCFormInfo&) override {}
  bool LiveCamChartBlock(const TMCFormInfo&, std::string&) override { return false; }
  bool LiveBitView(TBitViewData&) override { return false; }
  bool LiveWordView(TWordViewData&) override { return false; }
};
