#pragma once
// The painters of a ladder: networks (number box, completeness strip,
// separators and rails, comment, input side, output side, right rail), the
// elements by their type, instruction boxes cell by cell, live marks and
// values, and dotted frames. They draw on a TLadderCanvas (a window's
// viewport or a printed page) and only read the model; element rectangles
// must have been laid out by the model (TLadder::LayoutNetworks).
//
// Shapes are given in window coordinates: ladder coordinates minus the
// scroll positions of the view (both 0 on a page).
#include <QColor>
#include <QRect>
#include <functional>
#include <string>
#include <vector>

#include "ldnetwork.h"

class TLadder;
class TLadderCanvas;

// A comment drawn under a cell that the cell cuts (it is wider than its
// room, or holds more than one line): the window offers the whole text over
// the cell.
struct TCutComment {
  QRect cell;        // the cell (and the cells the comment may run under), window coordinates
  std::string text;  // the whole comment
};

// What the painters read of the view they draw for.
struct TLadderPaintView {
  int horzScroll = 0;
  int vertScroll = 0;
  QRect client;                    // client area in window coordinates
  int formWidth = 0;               // outer width of the window: separators run across it
  bool printing = false;           // every row is drawn, whatever the client area
  bool showDeviceComments = true;  // network and device comments are drawn
  int valueFontSize = 7;           // points of live values
};

class TLadderPainter {
public:
  TLadderPainter(TLadderCanvas& canvas, TLadder& ladder, const TLadderPaintView& view);

  // Called (once per paint) with an English message when a parallel block
  // without branches is met; the block is drawn without its links.
  std::function<void(const std::string&)> reportError;

  // Scratch of the element painters: the comment under the element being
  // drawn, the cells a box operand's text may cover, the cells a box cell's
  // comment may cover (its own and the following ones that show no comment),
  // the ON state of the box being drawn.
  std::string DrawComment;
  int TextSpanCells = 1;
  int CommentSpanCells = 1;
  bool ApiBoxOn = false;
  // The last frame drawn by DrawFrame, in ladder coordinates.
  TLDRect CursorFrameRect;
  // When set, every comment drawn cut is added to it.
  std::vector<TCutComment>* cutComments = nullptr;

  // One network with its header, comment, both sides and its right rail.
  void PaintNetwork(TLDNetwork& network);
  void DrawNetworkHeader(TLDNetwork& network, TLDPoint position);
  void DrawNumberBox(TLDPoint position, TLDNetwork& network, const QColor& colour);
  void DrawCompleteStrip(TLDPoint position, TLDNetwork& network, const QColor& colour);
  void DrawNetworkComment(TLDNetwork& network);
  void DrawInputSide(TLDNetwork& network);
  void DrawOutputSide(TLDNetwork& network);
  void DrawRightRail(TLDNetwork& network);
  void RedrawNetworkBody(TLDNetwork& network);
  // Blanks a network's area right of the rail.
  void ClearNetworkArea(TLDNetwork& network);

  // One element by its type at a window point; every cell of a box.
  void DrawNode(TLDPoint point, const TLDNode& element);
  void DrawApiBox(TLDPoint point, const TLDNode& box, TLDNetwork& network);
  // The live ON mark inside a contact or coil cell.
  void DrawContactState(TLDPoint point, bool on);

  // A dotted rectangle in window coordinates, remembered in CursorFrameRect.
  void DrawFrame(const TLDRect& rect);
  // The frame on a start node at a window point.
  void DrawStartCursor(TLDPoint point);

private:
  int W() const;
  int H() const;
  std::string DeviceComment(const std::string& operand) const;
  bool RowVisible(const TLDNode& element) const;
  void DrawBlockLinks(const TLDNode& block);
  void DrawOperand(const TLDNode& element, int left, int top, bool redUnknown);
  void DrawElementComment(int x, int y, int left);
  // The comment just drawn from `tx` in the clip from `left` to `right`
  // (excluded) under the cell (x, y) - (cellRight, y + cell height).
  void NoteIfCut(int x, int y, int cellRight, int left, int right, int tx);
  void DrawContact(TLDPoint p, const TLDNode& element, bool liveMark, bool inverted);
  void DrawCoil(TLDPoint p, const TLDNode& element);
  void DrawStepContact(TLDPoint p, const TLDNode& element);
  void DrawBoxCell(TLDPoint p, const TLDNode& cell);

  TLadderCanvas& canvas_;
  TLadder& ladder_;
  TLadderPaintView view_;
  bool errorReported_ = false;
};

// The five-digit network number of the number box ("00012"); larger numbers
// are written whole.
std::string NetworkNumberText(int number);
