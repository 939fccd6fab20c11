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
  // Text on the plate, left aligned and vertically centred in `box`. A
  // legend with a name is a window text a language gives ("INPUT", under
  // "<window>.<face>.<name>.Caption"); one without (a model name) stays. A
  // legend with an empty box is not painted (a model without its part).
  void AddLegend(const QRect& box, const QString& text, int pixelSize, bool bold = false,
                 const QColor& color = QColor(40, 40, 40), const QString& name = QString());

  // The legends as painted, in the order they were added.
  int LegendCount() const { return int(legends_.size()); }
  const QString& LegendName(int i) const { return legends_[size_t(i)].name; }
  const QString& LegendText(int i) const { return legends_[size_t(i)].text; }
  const QRect& LegendBox(int i) const { return legends_[size_t(i)].box; }
  void SetLegendText(int i, const QString& text);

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
    QString name;
  };
  QRect plate_;
  QRect recess_;
  std::vector<Terminals> terminals_;
  std::vector<Legend> legends_;
};

}  // namespace sim
