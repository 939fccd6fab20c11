#pragma once
// A pair of arrow buttons beside an edit (the up/down control of the wizard
// forms): each click reports its direction.
#include <QWidget>

class QToolButton;

class TUpDown : public QWidget {
  Q_OBJECT
public:
  explicit TUpDown(QWidget* parent = nullptr);
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

signals:
  void Click(bool up);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  QToolButton* up_;
  QToolButton* down_;
};
