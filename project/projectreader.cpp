// The project file reader: format sniff, version gate, and the single pass
// over the file's lines that fills the record and re-creates the windows.
#include "ladderview.h"
#include "language.h"
#include "projectblocks.h"
#include "projectheader.h"
#include "projectinfo.h"
#include "projecttext.h"
#include "qzconst.h"
#include "textutils.h"

namespace {
// These four tags bound the blocks that the parser only sets aside. ParseProjectText copies the
// text from opening to closing tag into BitViewText or WordViewText, and RestoreBitViewForm and
// RestoreWordViewForm read it later.
const char* const TagBVForm = "<BV_FORM>";
const char* const TagBVFormEnd = "</BV_FORM>";
const char* const TagWVForm = "<WV_FORM>";
const char* const TagWVFormEnd = "</WV_FORM>";

// The caller must have tested that the line starts with the key, because substr throws when the
// line is shorter. A line equal to the key gives an empty string.
std::string After(std::string_view line, const char* key) {
  return std::string(line.substr(std::string_view(key).size()));
}

// Any byte up to 32 counts as blank, and so does an empty line. Without the cast, a byte of 128 or
// more would be negative where char is signed and would pass as blank.
bool IsBlank(std::string_view line) {
  for (const char c : line)
    if (static_cast<unsigned char>(c) > 32) return false;
  return true;
}

TProjectReadResult Refusal(TProjectReadResult::Refusal why, const std::string& reason) {
  TProjectReadResult r;
  r.status = TProjectReadResult::Refused;
  r.refusal = why;
  r.reason = reason;
  return r;
}
}  // namespace

// Needs two lines. A second line without "Version=" passes as the earlier format; one with it must
// equal ProjectVersionLine exactly, blanks at the ends aside.
bool TProjectInfo::IsProjectFile() const {
  if (LoadLines.size() < 2 || TrimBlanks(std::string(LoadLines[0])) != TagProject) return false;
  const std::string second = TrimBlanks(std::string(LoadLines[1]));
  return second == ProjectVersionLine || !StartsWith(second, "Version=");
}

namespace {
// The version gate: files without a "Version=" line are of the earlier
// format and pass; any other version than ours is refused.
bool VersionAccepted(const std::vector<std::string_view>& lines, std::string& version) {
  const TProjectHeader header = ScanProjectHeader(lines);
  if (header.versionLine < 0) return true;
  // Eight is the length of "Version=", so "Version=abc" gives "abc". The caller gets this text on
  // refusal too and puts it into the message; without a version line the string stays as it was.
  version = std::string(lines[size_t(header.versionLine)].substr(8));
  return version == ProjectFileVersion;
}

std::string UnknownVersionText(const std::string& version) {
  return TranslateArgs("The project file has the unknown version \"%1\"", {version});
}

// A file of another kind: its first line named.
std::string NotAProjectText(const std::vector<std::string_view>& lines) {
  std::string why;
  // The empty list is tested first because the other branches read lines[0].
  if (lines.empty())
    why = Translate("The file is empty");
  else if (lines.size() < 2 && TrimBlanks(std::string(lines[0])) == TagProject)
    why = Translate("The file ends after its first line");
  else
    why = TranslateArgs("Line 1 is \"%1\", where a project file begins with %2", {std::string(lines[0]), TagProject});
  return Translate("Not a project file") + ": " + why;
}
}  // namespace

// Reads the project from LoadLines, which must already be filled. The fields below are cleared
// before the version gate, so a refusal here leaves them empty. OpenProjectFile passes the same
// gate before it calls this.
TProjectReadResult TProjectInfo::OpenProject() {
  const TQuiet quiet(*this);
  FormStats.clear();
  ProgCmt.clear();
  ProgTitle.clear();  // a file with an empty title must not keep the last one's
  XYChartCount = 0;
  CommentTables.AssignUserComments({});  // told to the windows that show comments
  CamCharts.clear();
  std::string version;
  if (!VersionAccepted(LoadLines, version))
    return Refusal(TProjectReadResult::UnknownVersion, UnknownVersionText(version));
  return ParseProjectText();
}

// Loads the file and runs its checks first, then builds the trees and parses. The refusals in this
// method therefore all come before the trees are rebuilt and before OpenProject clears the record.
TProjectReadResult TProjectInfo::OpenProjectFile(const std::string& path, bool sniffFormat) {
  const TQuiet quiet(*this);
  // Copied before LoadFile so that a refusal can put back the code page that was set before the
  // attempt.
  const std::string codePage = CodePage;
  // The reason is built as a string of its own before the call, so it outlives the lines cleared
  // here, even when it quotes one of them.
  auto refuse = [&](TProjectReadResult::Refusal why, const std::string& reason) {
    LoadLines.clear();
    LoadText.clear();
    CodePage = codePage;
    return Refusal(why, reason);
  };
  std::string error;
  if (!LoadFile(path, &error)) return refuse(TProjectReadResult::ReadError, error);
  // The caller's choice decides how a foreign version is reported: with the sniff, a second line
  // naming another version ends as UnknownFormat; without it, the gate further down reports
  // UnknownVersion.
  if (sniffFormat && !IsProjectFile()) {
    // A project file of another version is no file of this format; the
    // words say which version it has.
    std::string version;
    if (!LoadLines.empty() && TrimBlanks(std::string(LoadLines[0])) == TagProject &&
        !VersionAccepted(LoadLines, version))
      return refuse(TProjectReadResult::UnknownFormat, UnknownVersionText(version));
    return refuse(TProjectReadResult::UnknownFormat, NotAProjectText(LoadLines));
  }
  if (!VerifyCheckSum(LoadLines))
    return refuse(TProjectReadResult::BadCheckSum, Translate("The checksum does not match the file's content"));
  std::string version;
  if (!VersionAccepted(LoadLines, version))
    return refuse(TProjectReadResult::UnknownVersion, UnknownVersionText(version));
  // The tree must stand before the parse, since AddMonitorTableNode looks for the program root in
  // it and adds no node without one. The tags get their initial values here, which remain if the
  // file has no protection block.
  BuildProjectTree(Tree);
  InitProgramTags();
  BuildPepTree();
  return OpenProject();
}

// Reads the file into a separate local record, so that the caller gets only the result. The code
// page and model are handed in because the trial record does not take them from the open project.
TProjectReadResult TProjectInfo::TrialOpenProjectFile(const std::string& path, bool sniffFormat,
                                                      const std::string& codePage, const std::string& model) {
  // A project makes its comments the ones the editors look up, and the
  // ladder model marks and asks the current ladder window: while the trial
  // reads, it has the comments and no window; then the open project's come
  // back.
  struct TPutBack {
    // Member initialisers run before the constructor's body, so the current view is saved before
    // SetLadderView(nullptr) replaces it.
    TDeviceCommentStore* comments = GetDeviceCommentStore();
    TLadderViewContext* view = &LadderView();
    TPutBack() { SetLadderView(nullptr); }
    ~TPutBack() {
      SetDeviceCommentStore(comments);
      SetLadderView(view);
    }
  } putBack;
  // Declared after putBack, so it is destroyed first; the open project's comments and view come
  // back only once the trial record is gone.
  TProjectInfo trial;
  trial.CodePage = codePage;
  trial.Model = model;
  return trial.OpenProjectFile(path, sniffFormat);
}

// The stored text is used up by the call whether or not it reads, so a second call works on an
// empty text. RestoreWordViewForm does the same.
bool TProjectInfo::RestoreBitViewForm(TBitViewData& data) {
  const bool done = ReadBitViewBlock(BitViewText, data);
  BitViewText.clear();
  return done;
}

bool TProjectInfo::RestoreWordViewForm(TWordViewData& data) {
  const bool done = ReadWordViewBlock(WordViewText, data);
  WordViewText.clear();
  return done;
}

// The node keeps the table's address. The tables are held by unique_ptr, so growing MonitorTables
// does not move them. Returns null when the tree has no program root.
TTreeNode* TProjectInfo::AddMonitorTableNode(TmonInfo& table) {
  TTreeNode* root = Tree.FindRole(TTreeRole::ProgramRoot);
  return root ? Tree.AddChild(root, table.Title, 7, TTreeRole::MonitorTable, &table) : nullptr;
}

// Takes the window's saved state and asks the host to make the window. No saved state, or a
// negative WindowState, means no window and nothing parked. When the host makes none, the state is
// parked; otherwise the window joins remade_ for ShowFrontWindow. The table may be null except for
// KindMonitorTable.
void TProjectInfo::RecreateWindow(int kind, TmonInfo* table) {
  TFormStat stat;
  if (!TakeFormStat(kind, stat) || stat.WindowState < 0) return;
  bool made = false;
  int index = 0;
  if (kind == KindMonitorTable) {
    made = host_->CreateMonitorWindow(*table, stat);
    if (!made) table->ParkedStat = stat;
    index = int(MonitorTables.size()) - 1;  // the table just read
  } else if (kind == KindILEditor) {
    made = host_->CreateILWindow(stat);
    if (!made) ParkedILStat = stat;
  } else if (kind == KindXYChart) {
    made = host_->RestoreXYChartWindow(stat);
    if (!made) ParkedXYStat = stat;
  }
  if (made) remade_.push_back({kind, index, stat.WindowState});
}

void TProjectInfo::RecreateLadderWindow() {
  TFormStat stat;
  if (!TakeFormStat(KindLadderEditor, stat) || stat.WindowState < 0) return;
  // The caption was "Ladder - " + the program's name: that program when one
  // matches exactly, else the ladder of a program the IL text holds (one
  // the window only showed from it, which the file keeps as IL), else the
  // last program whose name the caption holds, else the first.
  TLDFormInfo* shown = nullptr;
  // The loop does not stop at a match, so of several programs with the same title the last one is
  // shown.
  for (const auto& program : LadderPrograms)
    if (stat.Caption == "Ladder - " + program->title) shown = program.get();
  // For the caption "Ladder - Pump" with no such ladder program, "Pump" is looked for in ILText.
  // The caller must have put the file's own IL back there first.
  if (const std::string_view prefix = "Ladder - "; !shown && StartsWith(stat.Caption, prefix))
    shown = BuildLadderView(ILText, stat.Caption.substr(prefix.size()));
  // Must come before the fallbacks below, since front() needs at least one program.
  if (LadderPrograms.empty()) return;
  if (!shown)
    for (const auto& program : LadderPrograms)
      if (stat.Caption.find(program->title) != std::string::npos) shown = program.get();
  if (!shown) shown = LadderPrograms.front().get();
  // Set before the host is asked, so the program stays current even when no window is made and the
  // state is parked.
  CurrentLadder = shown;
  if (host_->CreateLadderWindow(stat, *shown))
    remade_.push_back({KindLadderEditor, 0, stat.WindowState});
  else
    ParkedLadderStat = stat;
}

// The window named in the header wins only if it was really made again and its WindowState is not
// 1. Otherwise DefaultFrontWindow chooses, and if it gives none, nothing is brought forward.
void TProjectInfo::ShowFrontWindow() {
  std::optional<TProjectWindow> front;
  if (namedFront_)
    for (const TProjectWindow& window : remade_)
      if (window.SameWindow(*namedFront_) && window.WindowState != 1) front = window;
  if (!front) front = DefaultFrontWindow(remade_);
  if (front) host_->ShowInFront(*front);
}

// Goes through LoadLines once, with a state telling which block the current line belongs to. Most
// of a block's work is done at its closing tag, windows included. A stop ends the loop but not the
// steps after it, so what was read so far is kept and the result is Incomplete.
TProjectReadResult TProjectInfo::ParseProjectText() {
  const TQuiet quiet(*this);
  enum State {
    Start,
    Header,
    Comment,
    Body,
    IL,
    Ladder,
    LadderComments,
    Monitor,
    Chart,
    BitBlock,
    WordBlock,
    Servo,
    Protection,
    DevTable,
    DevComment
  };
  TProjectReadResult result;
  ServoDrives.clear();
  ProgCmt.clear();
  ProgramEditsNote.clear();
  int camCounter = 0, monCounter = 0;
  remade_.clear();
  namedFront_.reset();
  State state = Start;
  TmonInfo* table = nullptr;
  TMCFormInfo* chart = nullptr;
  // First line of the open block's text. IL and ladder blocks start after their tag; the monitor,
  // chart, bit and word blocks start at the tag itself, so their kept text includes it.
  size_t blockStart = 0;
  TServoDriveInfo work;
  std::string device, buffer, transit;
  // The programs of the ladder blocks that stay IL: they join the IL text
  // once the whole file is read, wherever the IL block stands.
  std::string keptAsIL;

  // Device comments are gathered in a table of their own that replaces the
  // project's at once (before a window is made, and at the end): the file
  // lists them in order, so each is added at the table's end.
  TDeviceCommentTables::TCommentMap comments;
  bool commentsTaken = false;
  // The first comment copies the project's table, so existing entries survive. On a duplicate key,
  // `replace` decides: the device comment table passes true and the ladder comments pass false, so
  // for a device in both, the device comment table's text wins whichever block comes first. A
  // device without a key is dropped.
  auto takeComment = [&](const std::string& device, const std::string& comment, bool replace) {
    if (!commentsTaken) {
      comments = CommentTables.userComments;
      commentsTaken = true;
    }
    std::string key = DeviceCommentKey(device);
    if (key.empty()) return;
    // A key greater than the last one cannot be in the table yet, so it goes straight to the end
    // without a search.
    if (comments.empty() || comments.rbegin()->first < key) {
      comments.emplace_hint(comments.end(), std::move(key), comment);
      return;
    }
    const auto [it, inserted] = comments.try_emplace(std::move(key), comment);
    if (!inserted && replace) it->second = comment;
  };
  // Called before a window is made, so that the window finds the comments read so far. Resetting
  // the flag makes the next comment start from a copy of the stored table, so nothing already
  // stored is lost.
  auto storeComments = [&] {
    if (!commentsTaken) return;
    CommentTables.AssignUserComments(std::move(comments));
    comments.clear();
    commentsTaken = false;
  };

  auto stop = [&](size_t i, const std::string& why) {
    result.status = TProjectReadResult::Incomplete;
    result.line = int(i) + 1;
    result.reason = why;
  };
  auto number = [&](size_t i, std::string_view text, int32_t& value) {
    if (ParseInt32(text, value)) return true;
    stop(i, TranslateArgs("A number does not convert: \"%1\"", {std::string(text)}));
    return false;
  };
  // The value must have exactly `count` digits, one for each tag from `first` on; "0" clears
  // Protected and any other digit sets it. Flags before a bad character are already stored when
  // the reading stops.
  auto tags = [&](size_t i, const std::string& value, size_t first, size_t count) {
    if (value.size() != count) {
      stop(i, TranslateArgs("A protection line holds %1 flags instead of %2",
                            {std::to_string(value.size()), std::to_string(count)}));
      return;
    }
    for (size_t k = 0; k < count; ++k) {
      if (value[k] < '0' || value[k] > '9') {
        stop(i, Translate("A protection flag is not a digit"));
        return;
      }
      ProgramTags[first + k].Protected = value[k] != '0';
    }
  };

  const size_t n = LoadLines.size();
  for (size_t i = 0; i < n && result.status == TProjectReadResult::Complete; ++i) {
    const std::string_view line = LoadLines[i];
    switch (state) {
      case Start:
        if (line != TagProject) return Refusal(TProjectReadResult::UnknownFormat, NotAProjectText(LoadLines));
        state = Header;
        break;
      // A header line with no known key is passed over, whereas in the body a line that begins no
      // block stops the reading.
      case Header: {
        int32_t v = 0;
        if (StartsWith(line, KeyModel)) {
          if (line != KeyModel) ApplyModel(After(line, KeyModel));
        } else if (StartsWith(line, KeyProgCmt)) {
          state = Comment;
        } else if (StartsWith(line, KeyProgTitle)) {
          if (line != KeyProgTitle) ProgTitle = After(line, KeyProgTitle);
        } else if (StartsWith(line, KeyProgramEdits)) {
          ProgramEditsNote = After(line, KeyProgramEdits);
        } else if (StartsWith(line, KeyXYChartCount)) {
          // The bare key is tested first because an empty text is no number and would stop the
          // reading; here it leaves the count alone.
          if (line != KeyXYChartCount && number(i, After(line, KeyXYChartCount), v)) XYChartCount = int16_t(v);
        } else if (StartsWith(line, KeyFrontWindow)) {
          // Read when it reads; a reader without it passes it over.
          const std::string_view value = line.substr(std::string_view(KeyFrontWindow).size());
          const size_t comma = value.find(',');
          int32_t kind = 0, index = 0;
          if (comma != std::string_view::npos && ParseInt32(value.substr(0, comma), kind) &&
              ParseInt32(value.substr(comma + 1), index))
            namedFront_ = TProjectWindow{kind, index, 0};
        } else if (StartsWith(line, KeyMDIChildInfo)) {
          TFormStat stat;
          if (stat.Parse(line))
            FormStats.push_back(stat);
          else
            stop(i, TranslateArgs("A window line does not read: \"%1\"", {std::string(line)}));
        } else if (line == TagProjectEnd) {
          state = Body;
        }
        break;
      }
      case Comment:
        if (line == CommentEnd) {
          state = Header;
        } else if (line != CommentStart) {
          ProgCmt += line;
          // The break is added only between lines, so "a" and "b" become "a", CR LF, "b" with no
          // break at the end.
          if (GetLoadLine(int(i) + 1) != CommentEnd) ProgCmt += CRLF;
        }
        break;
      case Body:
        if (line == TagILForm) {
          ILText.clear();
          if (int(MonitorTables.size()) > LoadMonitorFormCount) Message(Translate("LoadMonitorFormCount1"));
          blockStart = i + 1;
          state = IL;
        } else if (line == TagLDForm) {
          transit.clear();
          blockStart = i + 1;
          state = Ladder;
        } else if (line == TagLDDevCmd) {
          state = LadderComments;
        } else if (line == TagMonForm) {
          // The raw pointer below stays valid while the block is read, since the vector owns the
          // table through a unique_ptr.
          MonitorTables.push_back(std::make_unique<TmonInfo>(monCounter++));
          table = MonitorTables.back().get();
          blockStart = i;
          state = Monitor;
        } else if (line == TagMCForm) {
          CamCharts.emplace_back();
          chart = &CamCharts.back();
          chart->Name = "CAM Chart - " + std::to_string(camCounter++);
          blockStart = i;
          state = Chart;
        } else if (line == TagBVForm) {
          blockStart = i;
          state = BitBlock;
        } else if (line == TagWVForm) {
          blockStart = i;
          state = WordBlock;
        } else if (line == TagSDInfo) {
          state = Servo;
        } else if (line == TagProtection) {
          // The three protection lines write at fixed places: 1 flag at 0, 100 from 1 and 256 from
          // 101, together 357. The list must have that size before `tags` indexes it.
          if (ProgramTags.size() != 357) InitProgramTags();
          state = Protection;
        } else if (line == TagDevCmtTable) {
          state = DevTable;
        } else if (!IsBlank(line)) {
          stop(i, TranslateArgs("A line that begins no block: \"%1\"", {std::string(line)}));
        }
        break;
      case IL:
        if (line == TagILFormEnd) {
          ILText = LoadLinesText(blockStart, i - 1);
          storeComments();
          RecreateWindow(KindILEditor, nullptr);
          state = Body;
        }
        break;
      case Ladder:
        if (line == TagLDFormEnd) {
          transit = LoadLinesText(blockStart, i - 1);
          // The file's IL is moved aside so that ILText is empty for the conversion. What the
          // conversion leaves there is gathered in keptAsIL, and the second swap brings the file's
          // IL back before RecreateLadderWindow searches it.
          std::string fileIL;
          fileIL.swap(ILText);
          ConvertILToLadder(transit, true, &result.warnings);
          storeComments();
          AppendILText(keptAsIL, ILText);
          ILText.swap(fileIL);
          RecreateLadderWindow();
          MarkLadderProgramCounts();
          state = Body;
        }
        break;
      case LadderComments:
        if (line == TagLDDevCmdEnd) {
          // Ladder comments count only when a ladder program has been read before them. "X0 Start"
          // gives device "X0" and comment "Start"; a line without a blank gives an empty comment.
          state = Body;
        } else if (!LadderPrograms.empty()) {
          const size_t blank = line.find(' ');
          takeComment(std::string(line.substr(0, blank)),
                      blank == std::string_view::npos ? std::string() : std::string(line.substr(blank + 1)), false);
        }
        break;
      case Monitor:
        if (line == TagMonFormEnd) {
          table->BlockText = LoadLinesText(blockStart, i);
          // The node is added at the closing tag because it shows the title, which is read from a
          // line inside the block.
          AddMonitorTableNode(*table);
          storeComments();
          RecreateWindow(KindMonitorTable, table);
          state = Body;
        } else if (StartsWith(line, KeyFormTitle) && line != KeyFormTitle) {
          table->Title = After(line, KeyFormTitle);
        }
        break;
      case Chart:
        if (line == TagMCFormEnd) {
          // The end of the range is exclusive, so the extra 1 takes the closing tag in. The lines
          // are copied as strings for the host; the chart keeps its own block text only when no
          // window is made.
          const std::vector<std::string> lines(LoadLines.begin() + long(blockStart), LoadLines.begin() + long(i) + 1);
          storeComments();
          if (host_->CreateCamChartWindow(*chart, lines))
            remade_.push_back({KindCamChart, camCounter - 1, 0});
          else
            chart->BlockText = LoadLinesText(blockStart, i);
          BuildCamTree();
          state = Body;
        }
        break;
      case BitBlock:
        if (line == TagBVFormEnd) {
          BitViewText = LoadLinesText(blockStart, i);
          state = Body;
        }
        break;
      case WordBlock:
        if (line == TagWVFormEnd) {
          WordViewText = LoadLinesText(blockStart, i);
          state = Body;
        }
        break;
      case Servo: {
        int32_t v = 0;
        if (line == TagSDInfoEnd) {
          ServoDrives.push_back(work);
          // With servo blocks directly after one another, the tree is built once, after the last
          // of them.
          if (GetLoadLine(int(i) + 1) != TagSDInfo) BuildServoDriveTree();
          work = TServoDriveInfo();
          state = Body;
        } else if (StartsWith(line, KeyNodeId)) {
          if (number(i, After(line, KeyNodeId), v)) work.NodeId = v;
        } else if (StartsWith(line, KeyStatus)) {
          // Only the low eight bits are kept: 257 is stored as 1.
          if (number(i, After(line, KeyStatus), v)) work.Status = uint8_t(v & 0xFF);
        } else if (StartsWith(line, KeyError)) {
          if (number(i, After(line, KeyError), v)) work.Error = v != 0;
        }
        break;
      }
      case Protection:
        if (line == TagProtectionEnd) {
          // The tree was first built with the initial tags, so it is built again with the flags
          // just read.
          BuildPepTree();
          state = Body;
        } else if (StartsWith(line, KeyO100TagInfo)) {
          tags(i, After(line, KeyO100TagInfo), 0, 1);
        } else if (StartsWith(line, KeyOxTagInfo)) {
          tags(i, After(line, KeyOxTagInfo), 1, 100);
        } else if (StartsWith(line, KeyPTagInfo)) {
          tags(i, After(line, KeyPTagInfo), 101, 256);
        }
        break;
      case DevTable:
        if (line == TagDevCmtTableEnd) {
          state = Body;
        } else if (line == CommentStart) {
          buffer.clear();
          state = DevComment;
        } else {
          // The last line before the comment's start is the device it belongs to.
          device = std::string(line);
        }
        break;
      case DevComment:
        if (line == CommentEnd) {
          takeComment(device, buffer, true);
          device.clear();
          state = DevTable;
        } else {
          buffer += line;
          if (GetLoadLine(int(i) + 1) != CommentEnd) buffer += CRLF;
        }
        break;
    }
  }

  // A block the file does not close keeps what it holds.
  if (state == IL) ILText = LoadLinesText(blockStart, n - 1);
  // This waits for the end of the file because the IL block's closing tag overwrites ILText, which
  // would lose programs added earlier.
  AppendILText(ILText, keptAsIL);
  if (state == Monitor) table->BlockText = LoadLinesText(blockStart, n - 1);
  // Stores the comments that came after the last window was made, such as those of a device table
  // at the file's end.
  storeComments();
  // The XY chart has no block in the body, so its window rests on the header's window line alone
  // and can be made here.
  RecreateWindow(KindXYChart, nullptr);
  // Comes last because it chooses among the windows in remade_, which is complete only now.
  ShowFrontWindow();
  // Body is the one state in which a file may end. An earlier stop keeps its own line and reason,
  // as the status is then no longer Complete.
  if (result.status == TProjectReadResult::Complete && state != Body) {
    result.status = TProjectReadResult::Incomplete;
    result.line = int(n);
    result.reason = Translate(state == Header || state == Comment || state == Start ? "The file ends inside its header"
                                                                                    : "The file ends inside a block");
  }
  return result;
}
