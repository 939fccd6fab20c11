/*
 * Lays out, paints and hit-tests a tab bar in up to two rows in place of the single row of
 * QTabBar. RowTabRect is the one source of the tab places for painting and clicking, so both
 * agree. It works from the current tab, the width and the size hints at each call and stores
 * nothing, so choosing a tab of the other row swaps the rows.
 */
#include "multirowtabbar.h"

#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <algorithm>

TMultiRowTabBar::TMultiRowTabBar(int firstRowCount, QWidget* parent) : QTabBar(parent), firstRowCount_(firstRowCount) {
  // The rows are laid out here; the base's single row never scrolls.
  setUsesScrollButtons(false);
  setElideMode(Qt::ElideNone);
  setExpanding(false);
  setDrawBase(false);
}

int TMultiRowTabBar::RowHeight() const {
  int height = fontMetrics().height() + 8;
  for (int i = 0; i < count(); ++i) height = std::max(height, tabSizeHint(i).height());
  return height;
}

// QTabBar::tabRect is not virtual and still answers for the base's single row, so code that needs
// a tab's place must ask here.
QRect TMultiRowTabBar::RowTabRect(int index) const {
  if (index < 0 || index >= count()) return {};
  const bool upper = index < firstRowCount_;
  const int first = upper ? 0 : firstRowCount_;
  const int last = upper ? std::min(firstRowCount_, count()) : count();
  int total = 0, before = 0;
  for (int i = first; i < last; ++i) {
    const int w = tabSizeHint(i).width();
    total += w;
    if (i < index) before += w;
  }
  const int own = tabSizeHint(index).width();
  // The row's width shared in proportion to the tabs' own widths.
  const int left = total > 0 ? before * width() / total : 0;
  // The last tab ends at the full width, so rounding leaves no gap: three tabs of 50 in a width of
  // 100 start at 0, 33 and 66, and the last ends at 100.
  const int right = index == last - 1 ? width() : total > 0 ? (before + own) * width() / total : width();
  // The row of the current tab stands next to the pages.
  const int h = RowHeight();
  const bool twoRows = count() > firstRowCount_;
  const bool currentUpper = currentIndex() < firstRowCount_;
  const bool bottom = twoRows && upper == currentUpper;
  return QRect(left, bottom ? h : 0, right - left, h);
}

QSize TMultiRowTabBar::sizeHint() const {
  int upper = 0, lower = 0;
  for (int i = 0; i < count(); ++i) (i < firstRowCount_ ? upper : lower) += tabSizeHint(i).width();
  return QSize(std::max(upper, lower), (count() > firstRowCount_ ? 2 : 1) * RowHeight());
}

// With no minimum width the bar may get narrower than its tabs, which RowTabRect then shrinks in
// proportion; the height still holds all rows.
QSize TMultiRowTabBar::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void TMultiRowTabBar::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  auto paintTab = [&](int i) {
    QStyleOptionTab option;
    initStyleOption(&option, i);
    option.rect = RowTabRect(i);
    option.text = tabText(i);  // not elided to the base's single row
    option.state &= ~QStyle::State_MouseOver;
    const bool upper = i < firstRowCount_;
    const int first = upper ? 0 : firstRowCount_;
    const int last = upper ? std::min(firstRowCount_, count()) - 1 : count() - 1;
    // The position counts within the row, so the style draws proper ends for both rows.
    option.position = first == last ? QStyleOptionTab::OnlyOneTab
                      : i == first  ? QStyleOptionTab::Beginning
                      : i == last   ? QStyleOptionTab::End
                                    : QStyleOptionTab::Middle;
    painter.drawControl(QStyle::CE_TabBarTab, option);
  };
  for (int i = 0; i < count(); ++i)
    if (i != currentIndex()) paintTab(i);
  if (currentIndex() >= 0) paintTab(currentIndex());  // over its neighbours
}

// The base handler is not called, since it would look for the tab in its single row. Disabled tabs
// are passed over.
void TMultiRowTabBar::mousePressEvent(QMouseEvent* event) {
  for (int i = 0; i < count(); ++i)
    if (isTabEnabled(i) && RowTabRect(i).contains(event->position().toPoint())) {
      setCurrentIndex(i);
      break;
    }
  event->accept();
}

void TMultiRowTabBar::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void TMultiRowTabBar::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

TMultiRowTabWidget::TMultiRowTabWidget(int firstRowCount, QWidget* parent)
    : QTabWidget(parent), bar_(new TMultiRowTabBar(firstRowCount, this)) {
  // QTabWidget needs its bar set before the first page is added, hence in the constructor.
  setTabBar(bar_);
}
