// IL to ladder: the file form (networks closed by NETCMD/NETEND marker
// blocks, with comments, active flags and box comments) and the converting
// form (networks cut where the instruction class changes), the reduction of
// contact logic to series and parallel blocks, the outputs and the IL-line
// map.
#include "iltoladder.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

#include "ilcmdtype.h"
#include "ladderwindow.h"
#include "language.h"
#include "textutils.h"

namespace {

const char* const CRLF = "\r\n";

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  SplitWords(s, words);
  return words;
}

std::string FirstWord(const std::string& s) {
  size_t b = 0;
  while (b < s.size() && IsWordSeparator(s[b])) ++b;
  size_t e = b;
  while (e < s.size() && !IsWordSeparator(s[e])) ++e;
  return s.substr(b, e - b);
}

// The text after the first blank, trimmed ("LD X0" gives "X0").
std::string AfterFirstBlank(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && !IsWordSeparator(s[i])) ++i;
  return i < s.size() ? TrimBlanks(s.substr(i + 1)) : std::string();
}

// Inverters of the file form: "LDINV", "ANDINV" and "ORINV" name their place
// in the network; a bare "INV" among the contacts stands in an AND place.
bool IsInverterWord(const std::string& w) { return w == "LDINV" || w == "ANDINV" || w == "ORINV"; }

// The text the reduction rules look at: the instruction part, and for a
// comparison box or an inverter of the file form only the family in front of
// "IAPI" or "INV", so that neither the box's own first word nor a comment can
// change its place.
std::string RuleKey(const std::string& line) {
  const std::string instr = ILInstructionPart(line);
  const std::string first = FirstWord(instr);
  const size_t iapi = first.find("IAPI");
  if (iapi != std::string::npos) return first.substr(0, iapi);
  if (IsInverterWord(first)) return first.substr(0, first.size() - 3);
  return instr;
}

bool IsComparison(const std::string& s) { return s.find_first_of("=><&|^") != std::string::npos; }

enum class GroupKind { Single, Series, Parallel };

// An input box from its text (the comparison word first); in the file form
// the text after "//" is the box comment.
TLDNode MakeInputBox(const std::string& text, const std::string& comment, bool fromFile) {
  TLDNode box;
  box.operand = text;
  box.NewInputApiBox();
  box.SetInputApiText(text);
  if (fromFile) box.comment = comment;
  return box;
}

// The cell made from one contact line; the kind is the place where the
// reduction joins it (a load, a series or a parallel pair), which decides how
// its mnemonic reads. Its work text is its line index.
TLDNode MakeCell(const TILWorkLine& line, GroupKind kind, bool fromFile) {
  const std::string instr = ILInstructionPart(line.text);
  std::string comment;
  ILCommentPart(line.text, comment);
  const std::string word = FirstWord(instr);
  TLDNode cell;

  const size_t iapi = word.find("IAPI");
  if (iapi != std::string::npos) {
    const size_t at = instr.find("IAPI");
    cell = MakeInputBox(TrimBlanks(instr.substr(at + 4)), comment, fromFile);
  } else if (IsInverterWord(word) || word == "INV") {
    cell.type = CellType::Inverter;
    cell.operand = AfterFirstBlank(instr);
  } else if (word == "STL") {
    cell.type = CellType::StepContact;
    cell.operand = AfterFirstBlank(instr);
  } else if (IsComparison(instr)) {
    cell = MakeInputBox(instr, comment, fromFile);
  } else {
    uint8_t type = CellType::Contact;
    auto is = [&word](const char* m) { return word == m; };
    if (kind == GroupKind::Series) {
      if (is("ANDP"))
        type = CellType::ContactRising;
      else if (is("ANDF"))
        type = CellType::ContactFalling;
      else if (is("ANI"))
        type = CellType::ContactNC;
    } else if (kind == GroupKind::Parallel) {
      if (is("ORP"))
        type = CellType::ContactRising;
      else if (is("ORF"))
        type = CellType::ContactFalling;
      else if (is("ORI"))
        type = CellType::ContactNC;
    }
    if (type == CellType::Contact) {
      if (is("LDP"))
        type = CellType::ContactRising;
      else if (is("LDF"))
        type = CellType::ContactFalling;
      else if (is("LDI"))
        type = CellType::ContactNC;
    }
    cell.type = type;
    cell.operand = AfterFirstBlank(instr);
  }
  cell.workText = std::to_string(line.index);
  return cell;
}

// The problem's line counts like ilLineMap: line 0 is the program's name
// line, so the line of index i is line i + 1.
void SetProblem(TILTextProblem* problem, int index, const std::string& message) {
  if (problem) {
    problem->line = index + 1;
    problem->message = message;
  }
}

const char* const NotALoadMessage = TrNoop("The network does not start with a load instruction");
const char* const NoLadderMessage = TrNoop("These contact instructions cannot be shown as a ladder network");
const char* const TooLargeMessage = TrNoop("This network has more elements than a ladder network can hold");
const char* const UnclosedMessage = TrNoop("This ladder network is not closed by NETEND");
const char* const MarkerMessage =
    TrNoop("NETCMD, NETDEACT and NETEND mark ladder networks and cannot stand in a program");

// What a contact line does in the reduction, by the text its rules look at
// (RuleKey): an STL right after a step contact series joins it in series, an
// ORB or ANB joins the two blocks before it, an OR or AND line joins the
// block before it, and any other line loads a new block.
enum class Join { Load, StepSeries, Orb, Anb, Or, And };

Join JoinOf(const std::string& key, bool afterSteps) {
  if (afterSteps && Contains(key, "STL")) return Join::StepSeries;
  if (Contains(key, "ORB")) return Join::Orb;
  if (Contains(key, "ANB")) return Join::Anb;
  if (Contains(key, "OR")) return Join::Or;
  if (Contains(key, "AN")) return Join::And;
  return Join::Load;
}

// A block of the reduction: one line not made into a cell yet (how its
// mnemonic reads depends on the join that takes it), a cell, or a series
// (left to right) or parallel group (top to bottom) of blocks. A series holds
// no series and a parallel group no parallel group: joining flattens them,
// so no link of a built block holds a lone nested block (as the editor's own
// edits keep it).
struct TBlock {
  enum Kind { Line, Cell, Series, Parallel } kind = Line;
  const TILWorkLine* line = nullptr;
  TLDNode cell;
  std::vector<TBlock> parts;
  bool steps = false;  // step contacts in series alone: a following STL joins it
  int first = -1;      // index of its first line
};

// A line block becomes a cell the first time a join takes it.
void MakeCellOf(TBlock& b, GroupKind kind, bool fromFile) {
  if (b.kind != TBlock::Line) return;
  b.cell = MakeCell(*b.line, kind, fromFile);
  b.kind = TBlock::Cell;
}

TBlock Joined(TBlock::Kind kind, TBlock a, TBlock b) {
  TBlock j;
  j.kind = kind;
  j.first = std::min(a.first, b.first);
  for (TBlock* part : {&a, &b}) {
    if (part->kind == kind)
      for (TBlock& p : part->parts) j.parts.push_back(std::move(p));
    else
      j.parts.push_back(std::move(*part));
  }
  return j;
}

TBlock CellBlock(const TILWorkLine& line, GroupKind kind, bool fromFile) {
  TBlock b;
  b.kind = TBlock::Cell;
  b.cell = MakeCell(line, kind, fromFile);
  b.first = line.index;
  return b;
}

// The cells of a block as a series in storage order (right to left).
void StoreSeries(TBlock& b, std::vector<TLDNode>& series);

TLDNode BlockNode(TBlock& b) {
  TLDNode block;
  block.operand = "B";
  block.SetProperty(CellProp::MacroBlock, true);
  int i = 0;
  for (TBlock& part : b.parts) {
    if (i >= 2) block.AddLink();
    std::vector<TLDNode> link;
    StoreSeries(part, link);
    for (TLDNode& c : link) block.Link(i)->push_back(std::move(c));
    ++i;
  }
  return block;
}

void StoreSeries(TBlock& b, std::vector<TLDNode>& series) {
  if (b.kind == TBlock::Series) {
    for (auto it = b.parts.rbegin(); it != b.parts.rend(); ++it) StoreSeries(*it, series);
  } else if (b.kind == TBlock::Parallel) {
    series.push_back(BlockNode(b));
  } else {
    series.push_back(std::move(b.cell));
  }
}

void PutRecord(TLadder& ladder, TLDNetwork& network, int networkIndex, nodeItrType position) {
  int at = -1;
  const std::string& w = position->workText;
  const auto r = std::from_chars(w.data(), w.data() + w.size(), at);
  if (w.empty() || r.ec != std::errc() || r.ptr != w.data() + w.size()) return;
  if (at < 0 || at >= int(ladder.ilLineMap.size())) return;
  ladder.ilLineMap[size_t(at)] = MakeILLineRecord(network, networkIndex, position);
}

void EnterIntoMap(TLadder& ladder, TLDNetwork& network, int networkIndex) {
  std::vector<nodeItrType> cells;
  network.CollectNodeIters(cells);
  for (nodeItrType it : cells)
    if (!it->IsMacroBlock() && it->type != CellType::Line) PutRecord(ladder, network, networkIndex, it);
  for (auto it = network.output.begin(); it != network.output.end(); ++it) PutRecord(ladder, network, networkIndex, it);
}

// A rebuilt document holds none of its former networks: its undo history
// and the cursor, selection and search of a window showing it start again.
void ForgetFormerNetworks(TLadder& ladder) {
  ladder.unReDo.Reset();
  TLadderWindow* window = dynamic_cast<TLadderWindow*>(&LadderView());
  if (!window || window->ladder != &ladder) return;
  window->ClearFindHits();
  window->searchNetwork = ladder.networkList.end();
  window->commentReportedNetwork = ladder.networkList.end();
  if (ladder.networkList.empty()) {
    window->CursorNetwork() = ladder.networkList.end();
    window->selectedNetworks.clear();
  } else {
    window->SetCursorNetwork(ladder.networkList.begin());
  }
}

void FinishNetwork(TLDNetwork& network) {
  network.Normalize();
  network.height = network.BodyHeight() + network.CommentHeight();
}

}  // namespace

// ---------------------------------------------------------------- line parts

std::string ILInstructionPart(const std::string& line) {
  const size_t at = line.find("//");
  return TrimBlanks(at == std::string::npos ? line : line.substr(0, at));
}

bool ILCommentPart(const std::string& line, std::string& comment) {
  const size_t at = line.find("//");
  if (at == std::string::npos) {
    comment.clear();
    return false;
  }
  comment = line.substr(at + 2);
  return true;
}

// ---------------------------------------------------------------- input side

bool ReduceILBlocks(TLDNetwork& network, const std::vector<TILWorkLine>& lines, bool fromFile,
                    TILTextProblem* problem) {
  if (lines.empty()) return true;
  std::vector<std::string> keys;
  keys.reserve(lines.size());
  for (const TILWorkLine& l : lines) keys.push_back(RuleKey(l.text));

  // Stack instructions have no picture in a ladder; and a network beyond the
  // element limit is refused before it is built (every line but ORB and ANB
  // gives a cell).
  int cells = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string word = FirstWord(keys[i]);
    if (word == "MPS" || word == "MRD" || word == "MPP") {
      SetProblem(problem, lines[i].index, NoLadderMessage);
      return false;
    }
    const Join j = JoinOf(keys[i], false);
    if (j != Join::Orb && j != Join::Anb) ++cells;
  }
  if (cells + 1 > MaxInputElements) {
    SetProblem(problem, lines.front().index, TooLargeMessage);
    return false;
  }

  // The blocks in the order of their loads; every join takes the latest one
  // (and an ORB or ANB the one before it too). A join with nothing to take
  // is refused at its line, as is a network that does not start with a load.
  std::vector<TBlock> stack;
  for (size_t i = 0; i < lines.size(); ++i) {
    const TILWorkLine& line = lines[i];
    const Join j = JoinOf(keys[i], !stack.empty() && stack.back().steps);
    const size_t needs = j == Join::Load ? 0 : (j == Join::Orb || j == Join::Anb) ? 2 : 1;
    if (stack.size() < needs) {
      SetProblem(problem, line.index, NotALoadMessage);
      return false;
    }
    switch (j) {
      case Join::Load: {
        TBlock b;
        b.line = &line;
        b.first = line.index;
        b.steps = Contains(keys[i], "STL");
        stack.push_back(std::move(b));
        break;
      }
      case Join::StepSeries:
      case Join::And:
      case Join::Or: {
        const bool parallel = j == Join::Or;
        const GroupKind kind = parallel ? GroupKind::Parallel : GroupKind::Series;
        TBlock left = std::move(stack.back());
        stack.pop_back();
        MakeCellOf(left, kind, fromFile);
        TBlock joined =
            Joined(parallel ? TBlock::Parallel : TBlock::Series, std::move(left), CellBlock(line, kind, fromFile));
        joined.steps = j == Join::StepSeries;
        stack.push_back(std::move(joined));
        break;
      }
      case Join::Orb:
      case Join::Anb: {
        const bool parallel = j == Join::Orb;
        TBlock right = std::move(stack.back());
        stack.pop_back();
        TBlock left = std::move(stack.back());
        stack.pop_back();
        MakeCellOf(right, GroupKind::Single, fromFile);
        MakeCellOf(left, parallel ? GroupKind::Parallel : GroupKind::Series, fromFile);
        stack.push_back(Joined(parallel ? TBlock::Parallel : TBlock::Series, std::move(left), std::move(right)));
        break;
      }
    }
  }
  if (stack.size() != 1) {
    // Name the first line that nothing joins to the block before it.
    SetProblem(problem, stack[1].first, NoLadderMessage);
    return false;
  }
  MakeCellOf(stack.front(), GroupKind::Single, fromFile);

  std::vector<TLDNode> series;
  StoreSeries(stack.front(), series);
  for (TLDNode& c : series) network.input.push_back(std::move(c));
  network.PadBlocks();
  network.Normalize();
  if (network.ExceedsElementLimit()) {
    SetProblem(problem, lines.front().index, TooLargeMessage);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- output side

namespace {

// The rows of an output box's line as the file writer wrote them: every
// cell followed by one blank, so an empty cell (the room a wide word took)
// is a blank of its own, and a separator word between rows. False for a line
// of any other form (a row or the line beginning with a blank, a tab, no
// blank at the end): its words are laid out afresh.
bool WrittenRows(const std::string& line, std::vector<std::vector<std::string>>& rows) {
  const size_t at = line.find("//");
  const std::string raw = at == std::string::npos ? line : line.substr(0, at);
  if (raw.empty() || raw.back() != ' ' || raw.find('\t') != std::string::npos) return false;
  rows.assign(1, {});
  for (size_t start = 0; start < raw.size();) {
    const size_t end = raw.find(' ', start);
    std::string cell = raw.substr(start, end - start);
    start = end + 1;
    if (cell == BoxRowSeparator) {
      if (rows.back().empty()) return false;
      rows.emplace_back();
    } else if (cell.empty() && rows.back().empty()) {
      return false;
    } else {
      rows.back().push_back(std::move(cell));
    }
  }
  return !rows.back().empty();
}

// The first row of an output box from its cells' operands as they are (an
// empty one a spare cell), the other rows below it.
void SetWrittenRow(TLDNode& box, const std::vector<std::string>& operands) {
  if (operands.empty() || !box.IsOutputApi() || !box.links) return;
  std::vector<TLDNode> cells(operands.size());
  for (size_t k = 0; k < operands.size(); ++k) cells[k].operand = operands[k];
  box.EraseBranch(0);
  if (box.links->empty())
    box.AddLinkWithCells(cells);
  else
    box.InsertLinkWithCells(0, cells);
  box.Relink();
  box.SetOutputApiTypes();
}

}  // namespace

void ILToNetworkOutput(TLDNetwork& network, const std::vector<TILWorkLine>& lines, bool fromFile) {
  for (const TILWorkLine& l : lines) {
    const std::string instr = ILInstructionPart(l.text);
    std::string comment;
    const bool hasComment = ILCommentPart(l.text, comment);
    TLDNode cell;
    if (FirstWord(instr) == "OUT") {
      cell.type = CellType::Coil;
      cell.operand = TrimBlanks(instr.size() > 4 ? instr.substr(4) : std::string());
    } else {
      // A line the file writer wrote keeps its cells as they were, spare
      // cells too, so that the box is written back as it was read.
      std::vector<std::vector<std::string>> written;
      const bool asWritten = fromFile && WrittenRows(l.text, written);
      // Rows of a box of several rows are separated by a word of their own.
      std::vector<std::string> rows(1);
      for (const std::string& w : Words(instr)) {
        if (w == BoxRowSeparator) {
          rows.emplace_back();
          continue;
        }
        if (!rows.back().empty()) rows.back() += ' ';
        rows.back() += w;
      }
      const bool keep = asWritten && written.size() == rows.size();
      auto fill = [&](TLDNode& box, size_t r) {
        if (keep)
          SetWrittenRow(box, written[r]);
        else
          box.SetOutputApiText(rows[r]);
      };
      cell.operand = rows.front();
      cell.NewOutputApiBox();
      fill(cell, 0);
      for (size_t r = 1; r < rows.size(); ++r) {
        TLDNode row;
        row.NewOutputApiBox();
        fill(row, r);
        cell.AddOutputApiRow(LinkCells(*row.Link(0)));
      }
      cell.Relink();
      cell.SetOutputApiTypes();
      if (fromFile && hasComment) {
        // The writer puts one blank after an output box comment.
        if (!comment.empty() && comment.back() == ' ') comment.pop_back();
        cell.comment = comment;
      }
    }
    cell.workText = std::to_string(l.index);
    network.AppendOutput(cell);
  }
  network.Normalize();
}

// ---------------------------------------------------------------- whole ladder

bool TLadder::FromILText(const std::vector<std::string>& lines, bool fromFile, TILTextProblem* problem) {
  networkList.clear();
  NetworkListChanged();
  ilLineMap.clear();
  ilLineMap.resize(lines.size());
  TILCMDtype table;
  auto failed = [this]() {
    networkList.clear();
    ilLineMap.clear();
    ForgetFormerNetworks(*this);
    return false;
  };

  if (fromFile) {
    networkList.emplace_back();
    int counter = -1;
    std::string comment;
    std::vector<TILWorkLine> inputs, outputs;
    int unclosed = -1;  // the first line since the last NETEND that is not empty
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      TLDNetwork& work = networkList.back();
      if (unclosed < 0 && !TrimBlanks(line).empty()) unclosed = int(i);
      bool closes = false;
      if (counter < 0) {
        bool deact = false;
        if (IsNetCmdLine(line, &deact)) {
          counter = 0;
          if (deact) work.active = false;
          continue;
        }
        closes = IsNetEndLine(line);
        if (!closes) {
          const std::string instr = ILInstructionPart(line);
          if (instr.empty()) continue;
          TILWorkLine wl{line, int(i)};
          const std::vector<std::string> words = Words(instr);
          const std::string& word = words.front();
          // An inverter of the contact logic: always before the outputs.
          if (word == "INV" && words.size() >= 2 && outputs.empty()) {
            wl.text = (inputs.empty() ? "LDINV " : "ANDINV ") + AfterFirstBlank(instr);
            inputs.push_back(wl);
          } else if (IsInverterWord(word) || word.find("IAPI") != std::string::npos) {
            inputs.push_back(wl);
          } else if (table.GetCmdType(instr) == "B") {
            inputs.push_back(wl);
          } else {
            outputs.push_back(wl);
          }
          continue;
        }
      } else if (IsNetEndLine(line)) {
        closes = true;
      } else {
        ++counter;
        if (counter > 1) comment += CRLF;
        comment += line;
        continue;
      }
      if (closes) {
        if (!inputs.empty() && !ReduceILBlocks(work, inputs, true, problem)) return failed();
        if (!outputs.empty()) ILToNetworkOutput(work, outputs, true);
        work.comment = comment;
        work.commentLines = int16_t(counter < 1 ? 1 : counter);
        if (LadderView().HasLadderWindow()) MarkModified();
        FinishNetwork(work);
        comment.clear();
        counter = -1;
        inputs.clear();
        outputs.clear();
        networkList.emplace_back();
        unclosed = -1;
      }
    }
    // Lines after the last NETEND belong to no network: a ladder that lost
    // its last marker is kept as IL, never cut short.
    if (unclosed >= 0) {
      SetProblem(problem, unclosed, UnclosedMessage);
      return failed();
    }
    networkList.pop_back();  // the open work network
    ilLineMap.clear();
    ForgetFormerNetworks(*this);
    return true;
  }

  // Converting form: a run of class "B" lines and the run of one other class
  // letter after it make a network.
  networkList.emplace_back();
  int networkIndex = 0;
  std::string previous;
  std::vector<TILWorkLine> run;
  auto closeRun = [&](bool always) -> bool {
    TLDNetwork& work = networkList.back();
    if (previous == "B") {
      if (!ReduceILBlocks(work, run, false, problem)) return false;
      if (!always) return true;
    } else {
      ILToNetworkOutput(work, run, false);
    }
    if (always || work.HasInputElements() || !work.output.empty()) {
      FinishNetwork(work);
      EnterIntoMap(*this, work, networkIndex);
      ++networkIndex;
      if (!always) networkList.emplace_back();
    } else {
      networkList.back() = TLDNetwork();
    }
    return true;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string instr = ILInstructionPart(lines[i]);
    if (instr.empty()) continue;
    // A marker line would end or start a network once the ladder is saved.
    if (IsNetworkMarkerWord(FirstWord(instr))) {
      SetProblem(problem, int(i), MarkerMessage);
      return failed();
    }
    const std::string cls = table.GetCmdType(instr);
    if (cls != previous) {
      if (!previous.empty() && !closeRun(false)) return failed();
      run.clear();
      previous = cls;
    }
    // Comments of plain IL are not part of the ladder.
    run.push_back({instr, int(i)});
  }
  if (!closeRun(true)) return failed();

  AddNameAndEndLineRecords();
  ForgetFormerNetworks(*this);
  return true;
}

// ---------------------------------------------------------------- program lines

std::string PrepareILLine(const std::string& raw) {
  const size_t at = raw.find("//");
  std::string instr = at == std::string::npos ? raw : raw.substr(0, at);
  const size_t semi = instr.find(';');
  if (semi != std::string::npos) instr.erase(semi, 1);
  instr = UpperAscii(TrimBlanks(instr));
  if (at == std::string::npos) return instr;
  std::string rest = raw.substr(at + 2);
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.pop_back();
  return instr.empty() ? "//" + rest : instr + " //" + rest;
}

namespace {

bool NumberIn(const std::string& digits, int lo, int hi, bool leadingZeros) {
  if (digits.empty() || digits.size() > 6) return false;
  if (!leadingZeros && digits.size() > 1 && digits[0] == '0') return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  const int v = std::stoi(digits);
  return lo <= v && v <= hi;
}

}  // namespace

bool IsLadderProgramName(const std::string& line) {
  if (line == "O100") return true;
  if (line.size() >= 2 && line[0] == 'P') return NumberIn(line.substr(1), 0, 255, false);
  if (line.size() >= 3 && line[0] == 'O' && (line[1] == 'X' || line[1] == 'Y'))
    return NumberIn(line.substr(2), 0, 99, false);
  return false;
}

bool IsLadderProgramEnd(const std::string& line) {
  if (line == "SRET") return true;
  if (line.size() < 2 || line[0] != 'M') return false;
  const std::string digits = line.substr(1);
  if (digits.size() > 6) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  const int v = std::stoi(digits);
  return v == 2 || v == 102;
}

namespace {
// The words of a text as SplitWords gives them, one at a time.
class TWordReader {
public:
  explicit TWordReader(std::string_view text) : text_(text), end_(text.size()) {
    while (begin_ < end_ && Trimmed(text_[begin_])) ++begin_;
    while (end_ > begin_ && Trimmed(text_[end_ - 1])) --end_;
  }
  // The next word; false after the last.
  bool Next(std::string_view& word) {
    if (begin_ >= end_) return false;
    size_t sep = begin_;
    while (sep < end_ && !IsWordSeparator(text_[sep])) ++sep;
    word = text_.substr(begin_, sep - begin_);
    begin_ = sep >= end_ ? end_ : sep + 1;
    while (begin_ < end_ && Trimmed(text_[begin_])) ++begin_;
    return true;
  }

private:
  static bool Trimmed(char c) { return static_cast<unsigned char>(c) <= 32; }
  std::string_view text_;
  size_t begin_ = 0, end_;
};

// True when the word in upper case (ASCII letters only) is `upper`.
bool EqualsUpper(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (size_t k = 0; k < word.size(); ++k) {
    const char c = word[k] >= 'a' && word[k] <= 'z' ? static_cast<char>(word[k] - 'a' + 'A') : word[k];
    if (c != upper[k]) return false;
  }
  return true;
}
}  // namespace

bool IsNetCmdLine(const std::string& line, bool* deactivated) {
  // The line's words in upper case: NETCMD, or NETCMD NETDEACT.
  TWordReader words(line);
  std::string_view word;
  if (!words.Next(word) || !EqualsUpper(word, "NETCMD")) return false;
  if (!words.Next(word)) {
    if (deactivated) *deactivated = false;
    return true;
  }
  if (EqualsUpper(word, "NETDEACT") && !words.Next(word)) {
    if (deactivated) *deactivated = true;
    return true;
  }
  return false;
}

bool IsNetEndLine(const std::string& line) { return TrimBlanks(line) == "NETEND"; }

bool IsNetworkMarkerWord(const std::string& word) {
  const std::string w = UpperAscii(word);
  return w == "NETCMD" || w == "NETDEACT" || w == "NETEND";
}

bool BoxWordsReadBack(const std::vector<std::string>& words, bool inputBox) {
  if (words.empty()) return true;
  // What the file holds is the box's cells, a blank between two: an input
  // box joins its third and later words into its last cell.
  std::vector<std::string> cells = words;
  if (inputBox && cells.size() > InputBoxWords) {
    for (size_t k = InputBoxWords; k < cells.size(); ++k) cells[InputBoxWords - 1] += cells[k];
    cells.resize(InputBoxWords);
  }
  const std::string held = JoinTexts(cells, " ");
  if (held.find("//") != std::string::npos || held.find_first_of(";\r\n") != std::string::npos) return false;
  const std::string& first = words.front();
  if (IsNetworkMarkerWord(first)) return false;
  if (inputBox) return true;
  const std::string& line = held;
  if (IsLadderProgramEnd(line)) return false;
  if (first == "OUT" || (first == "INV" && words.size() >= 2) || IsInverterWord(first) ||
      first.find("IAPI") != std::string::npos)
    return false;
  if (std::find(words.begin(), words.end(), BoxRowSeparator) != words.end()) return false;
  return TILCMDtype().GetCmdType(line) != "B";
}

std::vector<std::string> SplitTextLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t e = i;
    while (e < text.size() && text[e] != '\r' && text[e] != '\n') ++e;
    lines.push_back(text.substr(i, e - i));
    if (e < text.size() && text[e] == '\r') ++e;
    if (e < text.size() && text[e] == '\n') ++e;
    i = e;
  }
  return lines;
}

std::vector<TLadderProgramText> CompilerInputPrograms(const std::string& input) {
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    const size_t end = input.find("\r\n", start);
    lines.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  std::vector<TLadderProgramText> programs;
  SplitLadderPrograms(lines, false, programs);
  return programs;
}

namespace {

// A prepared line of the file form with the blanks its instruction part ends
// with in the file: the spare cells of an output box as the writer wrote
// them (one blank after each cell), which the reader keeps.
std::string WithWrittenBlanks(const std::string& raw, std::string prepared) {
  const size_t at = raw.find("//");
  const size_t end = at == std::string::npos ? raw.size() : at;
  size_t blanks = 0;
  while (blanks < end && raw[end - 1 - blanks] == ' ') ++blanks;
  if (blanks == 0 || blanks == end) return prepared;
  if (at == std::string::npos) return prepared + std::string(blanks, ' ');
  // "instruction //comment": the one blank before "//" is there already.
  const size_t comment = prepared.find(" //");
  if (comment != std::string::npos) prepared.insert(comment, blanks - 1, ' ');
  return prepared;
}

}  // namespace

void SplitLadderPrograms(const std::vector<std::string>& rawLines, bool fromFile,
                         std::vector<TLadderProgramText>& programs) {
  TLadderProgramText current;
  bool skipping = false;   // wrapper markers after a name or end line
  bool inComment = false;  // network comment lines of the file form
  for (size_t index = 0; index < rawLines.size(); ++index) {
    std::string raw = rawLines[index];
    while (!raw.empty() && (raw.back() == '\r' || raw.back() == '\n')) raw.pop_back();
    if (current.source.empty()) current.firstLine = int(index);
    if (fromFile && inComment) {
      current.lines.push_back(raw);
      current.lineIndexes.push_back(int(index));
      current.source.push_back(raw);
      if (IsNetEndLine(raw)) inComment = false;
      continue;
    }
    const std::string line = PrepareILLine(raw);
    current.source.push_back(raw);
    if (IsLadderProgramName(line) && current.title.empty()) {
      current.title = line;
      if (fromFile) skipping = true;
    } else if (IsLadderProgramEnd(line)) {
      current.endLine = line;
      if (fromFile) skipping = true;
    } else if (skipping && IsNetEndLine(line)) {
      skipping = false;
    } else if (!skipping) {
      current.lines.push_back(fromFile ? WithWrittenBlanks(raw, line) : line);
      current.lineIndexes.push_back(int(index));
      if (fromFile && IsNetCmdLine(line)) inComment = true;
    }
    if (!current.endLine.empty() && (!fromFile || IsNetEndLine(line))) {
      if (current.title.empty()) current.title = "O100";
      programs.push_back(std::move(current));
      current = TLadderProgramText();
      skipping = false;
      inComment = false;
    }
  }
}

std::string LadderProgramAsIL(const TLadderProgramText& program, bool fromFile) {
  std::string text = program.title + CRLF;
  bool inComment = false;
  std::string comment;
  for (const std::string& line : program.lines) {
    if (fromFile && inComment) {
      if (IsNetEndLine(line)) {
        text += "/* " + comment + " */" + CRLF;
        comment.clear();
        inComment = false;
      } else {
        if (!comment.empty()) comment += CRLF;
        comment += line;
      }
      continue;
    }
    if (fromFile && IsNetCmdLine(line)) {
      inComment = true;
      continue;
    }
    if (fromFile && IsNetEndLine(line)) continue;
    const std::string instr = ILInstructionPart(line);
    if (!instr.empty()) text += instr + CRLF;
  }
  return text + program.endLine + CRLF;
}
