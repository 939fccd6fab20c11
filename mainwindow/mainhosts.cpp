/*
 * Connects the editors, the project object and the monitor jobs to the main window's command
 * groups and services, so that they can work through a host and need not reach into the window.
 * Three hosts do this, each through the parts handed over when it was attached (p_ or P()), so
 * attaching has to come before the first call. Many methods simply pass on. The ones with logic of
 * their own work out which window is in front for the project file and put it back there, and keep
 * the menus' state while the window is disabled. Monitor tables, cam charts and memory views are
 * reached through registered pointers that may be null.
 */
#include "mainhosts.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

#include "childwindows.h"
#include "commandbars.h"
#include "commcommands.h"
#include "compilecommands.h"
#include "editcommands.h"
#include "encodebase.h"
#include "formtexts.h"
#include "ladderform.h"
#include "language.h"
#include "linenotable.h"
#include "mainservices.h"
#include "modelswitch.h"
#include "projectcommands.h"
#include "projectinfo.h"
#include "qbuffer.h"
#include "qzconst.h"
#include "servocommands.h"
#include "statusbar.h"
#include "syneditorform.h"
#include "toolscommands.h"
#include "userdialogs.h"

// ---------------------------------------------------------------- editor host

std::string TMainEditorHost::Translate(const std::string& englishText) const { return ::Translate(englishText); }

void TMainEditorHost::ShowMessage(const std::string& englishText) {
  // The English text is itself the key that Translate looks up, so it has to arrive unaltered.
  p_->dialogs.ShowMessage(QString::fromStdString(::Translate(englishText)));
}

void TMainEditorHost::ShowWarning(const std::string& englishText) {
  p_->dialogs.ShowWarning(QString::fromStdString(::Translate(englishText)));
}

bool TMainEditorHost::GetInsertMode() const { return p_->status.InsertMode(); }

// The mode is kept by the status panels, where GetInsertMode reads it back; it is stored before
// the refresh so that the refresh works with the new one.
void TMainEditorHost::SetInsertMode(bool insert) {
  p_->status.SetInsertMode(insert);
  p_->status.Refresh();
}

TInsertTool TMainEditorHost::GetInsertTool() const { return p_->edit.InsertTool(); }

// This is the position in the combo box, not a radix; Qt gives -1 while nothing is selected.
int TMainEditorHost::GetMonitorRadixIndex() const { return p_->comm.dxBarCombo_MonRadix->currentIndex(); }

bool TMainEditorHost::IsMotionInstruction(const std::string& word) const {
  return p_->project.Project().IsMotionInstruction(word);
}

bool TMainEditorHost::IsApplicationInstruction(const std::string& word) const {
  return p_->project.Project().IsApplicationInstruction(word);
}

bool TMainEditorHost::IsOtherInstruction(const std::string& word) const {
  return p_->project.Project().IsOtherInstruction(word);
}

TEncodeBase* TMainEditorHost::GetEncoder() const { return p_->model.Encoder(); }

TLineNoTable* TMainEditorHost::GetLineNoTable() const {
  // Null without an encoder. The address comes from the encoder, so fetch it when needed and do
  // not keep it beyond the encoder's life.
  return p_->model.Encoder() ? &p_->model.Encoder()->GetLineNoTable() : nullptr;
}

void TMainEditorHost::SetCodeIsCurrent(bool current) { p_->compile.SetCodeCurrent(current); }

void TMainEditorHost::UpdateEditState() { p_->edit.UpdateEditState(); }

void TMainEditorHost::UpdateStatusBar(int kind, bool show) { p_->status.UpdateStatusBar(kind, show); }

void TMainEditorHost::RefreshStatusBar() { p_->status.Refresh(); }

void TMainEditorHost::ClearStepCount() { p_->status.SetText(10, QString()); }

void TMainEditorHost::ClearErrorList() { p_->compile.ClearErrorList(); }

// The editors take no edit while monitoring: Undo and Redo stay off then.
void TMainEditorHost::SetUndoEnabled(bool enabled) {
  // The monitoring button is read at the moment of the call: enabled = true with the button down
  // still turns Undo off. Nothing here runs again when monitoring ends, so getting Undo back takes
  // another call.
  p_->edit.dxBarButtonUndo->setEnabled(enabled && !p_->comm.dxBarLargeButton_STMonitoring->isChecked());
}

void TMainEditorHost::SetRedoEnabled(bool enabled) {
  p_->edit.dxBarButtonRedo->setEnabled(enabled && !p_->comm.dxBarLargeButton_STMonitoring->isChecked());
}

void TMainEditorHost::SetEditShortcuts() { p_->edit.SetEditShortcuts(); }

void TMainEditorHost::ClearEditShortcuts() { p_->edit.ClearEditShortcuts(); }

void TMainEditorHost::PopupLadderMenu(int globalX, int globalY) {
  // The position is in screen coordinates, and popup returns at once: the menu is still up when
  // the caller goes on.
  p_->bars.Menu(TBarMenu::LadderPopup)->popup(QPoint(globalX, globalY));
}

std::string TMainEditorHost::GetTextCodePage() const { return p_->project.Project().CodePage; }

void TMainEditorHost::StoreILText(const std::string& text) {
  // The IL window closes: changes of its text are the project's now.
  TProjectInfo& project = p_->project.Project();
  // Compare before storing: after the assignment the two texts are equal and the change would go
  // unmarked.
  if (text != project.ILText) p_->project.MarkUnsavedContent();
  project.ILText = text;
}

TLDFormInfo* TMainEditorHost::GetCurrentLadder() const { return p_->project.Project().CurrentLadder; }

std::vector<TLDFormInfo*> TMainEditorHost::GetLadderPrograms() const {
  // Plain pointers in the project's own order. The project keeps the ownership, so they hold only
  // as long as it keeps the programs.
  std::vector<TLDFormInfo*> programs;
  for (const auto& program : p_->project.Project().LadderPrograms) programs.push_back(program.get());
  return programs;
}

void TMainEditorHost::SetCurrentLadder(TLDFormInfo* program) { p_->project.Project().CurrentLadder = program; }

TDeviceValueSource* TMainEditorHost::GetDeviceValues() const { return &p_->comm.MonitorBuffer(); }

TCodeGenerator* TMainEditorHost::GetCodeGenerator() const { return &p_->generator; }

TQueManager* TMainEditorHost::GetQueManager() const { return &p_->queue; }

std::string TMainEditorHost::RunInstructionWizard(const std::string& instruction) {
  return p_->tools.RunInstructionWizard(instruction);
}

// ---------------------------------------------------------------- project host

void TMainProjectHost::SetModel(const std::string& modelTag) { p_->model.SetModel(modelTag); }

// Shown as it comes, without the Translate lookup of the editor host's messages; a text that needs
// translating must be translated before the call.
void TMainProjectHost::ShowProjectMessage(const std::string& text) {
  p_->dialogs.ShowMessage(QString::fromStdString(text));
}

std::string TMainProjectHost::LanguageName() const {
  // An empty name is answered as English, so the caller gets a usable name in either case.
  const std::string& name = p_->language.currentLanguage;
  return name.empty() ? std::string("English") : name;
}

void TMainProjectHost::RefreshStepCount() { p_->compile.ShowStepCount(); }

void TMainProjectHost::ContentChanged() { p_->project.MarkUnsavedContent(); }

bool TMainProjectHost::CreateILWindow(const TFormStat& stat) {
  QWidget* editor = p_->children.GetILEditor();
  if (!editor) return false;
  p_->children.ApplyFormStat(editor, stat);
  return true;
}

bool TMainProjectHost::CreateLadderWindow(const TFormStat& stat, TLDFormInfo& program) {
  auto* ladder = qobject_cast<TForm_Ladder*>(p_->children.MakeChild(KindLadderEditor));
  if (!ladder) return false;
  // The program is attached before the redraw is asked for, so that the window is drawn with its
  // content. The cast above gives null for a window that was not made as well as for one of
  // another class.
  program.AttachToForm(*ladder);
  ladder->Invalidate();
  p_->children.ApplyFormStat(ladder, stat);
  return true;
}

bool TMainProjectHost::CreateXYChartWindow() {
  // An open chart is enough: the right side runs only when none is found, so a repeated call makes
  // no second window.
  return p_->children.FindXYChartForm() || p_->children.MakeChild(KindXYChart);
}

bool TMainProjectHost::RestoreXYChartWindow(const TFormStat& stat) {
  QWidget* chart = p_->children.FindXYChartForm();
  if (!chart) chart = p_->children.MakeChild(KindXYChart);
  if (!chart) return false;
  // Its place and state; its title is its own, in the language shown.
  TFormStat place = stat;
  place.Caption.clear();
  p_->children.ApplyFormStat(chart, place);
  return true;
}

// Finds the open window that a kind and an index stand for, or null. The index counts only for
// monitor tables and cam charts, and is ignored for the other kinds. FrontWindow uses this to turn
// a window into an index, ShowInFront to go the other way.
QWidget* TMainProjectHost::OpenWindow(const TProjectWindow& window) const {
  TProjectInfo& project = p_->project.Project();
  if (window.Kind == KindMonitorTable) {
    if (window.Index < 0 || size_t(window.Index) >= project.MonitorTables.size()) return nullptr;
    // The address of the table's BlockText is the key, not its content, so the table must be the
    // project's own object and not a copy. WindowStat looks its table up in the same way.
    return p_->children.FindMonitorForm(&project.MonitorTables[size_t(window.Index)]->BlockText);
  }
  if (window.Kind == KindCamChart) {
    const TMCFormInfo* chart = project.CamChartAt(window.Index);
    return chart ? static_cast<QWidget*>(chart->ChartForm) : nullptr;
  }
  return p_->children.FindChildOfKind(window.Kind);
}

namespace {

// The kinds of window the project file makes again, and those of them with a
// window line of their own.
bool MadeByFile(int kind) {
  return kind == KindMonitorTable || kind == KindILEditor || kind == KindLadderEditor || kind == KindXYChart ||
         kind == KindCamChart;
}
// A cam chart can be the front window but has no line to keep a state on, which is why FileFront
// then looks for another window behind it.
bool HasWindowLine(int kind) { return MadeByFile(kind) && kind != KindCamChart; }

}  // namespace

// Gives the front window the file can make again, the window whose line carries the maximised
// state, and whether the active window is maximised. The flag comes from the active window even if
// the file does not know its kind: with a maximised memory view over a ladder, front and line are
// both the ladder and maximised is true.
TMainProjectHost::TFileFront TMainProjectHost::FileFront() const {
  TFileFront front;
  QMdiSubWindow* active = p_->children.SubWindowOf(p_->children.ActiveChild());
  if (!active) return front;
  front.maximised = active->isMaximized();
  // The active window first, then the others from the top down: windows the
  // file knows nothing of (device comments, memory views) are passed over.
  QList<QMdiSubWindow*> order = p_->children.Area().subWindowList(QMdiArea::StackingOrder);
  // Qt lists the stacking order from the bottom up. Moving the active window to the end makes the
  // backward loop below meet it first, wherever it stood in the list.
  order.removeAll(active);
  order.append(active);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    QMdiSubWindow* sub = *it;
    if (sub->isHidden() || !sub->widget()) continue;
    const int kind = ObjectTag(sub->widget());
    if (!front.front && MadeByFile(kind)) {
      // If the topmost window the file knows is minimised, the whole answer is empty and the
      // maximised flag goes with it: FrontWindow then reports none and WindowStat leaves the
      // states as they are.
      if (sub->isMinimized()) return {};
      front.front = sub;
      if (HasWindowLine(kind)) {
        front.line = sub;
        break;
      }
      continue;
    }
    // Behind a front window without a line: the first with one, or one
    // that is maximised itself (as a file made it).
    if (front.front && HasWindowLine(kind) && !sub->isMinimized() && (!front.line || sub->isMaximized())) {
      // Example: behind a cam chart lie a normal monitor table and then a maximised IL editor. The
      // table is taken first, the editor replaces it and the search ends. Were the editor not
      // maximised, the table would stay.
      front.line = sub;
      if (sub->isMaximized()) break;
    }
  }
  return front;
}

bool TMainProjectHost::FrontWindow(TProjectWindow& window) {
  const TFileFront front = FileFront();
  if (!front.front) return false;
  QWidget* shown = front.front->widget();
  const TProjectInfo& project = p_->project.Project();
  const int kind = ObjectTag(shown);
  // A window does not know its index, so the candidates are tried until OpenWindow gives back the
  // same window. For the third monitor table, 0 and 1 miss and 2 matches. Kinds without an index
  // get the single try with 0. If nothing matches, the caller's window is left untouched.
  int count = 1;
  if (kind == KindMonitorTable)
    count = int(project.MonitorTables.size());
  else if (kind == KindCamChart)
    count = project.GetCamChartCount();
  for (int index = 0; index < count; ++index) {
    // The 2 stands for maximised, the same value WindowStat writes into WindowState.
    const TProjectWindow candidate{kind, index, front.maximised ? 2 : 0};
    if (OpenWindow(candidate) == shown) {
      window = candidate;
      return true;
    }
  }
  return false;
}

void TMainProjectHost::ShowInFront(const TProjectWindow& window) {
  QWidget* open = OpenWindow(window);
  if (!open) return;
  // A window the file made maximised behind the one in front: the front one
  // comes maximised, as it stood when the file was saved.
  bool maximised = false;
  // Read the states before ShowChild: bringing another window to the front can change which one is
  // maximised.
  for (QMdiSubWindow* sub : p_->children.Area().subWindowList())
    if (sub->widget() != open && !sub->isHidden() && sub->isMaximized()) maximised = true;
  p_->children.ShowChild(open);
  // ShowChild may already have brought the window up maximised, so its state is looked at again
  // here.
  if (QMdiSubWindow* sub = p_->children.SubWindowOf(open); maximised && sub && !sub->isMaximized())
    sub->showMaximized();
}

bool TMainProjectHost::LiveILText(std::string& text) {
  // While the editor is open its text can be newer than the project's ILText, which StoreILText
  // brings up to date when the window closes. Without an editor the result is false and text is
  // unchanged.
  TSynEditorForm* editor = p_->children.ILEditorForm();
  if (!editor) return false;
  text = editor->GetILText();
  return true;
}

bool TMainProjectHost::WindowStat(int kind, const TmonInfo* table, TFormStat& stat) {
  QWidget* window = nullptr;
  // A monitor table's window can be told only by its table, so a null table counts as no window
  // and gives false.
  if (kind == KindMonitorTable)
    window = table ? p_->children.FindMonitorForm(&table->BlockText) : nullptr;
  else
    window = p_->children.FindChildOfKind(kind);
  if (!window) return false;
  stat = p_->children.ChildFormStat(window);
  // With the window on top maximised, the window that comes to the front
  // when it goes comes maximised: the file keeps that on the window its
  // reader puts in front (or, when that one has no line of its own, on the
  // first behind it that has one).
  const TFileFront front = FileFront();
  // Overrides the window's own state on the one window that carries the flag. Testing front.line
  // first keeps a missing line from matching a window that has no subwindow, as both would be
  // null.
  if (front.maximised && front.line && p_->children.SubWindowOf(window) == front.line) stat.WindowState = 2;
  return true;
}

bool TMainProjectHost::CreateMonitorWindow(TmonInfo& table, const TFormStat& stat) {
  // Without a registered owner the answer is false, the same as when the window could not be made.
  // The cam chart and memory view calls below follow this pattern.
  return monitorTables_ && monitorTables_->CreateMonitorWindow(table, stat);
}

bool TMainProjectHost::LiveMonitorBlock(const TmonInfo& table, std::string& block) {
  return monitorTables_ && monitorTables_->LiveMonitorBlock(table, block);
}

bool TMainProjectHost::CreateCamChartWindow(TMCFormInfo& chart, const std::vector<std::string>& blockLines) {
  return camCharts_ && camCharts_->CreateCamChartWindow(chart, blockLines);
}

// Without registered chart windows no chart has a window to free or caption.
void TMainProjectHost::FreeCamChartWindow(TMCFormInfo& chart) {
  if (camCharts_) camCharts_->FreeCamChartWindow(chart);
}

void TMainProjectHost::CamChartRenamed(TMCFormInfo& chart) {
  if (camCharts_) camCharts_->CamChartRenamed(chart);
}

bool TMainProjectHost::LiveCamChartBlock(const TMCFormInfo& chart, std::string& block) {
  return camCharts_ && camCharts_->LiveCamChartBlock(chart, block);
}

bool TMainProjectHost::LiveBitView(TBitViewData& data) { return memoryViews_ && memoryViews_->LiveBitView(data); }

bool TMainProjectHost::LiveWordView(TWordViewData& data) { return memoryViews_ && memoryViews_->LiveWordView(data); }

// ---------------------------------------------------------------- the jobs' main window

void TMainJobHost::StopMonitoring() { P().comm.StopMonitoring(); }
void TMainJobHost::StopMonitoringDisplay() { P().comm.StopMonitoringDisplay(); }
void TMainJobHost::RestartMonitoring() { P().comm.RestartMonitoring(); }
void TMainJobHost::ReleaseMonitorButtons() { P().comm.ReleaseMonitorButtons(); }
// This is the buffer the editor host gives out as device values, so jobs and editors work on one
// set of values.
TQBuffer* TMainJobHost::GetQBuffer() { return &P().comm.MonitorBuffer(); }
std::vector<TMonitoredView*> TMainJobHost::MonitoredViews() { return P().comm.MonitoredViews(); }
bool TMainJobHost::IsTraceOxPositionOn() const { return P().comm.IsTraceOxPositionOn(); }
int TMainJobHost::ILLineOfCodeAddress(uint32_t address) const { return P().compile.CodeLineOfAddress(address); }
void TMainJobHost::ClearLiveValueWindows() { P().comm.ClearLiveValueWindows(); }

void TMainJobHost::DoCompile() { P().compile.DoCompile(); }
void TMainJobHost::CompileLadder() { P().compile.CompileLadder(); }
void TMainJobHost::ConvertILToLadder(bool fromParser) { P().compile.ConvertILToLadder(fromParser); }
bool TMainJobHost::EncodeProgram() { return P().compile.EncodeProgram(); }
bool TMainJobHost::RuleCheckProgram() { return P().compile.RuleCheckProgram(); }
void TMainJobHost::DecodeProgram(const std::string& codeText) { P().compile.DecodeProgram(codeText); }
std::vector<std::string> TMainJobHost::DecodedLines() const { return P().compile.DecodedLines(); }
void TMainJobHost::LoadLadderProgramText() { P().compile.LoadLadderProgramText(); }
// This and the next three read what the compile group holds now and start no compile, so they
// belong after the call whose result is wanted. CodeText is handed out as a copy, which a later
// compile does not change.
bool TMainJobHost::Compiled() const { return P().compile.Compiled; }
bool TMainJobHost::CompileFailed() const { return P().compile.CompileFailed; }
std::string TMainJobHost::CodeText() const { return P().compile.CodeText; }
int TMainJobHost::CodeWordCount() const { return P().compile.CodeWordCount; }
std::vector<TProgStartTagInfo> TMainJobHost::ProgStartTags() const { return P().compile.ProgStartTags(); }
int TMainJobHost::ProgressMax() const { return P().compile.ProgressMax; }
void TMainJobHost::SetProgressMax(int max) { P().compile.ProgressMax = max; }
int TMainJobHost::ILEditorLineCount() const { return P().compile.ILEditorLineCount(); }
void TMainJobHost::ShowErrorList() { P().frame.ShowErrorList(); }

int TMainJobHost::ActiveChildKind() const { return P().children.ActiveChildKind(); }
void TMainJobHost::ActivateActiveChild() { P().frame.ActivateActiveChild(); }

void TMainJobHost::SetStatusPanel(int panel, const char* text, uint32_t rgb, const std::string& value) {
  // The varying value is passed apart from the text, so that the text stays the same from call to
  // call and can be looked up in the current language.
  P().status.SetLanguageText(panel, text, QString::fromStdString(value));
  P().status.SetTextColor(panel, rgb);
}

void TMainJobHost::SetStatusPanelImage(int panel, int image) { P().status.SetImage(panel, image); }

void TMainJobHost::ClearStatusPanels() {
  // Just these four panels are emptied and their colour set to 0; others, such as panel 10 with
  // the step count, keep their text. Images are not touched.
  for (int panel : {4, 5, 6, 9}) SetStatusPanel(panel, "", 0, {});
}

// The timer is a single shot of 5000 ms. Starting it while it runs begins the full interval again,
// and IsCommTimerRunning turns false once it has run out or been stopped.
void TMainJobHost::StartCommTimer() { P().commTimer.start(); }
void TMainJobHost::StopCommTimer() { P().commTimer.stop(); }
bool TMainJobHost::IsCommTimerRunning() const { return P().commTimer.isActive(); }
// A menu's item follows the menu's enabled state, which the window passes
// on: disabling and enabling the window would turn on a menu item that is
// off by its own rule (the recent files without any). Each keeps its own.
void TMainJobHost::SetMainWindowEnabled(bool enabled) {
  QWidget& window = P().window;
  // The states are taken only on the step from enabled to disabled. A second disabling call would
  // find the items already off and store that, and the menus would stay off after enabling.
  if (!enabled && window.isEnabled()) {
    menuItems_.clear();
    for (QMenu* menu : window.findChildren<QMenu*>())
      menuItems_.emplace_back(menu->menuAction(), menu->menuAction()->isEnabled());
  }
  window.setEnabled(enabled);
  if (enabled) {
    // This has to follow setEnabled, which has just passed the enabled state on to the menus; put
    // earlier, it would be overwritten.
    for (const auto& [item, on] : menuItems_)
      if (item) item->setEnabled(on);
    // With the list empty, enabling an already enabled window puts no old states back over newer
    // ones.
    menuItems_.clear();
  }
}
void TMainJobHost::SetInfoRequested(bool requested) { P().comm.SetInfoRequested(requested); }

std::string TMainJobHost::ModelTag() const { return P().project.Project().Model; }
void TMainJobHost::SetModel(const std::string& tag) { P().model.SetModel(tag); }
void TMainJobHost::SetProjectModel(const std::string& tag) { P().project.Project().ApplyModel(tag); }
void TMainJobHost::MarkLadderProgramCounts() { P().project.Project().MarkLadderProgramCounts(); }

std::vector<bool> TMainJobHost::ProgramProtectionFlags() const {
  std::vector<bool> flags;
  // One flag for each program tag, in the same order: three tags with the second protected give
  // false, true, false.
  for (const TProgTagInfo& tag : P().project.Project().ProgramTags) flags.push_back(tag.Protected);
  return flags;
}

// The programs of the open project: its ladder programs' titles.
std::vector<std::string> TMainJobHost::ProgramNames() const {
  std::vector<std::string> names;
  // The position follows LadderPrograms, whereas the protection flags above follow ProgramTags.
  for (const auto& program : P().project.Project().LadderPrograms) names.push_back(program->title);
  return names;
}

bool TMainJobHost::CloseILEditor() { return P().children.CloseChild(P().children.FindILEditor()); }
void TMainJobHost::PrepareUploadedProject() { P().project.PrepareUploadedProject(); }
void TMainJobHost::MarkUploadedProjectModified() { P().project.MarkUploadedProjectModified(); }

void TMainJobHost::AppendILEditorLines(const std::vector<std::string>& lines) {
  TSynEditorForm* editor = P().children.GetILEditorForm();
  if (!editor || lines.empty()) return;
  QStringList list;
  list.reserve(qsizetype(lines.size()));
  // The lines are converted first and reach the editor as one block in their given order, with a
  // single AppendLines call for the lot.
  for (const std::string& line : lines) list.append(QString::fromStdString(line));
  editor->AppendLines(list);
}

void TMainJobHost::InitProgramTags() { P().project.Project().InitProgramTags(); }
void TMainJobHost::BuildPepTree() { P().project.Project().BuildPepTree(); }
std::string TMainJobHost::NewUntitledFileName() const { return P().project.NewUntitledFileName(); }
void TMainJobHost::SetProjectName(const std::string& name) { P().project.SetProjectName(name); }

int TMainJobHost::SelectedNodeType() const { return P().servo.SelectedNodeType(); }
// The list is a copy, so changing it does not change the servo group's drives; changes go back
// through ReplaceServoDrives for the list or SetServoDrive for one entry.
std::vector<TServoDriveInfo> TMainJobHost::ServoDrives() const { return P().servo.ServoDrives(); }
void TMainJobHost::ReplaceServoDrives(const std::vector<TServoDriveInfo>& drives) {
  P().servo.ReplaceServoDrives(drives);
}
void TMainJobHost::SetServoDrive(int index, const TServoDriveInfo& drive) { P().servo.SetServoDrive(index, drive); }
int TMainJobHost::SelectedServoIndex() const { return P().servo.SelectedServoIndex(); }
void TMainJobHost::RebuildServoDriveTree() { P().servo.RebuildServoDriveTree(); }
