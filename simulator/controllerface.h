#pragma once
// The drawn face of the simulated controller, the background of the
// simulator's main window: the housing, the front plate with its legends,
// the screw-terminal rows and the recess of the link logs. The window places
// its buttons, lamp strips and logs over it and tells it where the painted
// parts go.
#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

namespace sim {

class ControllerFace : public QWidget {
  Q_OBJECT
public:
  explicit ControllerFace(QWidget* parent);

  void SetPlate(const QRect& plate) { plate_ = plate; }
  void SetRecess(const QRect& recess) { recess_ = recess; }
  // A row of `count` screw terminals filling the rectangle.
  void AddTerminalRow(const QRect& row, int count);
  // Text on the plate, left aligned and vertically centred in `box`.
  void AddLegend(const QRect& box, const QString& text, int pixelSize, bool bold = false,
                 const QColor& color = QColor(40, 40, 40));

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  struct Terminals {
    QRect row;
    int count;
  };
  struct Legend {
    QRect box;
    QString text;
    int pixelSize;
    bool bold;
    QColor color;
  };
  QRect plate_;
  QRect recess_;
  std::vector<Terminals> terminals_;
  std::vector<Legend> legends_;
};

}  // namespace sim
