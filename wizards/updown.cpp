/*
 * Two stacked tool buttons turn each click, or each auto-repeat while held, into one Click signal
 * whose bool gives the direction.
 */
#include "updown.h"

#include <QToolButton>

TUpDown::TUpDown(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  up_->setObjectName("Up");
  down_->setObjectName("Down");
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
  }
  connect(up_, &QToolButton::clicked, this, [this] { emit Click(true); });
  connect(down_, &QToolButton::clicked, this, [this] { emit Click(false); });
  resize(15, 21);
}

void TUpDown::resizeEvent(QResizeEvent*) {
  const int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  // The lower button takes the odd pixel: height 21 gives 10 and 11.
  down_->setGeometry(0, half, width(), height() - half);
}
