// The project tree control's image list: 16 x 16 marks drawn here.
#include <QHash>
#include <QPainter>

#include "projecttreeview.h"

namespace {

// One mark of the image list: a tinted tile with a small drawing.
QPixmap DrawImage(int index) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  auto tile = [&](QColor c) {
    p.setPen(c.darker(150));
    p.setBrush(c);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
  };
  auto letter = [&](const QString& text, QColor c = Qt::white) {
    QFont f;
    f.setPixelSize(text.size() > 1 ? 7 : 10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
  };
  switch (index) {
    case 1:  // the program: a folder
      p.setPen(QColor(150, 110, 20));
      p.setBrush(QColor(240, 200, 80));
      p.drawRect(QRectF(1.5, 4.5, 13, 9));
      p.drawRect(QRectF(1.5, 2.5, 5, 2));
      break;
    case 2:  // the ladder: two rails and rungs
      p.setPen(QPen(QColor(0, 90, 170), 1.6));
      p.drawLine(QPointF(3, 1), QPointF(3, 15));
      p.drawLine(QPointF(13, 1), QPointF(13, 15));
      for (int y : {4, 8, 12}) p.drawLine(QPointF(3, y), QPointF(13, y));
      break;
    case 3:  // the IL program: lines of text on a page
      p.setPen(QColor(90, 90, 90));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(2.5, 1.5, 11, 13));
      for (int y : {4, 7, 10, 13}) p.drawLine(QPointF(4.5, y - 0.5), QPointF(11.5, y - 0.5));
      break;
    case 5:
      tile(QColor(30, 130, 60));
      letter("O");
      break;
    case 6:
      tile(QColor(30, 100, 170));
      letter("Ox");
      break;
    case 7:  // a monitor table: a grid
      p.setPen(QColor(60, 60, 60));
      p.setBrush(QColor(220, 240, 255));
      p.drawRect(QRectF(1.5, 2.5, 13, 11));
      p.drawLine(QPointF(1.5, 6), QPointF(14.5, 6));
      p.drawLine(QPointF(1.5, 10), QPointF(14.5, 10));
      p.drawLine(QPointF(7, 2.5), QPointF(7, 13.5));
      break;
    case 8:  // the XY chart: axes and a path
      p.setPen(QPen(Qt::black, 1.2));
      p.drawLine(QPointF(2, 14), QPointF(15, 14));
      p.drawLine(QPointF(2, 14), QPointF(2, 1));
      p.setPen(QPen(QColor(200, 40, 40), 1.5));
      p.drawPolyline(QPolygonF({QPointF(3, 12), QPointF(7, 5), QPointF(10, 9), QPointF(14, 3)}));
      break;
    case 10:
      tile(QColor(140, 60, 160));
      letter("P");
      break;
    case 13:  // device comments: a speech bubble
      p.setPen(QColor(120, 90, 0));
      p.setBrush(QColor(255, 240, 160));
      p.drawRoundedRect(QRectF(1.5, 2.5, 13, 9), 2, 2);
      p.drawPolygon(QPolygonF({QPointF(4, 11.5), QPointF(4, 15), QPointF(8, 11.5)}));
      break;
    case 14:  // CAM charts: a cam curve
    case 15:
      p.setPen(QPen(index == 14 ? QColor(0, 120, 120) : QColor(0, 160, 160), 1.6));
      p.drawArc(QRectF(2, 2, 12, 12), 0, 360 * 16);
      p.drawLine(QPointF(8, 8), QPointF(13, 3));
      break;
    case 16:
      tile(QColor(180, 60, 40));
      letter("PEP");
      break;
    case 17:  // the network module: linked boxes
      p.setPen(QColor(60, 60, 60));
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRectF(1.5, 1.5, 6, 5));
      p.drawRect(QRectF(8.5, 9.5, 6, 5));
      p.drawLine(QPointF(4.5, 6.5), QPointF(11.5, 9.5));
      break;
    case 18:  // a servo drive, ready
    case 19:  // a servo drive, not active
      p.setPen(QColor(50, 50, 50));
      p.setBrush(index == 18 ? QColor(80, 190, 80) : QColor(170, 170, 170));
      p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(6, 6, 4, 4));
      break;
    default:
      tile(QColor(120, 120, 120));
      letter(QString::number(index));
      break;
  }
  return pixmap;
}

}  // namespace

QIcon ProjectTreeImage(int index) {
  static QHash<int, QIcon> images;
  if (index < 0) return QIcon();
  auto it = images.find(index);
  if (it == images.end()) it = images.insert(index, QIcon(DrawImage(index)));
  return *it;
}
