// IL to ladder: the file form (networks closed by NETCMD/NETEND marker
// blocks, with comments, active flags and box comments) and the converting
// form (networks cut where the instruction class changes), the reduction of
// contact logic to series and parallel blocks, the outputs and the IL-line
// map.
#include "iltoladder.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <set>

#include "ilcmdtype.h"
#include "ladderwindow.h"
#include "textutils.h"

namespace {

const char* const CRLF = "\r\n";

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  SplitWords(s, words);
  return words;
}

std::string FirstWord(const std::string& s) {
  const std::vector<std::string> words = Words(s);
  return words.empty() ? std::string() : words.front();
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

// The cell made from one line of a reduction group.
TLDNode MakeCell(const TILWorkLine& line, GroupKind kind, bool fromFile) {
  const std::string instr = ILInstructionPart(line.text);
  std::string comment;
  ILCommentPart(line.text, comment);
  const std::string word = FirstWord(instr);
  TLDNode cell;
  const bool block = Contains(instr, "Block");
  const std::string work = block ? AfterFirstBlank(instr) : std::to_string(line.index);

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
  } else if (!block && IsComparison(instr)) {
    cell = MakeInputBox(instr, comment, fromFile);
  } else {
    uint8_t type = CellType::Contact;
    auto is = [&word](const char* m) { return word == m; };
    if (kind == GroupKind::Series) {
      if (is("ANDP")) type = CellType::ContactRising;
      else if (is("ANDF")) type = CellType::ContactFalling;
      else if (is("ANI")) type = CellType::ContactNC;
    } else if (kind == GroupKind::Parallel) {
      if (is("ORP")) type = CellType::ContactRising;
      else if (is("ORF")) type = CellType::ContactFalling;
      else if (is("ORI")) type = CellType::ContactNC;
    }
    if (type == CellType::Contact) {
      if (is("LDP")) type = CellType::ContactRising;
      else if (is("LDF")) type = CellType::ContactFalling;
      else if (is("LDI")) type = CellType::ContactNC;
    }
    cell.type = type;
    cell.operand = AfterFirstBlank(instr);
  }
  cell.workText = work;
  return cell;
}

// The problem's line counts like ilLineMap: line 0 is the program's name
// line, so the line of index i is line i + 1.
// The placeholder shares its link of a block with nothing but one block
// (line fillers aside).
bool LoneBlockBeside(TLDNetwork& network, nodeItrType placeholder) {
  TLDLocation loc;
  if (!network.Locate(&*placeholder, loc) || !loc.owner || !loc.owner->IsMacroBlock()) return false;
  int blocks = 0, others = 0;
  for (auto it = std::next(loc.series->begin()); it != loc.series->end(); ++it) {
    if (SamePos(it, placeholder) || it->IsLineFiller()) continue;
    if (it->IsMacroBlock())
      ++blocks;
    else
      ++others;
  }
  return blocks == 1 && others == 0;
}

// Removes the placeholder without merging the block beside it into the
// enclosing block (as deleting a cell would).
void EraseKeepingBlock(TLDNetwork& network, nodeItrType placeholder) {
  TLDLocation loc;
  if (network.Locate(&*placeholder, loc)) loc.series->erase(placeholder);
}

void SetProblem(TILTextProblem* problem, int index, const std::string& message) {
  if (problem) {
    problem->line = index + 1;
    problem->message = message;
  }
}

// One line of the reduction: a program line or one made up for a block.
struct TReduceLine {
  TILWorkLine line;
  std::string key;
  bool isName = false;
  int first = -1;  // the first program line the line stands for
};

int RuleAt(const std::vector<TReduceLine>& L, size_t p) {
  const std::string& k = L[p].key;
  if (p == 0) return 0;
  if (Contains(k, "STL") && Contains(L[p - 1].key, "STL")) return 1;
  if (Contains(k, "ORB")) return 2;
  if (Contains(k, "ANB")) return 3;
  if (Contains(k, "OR")) return 4;
  if (Contains(k, "AN")) return 5;
  return 0;
}

bool FindWork(TLDNetwork& network, const std::string& text, nodeItrType& position) {
  return network.FindNodeByWorkText(text, position);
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
  for (auto it = network.output.begin(); it != network.output.end(); ++it)
    PutRecord(ladder, network, networkIndex, it);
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
  std::vector<TReduceLine> L;
  for (const TILWorkLine& l : lines) L.push_back({l, RuleKey(l.text), false, l.index});

  // Stack instructions have no picture in a ladder.
  for (const TReduceLine& l : L) {
    const std::string word = FirstWord(l.key);
    if (word == "MPS" || word == "MRD" || word == "MPP") {
      SetProblem(problem, l.line.index, "These contact instructions cannot be shown as a ladder network");
      return false;
    }
  }
  // A run must start with a load: an OR, AND, ORB or ANB first joins nothing.
  {
    const std::string& k = L.front().key;
    if (Contains(k, "ORB") || Contains(k, "ANB") || Contains(k, "OR") || Contains(k, "AN")) {
      SetProblem(problem, L.front().line.index, "The network does not start with a load instruction");
      return false;
    }
  }

  // Phase 1: merge pairs of lines into blocks until one line is left. Every
  // merge removes a line, so the loop ends; a pass without a merge stops it.
  std::vector<TReduceLine> D;
  int counter = 1;
  while (L.size() > 1) {
    size_t p = 0;
    int rule = 0;
    for (; p < L.size(); ++p)
      if ((rule = RuleAt(L, p)) != 0) break;
    if (rule == 0) {
      // Name the first line that nothing joins to the one before it.
      SetProblem(problem, L[1].first, "These contact instructions cannot be shown as a ladder network");
      return false;
    }
    const std::string name = "Block" + std::to_string(counter);
    const char* prefix = rule == 1 ? "STL " : rule == 2 ? "OR " : rule == 3 ? "AND " : "LD ";
    D.push_back(L[p - 1]);
    D.push_back(L[p]);
    D.push_back({{name, -1}, name, true});
    TReduceLine merged{{prefix + name, -1}, prefix + name, false, std::min(L[p - 1].first, L[p].first)};
    L.erase(L.begin() + long(p));
    L[p - 1] = merged;
    ++counter;
  }
  D.push_back(L.front());

  // Phase 2: build from the last definition backwards, one group per block.
  auto fail = [&](const TILWorkLine& at) {
    SetProblem(problem, at.index >= 0 ? at.index : lines.front().index,
               "These contact instructions cannot be shown as a ladder network");
    return false;
  };
  long idx = long(D.size()) - 1;
  std::string groupName;
  // Blocks that the IL encloses with ORB or ANB: a parallel group of them
  // stays a block of its own even where it is alone in a link.
  std::set<std::string> enclosed;
  bool first = true;
  while (idx >= 0) {
    std::vector<const TReduceLine*> group;
    while (idx >= 0 && !D[size_t(idx)].isName) group.push_back(&D[size_t(idx--)]);
    if (first) {
      if (group.size() != 1) return fail(lines.front());
      network.InsertNodeLeft(network.input.begin(), MakeCell(group[0]->line, GroupKind::Single, fromFile), 1);
      first = false;
    } else {
      if (group.size() != 2) return fail(lines.front());
      const TReduceLine& op = *group[0];
      const TReduceLine& left = *group[1];
      nodeItrType placeholder;
      if (!FindWork(network, groupName, placeholder)) return fail(op.line);
      if (Contains(op.key, "ORB") || Contains(op.key, "ANB")) {
        const TLDNode leftCell = MakeCell(left.line, GroupKind::Single, fromFile);
        if (Contains(ILInstructionPart(left.line.text), "Block")) enclosed.insert(leftCell.workText);
        network.InsertNodeLeft(placeholder, leftCell, 1);
      } else if (Contains(op.key, "AN") || Contains(op.key, "STL")) {
        const TLDNode opCell = MakeCell(op.line, GroupKind::Series, fromFile);
        network.InsertNodeLeft(placeholder, opCell, 1);
        nodeItrType at;
        if (!FindWork(network, opCell.workText, at)) return fail(op.line);
        network.InsertNodeLeft(at, MakeCell(left.line, GroupKind::Series, fromFile), 1);
      } else if (Contains(op.key, "OR")) {
        const TLDNode leftCell = MakeCell(left.line, GroupKind::Parallel, fromFile);
        network.InsertNodeLeft(placeholder, leftCell, 1);
        nodeItrType at;
        if (!FindWork(network, leftCell.workText, at)) return fail(left.line);
        network.InsertNodeLeft(at, MakeCell(op.line, GroupKind::Parallel, fromFile), 2);
      } else {
        return fail(op.line);
      }
      if (!FindWork(network, groupName, placeholder)) return fail(op.line);
      if (enclosed.count(groupName) && LoneBlockBeside(network, placeholder))
        EraseKeepingBlock(network, placeholder);
      else
        network.DeleteNode(placeholder);
    }
    network.PadBlocks();
    network.Normalize();
    if (idx >= 0) groupName = D[size_t(idx--)].line.text;
  }
  // No placeholder may survive.
  std::vector<TLDNode*> nodes;
  network.CollectNodes(nodes);
  for (const TLDNode* n : nodes)
    if (n->workText.rfind("Block", 0) == 0) return fail(lines.front());
  return true;
}

// ---------------------------------------------------------------- output side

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
      cell.operand = rows.front();
      cell.NewOutputApiBox();
      cell.SetOutputApiText(rows.front());
      for (size_t r = 1; r < rows.size(); ++r) {
        TLDNode row;
        row.NewOutputApiBox();
        row.SetOutputApiText(rows[r]);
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
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      TLDNetwork& work = networkList.back();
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
      }
    }
    networkList.pop_back();  // the open work network: lines after the last NETEND build nothing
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

bool IsNetCmdLine(const std::string& line, bool* deactivated) {
  const std::vector<std::string> words = Words(UpperAscii(line));
  if (words.empty() || words[0] != "NETCMD") return false;
  if (words.size() == 1) {
    if (deactivated) *deactivated = false;
    return true;
  }
  if (words.size() == 2 && words[1] == "NETDEACT") {
    if (deactivated) *deactivated = true;
    return true;
  }
  return false;
}

bool IsNetEndLine(const std::string& line) { return TrimBlanks(line) == "NETEND"; }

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

void SplitLadderPrograms(const std::vector<std::string>& rawLines, bool fromFile,
                         std::vector<TLadderProgramText>& programs) {
  TLadderProgramText current;
  bool skipping = false;   // wrapper markers after a name or end line
  bool inComment = false;  // network comment lines of the file form
  for (const std::string& raw0 : rawLines) {
    std::string raw = raw0;
    while (!raw.empty() && (raw.back() == '\r' || raw.back() == '\n')) raw.pop_back();
    if (fromFile && inComment) {
      current.lines.push_back(raw);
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
      current.lines.push_back(line);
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
