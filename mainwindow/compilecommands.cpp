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
#include <Qsci/qsciscintillabase.h>
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QTreeWidget>
#include <algorithm>
#include <cstdint>

#include "childwindows.h"
#include "codegenerator.h"
#include "commandbars.h"
#include "compilecommands.h"
#include "compileinput.h"
#include "compilejob.h"
#include "decodebase.h"
#include "diagnosis.h"
#include "encodebase.h"
#include "errorlist.h"
#include "gcodeimportmessages.h"
#include "jobdialogs.h"
#include "ladderform.h"
#include "language.h"
#include "modelswitch.h"
#include "monitorthread.h"
#include "progressform.h"
#include "projectinfo.h"
#include "qbuffer.h"
#include "quemanager.h"
#include "rulecheckbase.h"
#include "statusbar.h"
#include "syneditorform.h"
#include "textcodec.h"
#include "treeenter.h"
#include "userdialogs.h"

namespace {

QString Tr(const char* text) { return QString::fromStdString(::Translate(text)); }

// The IL editor's text as the project's bytes; a byte-order mark at its start
// (a file saved by another editor) is dropped. A text of ASCII characters
// alone, which every project code page writes as the editor holds them, is
// read straight from the editor's buffer: no copy of it as characters and
// back is made.
void EditorTextBytes(const TSynEditorForm& editor, const std::string& codePage, std::string& bytes) {
  QsciScintilla& sci = *editor.Editor;
  const auto length = static_cast<size_t>(sci.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
  const auto* buffer = reinterpret_cast<const char*>(
      static_cast<intptr_t>(sci.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER)));
  if (buffer && std::all_of(buffer, buffer + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    bytes.assign(buffer, length);
    return;
  }
  QString text = editor.Text();
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // Characters the code page lacks become '?', which the compiler reports.
  QStringToProjectText(text, codePage, bytes);
}

int EditorLineCount(const TSynEditorForm* editor) { return editor ? editor->LineCount() : 0; }

// The new-instruction dialog of the ladder window, when it is on screen.
bool IsCmdInputVisible() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "Form_CmdInput" && w->isVisible()) return true;
  return false;
}

}  // namespace

TCompileCommands::TCompileCommands(const TServices& services, QTreeWidget& errorList, QMainWindow& window)
    : TCommandGroup(&window), s_(services), errorTree_(errorList) {
  TCommandBars& bars = s_.bars;
  dxBarButton_Compile = bars.NewAction("dxBarButton_Compile", "Compile Program(&C)");
  dxBarButton_LD2IL = bars.NewAction("dxBarButton_LD2IL", "LD to IL(&L)");
  dxBarButton_IL2LD = bars.NewAction("dxBarButton_IL2LD", "IL to LD(&I)");
  // Reached through the Tools dialog only.
  dxBarLargeButton_ChkO100Err = bars.NewAction("dxBarLargeButton_ChkO100Err", "Check O&100 Error");
  dxBarLargeButton_ChkOxErr = bars.NewAction("dxBarLargeButton_ChkOxErr", "Check O&x Error");
  dxBarLargeButton_ChkOyErr = bars.NewAction("dxBarLargeButton_ChkOyErr", "Check O&y Error");
  dxBarLargeButton_ClrAllErr = bars.NewAction("dxBarLargeButton_ClrAllErr", "Clear &All Error");

  // A flat list: one line per error.
  errorTree_.setRootIsDecorated(false);
  ErrorList = std::make_unique<TErrorList>(errorTree_, ErrorLines);
  ErrorList->onReported = [this] {
    ErrorList->SelectFirst();
    cxTreeView_ErrMsgDblClick();
    s_.frame.ShowErrorList();
  };
  // An error at a line of a program imported from a G-code file names the
  // file's line too.
  ErrorList->gcodeLineOf = [this](int32_t line) {
    return line >= 1 && size_t(line) <= gcodeFileLines_.size() ? gcodeFileLines_[size_t(line) - 1] : 0;
  };
  s_.model.Models().SetErrorSink(ErrorList.get());
  // A model switch makes the model's compiler anew (an upload switches to
  // the controller's model to read it): the start tags and the line table
  // of the last compile went with the compiler before, so its code is no
  // longer ready to download.
  connect(&s_.model, &TModelSwitch::ModelChanged, this, [this] { Compiled = false; });
  // The diagnosis reads the monitoring job's last complete round.
  MonitorRegisters = [this](const std::string& device, uint16_t& value) {
    uint8_t bytes[4];
    if (!s_.buffer.GetWordBytes2(device, bytes)) return false;
    value = uint16_t(bytes[0] << 8 | bytes[1]);  // the low word, high byte first
    return true;
  };
  connect(&errorTree_, &QTreeWidget::itemDoubleClicked, this, [this] { cxTreeView_ErrMsgDblClick(); });
  OpenOnEnter(errorTree_, [this](QTreeWidgetItem*) { cxTreeView_ErrMsgDblClick(); });
  const struct {
    QAction* item;
    void (TCompileCommands::*handler)();
  } commands[] = {
      {dxBarButton_Compile, &TCompileCommands::dxBarButton_CompileClick},
      {dxBarButton_LD2IL, &TCompileCommands::dxBarButton_LD2ILClick},
      {dxBarButton_IL2LD, &TCompileCommands::dxBarButton_IL2LDClick},
      {dxBarLargeButton_ChkO100Err, &TCompileCommands::dxBarLargeButton_ChkO100ErrClick},
      {dxBarLargeButton_ChkOxErr, &TCompileCommands::dxBarLargeButton_ChkOxErrClick},
      {dxBarLargeButton_ChkOyErr, &TCompileCommands::dxBarLargeButton_ChkOyErrClick},
      {dxBarLargeButton_ClrAllErr, &TCompileCommands::dxBarLargeButton_ClrAllErrClick},
  };
  for (const auto& c : commands) connect(c.item, &QAction::triggered, this, c.handler);
}

// The compilers report to the error list until they go.
TCompileCommands::~TCompileCommands() { s_.model.Models().SetErrorSink(nullptr); }

QList<QAction*> TCompileCommands::Items() const {
  return {dxBarButton_Compile,       dxBarButton_LD2IL,         dxBarButton_IL2LD,         dxBarLargeButton_ChkO100Err,
          dxBarLargeButton_ChkOxErr, dxBarLargeButton_ChkOyErr, dxBarLargeButton_ClrAllErr};
}

// ---------------------------------------------------------------- steps

bool TCompileCommands::EncodeProgram() {
  TSynEditorForm* editor = s_.children.ILEditorForm();
  if (!editor || !s_.model.Encoder()) return false;
  // The text and the compiler input go into buffers kept from one compile to
  // the next.
  EditorTextBytes(*editor, Project().CodePage, editorBytes_);
  gcodeFileLines_ = Project().GCodeLines.Empty() ? std::vector<int>() : Project().GCodeLines.FileLinesOf(editorBytes_);
  // The compiler counts the lines it finished; the wait window follows.
  const int32_t base = ProgressPos;
  ErrorList->onLineProgress = [this, base](int32_t linesDone) {
    ProgressPos = base + linesDone;
    if (ProgressMax >= ProgressPos) s_.jobDialogs.SetWaitPosition(ProgressPos);
  };
  const bool compiled = EncodeInput(editorBytes_);
  ErrorList->onLineProgress = nullptr;
  if (!compiled) {
    CompileFailed = true;
    return false;
  }
  ILText.swap(compilerInput_);  // the input becomes ILText; the old text's room is the next input's
  CodeText.assign(s_.model.Encoder()->GetCode()).append("FFFF");
  CompileFailed = false;
  Compiled = true;
  ShowStepCount();
  return true;
}

bool TCompileCommands::EncodeText(std::string_view ilText) {
  if (!s_.model.Encoder()) return false;
  // No line of this text comes from the project's G-code file.
  gcodeFileLines_.clear();
  return EncodeInput(ilText);
}

bool TCompileCommands::EncodeInput(std::string_view ilText) {
  int commentLeftOpen = -1;
  BuildCompilerInput(ilText, compilerInput_, &commentLeftOpen);
  ClearErrorList();
  if (commentLeftOpen >= 0) {
    // Everything after the comment would be left out of the code without a
    // word: nothing is compiled.
    ErrorList->AddError(ErrCommentLeftOpen, commentLeftOpen + 1);
    ErrorList->ErrorsReported();
    return false;
  }
  return !s_.model.Encoder()->Encode(compilerInput_);
}

bool TCompileCommands::RuleCheckProgram() {
  ClearErrorList();
  if (!s_.model.RuleChecker()) return false;
  s_.model.RuleChecker()->Check(CodeText);
  if (s_.model.RuleChecker()->HasError()) {
    s_.frame.ShowErrorList();
    CompileFailed = true;
    return false;
  }
  CompileFailed = false;
  return true;
}

void TCompileCommands::DecodeProgram(const std::string& codeText) {
  // The program decoded is the project's from now on: a compile that failed
  // before was another program's, and says nothing of this one.
  CompileFailed = false;
  if (!s_.model.Decoder()) return;
  s_.model.Decoder()->ClearLines();
  if (codeText.empty()) {
    ILText = "NULL";
    return;
  }
  // The decoder refills the compiler's line table (the model switch handed
  // it over), which the rule checker and the error list read.
  s_.model.Decoder()->Decode(codeText);
  ILText = s_.model.Decoder()->GetText();
  s_.model.Decoder()->SplitLines();
}

// ---------------------------------------------------------------- commands

void TCompileCommands::RunCompileJob(int operation, const QString& caption) {
  s_.thread.ResetCompileJob();
  s_.thread.SetJobOperation(operation);
  s_.thread.SetJobFlag(CompileJobNo, true);
  TForm_Wait& wait = s_.jobDialogs.WaitForm();
  wait.setWindowTitle(caption);
  ProgressPos = 0;
  wait.SetPosition(0);
  // The job runs from the wait window's event loop and closes it.
  if (s_.thread.JobFlag(CompileJobNo)) wait.exec();
  Compiled = true;
  // The windows as the compile left them (a ladder window may show another
  // program now).
  s_.status.Refresh();
}

void TCompileCommands::dxBarButton_CompileClick() {
  if (s_.children.ActiveChildKind() == KindILEditor) {
    ProgressMax = EditorLineCount(s_.children.ILEditorForm());
    s_.jobDialogs.SetWaitMax(ProgressMax);
  }
  RunCompileJob(TCompileJob::CompileOperation, Tr("Compiling..."));
  s_.jobDialogs.WaitForm().hide();
}

void TCompileCommands::dxBarButton_LD2ILClick() {
  s_.jobDialogs.SetWaitMax(ProgressMax);
  RunCompileJob(TCompileJob::LadderToILOperation, "LD to IL");
}

void TCompileCommands::dxBarButton_IL2LDClick() {
  ProgressMax = EditorLineCount(s_.children.GetILEditorForm());
  s_.jobDialogs.SetWaitMax(ProgressMax);
  RunCompileJob(TCompileJob::ILToLadderOperation, "IL to LD");
}

// ---------------------------------------------------------------- error list

void TCompileCommands::ClearErrorList() {
  if (ErrorList) ErrorList->Clear();
}

void TCompileCommands::ShowGCodeNotes(const TGCodeImport& imported) {
  ClearErrorList();
  if (imported.notes.empty()) return;
  ListGCodeNotes(*ErrorList, imported);
  ErrorList->SelectFirst();
  s_.frame.ShowErrorList();
}

void TCompileCommands::cxTreeView_ErrMsgDblClick() {
  const int index = ErrorList->SelectedIndex();
  if (index < 0) return;
  const int32_t line = ErrorList->LineOf(index);
  if (line <= 0) return;  // an entry of no line of the program (a G-code file's refused line)
  if (TSynEditorForm* form = s_.children.GetILEditorForm()) {
    form->GotoLine(line - 1);
    // The line in the middle of the view.
    QsciScintilla* editor = form->Editor;
    const int shown = int(editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    editor->setFirstVisibleLine(std::max(0, line - 1 - shown / 2));
    s_.status.Refresh();  // the caret's new line at once, not at the editor's next paint
  }
  if (auto* ladder = qobject_cast<TForm_Ladder*>(s_.children.FindLadderForm()); ladder && !IsCmdInputVisible()) {
    if (TLDFormInfo* shown = ladder->GotoLadderLine(LadderLineOfILLine(line - 1), Project().LadderPrograms))
      Project().CurrentLadder = shown;
  }
}

// ---------------------------------------------------------------- diagnosis

void TCompileCommands::CheckProgramErrorCommand(int check) {
  if (!s_.thread.IsMonitoring()) {
    s_.dialogs.ShowMessage(QString::fromStdString(::Translate("Start Monitoring First!")));
    return;
  }
  ClearErrorList();
  s_.frame.ShowErrorList();
  static const TLineNoTable noLines;
  const TProgramError error = CheckProgramError(TProgramCheck(check), MonitorRegisters, s_.status.Text(6).toStdString(),
                                                s_.model.Encoder() ? s_.model.Encoder()->GetLineNoTable() : noLines);
  if (error.code == 0) {
    // The code register holds 0 (the monitoring job reads it only while QZ
    // reports an error): no error, and no line to go to.
    static const char* const Programs[] = {"O100", "Ox", "Oy"};
    const std::string program = Programs[std::clamp(check, 0, 2)];
    ErrorList->AddEntry(
        [program] {
          return QString::fromStdString(TranslateArgs("No error: QZ reports no error code for %1", {program}));
        },
        0);
  } else {
    ErrorList->AddError(error.code, error.line);
  }
  ErrorList->SelectFirst();
  cxTreeView_ErrMsgDblClick();
}

void TCompileCommands::dxBarLargeButton_ChkO100ErrClick() { CheckProgramErrorCommand(int(TProgramCheck::O100)); }

void TCompileCommands::dxBarLargeButton_ChkOxErrClick() { CheckProgramErrorCommand(int(TProgramCheck::Ox)); }

void TCompileCommands::dxBarLargeButton_ChkOyErrClick() { CheckProgramErrorCommand(int(TProgramCheck::Oy)); }

void TCompileCommands::dxBarLargeButton_ClrAllErrClick() {
  if (!s_.thread.IsMonitoring()) {
    s_.dialogs.ShowMessage(QString::fromStdString(::Translate("Start Monitoring First!")));
    return;
  }
  errorClr();
}

void TCompileCommands::RunDiagnosis(int index) {
  switch (index) {
    case 0:
      dxBarLargeButton_ChkO100ErrClick();
      break;
    case 1:
      dxBarLargeButton_ChkOxErrClick();
      break;
    case 2:
      dxBarLargeButton_ChkOyErrClick();
      break;
    case 3:
      dxBarLargeButton_ClrAllErrClick();
      break;
    default:
      break;
  }
}

void TCompileCommands::errorClr() {
  if (!s_.thread.IsMonitoring()) return;
  // The monitoring job sends them with its next round.
  for (const TErrorClearWrite& write : ErrorClearWrites)
    s_.queue.PushMonitorWrite(s_.generator.GenWriteDevCode(write.device, 0, write.format));
}

// ---------------------------------------------------------------- step count

namespace {

// "31 Steps", the word in the current language.
QString StepCountText(qlonglong steps) {
  return QString::number(steps) + " " + QString::fromStdString(::Translate("Steps"));
}

}  // namespace

void TCompileCommands::ShowStepCount() {
  // Only code made from the programs as they are has steps to show (after
  // Open there is none yet).
  if (!Compiled || CompileFailed) {
    s_.status.SetText(10, QString());
    return;
  }
  int largest = 0;
  for (const TMCFormInfo& chart : Project().CamCharts) {
    // An open chart window's resolution edit holds the current value; the
    // record's copy is taken when the window closes.
    int resolution = chart.Resolution;
    if (auto* window = static_cast<QWidget*>(chart.ChartForm))
      if (QWidget* edit = window->findChild<QWidget*>("cxMaskEdit_Resolut"))
        resolution = int(uint16_t(edit->property("text").toString().trimmed().toInt()));
    largest = std::max(largest, resolution);
  }
  CodeWordCount = int32_t(CodeText.size() / 4);
  const int steps = Project().GetCamChartCount() * (10 * largest + 10) + CodeWordCount;
  s_.status.SetText(10, StepCountText(steps));
}

void TCompileCommands::RetranslateStepCount() {
  const QString shown = s_.status.Text(10);
  const qsizetype blank = shown.indexOf(' ');
  bool isCount = false;
  const qlonglong steps = shown.left(blank).toLongLong(&isCount);
  if (blank > 0 && isCount) s_.status.SetText(10, StepCountText(steps));
}

// ---------------------------------------------------------------- what the jobs read

bool TCompileCommands::CompileForDownload() {
  if (!Compiled || CompileFailed) {
    // The wait window is modal, so the main window takes no input meanwhile.
    s_.thread.ResetCompileJob();
    s_.thread.SetJobOperation(TCompileJob::DownloadCompileOperation);
    s_.thread.SetJobFlag(CompileJobNo, true);
    TForm_Wait& wait = s_.jobDialogs.WaitForm();
    wait.setWindowTitle(Tr("PC=>QZ") + " [" + Tr("Compiling...") + "]");
    ProgressPos = 0;
    wait.SetPosition(0);
    // The IL window's lines; a ladder window's compile counts its own once
    // it has put the ladder programs into the IL window (an IL window made
    // here would become the active child and be compiled instead).
    if (s_.children.ActiveChildKind() == KindILEditor) {
      ProgressMax = ILEditorLineCount();
      wait.SetMax(ProgressMax);
    }
    if (s_.thread.JobFlag(CompileJobNo)) wait.exec();
    wait.hide();
    s_.status.Refresh();
    // Cancelled at the question about programs edited on both sides.
    if (CompileCancelled) s_.dialogs.ShowMessage(Tr("Transfer cancelled: nothing was sent to QZ"));
  }
  Compiled = true;
  return !CompileFailed;
}

int TCompileCommands::ILEditorLineCount() const { return EditorLineCount(s_.children.ILEditorForm()); }

std::vector<TProgStartTagInfo> TCompileCommands::ProgStartTags() const {
  return s_.model.Encoder() ? s_.model.Encoder()->GetProgStartTags() : std::vector<TProgStartTagInfo>();
}

std::vector<std::string> TCompileCommands::DecodedLines() const {
  if (!s_.model.Decoder()) return {};
  const std::deque<std::string>& lines = s_.model.Decoder()->GetLines();
  return std::vector<std::string>(lines.begin(), lines.end());
}

int TCompileCommands::CodeLineOfAddress(uint32_t address) const {
  if (!s_.model.Encoder() || address > uint32_t(INT32_MAX)) return 0;
  return std::max(0, int(s_.model.Encoder()->GetLineNoTable().LineOfAddress(int32_t(address))));
}
