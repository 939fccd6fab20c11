/*
 * Draws the ladder editor's mouse pointers in code and hands them out by a 1-based index. One
 * table pairs each drawn index with a symbol and a side mark, and the builder paints symbol, mark
 * and pointer arrow in turn onto a transparent pixmap. The finished cursors stay in a
 * function-local table that later lookups copy from. Names come from a separate table in the same
 * order, so the two tables must be changed together.
 */
#include "laddercursors.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <vector>

namespace {

// Slot i holds the name of index i + 1. The fixed extent makes a surplus name a compile error, but
// a missing one would leave a null pointer at the end.
const char* const Names[LadderCursor::Last] = {
    "ldCur",    "ldiCur",   "ldpCur",       "ldfCur",        "inputAppCur", "ldorCur",
    "ldiorCur", "ldporCur", "ldforCur",     "inputApporCur", "appCur",      "outCur",
    "ldLCur",   "ldRCur",   "ldiLCur",      "ldiRCur",       "ldpLCur",     "ldpRCur",
    "ldfLCur",  "ldfRCur",  "inputAppLCur", "inputAppRCur",  "appUCur",     "appDCur",
    "outUCur",  "outDCur",  "leftArrowCur", "rightArrowCur", "downArrowCur"};

enum class Symbol { Contact, ContactNC, Rising, Falling, Compare, Box, Coil };
enum class Side { None, Branch, Left, Right, Up, Down };

// Row i of Pictures describes index i + 1: row 12, a Contact with Side::Left, is index 13,
// "ldLCur".
struct Picture {
  Symbol symbol;
  Side side;
};

// Pictures of indexes 1 to 26.
const Picture Pictures[LadderCursor::WithPicture] = {
    {Symbol::Contact, Side::None},     {Symbol::ContactNC, Side::None}, {Symbol::Rising, Side::None},
    {Symbol::Falling, Side::None},     {Symbol::Compare, Side::None},   {Symbol::Contact, Side::Branch},
    {Symbol::ContactNC, Side::Branch}, {Symbol::Rising, Side::Branch},  {Symbol::Falling, Side::Branch},
    {Symbol::Compare, Side::Branch},   {Symbol::Box, Side::None},       {Symbol::Coil, Side::None},
    {Symbol::Contact, Side::Left},     {Symbol::Contact, Side::Right},  {Symbol::ContactNC, Side::Left},
    {Symbol::ContactNC, Side::Right},  {Symbol::Rising, Side::Left},    {Symbol::Rising, Side::Right},
    {Symbol::Falling, Side::Left},     {Symbol::Falling, Side::Right},  {Symbol::Compare, Side::Left},
    {Symbol::Compare, Side::Right},    {Symbol::Box, Side::Up},         {Symbol::Box, Side::Down},
    {Symbol::Coil, Side::Up},          {Symbol::Coil, Side::Down}};

void DrawArrowPointer(QPainter& p) {
  const QPolygon arrow(
      {QPoint(0, 0), QPoint(0, 13), QPoint(3, 10), QPoint(6, 15), QPoint(8, 14), QPoint(5, 9), QPoint(9, 9)});
  // The white outline keeps the black arrow visible on dark ground.
  p.setPen(Qt::white);
  p.setBrush(Qt::black);
  p.drawPolygon(arrow);
}

// The element symbol in the box (10, 14) - (30, 26), its wire at y 20.
void DrawSymbol(QPainter& p, Symbol symbol) {
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  const int y = 20;
  switch (symbol) {
    case Symbol::Contact:
    case Symbol::ContactNC:
    case Symbol::Rising:
    case Symbol::Falling:
      p.drawLine(10, y, 16, y);
      p.drawLine(24, y, 30, y);
      p.drawLine(17, y - 5, 17, y + 5);
      p.drawLine(23, y - 5, 23, y + 5);
      // The strokes inside the contact stay between its bars at x 17 and 23; this one runs from
      // (22, 16) to (18, 24).
      if (symbol == Symbol::ContactNC) p.drawLine(22, y - 4, 18, y + 4);
      if (symbol == Symbol::Rising) p.drawPolyline(QPolygon({QPoint(18, y - 1), QPoint(20, y - 4), QPoint(22, y - 1)}));
      if (symbol == Symbol::Falling)
        p.drawPolyline(QPolygon({QPoint(18, y + 1), QPoint(20, y + 4), QPoint(22, y + 1)}));
      if (symbol == Symbol::Rising || symbol == Symbol::Falling) p.drawLine(20, y - 4, 20, y + 4);
      break;
    case Symbol::Compare:
      p.drawLine(10, y, 13, y);
      p.drawLine(13, y - 5, 13, y + 5);
      p.drawLine(27, y - 5, 27, y + 5);
      p.drawLine(27, y, 30, y);
      p.drawText(QRect(14, y - 5, 13, 11), Qt::AlignCenter, "=");
      break;
    case Symbol::Box:
      p.drawLine(10, y, 13, y);
      // A one-pixel pen draws the right edge at x + width, so 13 + 17 ends at x 30, where the
      // other symbols' wires end.
      p.drawRect(13, y - 5, 17, 10);
      break;
    case Symbol::Coil:
      p.drawLine(10, y, 15, y);
      // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: 130 to 230
      // degrees is the left bracket, -50 to 50 the right one, leaving gaps at top and bottom.
      p.drawArc(QRect(14, y - 6, 12, 12), 130 * 16, 100 * 16);
      p.drawArc(QRect(14, y - 6, 12, 12), -50 * 16, 100 * 16);
      p.drawLine(25, y, 30, y);
      break;
  }
}

// The marks keep clear of the pointer arrow, which fills x 0 to 9 and y 0 to 15: the left
// triangle, for one, starts at y 16.
void DrawSide(QPainter& p, Side side) {
  p.setPen(Qt::black);
  p.setBrush(Qt::black);
  switch (side) {
    case Side::None:
      break;
    case Side::Branch:  // a parallel branch below the element
      p.setBrush(Qt::NoBrush);
      p.drawLine(11, 20, 11, 29);
      p.drawLine(11, 29, 29, 29);
      p.drawLine(29, 29, 29, 20);
      break;
    case Side::Left:
      p.drawPolygon(QPolygon({QPoint(1, 20), QPoint(7, 16), QPoint(7, 24)}));
      break;
    case Side::Right:
      p.drawPolygon(QPolygon({QPoint(31, 20), QPoint(25, 16), QPoint(25, 24)}));
      break;
    case Side::Up:
      p.drawPolygon(QPolygon({QPoint(20, 8), QPoint(16, 13), QPoint(24, 13)}));
      break;
    case Side::Down:
      p.drawPolygon(QPolygon({QPoint(20, 31), QPoint(16, 27), QPoint(24, 27)}));
      break;
  }
}

std::vector<QCursor> BuildCursors() {
  // One slot more than Last lets the index be used unshifted. Slot 0 and those past WithPicture
  // keep the standard arrow.
  std::vector<QCursor> cursors(LadderCursor::Last + 1, QCursor(Qt::ArrowCursor));
  for (int i = 0; i < LadderCursor::WithPicture; ++i) {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    DrawSymbol(p, Pictures[i].symbol);
    DrawSide(p, Pictures[i].side);
    // Drawn last, so that nothing covers the pointer.
    DrawArrowPointer(p);
    // Painting must end before the pixmap is handed to the cursor.
    p.end();
    // The hot spot (0, 0) is the tip of the arrow polygon; moving one means moving the other.
    cursors[size_t(i + 1)] = QCursor(picture, 0, 0);
  }
  return cursors;
}

}  // namespace

QCursor GetLadderCursor(int index) {
  // Runs before the range check, so even a call with an invalid index builds the table.
  static const std::vector<QCursor> cursors = BuildCursors();
  if (index < LadderCursor::First || index > LadderCursor::Last) return QCursor(Qt::ArrowCursor);
  return cursors[size_t(index)];
}

const char* LadderCursorName(int index) {
  if (index < LadderCursor::First || index > LadderCursor::Last) return "";
  return Names[index - 1];
}
