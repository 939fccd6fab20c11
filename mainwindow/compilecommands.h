#pragma once
// The compile and conversion commands and steps: IL text to code words
// (compiler and rule checker), code words back to IL text, the ladder
// programs to IL text and IL text to ladder programs; the error list and its
// jump to the line of an error; the Diagnosis commands; the compile state
// the other commands share (TCompileState).
//
// The commands hand an operation to the monitor thread's compile job and
// keep the wait window up modally; the job calls the steps back. The steps
// pump no events: the compiler reports its progress per line (the error
// list's LineProgress), which moves the wait window's bar.
#include <QList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "commandgroup.h"
#include "encodebase.h"
#include "mainservices.h"
#include "programsync.h"

class QMainWindow;
class QTreeWidget;
class TChildWindows;
class TCodeGenerator;
class TCommandBars;
class TErrorList;
class TJobDialogs;
class TModelSwitch;
class TMonitorThread;
class TQueManager;
class TStatusPanels;
class TSynEditorForm;
struct TLadderCommentLoss;
struct TLadderRefusal;
class TUserDialogs;

class TCompileCommands : public TCommandGroup, public TCompileState, public TDiagnosis {
  Q_OBJECT
public:
  struct TServices {
    TCommandBars& bars;
    TChildWindows& children;
    TUserDialogs& dialogs;
    TStatusPanels& status;
    TMainFrame& frame;
    TProjectInfo& project;
    TModelSwitch& model;
    TMonitorThread& thread;
    TJobDialogs& jobDialogs;
    TQBuffer& buffer;  // the monitoring job's latest round
    TCodeGenerator& generator;
    TQueManager& queue;
  };
  // `errorList`: the error list dock's control.
  TCompileCommands(const TServices& services, QTreeWidget& errorList, QMainWindow& window);
  ~TCompileCommands() override;

  QList<QAction*> Items() const override;

  // ---- TCompileState ----
  bool IsCodeCurrent() const override { return Compiled; }
  void SetCodeCurrent(bool current) override { Compiled = current; }
  bool HasCompileFailed() const override { return CompileFailed; }
  void ShowStepCount() override;
  void ClearErrorList() override;
  void ShowGCodeNotes(const TGCodeImport& imported) override;
  void ProgramsReplaced() override;
  TLDFormInfo* BuildLadderOfIL(const std::string& title, TLadderRefusal& refusal) override;
  void ListPendingDeletions() override;
  // After a change of language: the step count shown (by a compile, an open
  // or an upload) stays, its word in the new language.
  void RetranslateStepCount();
  // ---- TDiagnosis ----
  void RunDiagnosis(int index) override;

  // ---- Steps (the compile job calls them back) ----
  // Compiles the IL editor's text into CodeText; false on errors (listed)
  // and without an IL editor.
  bool EncodeProgram();
  // Compiles an IL text that is not the IL editor's (a program the command
  // server got) as the editor's is compiled: the same compiler input, so a
  // comment left open is refused at the line where it opens; errors listed
  // at the text's lines. True when it compiled; the model's encoder holds
  // the code. ILText, CodeText and the compile state stay as they are.
  bool EncodeText(std::string_view ilText);
  // Checks CodeText with the rule checker; false on an error (listed).
  bool RuleCheckProgram();
  // Decodes code words into ILText and the decoder's lines ("NULL" for no code).
  void DecodeProgram(const std::string& codeText);
  std::vector<std::string> DecodedLines() const;
  // "LD to IL": every program of the IL editor's text written anew from the
  // ladder (LoadLadderProgramText), then compile and check; the comments it
  // could not keep are listed as notes. When the IL text holds programs or
  // edits the ladder lacks, the user is asked first.
  void CompileLadder();
  // The project's ladder programs rebuilt from ILText (plain IL): every
  // program a ladder can show; the others stay IL, listed as notes. The
  // commands (fromParser false) ask before a ladder program is lost and
  // compile and check the IL editor's text first; the upload (true) builds
  // the ladder of the decoded text as it is.
  void ConvertILToLadder(bool fromParser);
  // Compiles the project's programs, whichever of its windows is in front,
  // also with none open (with no program at all, nothing is compiled and a
  // message says so). The side of each program edited since the IL text and
  // the ladder last agreed is compiled: a ladder edit goes into the
  // program's own place in the IL text, an IL edit has its ladder program
  // built anew; programs only the IL can hold stay in the IL text. A
  // program edited on both sides is the user's choice (asked).
  void DoCompile();
  // The ladder programs' IL text (without network marks) as the IL editor's
  // programs, one undo step there (the editor is made when there is none):
  // the comments, blank lines and lines between programs of the IL text stay
  // where their statements stand (TProgramSync::LadderTakesAll).
  void LoadLadderProgramText();
  bool CompileForDownload() override;
  int ILEditorLineCount() const;
  std::vector<TProgStartTagInfo> ProgStartTags() const;
  int CodeLineOfAddress(uint32_t address) const;

  // ---- Commands ----
  // "Compile Program", "LD to IL", "IL to LD": the compile job with the wait
  // window shown modally until the job closes it.
  void dxBarButton_CompileClick();
  void dxBarButton_LD2ILClick();
  void dxBarButton_IL2LDClick();
  // The jump of the selected entry: the IL editor (made when missing) to the
  // entry's line, centred, and the ladder window to the line's element.
  void cxTreeView_ErrMsgDblClick();
  // Diagnosis commands (while monitoring) and the clearing of the
  // controller's errors.
  void dxBarLargeButton_ChkO100ErrClick();
  void dxBarLargeButton_ChkOxErrClick();
  void dxBarLargeButton_ChkOyErrClick();
  void dxBarLargeButton_ClrAllErrClick();
  void errorClr();

  // ---- State ----
  std::string CodeText;  // compiled code: 4-digit words, "FFFF" last
  std::string ILText;    // IL text of the last compile or decoded upload
  int32_t ProgressPos = 0;
  int32_t ProgressMax = 0;
  int32_t CodeWordCount = 0;
  bool CompileFailed = false;
  // The last compile was cancelled at the question about programs edited on
  // both sides.
  bool CompileCancelled = false;
  bool Compiled = false;
  std::vector<int32_t> ErrorLines;  // the source line of each error-list entry
  // The error list the compilers and rule checkers report to.
  std::unique_ptr<TErrorList> ErrorList;
  // A register's 16-bit value from the monitoring job's latest round; false
  // when the round did not read it (tests replace it).
  std::function<bool(const std::string& device, uint16_t& value)> MonitorRegisters;

  QAction* dxBarButton_Compile;
  QAction* dxBarButton_LD2IL;
  QAction* dxBarButton_IL2LD;
  QAction* dxBarLargeButton_ChkO100Err;
  QAction* dxBarLargeButton_ChkOxErr;
  QAction* dxBarLargeButton_ChkOyErr;
  QAction* dxBarLargeButton_ClrAllErr;

private:
  // The compile of an IL text: its compiler input into compilerInput_, a
  // comment left open refused at the line where it opens, then the model's
  // encoder; the error list cleared first. True when it compiled.
  bool EncodeInput(std::string_view ilText);
  // The wait window's run of the compile job; one diagnosis check.
  void RunCompileJob(int operation, const QString& caption);
  // The compile of DoCompile once a window is in front.
  void CompileProjectPrograms();
  // When the IL text holds no statement: says "No Program Can Be
  // Compiled!!" and marks the compile failed; true then.
  bool NothingToCompile(const std::string& ilText);
  // The IL text now: the IL window's, or the project's while that window
  // is closed.
  std::string CurrentILText() const;
  // The IL text into the IL editor (made when missing) as one undo step;
  // the window in front stays in front. Null without an editor.
  TSynEditorForm* PutILText(const std::string& text);
  // Whether the IL window, or the ladder (a program or its window), holds a
  // change the project file lacks.
  bool ILWindowModified() const;
  bool LadderModified() const;
  // The ladder programs keyed (TProgramSync keys) built anew from ILText;
  // the ladder window keeps its program when it is still there.
  void RebuildLadderPrograms(const std::set<std::string>& keys, std::vector<TLadderRefusal>& refusals,
                             std::vector<TLadderCommentLoss>& losses);
  // The IL text and the ladder programs agree as they are now (the programs
  // keyed in `except` keep their edits).
  void MarkProgramsAgreed(const std::set<std::string>& except = {});
  // LD to IL and IL to LD: a replacement that would lose the programs
  // `lost` names asks first (`text` with the names for its %1, then
  // `question`). False when the user did not choose OK: nothing is compiled
  // and no completion message comes.
  bool ConfirmReplacement(const char* text, const std::vector<std::string>& lost, const char* question);
  // What programs edited on both sides take; none when the user cancels.
  std::optional<TProgramSync::TChoice> AskConflictChoice(const std::vector<std::string>& titles);
  // The line of the ladder programs' text (GotoLadderLine) of a line of the
  // IL text, both from 0: the line of the same statement, else the line a
  // changed statement replaced, else the network a statement was put into;
  // -1 for a line of no ladder program, or of a network the ladder lacks.
  int LadderLineOfILLine(int line) const;
  // The ladder documents' IL-line maps follow the compile form of the
  // programs as they are now, as LadderLineOfILLine reads them.
  void FollowLadderLines();
  // Programs kept as IL, listed as notes at their lines.
  void ListLadderRefusals(const std::vector<TLadderRefusal>& refusals);
  // What ladder programs built anew could not keep, listed as notes at the
  // lines where their networks stood.
  void ListCommentLosses(const std::vector<TLadderCommentLoss>& losses);
  // The comments of the IL text that programs the ladder put into it did
  // not keep, listed as notes at the lines where they stood.
  void ListILCommentLosses(const std::vector<TILCommentLoss>& losses);
  // The ladder networks of outputs alone that take the condition of a
  // network before them, listed as notes at their lines of the IL text.
  void ListConditionsTaken();
  // Ladder programs about to go into the IL text (by name; all of them with
  // none named) whose networks write a comment mark ("/*", "*/"): such a line
  // would hide the statements after it, the end line and the programs that
  // follow included, from the compile. Each such network is listed as an
  // error; true when there is one (nothing is to be compiled or replaced).
  bool RefuseCommentMarks(const std::vector<std::string>& titles, bool all);
  void CheckProgramErrorCommand(int check);
  TProjectInfo& Project() const { return s_.project; }

  TServices s_;
  QTreeWidget& errorTree_;
  // The IL window's text as bytes and the compiler input made of it, kept so
  // that a compile of a whole program allocates neither anew.
  std::string editorBytes_;
  std::string compilerInput_;
  // What the last LoadLadderProgramText did not keep of the IL text.
  std::vector<TILCommentLoss> ilCommentLosses_;
  // The G-code file's line of each line of the IL text last compiled (0
  // where none): an error at such a line names the file's line too.
  std::vector<int> gcodeFileLines_;
};
