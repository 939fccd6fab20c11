#pragma once
// One cell of a ladder network: a contact, a coil, a line, the start node, an
// instruction box or a macro block (parallel block). Blocks and boxes hold
// their contents as links: each link is a series of cells whose element 0 is
// the link header. A series is stored right to left: element 1 is the cell
// next to the block's right side (or the junction), the last element the
// leftmost one.
//
// Cells live in std::list containers, so a position (nodeItrType) stays valid
// while other cells of the same or another series are inserted or erased.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "ladderview.h"

class TLDNode;
using TLDLink = std::list<TLDNode>;   // a series; element 0 is the header in a link
using TLDLinks = std::list<TLDLink>;  // the links of a block or the rows of a box
using nodeItrType = TLDLink::iterator;

// Cell type codes (TLDNode::type).
namespace CellType {
constexpr uint8_t LinkHeader = 0;
constexpr uint8_t Contact = 1;
constexpr uint8_t ContactNC = 2;
constexpr uint8_t ContactRising = 3;
constexpr uint8_t ContactFalling = 4;
constexpr uint8_t StepContact = 5;
constexpr uint8_t Coil = 7;
constexpr uint8_t Line = 11;
constexpr uint8_t Inverter = 12;
constexpr uint8_t StartNode = 14;
constexpr uint8_t BoxSingle = 15;
constexpr uint8_t BoxRowFirst = 16;
constexpr uint8_t BoxRowMiddle = 17;
constexpr uint8_t BoxRowLast = 18;
constexpr uint8_t CompareFirst = 19;
constexpr uint8_t CompareMiddle = 20;
constexpr uint8_t CompareLast = 21;
constexpr uint8_t BoxTopFirst = 22;
constexpr uint8_t BoxTopMiddle = 23;
constexpr uint8_t BoxTopLast = 24;
constexpr uint8_t BoxMidFirst = 25;
constexpr uint8_t BoxMidMiddle = 26;
constexpr uint8_t BoxMidLast = 27;
constexpr uint8_t BoxBottomFirst = 28;
constexpr uint8_t BoxBottomMiddle = 29;
constexpr uint8_t BoxBottomLast = 30;
}  // namespace CellType

// Property bit numbers (TLDNode::GetProperty / SetProperty).
namespace CellProp {
constexpr int MacroBlock = 0;
constexpr int StartNode = 1;
constexpr int LinkHeader = 2;
constexpr int OutputApi = 3;
constexpr int InputApi = 4;
constexpr int InputCursorMark = 5;
constexpr int OutputCursorMark = 6;
}  // namespace CellProp

// Splits a text into words at blanks, line feeds, tabs and backspaces (a
// carriage return stays part of a word); no empty words.
void SplitWords(const std::string& text, std::vector<std::string>& words);
bool IsWordSeparator(char c);

class TLDNode {
public:
  uint8_t type = CellType::LinkHeader;
  std::string operand = "???";
  std::string comment;  // comment of an instruction box
  TLDPoint topLeft;     // macro block: x of its right edge, y of its top (anchor)
  TLDPoint bottomRight;
  std::unique_ptr<TLDLinks> links;  // present exactly while MacroBlock, OutputApi or InputApi is set
  TLDNode* parent = nullptr;        // the cell whose links hold this cell; never owns
  int16_t linkIndex = -1;
  std::string workText;  // scratch of the translators
  uint8_t properties = 0;

  TLDNode() = default;
  TLDNode(const TLDNode& other);
  TLDNode(TLDNode&& other) noexcept;
  TLDNode& operator=(const TLDNode& other);
  TLDNode& operator=(TLDNode&& other) noexcept;
  ~TLDNode() = default;

  // Properties.
  bool GetProperty(int index) const;
  void SetProperty(int index, bool value);
  void ResetProperties() { properties = 0; }
  bool IsStartNode() const { return properties & (1u << CellProp::StartNode); }
  bool IsMacroBlock() const { return properties & (1u << CellProp::MacroBlock); }
  bool IsLinkHeader() const { return properties & (1u << CellProp::LinkHeader); }
  bool IsOutputApi() const { return properties & (1u << CellProp::OutputApi); }
  bool IsInputApi() const { return properties & (1u << CellProp::InputApi); }
  bool IsOutputKind() const;
  bool IsLineFiller() const;

  // Links (i counted from 0; "elements" of a link do not count its header).
  int LinkCount() const;
  int LinkLength(int i) const;
  TLDLink* Link(int i);  // nullptr when out of range
  const TLDLink* Link(int i) const;
  void AddLink();
  void AddLinkWithCells(const std::vector<TLDNode>& cells);
  void InsertLink(int16_t i);
  void InsertLinkWithCells(int16_t i, const std::vector<TLDNode>& cells);
  void EraseBranch(int16_t i);
  void EraseLinks(int16_t i, int16_t n);
  void AppendToLink(int16_t i, const TLDNode& cell);
  bool AppendCellsToLink(int16_t i, const std::vector<TLDNode>& cells);
  bool InsertIntoLink(int16_t i, nodeItrType position, const TLDNode& cell);
  bool InsertIntoLinkAfter(int16_t i, nodeItrType position, const TLDNode& cell);

  // Line cells and padding.
  int LinkFillerCount(int i) const;
  int LinkCellCount(int i) const;
  nodeItrType NthCellOfLink(int i, int k);
  void RemoveFillers();
  bool IsPadded() const;
  void Pad();

  // Tree.
  void Relink();
  bool ContainsNode(const TLDNode* cell) const;
  bool ContainsNode(nodeItrType position) const { return ContainsNode(&*position); }
  int GetLinkIndexOfMacroBlock(nodeItrType position) const;

  // Measures in cell units.
  int Width() const;
  int BranchWidth(int i) const;
  int Height() const;
  int BranchHeight(int i) const;
  int LeftLinkRows() const;
  int RightLinkRows() const;
  int OutputWidth() const;
  int OutputHeight() const;

  // Instruction boxes.
  void SetOutputApiCells(const std::vector<TLDNode>& cells);
  void SetInputApiCells(const std::vector<TLDNode>& cells);
  void NewOutputApiBox();
  void NewInputApiBox();
  void SetOutputApiTypes();
  void SetInputApiTypes();
  void AddOutputApiRow(const std::vector<TLDNode>& cells);
  bool GetApiText(std::string& text) const;
  void SetOutputApiText(const std::string& text);
  void SetInputApiText(const std::string& text);

  // Pixel geometry and point tests (document pixels unless said).
  void LayoutMacroBlock();
  bool InUpperBand(TLDPoint p) const;
  bool InLowerBand(TLDPoint p) const;
  bool HitTestApiOperand(TLDPoint p, nodeItrType& position);
  bool HitTestApiCell(TLDPoint p, nodeItrType& position);
  bool HitTestFirstOperand(TLDPoint windowPoint) const;

  // A plain cell whose type is a line filler (cell of type Line).
  static TLDNode MakeLine();

private:
  void CopyFrom(const TLDNode& other);
  void AdoptChildren();
  void BuildLinks(int count);
  bool HasLinks() const { return links != nullptr; }
  TLDLink MakeHeaderLink(int16_t index);
};

// Same cell (positions compared by the cell they designate).
inline bool SamePos(nodeItrType a, nodeItrType b) { return &*a == &*b; }
