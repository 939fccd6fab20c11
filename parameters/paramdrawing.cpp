/*
 * Paints the pictures at fixed pixel coordinates, so each curve, label and mark has to keep to the
 * same few base positions. The speed profile goes onto a painter the caller supplies and stops at
 * axes and texts when there is no geometry. A homing picture is a fresh image on which speed
 * curve, DOG signal, pulse row and zero mark share one x scale. The direction arrow is a separate
 * step that takes such a finished image and returns a marked one.
 */
#include "paramdrawing.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include "axisparameterwords.h"
#include "language.h"

namespace {

QString Tr(const char* text) { return QString::fromStdString(Translate(text)); }

QFont SmallFont(int points) {
  QFont font = QGuiApplication::font();
  font.setPointSize(points);
  return font;
}

// x and y are the top left corner of the text, not its baseline, which is why labels above a line
// are placed by subtracting from the line's y.
void TextAt(QPainter& p, int x, int y, const QString& text) {
  p.drawText(QRect(x, y, 400, 40), Qt::AlignLeft | Qt::AlignTop, text);
}

}  // namespace

// The order is relied on by DrawSpeedProfile: index 0 goes to the speed axis, index 1 to the time
// axis. Trimming keeps padding around the unit out of the parentheses.
QStringList SpeedProfileTitles(const QString& speedUnit) {
  return {QString::fromStdString(TranslateArgs("Speed(%1)", {speedUnit.trimmed().toStdString()})), Tr("Time(ms)")};
}

void DrawSpeedProfile(QPainter& p, const std::optional<TSpeedProfileGeometry>& g, const QString& maxSpeed,
                      const QString& biasSpeed, const QString& speedUnit) {
  const QStringList titles = SpeedProfileTitles(speedUnit);
  p.fillRect(QRect(0, 0, SpeedProfileWidth, SpeedProfileHeight), QColor(0xC0, 0xDC, 0xC0));
  p.setPen(QPen(Qt::blue, 1));
  p.drawLine(40, 10, 40, 130);
  p.drawLine(30, 110, 300, 110);
  p.setFont(SmallFont(6));
  TextAt(p, 145, 115, titles[1]);
  TextAt(p, 32, 115, QStringLiteral("0"));
  TextAt(p, 42, 12, titles[0]);
  TextAt(p, 2, 30, maxSpeed);
  TextAt(p, 2, 105, biasSpeed);
  if (!g) return;
  TextAt(p, 268, 115, QString::number(g->total));
  // Only the two ramps can be dotted; the pen is set back to solid before the level stretch at y
  // 35.
  const Qt::PenStyle ramps = g->dottedRamps ? Qt::DotLine : Qt::SolidLine;
  p.setPen(QPen(Qt::red, 1, ramps));
  p.drawLine(40, 110, g->accelerationX, 35);
  p.drawLine(g->decelerationX, 35, 280, 110);
  p.setPen(QPen(Qt::red, 1, Qt::SolidLine));
  p.drawLine(g->accelerationX, 35, g->decelerationX, 35);
}

namespace {

// Takes the mode and edge from n by the same two tests as DrawHomingPicture, so a change to the
// numbering must be made in both.
QString HomingPictureTitle(int n) {
  const bool overwrite = n >= 3;
  const bool falling = n == 2 || n == 4;
  return QStringLiteral("%1 / %2").arg(Tr(overwrite ? "Overwrite" : "Normal"),
                                       Tr(falling ? "Falling Edge" : "Rise Edge"));
}

}  // namespace

QString HomingPictureWords(int n) { return HomingPictureTitle(n) + QStringLiteral(" / ") + Tr("Zero"); }

QImage DrawHomingPicture(int n) {
  const bool overwrite = n >= 3;
  const bool falling = n == 2 || n == 4;
  constexpr int width = 240, height = 150;
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setFont(SmallFont(7));

  p.setPen(Qt::black);
  TextAt(p, 6, 2, HomingPictureTitle(n));

  // Speed over the travel towards the zero point.
  constexpr int base = 92, fast = 30, creep = 66;
  constexpr int dogOn = 110, dogOff = 170;
  // The DOG flank that counts: x 110 where the signal rises, x 170 where it falls.
  const int edge = falling ? dogOff : dogOn;
  p.setPen(QPen(Qt::gray, 1));
  p.drawLine(20, base, 228, base);
  QPainterPath speed;
  speed.moveTo(20, base);
  speed.lineTo(45, fast);
  speed.lineTo(dogOn, fast);
  int stop = 0;
  if (overwrite) {
    // The position is overwritten at the edge; the axis stops from there.
    speed.lineTo(falling ? dogOn + 20 : dogOn + 25, falling ? creep : base);
    // Picture 4 reaches creep speed at x 130, holds it to the edge at 170 and is at rest at 190.
    // Picture 3 has no creep stretch: it falls straight from 110 to rest at 135, so the last
    // lineTo adds no length there.
    if (falling) speed.lineTo(edge, creep);
    stop = falling ? edge + 20 : dogOn + 25;
    speed.lineTo(stop, base);
  } else {
    speed.lineTo(dogOn + 20, creep);
    // Creep goes on for 38 pixels past the edge, the stretch marked N below: the stop is at 148
    // for picture 1 and at 208 for picture 2.
    stop = edge + 38;
    speed.lineTo(stop, creep);
    speed.lineTo(stop, base);
  }
  p.setPen(QPen(Qt::blue, 2));
  p.drawPath(speed);
  p.setPen(Qt::blue);
  TextAt(p, 50, fast - 14, QStringLiteral("VRT"));
  if (!overwrite || falling) TextAt(p, dogOn + 24, creep - 14, QStringLiteral("VCR"));

  // The DOG input.
  constexpr int dogLow = 118, dogHigh = 104;
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(20, dogLow, dogOn, dogLow);
  p.drawLine(dogOn, dogLow, dogOn, dogHigh);
  p.drawLine(dogOn, dogHigh, dogOff, dogHigh);
  p.drawLine(dogOff, dogHigh, dogOff, dogLow);
  p.drawLine(dogOff, dogLow, 228, dogLow);
  TextAt(p, 2, dogHigh - 2, QStringLiteral("DOG"));

  // Zero pulses counted from the edge (normal mode only).
  constexpr int pgLow = 142, pgHigh = 132;
  TextAt(p, 2, pgHigh - 4, QStringLiteral("PG"));
  for (int x = 30; x < 226; x += 12) p.drawLine(x, pgLow, x, pgHigh);
  p.drawLine(20, pgLow, 228, pgLow);

  // Where the zero point is taken.
  p.setPen(QPen(Qt::red, 1, Qt::DashLine));
  // In overwrite mode the mark stands at the edge, before the axis has stopped (170 against 190 in
  // picture 4); in normal mode it stands at the stop itself.
  p.drawLine(overwrite ? edge : stop, 14, overwrite ? edge : stop, pgLow);
  p.setPen(Qt::red);
  TextAt(p, (overwrite ? edge : stop) + 3, 14, Tr("Zero"));
  if (!overwrite) {
    p.setPen(QPen(Qt::darkGreen, 1));
    p.drawLine(edge, pgHigh - 3, stop, pgHigh - 3);
    TextAt(p, edge + 8, pgHigh - 13, QStringLiteral("N"));
  }
  return image;
}

QImage DrawHomingDirection(const QImage& picture, unsigned direction) {
  if (picture.isNull()) return picture;
  // QPainter cannot paint on indexed images, hence the conversion. The caller's picture stays
  // unchanged, because QImage detaches shared pixels when painting begins.
  QImage image = picture.convertToFormat(QImage::Format_RGB888);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  QFont font = SmallFont(9);
  font.setBold(true);
  font.setStyleStrategy(QFont::NoAntialias);
  p.setFont(font);
  // The arrow points right in either case and only the signs at its ends change places. A value
  // other than HomingIncreasing is drawn as travel from + to -.
  const bool increasing = direction == axisword::HomingIncreasing;
  // Along the top right, above the zero point's mark.
  constexpr int left = 172, right = 220, y = 7;
  p.setPen(QPen(Qt::darkMagenta, 1));
  p.drawLine(left, y, right, y);
  p.drawLine(right, y, right - 5, y - 3);
  p.drawLine(right, y, right - 5, y + 3);
  p.drawText(QRect(left - 14, y - 7, 12, 14), Qt::AlignCenter, increasing ? QStringLiteral("-") : QStringLiteral("+"));
  p.drawText(QRect(right + 3, y - 7, 12, 14), Qt::AlignCenter, increasing ? QStringLiteral("+") : QStringLiteral("-"));
  return image;
}
