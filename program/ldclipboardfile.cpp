// Ladder clipboard files: writers (item orders: the input side post-order
// with box cells last to first before the box item, outputs top to bottom
// with an output box item before its cells) and validating readers.
#include "ldclipboardfile.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iterator>

#include "apppaths.h"
#include "atomicfile.h"
#include "devicecomments.h"
#include "iltoladder.h"
#include "qzconst.h"

namespace {

const char* const CRLF = "\r\n";

// Ends each line with CRLF. A comment of several lines passes through as it is and becomes several
// lines of the file.
void Add(std::string& out, const std::string& line) {
  out += line;
  out += CRLF;
}

// ---------------------------------------------------------------- writing

void CellItem(std::string& out, const TLDNode& cell) {
  Add(out, TagLDNode);
  Add(out, "NodeType=" + std::to_string(int(cell.type)));
  Add(out, "DevName=" + cell.operand);
  Add(out, TagLDNodeEnd);
}

// Pads every block of a copied element, innermost first, so that all links
// of a written block are as wide as its link 0.
void PadTree(TLDNode& e) {
  if (!e.IsMacroBlock() || !e.links) return;
  for (TLDLink& link : *e.links)
    for (auto it = std::next(link.begin()); it != link.end(); ++it) PadTree(*it);
  // The reader takes cells for a link until their widths add up to the LinkLength of link 0. A
  // shorter link would take cells that belong to the link before it.
  e.Pad();
}

// Writes children before their block, so that the reader can rebuild the tree with a stack. Links
// go out in order, each from its stored end to its start, which is left to right. A block with
// links a, line and b, c gives the items a, line, b, c and then the block with LinkCount=2 and
// LinkLength=2. The cells that may have a device comment are collected as pointers into e, so e
// must outlive their use.
void InputItems(const TLDNode& e, std::string& out, std::vector<const TLDNode*>& cells) {
  if (e.IsMacroBlock() && e.links) {
    for (const TLDLink& link : *e.links) {
      // A link with nothing but its header must be skipped: the loop below ends at the element
      // after the header and would run past the beginning.
      if (link.size() < 2) continue;
      for (auto it = std::prev(link.end());; --it) {
        InputItems(*it, out, cells);
        if (it == std::next(link.begin())) break;
      }
    }
    Add(out, TagLDMacro);
    Add(out, "LinkCount=" + std::to_string(e.LinkCount()));
    // The width of link 0 stands for all links, which holds only after PadTree.
    Add(out, "LinkLength=" + std::to_string(e.BranchWidth(0)));
    Add(out, TagLDMacroEnd);
  } else if (e.IsInputApi() && e.links) {
    const TLDLink& row = e.links->front();
    if (row.size() > 1) {
      // A box row is stored from left to right, so it is written backwards; the reader pops the
      // cells off its stack and gets them in reading order again.
      for (auto it = std::prev(row.end());; --it) {
        CellItem(out, *it);
        cells.push_back(&*it);
        if (it == std::next(row.begin())) break;
      }
    }
    Add(out, TagLDInApi);
    Add(out, "LinkLength=" + std::to_string(e.LinkLength(0)));
    Add(out, "InputApiCmt=" + e.comment);
    Add(out, TagLDInApiEnd);
  } else {
    CellItem(out, e);
    // Line fillers name no device, so they are kept out of the comment table.
    if (!e.IsLineFiller()) cells.push_back(&e);
  }
}

// Output items; a box of several rows carries its row count and one
// LinkLength per row, its cells following row by row.
void OutputItem(const TLDNode& o, std::string& out, std::vector<const TLDNode*>& cells) {
  // The box item comes before its cells here, so the reader knows how many of the following items
  // to take for each row.
  if (o.IsOutputApi() && o.links) {
    Add(out, TagLDOutApi);
    // The row count is written only for several rows; the reader takes a box without it as one
    // row.
    if (o.LinkCount() > 1) Add(out, "LinkCount=" + std::to_string(o.LinkCount()));
    for (int r = 0; r < o.LinkCount(); ++r) Add(out, "LinkLength=" + std::to_string(o.LinkLength(r)));
    Add(out, "OutputApiCmt=" + o.comment);
    Add(out, TagLDOutApiEnd);
    for (const TLDLink& row : *o.links)
      for (auto it = std::next(row.begin()); it != row.end(); ++it) {
        CellItem(out, *it);
        cells.push_back(&*it);
      }
  } else {
    CellItem(out, o);
    cells.push_back(&o);
  }
}

// The copied input elements, left to right. Line fillers of the copied
// series are left out: they pad their block and nothing once out of it.
bool SelectedInputs(TLDNetwork& network, nodeItrType a, nodeItrType b, std::vector<TLDNode>& elements) {
  // Left and right come from the laid out positions, not from the order of the arguments, so the
  // selection may be dragged either way. With equal x, a counts as left.
  const nodeItrType left = b->topLeft.x < a->topLeft.x ? b : a;
  const nodeItrType right = SamePos(left, a) ? b : a;
  nodeItrType L = left, R = right;
  if (network.InSameSeries(L, R) && !SamePos(L, R)) {
    TLDLocation loc;
    if (!network.Locate(&*R, loc) || loc.output) return false;
    std::vector<TLDNode> run;
    // A series is stored from right to left, so the walk starts at R and must meet L on its way to
    // the end. The run is reversed afterwards to give the elements from left to right.
    for (auto it = R; it != loc.series->end(); ++it) {
      if (it->IsStartNode() || it->IsLinkHeader()) return false;
      if (!it->IsLineFiller()) run.push_back(*it);
      if (SamePos(it, L)) {
        elements.assign(run.rbegin(), run.rend());
        return !elements.empty();
      }
    }
    return false;
  }
  if (SamePos(left, right)) {
    // A single line filler, start node or link header is nothing to copy.
    if (left->IsStartNode() || left->IsLinkHeader() || left->IsLineFiller()) return false;
    elements.push_back(*left);
    return true;
  }
  nodeItrType C;
  // The ends lie in different series: the smallest unit to copy is then found from the block that
  // holds both and from the links they stand in.
  if (!network.FindCommonBlock(left, right, C)) return false;
  const int la = C->GetLinkIndexOfMacroBlock(left);
  const int lb = C->GetLinkIndexOfMacroBlock(right);
  if (la < 0 || lb < 0) return false;
  const int lo = std::min(la, lb), hi = std::max(la, lb);
  if (lo == hi) {
    // Both ends in one link: that link's elements.
    const std::vector<TLDNode> cells = LinkCells(*C->Link(lo));
    // Reversed for the same reason as above: the cells of a link come from right to left.
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
      if (!it->IsLineFiller()) elements.push_back(*it);
    return !elements.empty();
  }
  // The ends are in different links, so the links from lo to hi are copied whole into a new block.
  // With lo = 1 and hi = 3 they become links 0, 1 and 2.
  TLDNode block;
  block.operand = "B";
  block.SetProperty(CellProp::MacroBlock, true);
  for (int i = lo; i <= hi; ++i) {
    // The new block is filled at links 0 and 1 without adding them; AddLink is needed from the
    // third link on.
    if (i - lo >= 2) block.AddLink();
    block.AppendCellsToLink(int16_t(i - lo), LinkCells(*C->Link(i)));
  }
  block.Relink();
  elements.push_back(std::move(block));
  return true;
}

// Compares addresses, since iterators of different lists may not be compared with each other.
// Returns -1 when the element is not in the series.
int IndexOf(const TLDLink& series, nodeItrType pos) {
  int i = 0;
  for (auto it = series.begin(); it != series.end(); ++it, ++i)
    if (&*it == &*pos) return i;
  return -1;
}

// The comments of their own the copied cells' devices have: a default is the
// language's, not the project's, and goes with no copy.
void TableEntries(std::string& out, const std::vector<const TLDNode*>& cells) {
  const TDeviceCommentStore* store = GetDeviceCommentStore();
  // Without a comment store the table in the file stays empty and the copy still succeeds.
  if (!store) return;
  for (const TLDNode* c : cells) {
    std::string comment;
    // Cells without an operand or without a comment of their own are skipped. A device that stands
    // in two cells is written twice, which the reader accepts.
    if (c->operand.empty() || !store->GetUserComment(c->operand, comment)) continue;
    Add(out, c->operand);
    Add(out, "/*");
    Add(out, comment);
    Add(out, "*/");
  }
}

void RemoveFile(const std::string& path) {
  std::error_code ec;
  // The error code overload reports a failure instead of throwing, and a file that does not exist
  // is no error. The result is ignored.
  std::filesystem::remove(path, ec);
}

// A false result reaches CutSelection through CopySelection, which then deletes nothing.
bool WriteOrReport(const std::string& path, const std::string& text) {
  std::string error;
  if (WriteFileAtomic(path, text, &error)) return true;
  // An older copy must not be pasted in place of this one.
  RemoveFile(path);
  LadderView().ShowMessage(ClipboardWriteMessage);
  return false;
}

// ---------------------------------------------------------------- reading

bool ParseInt(const std::string& text, int lo, int hi, int& value) {
  if (text.empty()) return false;
  int v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be a number: "12 " and "+5" are refused, as is a value too large for int.
  // On failure value keeps what it had.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < lo || v > hi) return false;
  value = v;
  return true;
}

bool KnownCellType(int t) {
  return (t >= CellType::Contact && t <= CellType::StepContact) || t == CellType::Coil || t == CellType::Line ||
         t == CellType::Inverter || (t >= CellType::BoxSingle && t <= CellType::BoxBottomLast);
}

// The known types that may stand alone among the inputs; a coil and the cells of a box are left
// out.
bool InputElementType(int t) {
  return (t >= CellType::Contact && t <= CellType::StepContact) || t == CellType::Line || t == CellType::Inverter;
}

bool BoxCellType(int t) { return t >= CellType::BoxSingle && t <= CellType::BoxBottomLast; }

// A box cell holds one word of its instruction: the box's text is read back
// word by word, so an empty cell or one with a blank would shift the others.
bool OneWord(const std::string& s) {
  return !s.empty() && std::none_of(s.begin(), s.end(), [](char c) { return IsWordSeparator(c); });
}

// A regrouped block as the editor keeps one: its line cells at the right end
// of its links, as few as make them equally wide. A link of line cells alone
// (a bare wire past the block) has no contact logic and is refused.
bool PadReadBlock(TLDNode& block, std::string& error) {
  if (!block.IsMacroBlock() || !block.links) return true;
  for (TLDLink& link : *block.links) {
    bool cell = false;
    // Nested blocks are settled first, as their final width counts in the link that holds them.
    for (auto it = std::next(link.begin()); it != link.end(); ++it) {
      if (!PadReadBlock(*it, error)) return false;
      cell = cell || !it->IsLineFiller();
    }
    // This also refuses a link that holds nothing but its header.
    if (!cell) {
      error = "a block link of line cells alone";
      return false;
    }
  }
  block.RemoveFillers();
  block.Pad();
  return true;
}

bool StartsWith(const std::string& s, const char* prefix, std::string& rest) {
  const size_t n = std::char_traits<char>::length(prefix);
  // A line shorter than the prefix does not match. On a match rest may be empty; otherwise it is
  // left unchanged.
  if (s.compare(0, n, prefix) != 0) return false;
  rest = s.substr(n);
  return true;
}

enum class ItemKind { Cell, Block, InBox, OutBox };

// One tagged item of the file before regrouping. The kind decides which fields count: type and
// operand for a cell, linkCount and lengths for a block, lengths and comment for a box. The value
// -1 means not read yet, by which the parser finds incomplete items.
struct TItem {
  ItemKind kind = ItemKind::Cell;
  int type = -1;
  std::string operand;
  int linkCount = -1;
  std::vector<int> lengths;  // LinkLength values in file order
  std::string comment;
};

struct TParsedNetwork {
  std::string comment;
  // Tells an empty comment from a missing one: without a comment in the file the new network keeps
  // the one it starts with.
  bool hasComment = false;
  // The writer notes only inactive networks, so a missing NetActive line means active.
  bool active = true;
  std::vector<TItem> inputs;
  std::vector<TItem> outputs;
};

// Upper limit for counts read from a file. RegroupInputs sizes a vector by the link count, so a
// damaged number must not ask for a huge amount of memory.
constexpr int MaxCount = 100000;

struct TParsed {
  bool networkFile = false;
  int networkCount = -1;
  std::vector<TParsedNetwork> networks;
  TClipboardComments comments;
};

// Puts line ends between the lines only, so a comment read back has no extra line end after it.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) s += CRLF;
    s += lines[i];
  }
  return s;
}

// The state machine over the file's lines. Tags are whole lines, keys are
// recognised by their beginning; other lines are skipped.
bool ParseLines(const std::string& text, TParsed& parsed, std::string& error) {
  // Top leads to Network or Table and back. Network leads to its comment, inputs and outputs, and
  // these lead to the single items. Done is reached only from Top by the closing tag, so a file
  // cut short anywhere is noticed after the loop.
  enum class S {
    Start,
    Top,
    Network,
    NetComment,
    Input,
    InCell,
    Block,
    InBox,
    Output,
    OutCell,
    OutBox,
    Table,
    TableComment,
    Done
  };
  const std::vector<std::string> lines = SplitTextLines(text);
  S s = S::Start;
  std::vector<std::string> commentLines;
  std::string device;
  // Points to the last item of a vector that may move when it grows, so it is set anew each time
  // an item is added.
  TItem* item = nullptr;
  auto bad = [&error](const std::string& why) {
    error = why;
    return false;
  };
  for (size_t i = 0; i < lines.size() && s != S::Done; ++i) {
    const std::string& line = lines[i];
    std::string v;
    // Fetched again for each line, as the vector of networks may have moved. It is not null in the
    // states below Network, because these are entered only after a network was added.
    TParsedNetwork* net = parsed.networks.empty() ? nullptr : &parsed.networks.back();
    switch (s) {
      case S::Start:
        if (line != TagLDForm) return bad("the file does not start with " + std::string(TagLDForm));
        s = S::Top;
        break;
      case S::Top:
        if (StartsWith(line, "LDNetworkCount=", v)) {
          if (!ParseInt(v, 0, MaxCount, parsed.networkCount)) return bad("bad network count");
          parsed.networkFile = true;
        } else if (line == TagLDNetwork) {
          parsed.networks.emplace_back();
          s = S::Network;
        } else if (line == TagLDTable) {
          s = S::Table;
        } else if (line == TagLDFormEnd) {
          s = S::Done;
        }
        break;
      case S::Network:
        if (line == "/*") {
          commentLines.clear();
          s = S::NetComment;
        } else if (StartsWith(line, "NetActive=", v)) {
          int a = 1;
          if (!ParseInt(v, 0, 1, a)) return bad("bad active flag");
          net->active = a != 0;
        } else if (line == TagLDInput) {
          s = S::Input;
        } else if (line == TagLDOutput) {
          s = S::Output;
        } else if (line == TagLDNetworkEnd) {
          s = S::Top;
        }
        break;
      case S::NetComment:
        if (line == "*/") {
          net->comment = JoinLines(commentLines);
          net->hasComment = true;
          s = S::Network;
        } else {
          // Inside a comment tags have no meaning: only a line that is exactly the closing mark
          // ends it.
          commentLines.push_back(line);
        }
        break;
      case S::Input:
        if (line == TagLDNode || line == TagLDMacro || line == TagLDInApi) {
          net->inputs.emplace_back();
          item = &net->inputs.back();
          item->kind = line == TagLDNode ? ItemKind::Cell : line == TagLDMacro ? ItemKind::Block : ItemKind::InBox;
          s = line == TagLDNode ? S::InCell : line == TagLDMacro ? S::Block : S::InBox;
        } else if (line == TagLDInputEnd) {
          s = S::Network;
        }
        break;
      case S::InCell:
      case S::OutCell:
        if (StartsWith(line, "NodeType=", v)) {
          if (!ParseInt(v, 0, 255, item->type) || !KnownCellType(item->type)) return bad("bad cell type " + v);
        } else if (StartsWith(line, "DevName=", v)) {
          item->operand = v;
        } else if (line == TagLDNodeEnd) {
          if (item->type < 0) return bad("a cell without a type");
          s = s == S::InCell ? S::Input : S::Output;
        }
        break;
      case S::Block:
        if (StartsWith(line, "LinkCount=", v)) {
          // A block has at least two links.
          if (!ParseInt(v, 2, MaxCount, item->linkCount)) return bad("bad link count " + v);
        } else if (StartsWith(line, "LinkLength=", v)) {
          int w = 0;
          if (!ParseInt(v, 1, MaxCount, w)) return bad("bad link length " + v);
          // A block has one width for all its links, so a repeated line replaces the earlier
          // value. An output box, in contrast, collects one length per row.
          item->lengths.assign(1, w);
        } else if (line == TagLDMacroEnd) {
          if (item->linkCount < 0 || item->lengths.empty()) return bad("an incomplete block");
          s = S::Input;
        }
        break;
      case S::InBox:
        if (StartsWith(line, "LinkLength=", v)) {
          int k = 0;
          if (!ParseInt(v, 1, MaxCount, k)) return bad("bad box length " + v);
          item->lengths.assign(1, k);
        } else if (StartsWith(line, "InputApiCmt=", v)) {
          if (!v.empty()) item->comment = v;
        } else if (line == TagLDInApiEnd) {
          if (item->lengths.empty()) return bad("an incomplete box");
          s = S::Input;
        }
        break;
      case S::Output:
        if (line == TagLDNode || line == TagLDOutApi) {
          net->outputs.emplace_back();
          item = &net->outputs.back();
          item->kind = line == TagLDNode ? ItemKind::Cell : ItemKind::OutBox;
          s = line == TagLDNode ? S::OutCell : S::OutBox;
        } else if (line == TagLDOutputEnd) {
          s = S::Network;
        }
        break;
      case S::OutBox:
        if (StartsWith(line, "LinkCount=", v)) {
          if (!ParseInt(v, 1, MaxCount, item->linkCount)) return bad("bad row count " + v);
        } else if (StartsWith(line, "LinkLength=", v)) {
          int k = 0;
          if (!ParseInt(v, 1, MaxCount, k)) return bad("bad box length " + v);
          item->lengths.push_back(k);
        } else if (StartsWith(line, "OutputApiCmt=", v)) {
          if (!v.empty()) item->comment = v;
        } else if (line == TagLDOutApiEnd) {
          if (item->lengths.empty()) return bad("an incomplete box");
          // Without a row count the box has one row (the last length read).
          if (item->linkCount <= 1)
            item->lengths.assign(1, item->lengths.back());
          else if (int(item->lengths.size()) != item->linkCount)
            return bad("row lengths do not match the row count");
          s = S::Output;
        }
        break;
      case S::Table:
        if (line == TagLDTableEnd) {
          s = S::Top;
        } else if (line == "/*") {
          commentLines.clear();
          s = S::TableComment;
        } else {
          device = line;
        }
        break;
      case S::TableComment:
        if (line == "*/") {
          // Pairs the text with the last device line read before it.
          parsed.comments.emplace_back(device, JoinLines(commentLines));
          s = S::Table;
        } else {
          commentLines.push_back(line);
        }
        break;
      case S::Done:
        break;
    }
  }
  if (s != S::Done) return bad("the file ends before " + std::string(TagLDFormEnd));
  // Catches a file of networks with some of them lost. A file of cells has no count line and is
  // checked by ParseNWClipboard instead.
  if (parsed.networkFile && parsed.networkCount != int(parsed.networks.size()))
    return bad("the network count does not match the networks");
  return true;
}

bool BoxCellItem(const TItem& item) {
  return item.kind == ItemKind::Cell && BoxCellType(item.type) && OneWord(item.operand);
}

TLDNode PlainCell(const TItem& item) {
  TLDNode cell;
  // The cast loses nothing, as the parser accepts types from 0 to 255 only.
  cell.type = uint8_t(item.type);
  cell.operand = item.operand;
  return cell;
}

// The number of columns an element fills, in the same unit as LinkLength. A line filler counts as
// one, which is why padded links add up.
int TakenWidth(const TLDNode& n) {
  if (n.IsInputApi()) return n.LinkLength(0);
  if (n.IsMacroBlock()) return n.Width();
  return 1;
}

// Regroups input items into the copied top-level series, left to right.
bool RegroupInputs(const std::vector<TItem>& items, std::vector<TLDNode>& series, std::string& error) {
  // A stack of finished elements, the rightmost on top. Cells are pushed; a block or box item pops
  // what belongs to it and pushes itself as one element.
  std::vector<TLDNode> work;
  for (const TItem& item : items) {
    if (item.kind == ItemKind::Cell) {
      work.push_back(PlainCell(item));
    } else if (item.kind == ItemKind::Block) {
      const int n = item.linkCount;
      const int w = item.lengths.front();
      std::vector<std::vector<TLDNode>> links;
      links.resize(size_t(n));
      // The last link was written last and so lies on top of the stack. For a, line, b, c with n =
      // 2 and w = 2, link 1 takes c and b, then link 0 takes line and a: right to left, as links
      // are stored.
      for (int l = n - 1; l >= 0; --l) {
        int sum = 0;
        while (sum < w) {
          if (work.empty()) {
            error = "a block with fewer cells than its links need";
            return false;
          }
          sum += TakenWidth(work.back());
          links[size_t(l)].push_back(std::move(work.back()));
          work.pop_back();
        }
        // An element wider than the room left overshoots: with w = 3, two nested blocks of width 2
        // give 4 and the file is refused.
        if (sum != w) {
          error = "a block whose links are not equally wide";
          return false;
        }
      }
      TLDNode block;
      block.operand = "B";
      block.SetProperty(CellProp::MacroBlock, true);
      for (int l = 0; l < n; ++l) {
        if (l >= 2) block.AddLink();
        for (const TLDNode& c : links[size_t(l)]) {
          // Boxes and nested blocks have links and were checked when they were built. A bare cell
          // must be an input type, so a box cell without its box is refused here.
          if (!c.links && !InputElementType(c.type)) {
            error = "a cell of this type cannot stand in a block";
            return false;
          }
          block.AppendToLink(int16_t(l), c);
        }
      }
      block.Relink();
      // No network holds more: a copy of one never does (and nesting stays shallow).
      if (ElementCount(block) > MaxInputElements) {
        error = "a block beyond the element limit";
        return false;
      }
      work.push_back(std::move(block));
    } else if (item.kind == ItemKind::InBox) {
      const int k = item.lengths.front();
      if (int(work.size()) < k) {
        error = "a box with fewer cells than it needs";
        return false;
      }
      std::vector<TLDNode> cells;
      for (int j = 0; j < k; ++j) {
        TLDNode& c = work.back();
        // Only bare cells can go into a box, not a box or block finished earlier.
        if (c.links || !BoxCellType(c.type) || !OneWord(c.operand)) {
          error = "a box cell of a wrong type";
          return false;
        }
        cells.push_back(std::move(c));
        work.pop_back();
      }
      TLDNode box;
      // The cells come off the stack in reading order, the instruction's first word first. Their
      // types are then set from their positions, whatever types the file gave.
      box.SetInputApiCells(cells);
      box.SetInputApiTypes();
      box.comment = item.comment;
      work.push_back(std::move(box));
    }
  }
  // Line cells of the top-level series pad nothing: they are left out.
  series.clear();
  for (TLDNode& e : work) {
    // What is left on the stack is the top-level series. Cells of a box whose box item is missing
    // end up here and are refused.
    if (!e.links && !InputElementType(e.type)) {
      error = "an input cell of a wrong type";
      return false;
    }
    if (!PadReadBlock(e, error)) return false;
    if (!e.IsLineFiller()) series.push_back(std::move(e));
  }
  // No input items at all are fine, as a file of outputs has none; items that leave nothing but
  // line cells are not.
  if (!items.empty() && series.empty()) {
    error = "line cells alone";
    return false;
  }
  return true;
}

bool RegroupOutputs(const std::vector<TItem>& items, std::vector<TLDNode>& outputs, std::string& error) {
  // The index also moves on inside the loop for a box, which takes the following items as its
  // cells.
  for (size_t i = 0; i < items.size(); ++i) {
    const TItem& item = items[i];
    if (item.kind == ItemKind::Cell) {
      if (item.type != CellType::Coil) {
        error = "an output cell of a wrong type";
        return false;
      }
      outputs.push_back(PlainCell(item));
      continue;
    }
    TLDNode box;
    bool firstRow = true;
    // Lengths 3 and 2 take the next five items: three for the first row and two for the second.
    for (int k : item.lengths) {
      std::vector<TLDNode> row;
      for (int j = 0; j < k; ++j) {
        // The step comes first, as i still stands on the box item or on the last cell taken. The
        // range is tested before the item is read.
        if (++i >= items.size() || !BoxCellItem(items[i])) {
          error = "an output box with fewer cells or other cells than it needs";
          return false;
        }
        row.push_back(PlainCell(items[i]));
      }
      // The first row makes the node an output box; AddOutputApiRow does nothing on a node that is
      // not one yet.
      if (firstRow)
        box.SetOutputApiCells(row);
      else
        box.AddOutputApiRow(row);
      firstRow = false;
    }
    box.Relink();
    // Set once all rows are there, because a row's types depend on whether another row follows it.
    box.SetOutputApiTypes();
    box.comment = item.comment;
    outputs.push_back(std::move(box));
  }
  return true;
}

bool LoadFile(const std::string& path, std::string& text) {
  std::error_code ec;
  // A missing file returns false without a message: nothing was copied, which is different from a
  // damaged file.
  if (!std::filesystem::exists(path, ec)) return false;
  return ReadWholeFile(path, text);
}

// Offers the file functions below through the interface for network clipboards. It has no state of
// its own, so one shared object is enough.
class TLDClipboardFileIO : public TNetworkClipboardIO {
public:
  bool WriteNetworks(TLadder& ladder, const std::deque<networkListItrType>& selection) override {
    return WriteLDClipboard(ladder, selection);
  }
  bool ReadNetworks() override { return ReadLDClipboard(); }
};

}  // namespace

// ---------------------------------------------------------------- paths

std::string NWClipboardPath() { return WritablePath(std::string(TempFolder) + NWClipboardFile); }

std::string LDClipboardPath() { return WritablePath(std::string(TempFolder) + LDClipboardFile); }

// Removes the copied cells and the copied networks alike.
void DeleteClipboardFiles() {
  RemoveFile(NWClipboardPath());
  RemoveFile(LDClipboardPath());
}

// ---------------------------------------------------------------- writers

std::string NWClipboardText(TLDNetwork& network, nodeItrType first, nodeItrType second) {
  std::string out;
  std::vector<const TLDNode*> cells;
  std::vector<TLDNode> elements;  // keeps the copies alive while writing
  TLDLocation la, lb;
  // An empty text means that the selection cannot be copied; WriteNWClipboard then leaves the
  // existing files alone.
  if (!network.Locate(&*first, la) || !network.Locate(&*second, lb)) return {};
  // An end on a cell of an instruction box stands for the box.
  if (la.owner && !la.owner->IsMacroBlock()) {
    first = la.ownerPos;
    // The location is looked up again so that the tests below judge the place of the box and not
    // that of its cell.
    network.Locate(&*first, la);
  }
  if (lb.owner && !lb.owner->IsMacroBlock()) {
    second = lb.ownerPos;
    network.Locate(&*second, lb);
  }
  Add(out, TagLDForm);
  Add(out, TagLDNetwork);
  if (first->IsOutputKind()) {
    // Both ends must stand directly in the list of outputs, which also ensures that IndexOf finds
    // them.
    if (la.series != &network.output || lb.series != &network.output) return {};
    int i = IndexOf(network.output, first), j = IndexOf(network.output, second);
    // A selection made from bottom to top is written from top to bottom as well.
    if (i > j) std::swap(i, j);
    Add(out, TagLDOutput);
    auto it = std::next(network.output.begin(), i);
    for (int k = i; k <= j; ++k, ++it) OutputItem(*it, out, cells);
    Add(out, TagLDOutputEnd);
  } else {
    if (la.output || lb.output) return {};
    if (!SelectedInputs(network, first, second, elements)) return {};
    // Pads the copied elements and leaves the network's own blocks as they are.
    for (TLDNode& e : elements) PadTree(e);
    Add(out, TagLDInput);
    for (const TLDNode& e : elements) InputItems(e, out, cells);
    Add(out, TagLDInputEnd);
  }
  Add(out, TagLDNetworkEnd);
  Add(out, TagLDTable);
  // Must come after the items, since writing them collects the cells.
  TableEntries(out, cells);
  Add(out, TagLDTableEnd);
  Add(out, TagLDFormEnd);
  return out;
}

bool WriteNWClipboard(TLDNetwork& network, nodeItrType first, nodeItrType second) {
  const std::string text = NWClipboardText(network, first, second);
  if (text.empty()) return false;
  // A copy of cells replaces a copy of networks, so that at most one kind is there to paste.
  // WriteLDClipboard does the same the other way round.
  RemoveFile(LDClipboardPath());
  return WriteOrReport(NWClipboardPath(), text);
}

std::string LDClipboardText(const std::deque<networkListItrType>& selection) {
  std::string out;
  Add(out, TagLDForm);
  Add(out, "LDNetworkCount=" + std::to_string(selection.size()));
  // Collected by the shared item writers but not to be read: it points into copies that are gone
  // after each pass of the loop. The table below stays empty for networks.
  std::vector<const TLDNode*> unused;
  for (networkListItrType net : selection) {
    Add(out, TagLDNetwork);
    if (!net->active) Add(out, "NetActive=0");
    Add(out, "/*");
    Add(out, net->comment);
    Add(out, "*/");
    Add(out, TagLDInput);
    // The first input element is the start node, which is not written. Without another element the
    // loop below would not end properly.
    if (net->input.size() > 1) {
      for (auto it = std::prev(net->input.end());; --it) {
        // Padding is done on a copy, so that copying a network does not change it.
        TLDNode copy = *it;
        PadTree(copy);
        InputItems(copy, out, unused);
        if (it == std::next(net->input.begin())) break;
      }
    }
    Add(out, TagLDInputEnd);
    Add(out, TagLDOutput);
    for (const TLDNode& o : net->output) OutputItem(o, out, unused);
    Add(out, TagLDOutputEnd);
    Add(out, TagLDNetworkEnd);
  }
  Add(out, TagLDTable);
  Add(out, TagLDTableEnd);
  Add(out, TagLDFormEnd);
  return out;
}

bool WriteLDClipboard(TLadder&, const std::deque<networkListItrType>& selection) {
  if (selection.empty()) return false;
  RemoveFile(NWClipboardPath());
  return WriteOrReport(LDClipboardPath(), LDClipboardText(selection));
}

// ---------------------------------------------------------------- readers

bool ParseNWClipboard(const std::string& text, std::list<TLDNode>& cells, TClipboardComments& comments,
                      std::string* error) {
  // The caller's cells and comments change only when the whole text was accepted.
  TParsed parsed;
  std::string why;
  std::vector<TLDNode> series, outputs;
  bool ok = ParseLines(text, parsed, why);
  if (ok && parsed.networks.size() != 1) {
    ok = false;
    why = "a cell file holds one network";
  }
  if (ok)
    ok = RegroupInputs(parsed.networks.front().inputs, series, why) &&
         RegroupOutputs(parsed.networks.front().outputs, outputs, why);
  if (!ok) {
    if (error) *error = why;
    return false;
  }
  cells.clear();
  if (!parsed.networks.front().inputs.empty()) {
    // The series runs from left to right; putting each element in front gives the right to left
    // order in which a network stores its inputs. Outputs keep their order from top to bottom.
    for (TLDNode& e : series) cells.push_front(std::move(e));
  } else {
    for (TLDNode& o : outputs) cells.push_back(std::move(o));
  }
  comments = std::move(parsed.comments);
  return true;
}

bool ParseLDClipboard(const std::string& text, std::list<TLDNetwork>& networks, TClipboardComments& comments,
                      std::string* error) {
  TParsed parsed;
  std::string why;
  // Networks are built aside, so one bad network refuses the whole file and leaves the caller's
  // list as it was.
  std::list<TLDNetwork> built;
  bool ok = ParseLines(text, parsed, why);
  for (size_t n = 0; ok && n < parsed.networks.size(); ++n) {
    const TParsedNetwork& p = parsed.networks[n];
    std::vector<TLDNode> series, outputs;
    ok = RegroupInputs(p.inputs, series, why) && RegroupOutputs(p.outputs, outputs, why);
    if (!ok) break;
    TLDNetwork& net = built.emplace_back();
    if (p.hasComment) net.comment = p.comment;
    net.active = p.active;
    // Appended from the right end, again for the stored right to left order.
    for (auto it = series.rbegin(); it != series.rend(); ++it) net.input.push_back(std::move(*it));
    if (net.ExceedsElementLimit()) {
      ok = false;
      why = "a network beyond the element limit";
      break;
    }
    net.Normalize();
    for (TLDNode& o : outputs) net.output.push_back(std::move(o));
    net.Normalize();
    // An empty comment still counts as one line.
    net.commentLines = int16_t(std::max<size_t>(1, SplitTextLines(net.comment).size()));
    // Computed last, when inputs, outputs and comment are in place.
    net.height = net.BodyHeight() + net.CommentHeight();
  }
  if (!ok) {
    if (error) *error = why;
    return false;
  }
  networks = std::move(built);
  comments = std::move(parsed.comments);
  return true;
}

void StoreClipboardComments(const TClipboardComments& comments) {
  TDeviceCommentStore* store = GetDeviceCommentStore();
  if (!store) return;
  // Entries are stored in file order, so for a device named twice the later one is handed over
  // last.
  for (const auto& [device, comment] : comments) store->StoreGivenComment(device, comment);
}

bool TLDNetwork::ReadNWClipboard() {
  std::string text;
  if (!LoadFile(NWClipboardPath(), text)) return false;
  std::list<TLDNode> cells;
  TClipboardComments comments;
  // A damaged file leaves CellClipboard and the device comments untouched, so callers must go by
  // the result before they use the cells.
  if (!ParseNWClipboard(text, cells, comments)) {
    LadderView().ShowMessage(ClipboardDamagedMessage);
    return false;
  }
  CellClipboard = std::move(cells);
  StoreClipboardComments(comments);
  height = BodyHeight() + CommentHeight();
  return true;
}

bool ReadLDClipboard() {
  // Cleared first, unlike CellClipboard, so that after a missing or damaged file there are no
  // older networks to paste.
  NetworkClipboard.clear();
  std::string text;
  if (!LoadFile(LDClipboardPath(), text)) return false;
  std::list<TLDNetwork> networks;
  TClipboardComments comments;
  if (!ParseLDClipboard(text, networks, comments)) {
    LadderView().ShowMessage(ClipboardDamagedMessage);
    return false;
  }
  NetworkClipboard = std::move(networks);
  StoreClipboardComments(comments);
  return true;
}

TNetworkClipboardIO& LadderClipboardFiles() {
  // Created at the first call and kept until the program ends, so the pointer installed below
  // stays valid.
  static TLDClipboardFileIO io;
  return io;
}

void InstallLadderClipboardFiles() { SetNetworkClipboardIO(&LadderClipboardFiles()); }
