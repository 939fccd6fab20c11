#pragma once
// One ladder network (rung): its input side (a series/parallel tree of
// contacts stored right to left, element 0 the start node at the junction),
// its output side (coils and output boxes, top to bottom), its comment and
// the values that layout, numbering and editing store on it.
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "ldnode.h"

// Where a cell stands in a network.
struct TLDLocation {
  TLDLink* series = nullptr;  // the series (network side or link) that holds the cell
  nodeItrType position;       // the cell's position in that series
  TLDNode* owner = nullptr;   // the block or box whose link holds it; none at the top level
  nodeItrType ownerPos;       // the owner's position in its own series
  int linkNo = -1;            // the number of the owner's link that holds it
  bool output = false;        // the series is the network's output side (or a box on it)
};

class TLadderWindow;
struct TFindNode;

// The elements of a cell as the element limit (MaxInputElements) counts them:
// 0 for a line filler.
int ElementCount(const TLDNode& cell);

// The device an operand of a box names, given the box's mnemonic (both
// trimmed and upper-cased); an empty text when it names none.
using TBoxOperandDevice = std::function<std::string(const std::string& mnemonic, const std::string& operand)>;

class TLDNetwork {
public:
  TLDLink input;   // element 0: the start node; then the input series, right to left
  TLDLink output;  // top to bottom
  TLDPoint position;
  std::string comment = "..";
  int16_t commentLines = 1;
  int32_t number = 1;
  int32_t height = 0;
  bool complete = true;
  bool active = true;

  TLDNetwork();
  TLDNetwork(const TLDNetwork& other) = default;
  TLDNetwork& operator=(const TLDNetwork& other) = default;
  TLDNetwork(TLDNetwork&&) noexcept = default;
  TLDNetwork& operator=(TLDNetwork&&) noexcept = default;

  // Lookups.
  bool FindNodeByWorkText(const std::string& text, nodeItrType& position);
  bool FindNodeByOperand(const std::string& text, nodeItrType& position);
  // Finds the series, owner and position of a cell of this network (either
  // side, inside blocks and boxes). Works from the structure itself, so it is
  // right even while parent fields are stale.
  bool Locate(const TLDNode* cell, TLDLocation& location);
  bool IsInputElement(nodeItrType position);
  bool HasInputElements() const { return input.size() > 1; }
  // Input elements as the element limit counts them, the start node included.
  int ElementCount() const;
  bool ExceedsElementLimit() const { return ElementCount() > MaxInputElements; }
  // The same cells (kinds, operands, box texts and comments, in the same
  // places), the same comment and the same active state: what an edit may
  // change. Layout and the cursor marks of an edit are no part of it.
  bool SameContent(const TLDNetwork& other) const;

  // Flattened lists of the input side (the start node is never listed).
  void InputBegin(nodeItrType& position) { position = input.begin(); }
  void CollectNodes(std::vector<TLDNode*>& nodes);                        // pre-order, headers included
  void CollectNodeItersPreOrder(std::vector<nodeItrType>& positions);     // pre-order, headers included
  void CollectNodeIters(std::vector<nodeItrType>& positions);             // post-order, no headers
  void CollectNodesPostOrder(std::vector<TLDNode*>& nodes);               // post-order, no headers
  void CollectNodeItersWithHeaders(std::vector<nodeItrType>& positions);  // post-order with headers

  // Consistency after an edit.
  bool Normalize();
  bool UpdateComplete();
  void PadBlocks();

  // Heights, widths and layout (pixels).
  int CommentHeight();
  int Rows() const;
  int BodyHeight() const;
  int OutputCount() const { return int(output.size()); }
  int OutputWidth() const;
  int OutputRows() const;
  int PixelWidth() const;
  int JunctionX() const;
  void SetPosition(int x, int y);
  void LayoutInputs();
  void LayoutJunction(TLDPoint p);
  void SetOutputPositions(TLDPoint p);

  // Point tests (document pixels).
  bool InCommentArea(TLDPoint p);
  bool HitTestInput(TLDPoint p, nodeItrType& position);
  bool HitTestOutput(TLDPoint p, nodeItrType& position);

  // Selection frames (document pixels) around input cells a..b or outputs a..b.
  void InputSelectionRect(nodeItrType a, nodeItrType b, TLDRect& rect);
  void OutputSelectionRect(nodeItrType a, nodeItrType b, TLDRect& rect);
  int OutputRangeWidth(nodeItrType upper, nodeItrType lower, bool& hasBox);

  // Tree lookups of the editing operations.
  bool FindParentBlock(nodeItrType element, nodeItrType& block);
  bool InSameSeries(nodeItrType& a, nodeItrType& b);
  bool FindCommonBlock(nodeItrType a, nodeItrType b, nodeItrType& block);

  // Input side insertion. Cells are inserted as copies; mode 1 is series,
  // 2 (or more) parallel; directions are InsertLeft, InsertRight and
  // InsertParallel. Insertions mark the document modified.
  void InsertNodeLeft(nodeItrType target, const TLDNode& cell, int mode);
  void InsertNodeRight(nodeItrType target, const TLDNode& cell, int mode);
  void InsertNodes(nodeItrType first, nodeItrType last, int direction, const std::vector<TLDNode>& cells);
  void InsertSeriesLeft(nodeItrType target, const std::vector<TLDNode>& cells);
  void InsertSeriesRight(nodeItrType target, const std::vector<TLDNode>& cells);
  void InsertSeriesParallel(nodeItrType target, const std::vector<TLDNode>& cells);

  // Output side.
  void AppendOutput(const TLDNode& cell);
  void InsertOutputBefore(nodeItrType position, const TLDNode& cell);
  void InsertOutputAfter(nodeItrType position, const TLDNode& cell);
  void InsertOutputs(nodeItrType first, nodeItrType last, int direction, const std::vector<TLDNode>& cells);
  void DeleteOutput(nodeItrType position);
  void DeleteOutputRange(nodeItrType a, nodeItrType b);

  // Input side deletion with the restructuring of blocks (no modified mark).
  void DeleteNode(nodeItrType element);
  void DeleteInputRange(nodeItrType a, nodeItrType b);
  void DeleteSeriesRange(nodeItrType right, nodeItrType left);
  void DeleteLinks(nodeItrType block, int first, int count);

  // Device names used by the network, in element order (no duplicates removed).
  void CollectDevices(std::deque<std::string>& names);
  // The same with the devices of box operands as `boxOperandDevice` names
  // them (operands that name none are left out).
  void CollectDevices(std::deque<std::string>& names, const TBoxOperandDevice& boxOperandDevice);
  void CollectVisibleDevices(std::deque<std::string>& names);

  // Cell clipboard and selection commands (ldcellpaste.cpp). A selection is
  // two ends a and b on one side of this network (a == b for one cell). The
  // paste and cursor-mark operations move the cursor and anchor of the
  // current ladder window when one is installed as the view context.
  // ReadNWClipboard reads "NWClipboard.txt" into CellClipboard: false when
  // the file is missing or bad (a bad file is reported, CellClipboard keeps
  // its content).
  bool ReadNWClipboard();
  void DeleteSelection(nodeItrType a, nodeItrType b);
  bool CopySelection(nodeItrType a, nodeItrType b);
  bool CutSelection(nodeItrType a, nodeItrType b);
  void PasteAt(nodeItrType target, int direction);
  void PasteAtSelection(nodeItrType a, nodeItrType b, int direction);
  bool PlaceCursorOnMark(nodeItrType& position);
  bool PlaceCursorOnOutputMark(nodeItrType& position);

  // Search and cursor moves of the ladder window (ldsearch.cpp). The hit
  // list is built forward or with the backward placement of box hits.
  bool CollectFindHits(TLadderWindow& window, const std::string& pattern, std::deque<TFindNode>& hits,
                       bool forward = true);
  bool FindInComment(TLadderWindow& window, const std::string& pattern);
  bool FindNextHit(TLadderWindow& window, const std::string& pattern);
  bool FindPreviousHit(TLadderWindow& window, const std::string& pattern);
  // Directions: 0 up, 1 down, 2 left, 3 right.
  bool MoveInputCursor(TLadderWindow& window, nodeItrType current, TFindNode& out, int direction);
  bool MoveOutputCursor(TLadderWindow& window, const TFindNode& current, TFindNode& out, int direction);

private:
  void PreOrder(std::vector<nodeItrType>& out, bool lastLinkFirst);
  void InsertRange(nodeItrType a, nodeItrType b, int direction, const std::vector<TLDNode>& cells);
  void WrapInBlock(nodeItrType target, const TLDNode& cell);
  void TurnIntoBlock(nodeItrType target, const std::vector<std::vector<TLDNode>>& newLinks);
  void AddLinksAfter(TLDNode& block, int k, const std::vector<TLDNode>& cells);
  void NewTopBlock(const std::vector<std::vector<TLDNode>>& newLinks);
  void Dissolve(nodeItrType block);
  void CollectDevicesOf(std::deque<std::string>& names, bool visibleOnly, const TBoxOperandDevice* boxOperandDevice);
};

// The cells of a link after its header.
std::vector<TLDNode> LinkCells(const TLDLink& link);

// Hit test of a plain cell: its contact zone and its two text bands.
bool HitPlainCell(const TLDNode& cell, TLDPoint p);
// Strictly inside a rectangle given by two corners.
bool StrictlyInside(TLDPoint topLeft, TLDPoint bottomRight, TLDPoint p);

// Process-wide objects of the ladder model (main thread only).
extern std::list<TLDNode> CellClipboard;        // cells of the last cell copy or paste
extern std::list<TLDNetwork> NetworkClipboard;  // networks read back for a paste
extern std::list<TLDNode> ClipInputCells;       // scratch of the network clipboard writer
extern std::list<TLDNode> ClipOutputCells;
extern std::string DeviceCommentText;  // scratch of the editor's drawing
