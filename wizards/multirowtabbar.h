#pragma once
// A page control whose tabs stand in two rows (more tabs than fit beside
// each other): the first `firstRowCount` tabs in one row, the others in the
// other, each row's tabs sharing its width. The row of the current tab
// stands next to the pages.
#include <QTabBar>
#include <QTabWidget>

class TMultiRowTabBar : public QTabBar {
  Q_OBJECT
public:
  explicit TMultiRowTabBar(int firstRowCount, QWidget* parent = nullptr);
  // Where tab `index` stands in this bar.
  QRect RowTabRect(int index) const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  int RowHeight() const;
  int firstRowCount_;
};

class TMultiRowTabWidget : public QTabWidget {
  Q_OBJECT
public:
  explicit TMultiRowTabWidget(int firstRowCount, QWidget* parent = nullptr);
  TMultiRowTabBar* RowTabBar() const { return bar_; }

private:
  TMultiRowTabBar* bar_;
};
