// The project file writer: the header with its window lines and checksum,
// and the body blocks.
#include <algorithm>

#include "iltoladder.h"
#include "language.h"
#include "projectblocks.h"
#include "projectheader.h"
#include "projectinfo.h"
#include "projecttext.h"
#include "qzconst.h"

namespace {
// Callers that do not want the notes pass null, and the text is dropped.
void Note(std::vector<std::string>* notes, const std::string& text) {
  if (notes) notes->push_back(text);
}

// A line that would read as a marker of its block gets a leading blank;
// `where` names the place in the current language.
std::string Guarded(std::string line, std::vector<std::string>* notes, const std::string& where) {
  // The message supplies the blank before %2 itself, so the note is made while the line is still
  // unchanged.
  Note(notes, TranslateArgs("A line of %1 was written as \" %2\"", {where, line}));
  line.insert(line.begin(), ' ');
  return line;
}

// A text of one line: no CR, no LF.
bool IsPlainLine(std::string_view text) {
  return FindLineBreak(text.data(), text.data() + text.size()) == text.data() + text.size();
}

// True when every line break of the text is CR LF and no line of it is
// `marker`.
bool IsCrLfJoined(std::string_view text, std::string_view marker) {
  // Lets a caller copy a text in one piece instead of line by line. A lone CR, a lone LF or a CR
  // as the last character gives false; an empty text counts as one empty line, and a text ending
  // in CR LF has an empty last line that is compared too.
  const char* p = text.data();
  const char* const end = p + text.size();
  for (;;) {
    const char* e = FindLineBreak(p, end);
    if (std::string_view(p, size_t(e - p)) == marker) return false;
    if (e == end) return true;
    if (*e != '\r' || e + 1 == end || e[1] != '\n') return false;
    p = e + 2;
  }
}
}  // namespace

// Makes one pass up to the end tag and records line indices; VerifyCheckSum takes a negative index
// as "not found". Of repeated version or checksum lines the first counts.
TProjectHeader ScanProjectHeader(const std::vector<std::string_view>& lines) {
  TProjectHeader header;
  bool comment = false;
  for (size_t i = (!lines.empty() && lines[0] == TagProject) ? 1 : 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    // Inside the program comment nothing but its end marker is looked at, so a comment line that
    // resembles a header key or the end tag is not taken for one. A comment that is never closed
    // leaves endLine unset.
    if (comment) {
      if (line == CommentEnd) comment = false;
    } else if (line == TagProjectEnd) {
      header.endLine = int(i);
      break;
    } else if (StartsWith(line, KeyProgCmt)) {
      comment = true;
    } else if (StartsWith(line, "Version=")) {
      if (header.versionLine < 0) header.versionLine = int(i);
    } else if (StartsWith(line, KeyPrjCheckSum)) {
      if (header.checkSumLine < 0) header.checkSumLine = int(i);
    }
  }
  return header;
}

int32_t TProjectInfo::CalcCheckSum(std::string_view text) { return int32_t(SignedByteSum(text)); }

// A file without a checksum line passes, since there is nothing to compare; one with a checksum
// but no end tag fails, because the start of the body is unknown.
bool TProjectInfo::VerifyCheckSum(const std::vector<std::string_view>& lines) {
  const TProjectHeader header = ScanProjectHeader(lines);
  if (header.checkSumLine < 0) return true;
  if (header.endLine < 0) return false;
  int32_t stored = 0;
  if (!ParseInt32(lines[size_t(header.checkSumLine)].substr(12), stored)) return false;
  // Each line counts with a CR LF after it. Lines that follow each other in
  // memory with CR LF between them are summed as one piece.
  uint32_t sum = 0;
  for (size_t i = size_t(header.endLine) + 1; i < lines.size();) {
    const char* const from = lines[i].data();
    const char* to = from + lines[i].size();
    size_t j = i + 1;
    // The address is compared first, so to[0] and to[1] are read only when the next line starts
    // two bytes further on. Joined lines already contain their inner CR LF, and just the last one
    // is added as 13 + 10. "AB" and "C" joined give 65 + 66 + 13 + 10 + 67 + 23 = 244, the same as
    // 154 + 90 when summed apart.
    for (; j < lines.size() && lines[j].data() == to + 2 && to[0] == '\r' && to[1] == '\n'; ++j)
      to = lines[j].data() + lines[j].size();
    sum += SignedByteSum(std::string_view(from, size_t(to - from))) + 13u + 10u;
    i = j;
  }
  return int32_t(sum) == stored;
}

// Saving also updates the record: text from an open editor replaces ILText before the block is
// made. AppendILForm takes ILText as it stands, so SaveToList does this refresh itself before
// calling it.
std::string TProjectInfo::SaveILForm(std::vector<std::string>* notes) {
  std::string live;
  if (host_->LiveILText(live)) ILText = live;
  std::string out;
  out.reserve(ILText.size() + 32);
  AppendILForm(out, notes);
  return out;
}

void TProjectInfo::AppendILForm(std::string& out, std::vector<std::string>* notes) const {
  out += TagILForm;
  out += CRLF;
  // Each line is written with CR LF whatever break it had, and a line equal to the end tag is
  // shifted by a blank so that the block does not end there.
  ForEachTextLine(ILText, [&](std::string_view line) {
    if (line == TagILFormEnd) {
      out += Guarded(std::string(line), notes, Translate("the IL program"));
    } else {
      out += line;
    }
    out += CRLF;
  });
  out += TagILFormEnd;
  out += CRLF;
}

// Works by swapping altered comments into the live networks, generating the text, and swapping the
// originals back. The pointers in `kept` go into the network lists, so those lists must not change
// and the method must not return before the restore.
std::string TProjectInfo::SaveLadderForm(std::vector<std::string>* notes) {
  // A network comment line that would end the comment or the block early is
  // changed for the file; the document keeps its own comment.
  std::vector<std::pair<TLDNetwork*, std::string>> kept;
  for (const auto& program : LadderPrograms) {
    // Counts from 1 within each program, for the wording of the note.
    int number = 0;
    for (TLDNetwork& network : program->ladder.networkList) {
      ++number;
      bool marker = false;
      ForEachFileLine(network.comment, [&](std::string_view line) {
        marker = marker || IsNetEndLine(std::string(line)) || line == TagLDFormEnd;
      });
      // Comments without a marker line are left in place and are neither copied nor restored.
      if (!marker) continue;
      std::string changed = MapFileLines(network.comment, [&](std::string_view view) {
        std::string line(view);
        if (IsNetEndLine(line))
          line += ".";
        else if (line == TagLDFormEnd)
          line.insert(line.begin(), ' ');
        else
          return line;
        Note(notes, TranslateArgs("A comment line of network %1 of program %2 was written as \"%3\"",
                                  {std::to_string(number), program->title, std::string(line)}));
        return line;
      });
      // The original is moved out first; assigning the changed text before this would lose it.
      kept.emplace_back(&network, std::move(network.comment));
      network.comment = std::move(changed);
    }
  }
  std::string text;
  GetLadderProgramText(text, true);
  // Must come after GetLadderProgramText, which has to see the altered comments, and before
  // anything else reads the networks.
  for (auto& [network, comment] : kept) network->comment = std::move(comment);

  std::string out = std::string(TagLDForm) + CRLF;
  if (IsCrLfText(text)) {
    out += text;
  } else {
    out.reserve(text.size() + 32);
    ForEachTextLine(text, [&](std::string_view line) {
      out += line;
      out += CRLF;
    });
  }
  // The CR LF before the end tag keeps the tag on a line of its own even if the copied text has no
  // final line break.
  return std::move(out) + CRLF + TagLDFormEnd + CRLF;
}

// Without drives the result is empty, with no tags at all. Status and Error are bytes, but
// to_string writes them as decimal numbers, not as characters.
std::string TProjectInfo::SaveServoDrives() const {
  std::string out;
  for (const TServoDriveInfo& drive : ServoDrives) {
    out += std::string(TagSDInfo) + CRLF;
    out += KeyNodeId + std::to_string(drive.NodeId) + CRLF;
    out += KeyStatus + std::to_string(drive.Status) + CRLF;
    out += KeyError + std::to_string(drive.Error) + CRLF;
    out += std::string(TagSDInfoEnd) + CRLF;
  }
  return out;
}

std::string TProjectInfo::SaveProtection() const {
  std::string o100, ox, p;
  // The position in ProgramTags decides the key: index 0 goes to the O100 string, 1 to 100 to the
  // Ox string, and 101 onwards to the P string. Index 1 is thus the first Ox flag and index 101
  // the first P flag, so reordering the tags would move protection to other programs.
  for (size_t i = 0; i < ProgramTags.size(); ++i) {
    const char flag = ProgramTags[i].Protected ? '1' : '0';
    (i == 0 ? o100 : i <= 100 ? ox : p) += flag;
  }
  return std::string(TagProtection) + CRLF + KeyO100TagInfo + o100 + CRLF + KeyOxTagInfo + ox + CRLF + KeyPTagInfo + p +
         CRLF + TagProtectionEnd + CRLF;
}

std::string TProjectInfo::SaveDevCommentTable(std::vector<std::string>* notes) const {
  std::string out;
  AppendDevCommentTable(out, notes);
  return out;
}

// An estimate for reserving memory; if it is too low, the string merely grows again.
size_t TProjectInfo::DevCommentTableSize() const {
  size_t size = 64;
  for (const auto& [device, comment] : DevComments) size += device.size() + comment.size() + 12;
  return size;
}

void TProjectInfo::AppendDevCommentTable(std::string& out, std::vector<std::string>* notes) const {
  out.reserve(out.size() + DevCommentTableSize());
  out += TagDevCmtTable;
  out += CRLF;
  for (const auto& [device, comment] : DevComments) {
    // The common case is written without a copy. A name that holds a line break or equals a marker
    // would upset the line structure of the table and takes the slower path.
    if (IsPlainLine(device) && device != TagDevCmtTableEnd && device != CommentStart) {
      out += device;
    } else {
      std::string key = device;
      for (char& c : key)
        if (c == '\r' || c == '\n') c = ' ';
      // The note shows the name with its blanks already in place, so the note stays on one line.
      // CR LF turns into two blanks, as each character is replaced by itself.
      if (key != device) Note(notes, TranslateArgs("The line breaks in device name %1 were written as blanks", {key}));
      // A leading blank reads back as the same name, which is trimmed.
      if (key == TagDevCmtTableEnd || key == CommentStart) key.insert(key.begin(), ' ');
      out += key;
    }
    out += CRLF;
    out += CommentStart;
    out += CRLF;
    // An empty comment takes this path as well and is written as one empty line between the
    // markers.
    if (IsCrLfJoined(comment, CommentEnd)) {
      // The comment's lines with CR LF after each are the comment and CR LF.
      out += comment;
      out += CRLF;
      out += CommentEnd;
      out += CRLF;
      continue;
    }
    // Reached when the comment has a lone CR or LF, or a line equal to the end marker: breaks
    // become CR LF and the marker line gets its blank and a note.
    ForEachFileLine(comment, [&, &device = device](std::string_view line) {
      if (line == CommentEnd)
        out += Guarded(std::string(line), notes, TranslateArgs("the comment of device %1", {device}));
      else
        out += line;
      out += CRLF;
    });
    out += CommentEnd;
    out += CRLF;
  }
  out += TagDevCmtTableEnd;
  out += CRLF;
}

// Fills SaveLines with the header lines and then the whole body as one last element, and returns
// the notes on whatever had to be altered. Texts of open windows are fetched first, because the
// edit note, the size estimate and the blocks all build on them. The body is put together before
// the window lines and checksum are added, as the checksum needs it complete.
std::vector<std::string> TProjectInfo::SaveToList() {
  std::vector<std::string> notes;
  SaveLines.clear();
  SaveLines.push_back(TagProject);
  SaveLines.push_back(ProjectVersionLine);
  SaveLines.push_back(KeyFullVersion + FullVersionText);
  SaveLines.push_back(KeyModel + Model);
  SaveLines.push_back(KeyProgCmt);
  SaveLines.push_back(CommentStart);
  // The comment goes in as a single element even when it has several lines. Both of its markers
  // are guarded here, the start marker as well as the end marker.
  SaveLines.push_back(MapFileLines(ProgCmt, [&](std::string_view line) {
    return line == CommentStart || line == CommentEnd
               ? Guarded(std::string(line), &notes, Translate("the program comment"))
               : std::string(line);
  }));
  SaveLines.push_back(CommentEnd);
  std::string title = ProgTitle;
  for (char& c : title)
    if (c == '\r' || c == '\n') c = ' ';
  if (title != ProgTitle) Note(&notes, Translate("The line breaks in the program title were written as blanks"));
  SaveLines.push_back(KeyProgTitle + title);
  const size_t noteLine = SaveLines.size();

  // The open monitor tables' blocks go to the record.
  std::string live;
  for (const auto& table : MonitorTables)
    if (host_->LiveMonitorBlock(*table, live)) table->BlockText = live;
  // Too many tables bring up a message, but the save goes on and writes every one of them.
  if (int(MonitorTables.size()) > SaveMonitorFormCount) Message(Translate("SaveMonitorFormError1"));
  if (host_->LiveILText(live)) ILText = live;
  // Which side of a program was edited since the IL text and the ladder
  // last agreed, where the two sides do not tell it themselves: a header
  // line that readers without it pass over.
  if (const std::string edits = ProgramSync.Note(ILText, LadderProgramForms()); !edits.empty())
    SaveLines.insert(SaveLines.begin() + std::ptrdiff_t(noteLine), KeyProgramEdits + edits);
  const std::string ladder = SaveLadderForm(&notes);
  std::vector<std::string> charts;
  for (const TMCFormInfo& chart : CamCharts) {
    std::string block;
    // A live chart block is used for this save alone and chart.BlockText stays as it was, unlike
    // the monitor tables, whose record is overwritten above.
    if (!(chart.ChartForm && host_->LiveCamChartBlock(chart, block))) block = chart.BlockText;
    charts.push_back(std::move(block));
  }
  TBitViewData bits;
  std::string bitBlock = BitViewText;
  // Stored text takes precedence, and an open view is asked only when there is none. If neither
  // has data the block is left out of the file.
  if (bitBlock.empty() && host_->LiveBitView(bits)) bitBlock = SaveBitViewForm(bits);
  // Allocated on the heap because its register array alone takes 20,000 bytes.
  auto words = std::make_unique<TWordViewData>();
  std::string wordBlock = WordViewText;
  if (wordBlock.empty() && host_->LiveWordView(*words)) wordBlock = SaveWordViewForm(*words);

  // The body in one buffer of about its size.
  size_t size = ILText.size() + ladder.size() + bitBlock.size() + wordBlock.size() + DevCommentTableSize() + 4096;
  for (const auto& table : MonitorTables) size += table->BlockText.size() + table->Title.size() + 64;
  for (const std::string& chart : charts) size += chart.size() + 64;
  std::string body;
  body.reserve(size);

  std::vector<std::string> windowLines;
  // The windows a reader of the file makes again, in the order it makes
  // them.
  std::vector<TProjectWindow> reopened;
  int tableIndex = 0;
  // Each table adds one block and one window line, open or not, so two tables give two lines ahead
  // of those for the IL editor, the ladder editor and the XY chart. tableIndex also counts tables
  // without a window, since it is the place among the project's tables.
  for (const auto& table : MonitorTables) {
    if (table->BlockText.empty())
      body += std::string(TagMonForm) + CRLF + KeyFormTitle + table->Title + CRLF + TagMonFormEnd + CRLF;
    else
      AppendGuardedBlock(body, table->BlockText, TagMonForm, TagMonFormEnd,
                         TranslateArgs("monitor table %1", {table->Title}), &notes, KeyFormTitle);
    TFormStat stat;
    if (host_->WindowStat(KindMonitorTable, table.get(), stat))
      reopened.push_back({KindMonitorTable, tableIndex, stat.WindowState});
    else
      stat = table->ParkedStat ? *table->ParkedStat : TFormStat::Closed(KindMonitorTable, table->Title);
    windowLines.push_back(stat.ToLine());
    ++tableIndex;
  }
  // Sets `open` only when the host reports such a window; otherwise the state read earlier is
  // written back, or a closed line if there was none.
  auto windowLine = [this](int kind, const std::optional<TFormStat>& parked, std::optional<TProjectWindow>& open) {
    TFormStat stat;
    if (host_->WindowStat(kind, nullptr, stat))
      open = TProjectWindow{kind, 0, stat.WindowState};
    else
      stat = parked ? *parked : TFormStat::Closed(kind);
    return stat.ToLine();
  };
  std::optional<TProjectWindow> il, ladderWindow, xyChart;
  AppendILForm(body, &notes);
  windowLines.push_back(windowLine(KindILEditor, ParkedILStat, il));
  body += ladder;
  windowLines.push_back(windowLine(KindLadderEditor, ParkedLadderStat, ladderWindow));
  windowLines.push_back(windowLine(KindXYChart, ParkedXYStat, xyChart));
  if (il) reopened.push_back(*il);
  // (A ladder window is made again only with a program to show.)
  if (ladderWindow && !LadderPrograms.empty()) reopened.push_back(*ladderWindow);
  size_t chartIndex = 0;
  for (const TMCFormInfo& chart : CamCharts) {
    // Charts have no window line, so their state is entered as 0, which makes an open chart a
    // candidate for the front window. The index is used here before the next line advances it.
    if (chart.ChartForm) reopened.push_back({KindCamChart, int(chartIndex), 0});
    const std::string& block = charts[chartIndex++];
    if (block.empty())
      body += std::string(TagMCForm) + CRLF + TagMCFormEnd + CRLF;
    else
      AppendGuardedBlock(body, block, TagMCForm, TagMCFormEnd, chart.Name, &notes);
  }
  if (!bitBlock.empty()) AppendGuardedBlock(body, bitBlock, "<BV_FORM>", "</BV_FORM>", Translate("bit memory"), &notes);
  if (!wordBlock.empty())
    AppendGuardedBlock(body, wordBlock, "<WV_FORM>", "</WV_FORM>", Translate("register memory"), &notes);
  body += SaveServoDrives();
  body += SaveProtection();
  AppendDevCommentTable(body, &notes);

  // Added last although its window line comes earlier: DefaultFrontWindow prefers later entries,
  // so the position in this list matters.
  if (xyChart) reopened.push_back(*xyChart);
  for (std::string& line : windowLines) SaveLines.push_back(std::move(line));
  // The window in front, when the reader would not put it there by itself.
  TProjectWindow front;
  if (host_->FrontWindow(front)) {
    const auto it = std::find_if(reopened.begin(), reopened.end(),
                                 [&front](const TProjectWindow& w) { return w.SameWindow(front); });
    const std::optional<TProjectWindow> byItself = DefaultFrontWindow(reopened);
    // The line is written when the front window will be reopened, is not minimized, and is not the
    // default choice. With a table, the IL editor and the ladder editor all in state 0, the
    // default is the ladder editor: no line if that is in front, a line if the IL editor is.
    if (it != reopened.end() && it->WindowState != 1 && !(byItself && byItself->SameWindow(front)))
      SaveLines.push_back(KeyFrontWindow + std::to_string(front.Kind) + "," + std::to_string(front.Index));
  }
  // Taken while the body still has its final CR LF, because VerifyCheckSum counts one after every
  // line. The header is outside the sum, so moving a window does not change it.
  SaveLines.push_back(KeyPrjCheckSum + std::to_string(CalcCheckSum(body)));
  SaveLines.push_back(TagProjectEnd);
  // Relies on the device comment table being the last block, as it always ends with CR LF.
  body.resize(body.size() - 2);  // SaveFile writes the last CR LF again
  SaveLines.push_back(std::move(body));
  return notes;
}
