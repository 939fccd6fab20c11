// The compile and conversion steps of the main window and their commands:
// IL text to code words (compiler and rule checker), code words back to IL
// text, the ladder programs to IL text and IL text to ladder programs, and
// the error list's jump to the line of an error.
//
// The commands hand an operation to the monitor thread's compile job and
// keep the wait window up modally; the job calls the steps back. The steps
// pump no events: the compiler reports its progress per line (the error
// list's LineProgress), which moves the wait window's bar.
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QTreeWidget>

#include "compileinput.h"
#include "compilejob.h"
#include "decodebase.h"
#include "encodebase.h"
#include "errorlist.h"
#include "jobdialogs.h"
#include "ladderform.h"
#include "language.h"
#include "mainform.h"
#include "mainhosts.h"
#include "monitorthread.h"
#include "progressform.h"
#include "projectinfo.h"
#include "qbuffer.h"
#include "rulecheckbase.h"
#include "syneditorform.h"
#include "textcodec.h"

namespace {

QString Tr(const char* text) { return QString::fromStdString(::Translate(text)); }

// The IL editor's text as the project's bytes; a byte-order mark at its start
// (a file saved by another editor) is dropped.
std::string EditorTextBytes(const TSynEditorForm& editor, const std::string& codePage) {
  QString text = editor.Text();
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  std::string bytes;
  // Characters the code page lacks become '?', which the compiler reports.
  QStringToProjectText(text, codePage, bytes);
  return bytes;
}

int EditorLineCount() { return SynEditorForm ? SynEditorForm->LineCount() : 0; }

// The new-instruction dialog of the ladder window, when it is on screen.
bool IsCmdInputVisible() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "Form_CmdInput" && w->isVisible()) return true;
  return false;
}

}  // namespace

void TEBarMDIDemoMainForm::ConnectCompileCommands() {
  // A flat list: one line per error.
  cxTreeView_ErrMsg->setRootIsDecorated(false);
  ErrorList = std::make_unique<TErrorList>(*cxTreeView_ErrMsg, ErrorLines);
  ErrorList->onReported = [this] {
    ErrorList->SelectFirst();
    cxTreeView_ErrMsgDblClick();
    dxBarLargeButton_ErrMsgClick();
  };
  Models.SetErrorSink(ErrorList.get());
  // The diagnosis reads the monitoring job's last complete round.
  MonitorRegisters = [this](const std::string& device, uint16_t& value) {
    const TQBuffer* buffer = jobHost_->GetQBuffer();
    uint8_t bytes[4];
    if (!buffer || !buffer->GetWordBytes2(device, bytes)) return false;
    value = uint16_t(bytes[0] << 8 | bytes[1]);  // the low word, high byte first
    return true;
  };
  connect(cxTreeView_ErrMsg, &QTreeWidget::itemDoubleClicked, this, [this] { cxTreeView_ErrMsgDblClick(); });
  connect(Action("dxBarButton_Compile"), &QAction::triggered, this, [this] { dxBarButton_CompileClick(); });
  connect(Action("dxBarButton_LD2IL"), &QAction::triggered, this, [this] { dxBarButton_LD2ILClick(); });
  connect(Action("dxBarButton_IL2LD"), &QAction::triggered, this, [this] { dxBarButton_IL2LDClick(); });
  connect(Action("dxBarLargeButton_ChkO100Err"), &QAction::triggered, this,
          [this] { dxBarLargeButton_ChkO100ErrClick(); });
  connect(Action("dxBarLargeButton_ChkOxErr"), &QAction::triggered, this, [this] { dxBarLargeButton_ChkOxErrClick(); });
  connect(Action("dxBarLargeButton_ChkOyErr"), &QAction::triggered, this, [this] { dxBarLargeButton_ChkOyErrClick(); });
  connect(Action("dxBarLargeButton_ClrAllErr"), &QAction::triggered, this,
          [this] { dxBarLargeButton_ClrAllErrClick(); });
}

// ---------------------------------------------------------------- steps

bool TEBarMDIDemoMainForm::EncodeProgram() {
  FindILEditor();
  if (!SynEditorForm || !Encoder()) return false;
  const std::string input = BuildCompilerInput(EditorTextBytes(*SynEditorForm, ProjectInfo->CodePage));
  ClearErrorList();
  // The compiler counts the lines it finished; the wait window follows.
  const int32_t base = ProgressPos;
  ErrorList->onLineProgress = [this, base](int32_t linesDone) {
    ProgressPos = base + linesDone;
    if (ProgressMax >= ProgressPos && JobDialogs) JobDialogs->SetWaitPosition(ProgressPos);
  };
  const bool failed = Encoder()->Encode(input);
  ErrorList->onLineProgress = nullptr;
  if (failed) {
    CompileFailed = true;
    return false;
  }
  ILText = input;
  CodeText = Encoder()->GetCode() + "FFFF";
  CompileFailed = false;
  Compiled = true;
  ShowStepCount();
  return true;
}

bool TEBarMDIDemoMainForm::RuleCheckProgram() {
  ClearErrorList();
  if (!RuleChecker()) return false;
  RuleChecker()->Check(CodeText);
  if (RuleChecker()->HasError()) {
    dxBarLargeButton_ErrMsgClick();
    CompileFailed = true;
    return false;
  }
  CompileFailed = false;
  return true;
}

void TEBarMDIDemoMainForm::DecodeProgram(const std::string& codeText) {
  if (!Decoder()) return;
  Decoder()->ClearLines();
  if (codeText.empty()) {
    ILText = "NULL";
    return;
  }
  // The decoder refills the compiler's line table (the model switch handed
  // it over), which the rule checker and the error list read.
  Decoder()->Decode(codeText);
  ILText = Decoder()->GetText();
  Decoder()->SplitLines();
}

void TEBarMDIDemoMainForm::LoadLadderProgramText() {
  std::string text;
  ProjectInfo->GetLadderProgramText(text, false);
  GetILEditor();
  if (SynEditorForm) SynEditorForm->SetILText(text);
}

void TEBarMDIDemoMainForm::CompileLadder() {
  LoadLadderProgramText();
  ProgressMax = EditorLineCount();
  if (JobDialogs) JobDialogs->SetWaitMax(ProgressMax);
  if (EncodeProgram() && RuleCheckProgram()) return;
  CompileFailed = true;
  if (JobDialogs) JobDialogs->CloseWait();
  ShowMessage(Tr("Failed to compile!"));
  dxBarLargeButton_ErrMsgClick();
}

void TEBarMDIDemoMainForm::ConvertILToLadder(bool fromParser) {
  if (!fromParser && (!EncodeProgram() || !RuleCheckProgram())) {
    // The ladder programs stay as they were.
    if (JobDialogs) JobDialogs->CloseWait();
    ProjectInfo->BuildPepTree();
    return;
  }
  // The IL window holds the text of a program that stays IL; the project's
  // own IL text is not the place for it here.
  const std::string projectIL = ProjectInfo->ILText;
  std::vector<TLadderRefusal> refusals;
  ProjectInfo->ConvertILToLadder(ILText, fromParser, nullptr, &refusals);
  if (!fromParser) ProjectInfo->ILText = projectIL;

  int lines = 0;
  for (char c : ILText) lines += c == '\n';
  ProgressPos += ILText.empty() ? 0 : lines + 1;
  if (ProgressMax >= ProgressPos && JobDialogs) JobDialogs->SetWaitPosition(ProgressPos);

  if (auto* ladder = qobject_cast<TForm_Ladder*>(FindLadderForm()); ladder && !ProjectInfo->LadderPrograms.empty()) {
    TLDFormInfo* first = ProjectInfo->LadderPrograms.front().get();
    ProjectInfo->CurrentLadder = first;
    first->AttachToForm(*ladder);
    if (!first->ladder.networkList.empty()) ladder->SetCursorNetwork(first->ladder.networkList.begin());
    ladder->Invalidate();
  }

  // A program that cannot be shown as a ladder is listed at its line.
  if (refusals.empty()) return;
  for (const TLadderRefusal& r : refusals)
    ErrorList->AddEntry(Tr("Error at line (") + QString::number(uint16_t(r.line)) + "), " +
                            QString::fromStdString(r.title) + ": " + Tr(r.message.c_str()) + " " +
                            Tr("The program stays in the IL window."),
                        r.line);
  ErrorList->SelectFirst();
  if (SynEditorForm) SynEditorForm->GotoLine(ErrorLines.front() - 1);
  dxBarLargeButton_ErrMsgClick();
}

void TEBarMDIDemoMainForm::DoCompile() {
  switch (ActiveChildKind()) {
    case -1:
      ShowMessage(Tr("No Program Can Be Compiled!!"));
      // Nothing was compiled: no completion message, no download of old code.
      CompileFailed = true;
      break;
    case KindILEditor:
      ConvertILToLadder(false);
      break;
    case KindLadderEditor:
      CompileLadder();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- commands

void TEBarMDIDemoMainForm::RunCompileJob(int operation, const QString& caption) {
  MonitorThread->ResetCompileJob();
  MonitorThread->SetJobOperation(operation);
  MonitorThread->SetJobFlag(CompileJobNo, true);
  TForm_Wait& wait = JobDialogs->WaitForm();
  wait.setWindowTitle(caption);
  ProgressPos = 0;
  wait.SetPosition(0);
  // The job runs from the wait window's event loop and closes it.
  if (MonitorThread->JobFlag(CompileJobNo)) wait.exec();
  Compiled = true;
}

void TEBarMDIDemoMainForm::dxBarButton_CompileClick() {
  if (ActiveChildKind() == KindILEditor) {
    FindILEditor();
    ProgressMax = EditorLineCount();
    JobDialogs->SetWaitMax(ProgressMax);
  }
  RunCompileJob(TCompileJob::CompileOperation, Tr("Compiling..."));
  JobDialogs->WaitForm().hide();
}

void TEBarMDIDemoMainForm::dxBarButton_LD2ILClick() {
  JobDialogs->SetWaitMax(ProgressMax);
  RunCompileJob(TCompileJob::LadderToILOperation, "LD to IL");
}

void TEBarMDIDemoMainForm::dxBarButton_IL2LDClick() {
  GetILEditor();
  ProgressMax = EditorLineCount();
  JobDialogs->SetWaitMax(ProgressMax);
  RunCompileJob(TCompileJob::ILToLadderOperation, "IL to LD");
}

// ---------------------------------------------------------------- error list

void TEBarMDIDemoMainForm::ClearErrorList() {
  if (ErrorList) ErrorList->Clear();
}

void TEBarMDIDemoMainForm::cxTreeView_ErrMsgDblClick() {
  const int index = ErrorList->SelectedIndex();
  if (index < 0) return;
  const int32_t line = ErrorList->LineOf(index);
  GetILEditor();
  if (SynEditorForm) {
    SynEditorForm->GotoLine(line - 1);
    // The line in the middle of the view.
    QsciScintilla* editor = SynEditorForm->Editor;
    const int shown = int(editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    editor->setFirstVisibleLine(std::max(0, line - 1 - shown / 2));
    RefreshStatusBar();  // the caret's new line at once, not at the editor's next paint
  }
  if (auto* ladder = qobject_cast<TForm_Ladder*>(FindLadderForm()); ladder && !IsCmdInputVisible()) {
    if (TLDFormInfo* shown = ladder->GotoLadderLine(line - 1, ProjectInfo->LadderPrograms))
      ProjectInfo->CurrentLadder = shown;
  }
}
