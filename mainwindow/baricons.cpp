// The tool-bar pictures, drawn in code: simple glyphs on a 20 x 20 grid.
#include "baricons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Turns an item name into a small icon that is painted on request, with no image files involved.
// BarIcon looks the name up in one table, which Painters fills on first use from four lists of
// name and paint function pairs, then runs the function on a transparent pixmap and derives a
// faded copy for the disabled state. The helpers at the top draw the shapes that several glyphs
// share. They leave their pen, brush or font set on the painter, so a glyph that goes on drawing
// after a helper sets what it needs again. Coordinates are pixels, with y growing downwards.
constexpr int Size = 20;
const QColor Ink(40, 40, 40);
const QColor Blue(30, 90, 190);
const QColor Green(20, 140, 40);
const QColor Red(200, 30, 30);
const QColor Amber(230, 150, 20);
const QColor Paper(255, 255, 255);

// Round caps extend a line by half the pen width past its end points, so a stroke ending at 19
// with width 1.6 reaches 19.8 and still fits the grid.
QPen Pen(const QColor& c, qreal w = 1.4) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A sheet with its top right corner cut off by 4 units, so w and h must be larger than 4. The
// defaults give the corners (4,2), (11,2), (15,6), (15,17) and (4,17). The opaque fill hides what
// was drawn beneath it.
void Page(QPainter& p, qreal x = 4, qreal y = 2, qreal w = 11, qreal h = 15) {
  QPainterPath path;
  path.moveTo(x, y);
  path.lineTo(x + w - 4, y);
  path.lineTo(x + w, y + 4);
  path.lineTo(x + w, y + h);
  path.lineTo(x, y + h);
  path.closeSubpath();
  p.setPen(Pen(Ink, 1));
  p.setBrush(Paper);
  p.drawPath(path);
}

// Draws the shaft and then two barbs from the tip, each ending 4 units back along the shaft and 3
// units to one side. From (10,1) to (10,10) the barbs end at (7,6) and (13,6).
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c) {
  p.setPen(Pen(c, 2));
  p.drawLine(from, to);
  const QPointF d = to - from;
  // The lower bound of 1 keeps the division below defined when both points coincide; the head then
  // shrinks to a dot.
  const qreal len = std::max<qreal>(1, std::hypot(d.x(), d.y()));
  // u points along the shaft and n is u turned by a right angle. u has to be declared first
  // because n is built from it.
  const QPointF u = d / len, n(-u.y(), u.x());
  p.drawLine(to, to - u * 4 + n * 3);
  p.drawLine(to, to - u * 4 - n * 3);
}

void Magnifier(QPainter& p) {
  p.setPen(Pen(Ink, 1.8));
  p.setBrush(QColor(220, 235, 255));
  p.drawEllipse(QPointF(8, 8), 5, 5);
  p.setPen(Pen(Ink, 2.6));
  // The handle starts about 5.7 units from the lens centre, just outside the radius of 5; the wide
  // round cap closes the gap to the ring.
  p.drawLine(QPointF(12, 12), QPointF(17, 17));
}

void Text(QPainter& p, const QString& text, const QColor& c, int pixelSize, QRect box = QRect(0, 0, Size, Size)) {
  QFont f = p.font();
  // A pixel size, unlike a point size, does not change with the screen's resolution, so the
  // letters keep their proportion to the grid.
  f.setPixelSize(pixelSize);
  f.setBold(true);
  p.setFont(f);
  p.setPen(c);
  p.drawText(box, Qt::AlignCenter, text);
}

// A ladder contact: rails with two bars, and a mark between them.
void Contact(QPainter& p, const QString& mark) {
  p.setPen(Pen(Ink, 1.6));
  p.drawLine(QPointF(1, 10), QPointF(7, 10));
  p.drawLine(QPointF(13, 10), QPointF(19, 10));
  p.drawLine(QPointF(7, 4), QPointF(7, 16));
  p.drawLine(QPointF(13, 4), QPointF(13, 16));
  p.setPen(Pen(Blue, 1.6));
  // The marks stay between x = 8 and 12, clear of the bars at 7 and 13. An empty or unknown mark
  // matches none of these tests and leaves a plain contact.
  if (mark == "/") p.drawLine(QPointF(12, 5), QPointF(8, 15));
  if (mark == "^") {
    p.drawLine(QPointF(10, 6), QPointF(10, 14));
    p.drawLine(QPointF(10, 6), QPointF(8, 9));
    p.drawLine(QPointF(10, 6), QPointF(12, 9));
  }
  if (mark == "v") {
    p.drawLine(QPointF(10, 6), QPointF(10, 14));
    p.drawLine(QPointF(10, 14), QPointF(8, 11));
    p.drawLine(QPointF(10, 14), QPointF(12, 11));
  }
  if (mark == "=") {
    p.drawLine(QPointF(8.5, 8.5), QPointF(11.5, 8.5));
    p.drawLine(QPointF(8.5, 11.5), QPointF(11.5, 11.5));
  }
}

void Network(QPainter& p, bool before) {
  p.setPen(Pen(Ink, 1.2));
  p.drawLine(QPointF(2, 2), QPointF(2, 18));
  p.drawLine(QPointF(18, 2), QPointF(18, 18));
  p.setPen(Pen(QColor(120, 120, 120), 1.2));
  // The grey line and the green plus swap heights: with before set the line lies at 14 and the
  // plus is centred on 6, otherwise the reverse. The plus reaches 4 units up and down, so it spans
  // 2 to 10 or 10 to 18 and does not touch the line.
  const qreal y = before ? 14 : 6;
  p.drawLine(QPointF(2, y), QPointF(18, y));
  p.setPen(Pen(Green, 2.2));
  const qreal n = before ? 6 : 14;
  p.drawLine(QPointF(6, n), QPointF(14, n));
  p.drawLine(QPointF(10, n - 4), QPointF(10, n + 4));
}

using TPainterList = std::vector<std::pair<QString, std::function<void(QPainter&)>>>;

// The File menu and the program.
TPainterList FilePainters() {
  // The strings are lookup keys and must match exactly what callers pass to BarIcon; the first one
  // is the key that ApplicationIcon uses. A renamed key gives a null icon, not an error.
  return {
      {"Arvane",
       [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(18, 44, 86));
         p.drawRoundedRect(QRectF(1, 1, 18, 18), 4, 4);
         Text(p, "A", QColor(255, 170, 40), 14);
       }},
      {"dxBarButtonNew",
       [](QPainter& p) {
         Page(p);
         p.setPen(Pen(Amber, 1.6));
         // The plus is centred on (15,4), over the page's cut corner, so it has to be drawn after
         // the page.
         p.drawLine(QPointF(15, 1), QPointF(15, 7));
         p.drawLine(QPointF(12, 4), QPointF(18, 4));
       }},
      {"dxBarButtonOpen",
       [](QPainter& p) {
         p.setPen(Pen(QColor(150, 110, 20), 1));
         p.setBrush(QColor(250, 205, 90));
         p.drawRect(QRectF(2, 6, 15, 10));
         p.drawRect(QRectF(2, 4, 6, 2));
       }},
      {"dxBarButtonSave",
       [](QPainter& p) {
         p.setPen(Pen(Ink, 1));
         p.setBrush(Blue);
         p.drawRect(QRectF(3, 3, 14, 14));
         p.setBrush(Paper);
         p.drawRect(QRectF(6, 3, 8, 5));
         p.setBrush(QColor(200, 200, 200));
         p.drawRect(QRectF(6, 11, 8, 6));
       }},
      {"dxBarButtonPrint",
       [](QPainter& p) {
         p.setPen(Pen(Ink, 1));
         p.setBrush(Paper);
         p.drawRect(QRectF(6, 2, 8, 6));
         p.setBrush(QColor(170, 170, 170));
         // Painting order gives the depth: the body goes over nothing of the upper sheet, which
         // ends at 8, while the lower sheet starts at 13 and covers the body's last two rows.
         p.drawRect(QRectF(2, 8, 16, 7));
         p.setBrush(Paper);
         p.drawRect(QRectF(6, 13, 8, 5));
       }},
  };
}

// The Edit menu.
TPainterList EditPainters() {
  return {
      {"dxBarButtonCut",
       [](QPainter& p) {
         p.setPen(Pen(Ink, 1.6));
         p.drawLine(QPointF(6, 2), QPointF(13, 12));
         p.drawLine(QPointF(14, 2), QPointF(7, 12));
         p.setPen(Pen(Red, 1.6));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QPointF(6, 15), 3, 3);
         p.drawEllipse(QPointF(14, 15), 3, 3);
       }},
      {"dxBarButtonCopy",
       [](QPainter& p) {
         Page(p, 2, 2, 10, 12);
         // Drawn second so that its white fill covers the overlap, x 8 to 12 and y 6 to 14, and it
         // appears to lie on top.
         Page(p, 8, 6, 10, 12);
       }},
      {"dxBarButtonPaste",
       [](QPainter& p) {
         p.setPen(Pen(QColor(120, 80, 20), 1));
         p.setBrush(QColor(210, 160, 80));
         p.drawRect(QRectF(3, 3, 11, 14));
         Page(p, 8, 7, 10, 11);
       }},
      {"dxBarButtonDelete",
       [](QPainter& p) {
         p.setPen(Pen(Red, 2.6));
         p.drawLine(QPointF(5, 5), QPointF(15, 15));
         p.drawLine(QPointF(15, 5), QPointF(5, 15));
       }},
      {"dxBarButtonUndo",
       [](QPainter& p) {
         p.setPen(Pen(Blue, 2));
         p.setBrush(Qt::NoBrush);
         // Qt counts arc angles in sixteenths of a degree, from three o'clock and anticlockwise
         // when positive. This arc starts at the top and runs 200 degrees clockwise, ending a
         // little past the bottom; the arrow then leads left from the top.
         p.drawArc(QRectF(5, 5, 11, 10), 90 * 16, -200 * 16);
         Arrow(p, QPointF(9, 5), QPointF(4, 5), Blue);
       }},
      {"dxBarButtonRedo",
       [](QPainter& p) {
         p.setPen(Pen(Blue, 2));
         p.setBrush(Qt::NoBrush);
         // The mirror image of the undo arc about x = 10: the rectangle 5 to 16 becomes 4 to 15
         // and the sweep changes sign. Change both glyphs together to keep them a pair.
         p.drawArc(QRectF(4, 5, 11, 10), 90 * 16, 200 * 16);
         Arrow(p, QPointF(11, 5), QPointF(16, 5), Blue);
       }},
      {"dxBarButtonFind", [](QPainter& p) { Magnifier(p); }},
      {"dxBarLargeButtonFindNext",
       [](QPainter& p) {
         Magnifier(p);
         Arrow(p, QPointF(12, 3), QPointF(19, 3), Green);
       }},
      {"dxBarLargeButtonFindPrevious",
       [](QPainter& p) {
         Magnifier(p);
         Arrow(p, QPointF(19, 3), QPointF(12, 3), Green);
       }},
  };
}

// Compiling and the ladder tools.
TPainterList LadderPainters() {
  return {
      {"dxBarButton_Compile",
       [](QPainter& p) {
         p.setPen(Pen(Ink, 1));
         p.setBrush(QColor(150, 150, 160));
         QPainterPath gear;
         for (int i = 0; i < 8; ++i) {
           const qreal a = i * M_PI / 4;
           // A tooth is an upright 3 x 3 square centred 7 units from the middle, at steps of 45
           // degrees. For i = 0 it covers x 15.5 to 18.5, which overlaps the disc of radius 6
           // added below.
           gear.addRect(QRectF(10 + 7 * std::cos(a) - 1.5, 10 + 7 * std::sin(a) - 1.5, 3, 3));
         }
         gear.addEllipse(QPointF(10, 10), 6, 6);
         // Merging the outlines is needed because a path fills by the odd-even rule by default:
         // the places where teeth and disc overlap would stay empty, and their inner edges would
         // be drawn.
         p.drawPath(gear.simplified());
         p.setBrush(Paper);
         p.drawEllipse(QPointF(10, 10), 2.5, 2.5);
       }},
      {"dxBarButton_LD2IL",
       [](QPainter& p) {
         Text(p, "LD", Blue, 8, QRect(0, 0, 20, 10));
         Text(p, "IL", Green, 8, QRect(0, 10, 20, 10));
       }},
      {"dxBarButton_IL2LD",
       [](QPainter& p) {
         Text(p, "IL", Green, 8, QRect(0, 0, 20, 10));
         Text(p, "LD", Blue, 8, QRect(0, 10, 20, 10));
       }},
      {"dxBarLargeButton_slt",
       [](QPainter& p) {
         QPainterPath arrow;
         arrow.moveTo(6, 2);
         arrow.lineTo(6, 16);
         arrow.lineTo(9.5, 12.5);
         arrow.lineTo(12, 18);
         arrow.lineTo(14, 17);
         arrow.lineTo(11.5, 11.5);
         arrow.lineTo(16, 11.5);
         arrow.closeSubpath();
         p.setPen(Pen(Ink, 1));
         p.setBrush(Paper);
         p.drawPath(arrow);
       }},
      {"dxBarLargeButton_sltLD", [](QPainter& p) { Contact(p, ""); }},
      {"dxBarLargeButton_sltLDI", [](QPainter& p) { Contact(p, "/"); }},
      {"dxBarLargeButton_sltLDP", [](QPainter& p) { Contact(p, "^"); }},
      {"dxBarLargeButton_sltLDF", [](QPainter& p) { Contact(p, "v"); }},
      {"dxBarLargeButton_sltLDC", [](QPainter& p) { Contact(p, "="); }},
      {"dxBarLargeButton_sltOut",
       [](QPainter& p) {
         p.setPen(Pen(Ink, 1.6));
         p.drawLine(QPointF(1, 10), QPointF(5, 10));
         p.drawLine(QPointF(15, 10), QPointF(19, 10));
         p.setBrush(Qt::NoBrush);
         // The left bracket runs from 120 to 240 degrees and bulges to x = 4; the right one runs
         // from -60 to 60 and bulges to x = 16. The leads end at 5 and 15, so they overlap the
         // curves by one unit and join them.
         p.drawArc(QRectF(4, 4, 8, 12), 120 * 16, 120 * 16);
         p.drawArc(QRectF(8, 4, 8, 12), -60 * 16, 120 * 16);
       }},
      {"dxBarLargeButton_sltAPP",
       [](QPainter& p) {
         p.setPen(Pen(Ink, 1.4));
         p.drawLine(QPointF(1, 10), QPointF(3, 10));
         p.setBrush(QColor(235, 240, 255));
         p.drawRect(QRectF(3, 5, 15, 10));
         Text(p, "F", Blue, 8, QRect(3, 5, 15, 10));
       }},
      // Forcing a bit: a contact marked with its new state.
      {"dxBarLargeButton_SetON",
       [](QPainter& p) {
         Contact(p, "");
         // Contact leaves its blue pen set, which would otherwise outline the green block.
         p.setPen(Qt::NoPen);
         p.setBrush(Green);
         p.drawRect(QRectF(8.5, 7, 3, 6));
       }},
      {"dxBarLargeButton_SetOFF",
       [](QPainter& p) {
         Contact(p, "");
         p.setPen(Pen(Red, 1.6));
         p.drawLine(QPointF(8, 7), QPointF(12, 13));
         p.drawLine(QPointF(12, 7), QPointF(8, 13));
       }},
      {"dxBarLargeButton_NEWNET", [](QPainter& p) { Network(p, true); }},
      {"dxBarLargeButton_NEWNETafter", [](QPainter& p) { Network(p, false); }},
  };
}

// Communication, monitoring and the tools bar.
TPainterList CommPainters() {
  return {
      {"dxBarLargeButton_Download",
       [](QPainter& p) {
         p.setPen(Pen(Ink, 1));
         p.setBrush(QColor(90, 90, 100));
         p.drawRect(QRectF(4, 12, 12, 6));
         Arrow(p, QPointF(10, 1), QPointF(10, 10), Green);
       }},
      {"dxBarLargeButton_Upload",
       [](QPainter& p) {
         p.setPen(Pen(Ink, 1));
         p.setBrush(QColor(90, 90, 100));
         p.drawRect(QRectF(4, 12, 12, 6));
         Arrow(p, QPointF(10, 10), QPointF(10, 1), Blue);
       }},
      {"dxBarLargeButton_STMonitoring",
       [](QPainter& p) {
         p.setPen(Pen(Ink, 1.2));
         p.setBrush(Paper);
         QPainterPath eye;
         eye.moveTo(1, 10);
         // A quadratic curve rises only halfway to its control point, so the lids peak at y = 5.5
         // and 14.5, leaving room for the iris from 6.5 to 13.5.
         eye.quadTo(10, 1, 19, 10);
         eye.quadTo(10, 19, 1, 10);
         p.drawPath(eye);
         p.setBrush(Green);
         p.drawEllipse(QPointF(10, 10), 3.5, 3.5);
       }},
      {"dxBarLargeButton_SPMonitoring",
       [](QPainter& p) {
         p.setPen(Pen(Ink, 1));
         p.setBrush(Red);
         p.drawRect(QRectF(5, 5, 10, 10));
       }},
      {"dxBarLargeButton_addMon",
       [](QPainter& p) {
         p.setPen(Pen(Ink, 1));
         p.setBrush(Paper);
         p.drawRect(QRectF(2, 3, 14, 13));
         for (int y : {7, 10, 13}) p.drawLine(QPointF(2, y), QPointF(16, y));
         p.drawLine(QPointF(7, 3), QPointF(7, 16));
         p.setPen(Pen(Amber, 2));
         p.drawLine(QPointF(16, 12), QPointF(16, 19));
         p.drawLine(QPointF(12.5, 15.5), QPointF(19.5, 15.5));
       }},
      {"dxBarLargeButton_EditRegMem",
       [](QPainter& p) {
         p.setPen(Pen(Ink, 1));
         p.setBrush(QColor(230, 240, 230));
         p.drawRect(QRectF(2, 4, 16, 12));
         Text(p, "D", Green, 10, QRect(2, 4, 16, 12));
       }},
      {"dxBarLargeButton_EditBitMem",
       [](QPainter& p) {
         p.setPen(Pen(Ink, 1));
         p.setBrush(QColor(230, 235, 250));
         p.drawRect(QRectF(2, 4, 16, 12));
         Text(p, "M", Blue, 10, QRect(2, 4, 16, 12));
       }},
      {"dxBarLargeButton_O100Run",
       [](QPainter& p) {
         QPainterPath play;
         play.moveTo(5, 3);
         play.lineTo(17, 10);
         play.lineTo(5, 17);
         play.closeSubpath();
         p.setPen(Pen(Ink, 1));
         p.setBrush(Green);
         p.drawPath(play);
       }},
      {"dxBarLargeButton_O100Stop",
       [](QPainter& p) {
         p.setPen(Pen(Ink, 1));
         p.setBrush(Red);
         p.drawEllipse(QPointF(10, 10), 7, 7);
         p.setPen(Pen(Paper, 2));
         p.drawLine(QPointF(6, 10), QPointF(14, 10));
       }},
      {"dxBarLargeButton_CommSetting",
       [](QPainter& p) {
         p.setPen(Pen(Ink, 1));
         p.setBrush(QColor(200, 200, 210));
         p.drawRect(QRectF(3, 6, 14, 8));
         p.setBrush(Ink);
         // The half unit shift puts the pins at 5.5, 8.5, 11.5 and 14.5, symmetrical about the
         // body's middle at x = 10.
         for (int x : {6, 9, 12, 15}) p.drawEllipse(QPointF(x - 0.5, 10), 1, 1);
         p.setPen(Pen(Blue, 1.6));
         p.drawLine(QPointF(10, 14), QPointF(10, 19));
       }},
      {"dxBarLargeButton_Simulator",
       [](QPainter& p) {
         p.setPen(Pen(Ink, 1));
         p.setBrush(QColor(60, 70, 90));
         p.drawRect(QRectF(2, 3, 16, 11));
         p.setPen(Pen(QColor(120, 230, 120), 1.4));
         p.drawPolyline(QPolygonF({QPointF(4, 11), QPointF(7, 7), QPointF(10, 10), QPointF(13, 5), QPointF(16, 8)}));
         p.setPen(Pen(Ink, 1.6));
         p.drawLine(QPointF(10, 14), QPointF(10, 17));
         p.drawLine(QPointF(6, 17.5), QPointF(14, 17.5));
       }},
      {"dxBarLargeButton_InstWzd",
       [](QPainter& p) {
         p.setPen(Pen(QColor(120, 80, 30), 2));
         p.drawLine(QPointF(3, 17), QPointF(13, 7));
         p.setPen(Pen(Amber, 1.4));
         for (const QPointF& s : {QPointF(15, 3), QPointF(17, 8), QPointF(11, 3)}) {
           // A spark is two crossing strokes of 3 units about its centre; the one at (15,3) runs
           // from 13.5 to 16.5 across.
           p.drawLine(s - QPointF(1.5, 0), s + QPointF(1.5, 0));
           p.drawLine(s - QPointF(0, 1.5), s + QPointF(0, 1.5));
         }
       }},
  };
}

const QHash<QString, std::function<void(QPainter&)>>& Painters() {
  // Built once, on the first call, and kept until the program ends, so iterators and references
  // into it stay valid between calls.
  static const QHash<QString, std::function<void(QPainter&)>> painters = [] {
    QHash<QString, std::function<void(QPainter&)>> all;
    // Names must be unique across the four lists: insert replaces an existing value, so a later
    // list would silently win over an earlier one.
    for (const TPainterList& list : {FilePainters(), EditPainters(), LadderPainters(), CommPainters()})
      for (const auto& [name, paint] : list) all.insert(name, paint);
    return all;
  }();
  return painters;
}

}  // namespace

QIcon BarIcon(const QString& name) {
  const auto it = Painters().find(name);
  if (it == Painters().end()) return QIcon();
  QPixmap pixmap(Size, Size);
  // A new pixmap has undefined contents, so it is cleared before painting; whatever the glyph
  // leaves untouched stays see-through.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  (*it)(p);
  // Painting has to end before the pixmap is copied into the icon and drawn from below.
  p.end();
  QIcon icon(pixmap);
  // Unavailable: faded. The style's own greying keeps the dark ink of these
  // pictures dark, so a disabled tool would look like one to click.
  QPixmap faded(Size, Size);
  faded.fill(Qt::transparent);
  QPainter f(&faded);
  // The opacity applies to the finished picture as a whole. Running the paint function again at
  // 0.3 would let covered shapes, such as the rear page of the copy glyph, show through the front
  // ones.
  f.setOpacity(0.3);
  f.drawPixmap(0, 0, pixmap);
  f.end();
  icon.addPixmap(faded, QIcon::Disabled);
  return icon;
}
