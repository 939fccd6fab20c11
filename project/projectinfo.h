#pragma once
// The open project: model, title, comment, ladder programs, IL text, monitor
// tables, CAM charts, servo drives, protection tags, device comments, window
// states and the instruction code tables, with the project file's writer and
// reader. One instance, owned by the main window; GUI thread only.
//
// Its operations that change what the file keeps tell the host
// (TProjectModelHost::ContentChanged), which marks the project modified;
// reading a file, closing the project and the language's default comments
// tell nothing.
//
// Texts are the bytes of the file; CodePage names how the windows decode and
// encode them (UTF-8 for new projects and UTF-8 files, else the legacy code
// page of the user-interface language), so text nobody edited saves back
// byte for byte.
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "codetable.h"
#include "devicecomments.h"
#include "filestamp.h"
#include "gcodeimport.h"
#include "ldforminfo.h"
#include "programsync.h"
#include "projecthost.h"
#include "projecttree.h"
#include "projecttypes.h"

// The outcome of reading a project file.
struct TProjectReadResult {
  enum Status { Complete, Refused, Incomplete };
  enum Refusal { NoRefusal, ReadError, UnknownFormat, BadCheckSum, UnknownVersion };

  Status status = Complete;
  Refusal refusal = NoRefusal;
  int line = -1;                      // Incomplete: 1-based line where reading stopped
  std::string reason;                 // English: what went wrong
  std::vector<std::string> warnings;  // English: what was read in another form

  bool ok() const { return status == Complete; }
};

// A program that could not be shown as a ladder: its name, the 1-based line
// of the converted text where its problem stands, and the English reason.
struct TLadderRefusal {
  std::string title;
  int line = 0;
  std::string message;
};

// What of a ladder program building the program anew from IL text could not
// keep, as its network was changed or its place is gone: the program's name,
// the number of the network in the program as it was, the box's text for a
// box comment (empty otherwise), the comment, or the statements of a
// deactivated network (`network` set), and the 1-based line of the converted
// text where the network stood.
struct TLadderCommentLoss {
  std::string title;
  int network = 0;
  std::string box;
  std::string text;
  int line = 0;
  bool deactivated = false;  // the whole deactivated network: `text` holds its statements, one a line
};

class TProjectInfo {
public:
  // ---- Project data ----
  std::deque<TServoDriveInfo> ServoDrives;
  std::string ProjectName;
  std::string ProgTitle;
  std::string Model = "VK7A";
  std::string ProgCmt;  // lines joined by CR LF
  int16_t XYChartCount = 0;
  std::vector<std::string> SaveLines;
  // The bytes read by LoadFile and the lines the reader examines (views into
  // LoadText; set both with SetLoadText).
  std::string LoadText;
  std::vector<std::string_view> LoadLines;
  std::deque<std::unique_ptr<TLDFormInfo>> LadderPrograms;
  TLDFormInfo* CurrentLadder = nullptr;
  std::string ILText;
  // Which side of each program was edited since the IL text and the ladder
  // programs last agreed; the note of it a project file's header held
  // (empty for a new project and for a file without one).
  TProgramSync ProgramSync;
  std::string ProgramEditsNote;
  // The G-code file's line of each IL line of a program imported from one
  // while this project is open (kept in no file).
  TGCodeLineMap GCodeLines;
  std::deque<std::unique_ptr<TmonInfo>> MonitorTables;
  std::deque<TFormStat> FormStats;
  bool IsNewProject = false;
  std::list<TMCFormInfo> CamCharts;
  std::vector<TProgTagInfo> ProgramTags;
  int SelectedTag = 0;  // index into ProgramTags
  TDeviceCommentTables CommentTables;
  std::map<std::string, std::string>& DefaultDevComments = CommentTables.defaultComments;
  std::map<std::string, std::string>& DevComments = CommentTables.userComments;
  TCodeTable UsedDevices;  // sorted without regard to case
  std::string BitViewText;
  std::string WordViewText;
  TCodeTable MotionCodeTable, AppCodeTable, OtherCodeTable;

  // Window states read for windows that could not be made, written back as
  // read (monitor tables keep theirs in TmonInfo::ParkedStat).
  std::optional<TFormStat> ParkedILStat, ParkedLadderStat, ParkedXYStat;
  std::string CodePage = "UTF-8";
  // The project file as LoadFile last read it or SaveFile last wrote it: a
  // save tells from it whether another program changed the file since.
  TFileStamp FileStamp;
  // The "FullVersion=" text of saved files.
  std::string FullVersionText;
  // The main window's test limits (QZ.ini, section "TestCondition").
  int SaveMonitorFormCount = 10000;
  int LoadMonitorFormCount = 10000;
  // The folder below which "Sys" is looked for; empty: the program's folders.
  std::string DataDir;

  TProjectTree Tree;

  // Installs the device comment tables as the ladder model's store and loads
  // the code tables.
  explicit TProjectInfo(TProjectHost* host = nullptr);
  ~TProjectInfo();
  TProjectInfo(const TProjectInfo&) = delete;
  TProjectInfo& operator=(const TProjectInfo&) = delete;

  void SetHost(TProjectHost* host);
  TProjectHost& Host() const { return *host_; }

  // Empties the project's content (programs, IL text, monitor tables, CAM
  // charts, servo drives, comments, parked blocks and window states, title
  // and comment) and leaves the tree with its "Program" root. The model
  // stays. The main window closes the project's windows first.
  void CloseProject();
  // The program title and comment (the project's bytes) the user set.
  void SetProgramTexts(const std::string& title, const std::string& comment);

  // ---- Record ----
  // Reads the file (path trimmed) into LoadLines, split at CR LF, CR and LF,
  // and picks the code page. False, with `error` set and LoadLines empty,
  // when it cannot be read.
  bool LoadFile(const std::string& path, std::string* error = nullptr);
  // Writes SaveLines, each followed by CR LF, whole to a temporary file and
  // renames it over the path; SaveLines is emptied afterwards. False, with
  // `error` set and the old file unchanged, when that fails.
  bool SaveFile(const std::string& path, std::string* error = nullptr);
  // Takes a file's bytes as LoadText and splits them into LoadLines.
  void SetLoadText(std::string bytes);
  std::string_view GetLoadLine(int i) const;
  // Takes the first window state of the kind out of FormStats.
  bool TakeFormStat(int kind, TFormStat& stat);
  // Appends the IL text of every ladder program: the file form (network
  // markers and comments, every network; a program that only shows its IL
  // text is left out, as the IL text holds it) or the compile form (active
  // networks only). The compile form fills the documents' IL-line maps; the
  // file form leaves them as they were.
  void GetLadderProgramText(std::string& out, bool forFile);
  // 0, 1, 2 for "VK7A", "VK7B", "VK7AC"; 3 otherwise.
  int GetModelIndex() const;
  // Takes a model tag read from a file or the controller: one of the three
  // tags is kept; "QZK7A" (earlier files) and any other text become "VK7A",
  // the latter with the message "Model Name Error". Then the main window
  // switches to the model and the default device comments follow it.
  void ApplyModel(const std::string& tag);

  // ---- Ladder programs ----
  // Rebuilds LadderPrograms from IL text cut into programs (each between its
  // name line and end line; the file form with network markers when
  // fromFile). A program that cannot be shown as a ladder stays IL: its text
  // is appended to ILText and a warning names it. A program without
  // networks is dropped. Each program is linked to its tree node, which
  // shows its network count. No lines: nothing changes.
  // `refusals` (when given) receives each program kept as IL with the 1-based
  // line of `ilText` its problem stands on. Converting IL text (not fromFile),
  // a program built anew keeps the former program's networks whose
  // statements it holds alike, and its networks without statements at their
  // place (CarryLadderNetworks); `losses` (when given) receives what it could
  // not keep.
  void ConvertILToLadder(const std::string& ilText, bool fromFile, std::vector<std::string>* warnings = nullptr,
                         std::vector<TLadderRefusal>* refusals = nullptr,
                         std::vector<TLadderCommentLoss>* losses = nullptr);
  // The ladder of a program the IL text holds, built from its statements
  // (its first program of the name `title`, cut as a compile cuts the text)
  // to show it: appended to LadderPrograms, or put into a program of empty
  // networks of that name (its view and undo history begun anew; a window
  // showing it is to be attached to it again), as the current program,
  // linked to its tree node, which shows its network count. It only shows
  // the IL text (TLadder::ShowsItsIL): the project file keeps no ladder of
  // it until it is edited, so nothing the file holds changes. Null when the
  // text holds no such program or the program has no network; null with
  // `refusal` set (its line the 1-based line of `ilText`) when the program
  // cannot be shown as a ladder.
  TLDFormInfo* BuildLadderView(const std::string& ilText, const std::string& title, TLadderRefusal* refusal = nullptr);
  // Unlinks the programs' tree nodes, frees every program, no current one.
  void ClearLadderPrograms();
  // Frees one program (the current one no more) and unlinks its tree node,
  // which shows its bare name again; false when the project has no such
  // program.
  bool DeleteLadderProgram(const TLDFormInfo* program);
  // The ladder programs that hold an element or a comment, as the IL text
  // and the ladder compare them (`withEmpty`: the programs of empty
  // networks too, as "LD to IL" writes them); the documents' IL-line maps
  // stay as they were.
  std::vector<TLadderProgramForms> LadderProgramForms(bool withEmpty = false);
  // Whether a save would write another note of the programs than the file
  // holds (ProgramSync.NoteDiffersFromSaved) with the IL text `ilText`
  // gives and the ladder programs as they are. Worked out again only when
  // what it depends on changed since it was last: the state of ProgramSync,
  // a ladder program (its document's change stamp, its name or end line),
  // the code page, or the IL text (`ilStamp`, renewed with every change of
  // the text; 0: the text itself is compared). Otherwise the last answer
  // stands, and neither side is written out as text. ForgetProgramNote has
  // the next question worked out whatever the stamps say.
  bool ProgramNoteDiffersFromSaved(uint64_t ilStamp, const std::function<std::string()>& ilText);
  void ForgetProgramNote() { programNote_.reset(); }
  // One program's text, name and end line included: the file form or the
  // compile form; its document's IL-line map stays as it was.
  std::string ProgramText(TLDFormInfo& program, bool forFile);
  // True when a ladder holds an element or a comment (a program of empty
  // networks only, as a tree node makes one, holds nothing).
  static bool HoldsContent(const TLadder& ladder);
  // Builds anew from IL text only the ladder programs keyed in `keys` (the
  // keys of TProgramSync): each from its program in the text, in the text's
  // place; one the text holds no more, or that cannot be shown as a ladder
  // (listed in `refusals`, with its line in the text), is dropped. The
  // other programs stay as they are. A program built anew keeps what
  // ConvertILToLadder says; `losses` (when given) receives what it could not
  // keep. One built where the ladder held no program of its own (none, one
  // of empty networks, or one that only showed its IL text) only shows its
  // IL text, as BuildLadderView's. Returns the programs taken out, for the
  // caller to free once no window shows them.
  std::vector<std::unique_ptr<TLDFormInfo>> RebuildLadderPrograms(const std::string& ilText,
                                                                  const std::set<std::string>& keys,
                                                                  std::vector<TLadderRefusal>* refusals = nullptr,
                                                                  std::vector<TLadderCommentLoss>* losses = nullptr);
  // The programs of IL text that no ladder program holds because they
  // cannot be shown as a ladder, each with the 1-based line of `ilText` its
  // problem stands on; those keyed in `except` are left out. Nothing
  // changes.
  std::vector<TLadderRefusal> ProgramsKeptAsIL(const std::string& ilText, const std::set<std::string>& except) const;

  // ---- Monitor tables ----
  // A new empty table under the "Program" root of the tree.
  TmonInfo& AddMonitorTable(const std::string& title);
  // The table and its tree node removed; false when the project has no such
  // table.
  bool DeleteMonitorTable(const TmonInfo* table);
  // The table and its tree node take the title.
  void RenameMonitorTable(TmonInfo& table, const std::string& title);

  // ---- Writer ----
  // Rebuilds SaveLines as a complete project file. Gives the English notes of
  // texts that had to be changed so that the file reads back (a text line
  // that would end its block early).
  std::vector<std::string> SaveToList();
  std::string SaveILForm(std::vector<std::string>* notes = nullptr);
  std::string SaveLadderForm(std::vector<std::string>* notes = nullptr);
  std::string SaveServoDrives() const;
  std::string SaveProtection() const;
  std::string SaveDevCommentTable(std::vector<std::string>* notes = nullptr) const;
  static int32_t CalcCheckSum(std::string_view text);
  // True when the file's "PrjCheckSum=" (or none) matches the bytes after
  // the header's end line.
  static bool VerifyCheckSum(const std::vector<std::string_view>& lines);

  // ---- Reader ----
  bool IsProjectFile() const;
  // Empties window states, title, comment, device comments and CAM charts,
  // checks the version and reads LoadLines.
  TProjectReadResult OpenProject();
  TProjectReadResult ParseProjectText();
  // The whole open sequence on a closed project: load, format (when
  // `sniffFormat`), checksum, the project tree and protection tags, then
  // OpenProject. A refusal leaves the project as it was.
  TProjectReadResult OpenProjectFile(const std::string& path, bool sniffFormat = true);
  // The same open sequence on a project of its own with no window, to learn
  // whether the file reads whole before anything of the open project
  // closes: nothing of the open project, its windows or its comments is
  // touched. `codePage` and `model` are what the project starts from.
  static TProjectReadResult TrialOpenProjectFile(const std::string& path, bool sniffFormat, const std::string& codePage,
                                                 const std::string& model);
  // Reads the parked memory-view block into the window's buffer and empties
  // the parked text; true when the block was read to its end (the window
  // then redraws its grid).
  bool RestoreBitViewForm(TBitViewData& data);
  bool RestoreWordViewForm(TWordViewData& data);

  // ---- Protection tags and the project tree ----
  void InitProgramTags();
  TTreeNode* BuildPepTree();
  void MarkProtectedOx();
  void MarkProtectedP();
  TTreeNode* FindProgramNode(const std::string& name) const;
  void MarkLadderProgramCounts();
  // The tree pick in the PEP branch: selects the node's tag; false for a
  // node that stands for no tag.
  bool SelectTagOfNode(const TTreeNode* node);
  // "Enable Protection" / "Disable Protection" on the selected tag.
  void SetSelectedTagProtected(bool on);

  // ---- Device comments ----
  static void InsertComment(std::map<std::string, std::string>& map, const std::string& device,
                            const std::string& comment);
  static void RemoveComment(std::map<std::string, std::string>& map, const std::string& device);
  static bool LookupComment(const std::map<std::string, std::string>& map, const std::string& device,
                            std::string& comment);
  static bool ReplaceComment(std::map<std::string, std::string>& map, const std::string& device,
                             const std::string& comment);
  void AddDevComment(const std::string& device, const std::string& comment);
  void DeleteDevComment(const std::string& device);
  void DeleteDevCommentEverywhere(const std::string& device);
  bool GetDevComment(const std::string& device, std::string& comment) const;
  void SetDevComment(const std::string& device, const std::string& comment);
  bool LoadDefaultDevComments();
  bool LoadDevCommentFile(const std::string& path);
  // The devices the ladder programs use: every device operand of their
  // networks. In a motion statement (G01 X100 Y200, a continuation line
  // X100 Y200, DRV, TIM ...) the words after the axis, speed, centre and
  // radius letters are positions and speeds: only a register there (XD100)
  // and a register operand (TIM D5) are devices; numbers, constants and
  // M-codes are none.
  void CollectUsedDevices();
  bool IsDeviceUsed(const std::string& device) const;
  bool LoadCodeTables();
  bool IsMotionInstruction(const std::string& word) const { return MotionCodeTable.Contains(word); }
  bool IsApplicationInstruction(const std::string& word) const { return AppCodeTable.Contains(word); }
  bool IsOtherInstruction(const std::string& word) const { return OtherCodeTable.Contains(word); }

  // ---- CAM charts and servo drives ----
  void AddCamChart();
  void DeleteCamChart(int i);
  int GetCamChartCount() const { return int(CamCharts.size()); }
  TMCFormInfo* CamChartAt(int i);
  // The record of an open chart window; null when none shows it.
  TMCFormInfo* FindCamChart(const void* chartForm);
  TTreeNode* BuildCamTree();
  int GetFreeServoNodeId() const;
  void AddServoDrive(int nodeId);
  void DeleteServoDrive(int i);
  // The drives a scan of the field bus found replace the project's; a
  // change of the drives (not of their live status) changes the project.
  void ReplaceServoDrives(const std::vector<TServoDriveInfo>& drives);
  bool IsServoNodeIdFree(int nodeId) const;
  bool AllServoDrivesReady() const;
  bool AnyServoDriveActive() const;
  TTreeNode* BuildServoDriveTree();

  // A path below DataDir (or the program's folders) for a relative text such
  // as "\Sys\CodeTableData\AppCodeTable.txt".
  std::string DataPath(const std::string& relative) const;

  // While one lives, no change is told: the project is being read or closed,
  // or a window is taking content the project keeps for it (a monitor table
  // adds the comments its rows bring where the project has none).
  class TQuiet {
  public:
    explicit TQuiet(TProjectInfo& project) : project_(project) { ++project_.quiet_; }
    ~TQuiet() { --project_.quiet_; }
    TQuiet(const TQuiet&) = delete;
    TQuiet& operator=(const TQuiet&) = delete;

  private:
    TProjectInfo& project_;
  };

private:
  // Tells the host that the file's content changed (unless quiet).
  void ContentChanged();

  void Message(const std::string& text) const;
  void LinkProgramNode(TLDFormInfo& program);
  void MarkBranchCount(TTreeRole group, const char* base, int count);
  TTreeNode* AddMonitorTableNode(TmonInfo& table);
  void RecreateWindow(int kind, TmonInfo* table);
  void RecreateLadderWindow();
  // The window named by the file's header, else the one DefaultFrontWindow
  // picks, comes to the front.
  void ShowFrontWindow();

  void AppendILForm(std::string& out, std::vector<std::string>* notes) const;
  void AppendDevCommentTable(std::string& out, std::vector<std::string>* notes) const;
  size_t DevCommentTableSize() const;
  // LoadLines[first..last] each with CR LF, as one text.
  std::string LoadLinesText(size_t first, size_t last) const;

  // What ProgramNoteDiffersFromSaved last worked out, and from what.
  struct TProgramNoteAnswer {
    uint64_t sync = 0, ilStamp = 0;
    std::string ilText;  // without a stamp
    std::string codePage;
    std::vector<std::tuple<const TLDFormInfo*, uint64_t, std::string, std::string>> ladders;
    bool differs = false;
  };
  std::optional<TProgramNoteAnswer> programNote_;

  bool loadTextCrLf_ = true;
  int quiet_ = 0;
  // While a file is read: the windows made again, in order, and the one its
  // header names to be in front.
  std::vector<TProjectWindow> remade_;
  std::optional<TProjectWindow> namedFront_;
  TNeutralProjectHost defaultHost_;
  TProjectHost* host_ = &defaultHost_;
};

// The legacy code page of a user-interface language: "windows-1252" for
// English, "Big5" for Traditional Chinese, "GBK" for Simplified Chinese.
std::string LegacyCodePage(const std::string& languageName);
// True when the bytes are valid UTF-8.
bool IsValidUtf8(std::string_view bytes);
