#include "mainhosts.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include "decodebase.h"
#include "encodebase.h"
#include "ladderform.h"
#include "mainform.h"
#include "projectinfo.h"
#include "syneditorform.h"

// ---------------------------------------------------------------- editor host

void TMainEditorHost::ShowMessage(const std::string& englishText) {
  w_.ShowMessage(QString::fromStdString(::Translate(englishText)));
}

bool TMainEditorHost::GetInsertMode() const { return w_.InsertMode; }

void TMainEditorHost::SetInsertMode(bool insert) {
  w_.InsertMode = insert;
  w_.RefreshStatusBar();
}

int TMainEditorHost::GetMonitorRadixIndex() const { return w_.dxBarCombo_MonRadix->currentIndex(); }

bool TMainEditorHost::IsMotionInstruction(const std::string& word) const {
  return w_.ProjectInfo->IsMotionInstruction(word);
}

bool TMainEditorHost::IsApplicationInstruction(const std::string& word) const {
  return w_.ProjectInfo->IsApplicationInstruction(word);
}

bool TMainEditorHost::IsOtherInstruction(const std::string& word) const {
  return w_.ProjectInfo->IsOtherInstruction(word);
}

void TMainEditorHost::SetCodeIsCurrent(bool current) { w_.Compiled = current; }

void TMainEditorHost::ClearStepCount() { w_.SetStatusPanelText(10, QString()); }

TLineNoTable* TMainEditorHost::GetLineNoTable() const {
  return w_.Encoder() ? &w_.Encoder()->GetLineNoTable() : nullptr;
}

void TMainEditorHost::ClearErrorList() { w_.ClearErrorList(); }

std::string TMainEditorHost::GetTextCodePage() const { return w_.ProjectInfo->CodePage; }

void TMainEditorHost::StoreILText(const std::string& text) {
  // The IL window closes: changes of its text are the project's now.
  if (text != w_.ProjectInfo->ILText) w_.UnsavedContent = true;
  w_.ProjectInfo->ILText = text;
}

void TMainEditorHost::UpdateEditState() { w_.UpdateEditState(); }

void TMainEditorHost::UpdateStatusBar(int kind, bool show) { w_.UpdateStatusBar(kind, show); }

void TMainEditorHost::RefreshStatusBar() { w_.RefreshStatusBar(); }

void TMainEditorHost::SetUndoEnabled(bool enabled) { w_.Action("dxBarButtonUndo")->setEnabled(enabled); }

void TMainEditorHost::SetRedoEnabled(bool enabled) { w_.Action("dxBarButtonRedo")->setEnabled(enabled); }

void TMainEditorHost::SetEditShortcuts() { w_.SetEditShortcuts(); }

void TMainEditorHost::ClearEditShortcuts() { w_.ClearEditShortcuts(); }

TInsertTool TMainEditorHost::GetInsertTool() const {
  static const char* const tools[] = {"dxBarLargeButton_slt",    "dxBarLargeButton_sltLD",  "dxBarLargeButton_sltLDI",
                                      "dxBarLargeButton_sltLDP", "dxBarLargeButton_sltLDF", "dxBarLargeButton_sltLDC",
                                      "dxBarLargeButton_sltOut", "dxBarLargeButton_sltAPP"};
  const QAction* down = w_.InsertToolGroup->checkedAction();
  for (int i = 0; i < 8; ++i)
    if (down && down->objectName() == tools[i]) return static_cast<TInsertTool>(i);
  return TInsertTool::Select;
}

TLDFormInfo* TMainEditorHost::GetCurrentLadder() const { return w_.ProjectInfo->CurrentLadder; }

std::vector<TLDFormInfo*> TMainEditorHost::GetLadderPrograms() const {
  std::vector<TLDFormInfo*> programs;
  for (const auto& program : w_.ProjectInfo->LadderPrograms) programs.push_back(program.get());
  return programs;
}

void TMainEditorHost::SetCurrentLadder(TLDFormInfo* program) { w_.ProjectInfo->CurrentLadder = program; }

TEncodeBase* TMainEditorHost::GetEncoder() const { return w_.Encoder(); }

TCodeGenerator* TMainEditorHost::GetCodeGenerator() const { return w_.CodeGenerator.get(); }

TQueManager* TMainEditorHost::GetQueManager() const { return w_.QueManager.get(); }

void TMainEditorHost::PopupLadderMenu(int globalX, int globalY) {
  if (QMenu* menu = w_.Menu("PopupMenu1")) menu->popup(QPoint(globalX, globalY));
}

// ---------------------------------------------------------------- project host

void TMainProjectHost::SetModel(const std::string& modelTag) { w_.SetModel(modelTag); }

void TMainProjectHost::ShowProjectMessage(const std::string& text) { w_.ShowMessage(QString::fromStdString(text)); }

std::string TMainProjectHost::LanguageName() const {
  const std::string& name = w_.language_->currentLanguage;
  return name.empty() ? std::string("English") : name;
}

void TMainProjectHost::RefreshStepCount() { w_.ShowStepCount(); }

bool TMainProjectHost::CreateILWindow(const TFormStat& stat) {
  QWidget* editor = w_.GetILEditor();
  if (!editor) return false;
  w_.ApplyFormStat(editor, stat);
  return true;
}

bool TMainProjectHost::CreateLadderWindow(const TFormStat& stat, TLDFormInfo& program) {
  auto* ladder = new TForm_Ladder();
  w_.AddChildWindow(ladder, KindLadderEditor);
  program.AttachToForm(*ladder);
  ladder->Invalidate();
  w_.ApplyFormStat(ladder, stat);
  return true;
}

bool TMainProjectHost::CreateXYChartWindow() {
  if (w_.FindXYChartForm()) return true;
  auto factory = w_.childFactories_.value(KindXYChart);
  QWidget* chart = factory ? factory() : nullptr;
  if (!chart) return false;
  w_.AddChildWindow(chart, KindXYChart);
  Form_RoutingChart = chart;
  return true;
}

bool TMainProjectHost::WindowStat(int kind, const TmonInfo* table, TFormStat& stat) {
  QWidget* window = nullptr;
  if (kind == KindMonitorTable)
    window = table ? w_.FindMonitorForm(&table->BlockText) : nullptr;
  else
    window = w_.FindChildOfKind(kind);
  if (!window) return false;
  stat = w_.ChildFormStat(window);
  return true;
}

bool TMainProjectHost::LiveILText(std::string& text) {
  w_.FindILEditor();
  if (!SynEditorForm) return false;
  text = SynEditorForm->GetILText();
  return true;
}

// ---------------------------------------------------------------- the jobs' main window

bool TMainJobHost::Compiled() const { return w_.Compiled; }

bool TMainJobHost::CompileFailed() const { return w_.CompileFailed; }

std::string TMainJobHost::CodeText() const { return w_.CodeText; }

int TMainJobHost::CodeWordCount() const { return w_.CodeWordCount; }

std::vector<TProgStartTagInfo> TMainJobHost::ProgStartTags() const {
  return w_.Encoder() ? w_.Encoder()->GetProgStartTags() : std::vector<TProgStartTagInfo>();
}

int TMainJobHost::ProgressMax() const { return w_.ProgressMax; }

void TMainJobHost::SetProgressMax(int max) { w_.ProgressMax = max; }

int TMainJobHost::ILEditorLineCount() const {
  w_.FindILEditor();
  return SynEditorForm ? SynEditorForm->LineCount() : 0;
}

void TMainJobHost::DoCompile() { w_.DoCompile(); }

void TMainJobHost::CompileLadder() { w_.CompileLadder(); }

void TMainJobHost::ConvertILToLadder(bool fromParser) { w_.ConvertILToLadder(fromParser); }

bool TMainJobHost::EncodeProgram() { return w_.EncodeProgram(); }

bool TMainJobHost::RuleCheckProgram() { return w_.RuleCheckProgram(); }

void TMainJobHost::DecodeProgram(const std::string& codeText) { w_.DecodeProgram(codeText); }

void TMainJobHost::LoadLadderProgramText() { w_.LoadLadderProgramText(); }

std::vector<std::string> TMainJobHost::DecodedLines() const {
  if (!w_.Decoder()) return {};
  const std::deque<std::string>& lines = w_.Decoder()->GetLines();
  return std::vector<std::string>(lines.begin(), lines.end());
}

int TMainJobHost::ActiveChildKind() const { return w_.ActiveChildKind(); }

void TMainJobHost::ActivateActiveChild() { w_.SubWindowActivated(w_.SubWindowOf(w_.ActiveChild())); }

void TMainJobHost::SetStatusPanel(int panel, const std::string& text, uint32_t rgb) {
  if (panel < 0 || panel >= TEBarMDIDemoMainForm::StatusPanelCount) return;
  w_.SetStatusPanelText(panel, QString::fromStdString(text));
  w_.panelTexts_[size_t(panel)]->setStyleSheet(rgb ? QString("color: #%1").arg(rgb & 0xFFFFFF, 6, 16, QChar('0'))
                                                   : QString());
}

void TMainJobHost::ClearStatusPanels() {
  for (int panel : {4, 5, 6, 9}) SetStatusPanel(panel, std::string(), 0);
}

void TMainJobHost::ShowErrorList() { w_.dxBarLargeButton_ErrMsgClick(); }

std::string TMainJobHost::ModelTag() const { return w_.ProjectInfo->Model; }

void TMainJobHost::MarkLadderProgramCounts() { w_.ProjectInfo->MarkLadderProgramCounts(); }

std::vector<bool> TMainJobHost::ProgramProtectionFlags() const {
  std::vector<bool> flags;
  for (const TProgTagInfo& tag : w_.ProjectInfo->ProgramTags) flags.push_back(tag.Protected);
  return flags;
}

void TMainJobHost::SetModel(const std::string& tag) { w_.SetModel(tag); }

void TMainJobHost::AppendILEditorLine(const std::string& line) {
  w_.GetILEditor();
  if (SynEditorForm) SynEditorForm->AppendLine(QString::fromStdString(line));
}

void TMainJobHost::InitProgramTags() { w_.ProjectInfo->InitProgramTags(); }

void TMainJobHost::BuildPepTree() { w_.ProjectInfo->BuildPepTree(); }

std::string TMainJobHost::NewUntitledFileName() const { return w_.NewUntitledFileName(); }

void TMainJobHost::SetProjectName(const std::string& name) {
  w_.ProjectInfo->ProjectName = name;
  w_.SetProjectCaption(name);
}

void TMainJobHost::StartCommTimer() { w_.CommTimer->start(); }

void TMainJobHost::StopCommTimer() { w_.CommTimer->stop(); }

bool TMainJobHost::IsCommTimerRunning() const { return w_.CommTimer->isActive(); }

void TMainJobHost::SetMainWindowEnabled(bool enabled) { w_.setEnabled(enabled); }
