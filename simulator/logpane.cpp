/*
 * Appends lines to a memo and keeps its scroll position. The scroll bar's signals update
 * following_ unless moving_ is set, so Append and ToEnd set it around their own changes.
 */
#include "logpane.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace sim {

LogPane::LogPane(QPlainTextEdit* memo) : QObject(memo), memo_(memo) {
  QScrollBar* bar = memo_->verticalScrollBar();
  connect(bar, &QScrollBar::rangeChanged, this, [this] {
    if (following_ && !moving_) ToEnd();
  });
  connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
    if (!moving_) following_ = value >= bar->maximum();
  });
}

void LogPane::ToEnd() {
  QScrollBar* bar = memo_->verticalScrollBar();
  moving_ = true;
  bar->setValue(bar->maximum());
  moving_ = false;
}

void LogPane::Append(const QStringList& lines) {
  if (lines.isEmpty()) return;
  QScrollBar* bar = memo_->verticalScrollBar();
  moving_ = true;
  const int shown = bar->value();
  QTextDocument* doc = memo_->document();
  const int excess = doc->blockCount() + int(lines.size()) - doc->maximumBlockCount();
  int cut = 0;
  // With a maximum of 1000, 998 blocks and 5 new lines, excess is 3 and the first three blocks go.
  // A maximum of 0 means no limit in Qt.
  if (doc->maximumBlockCount() > 0 && excess > 0) {
    QTextCursor cutter(doc);
    const QTextBlock kept = doc->findBlockByNumber(excess);
    // When the new lines alone need all the room, no block is kept and the cut runs to the end.
    cutter.setPosition(kept.isValid() ? kept.position() : doc->characterCount() - 1, QTextCursor::KeepAnchor);
    cutter.removeSelectedText();
    cut = excess;
  }
  memo_->appendPlainText(lines.join(QLatin1Char('\n')));
  // Whatever the cut and the new lines did to the memo's place.
  bar->setValue(following_ ? bar->maximum() : std::max(0, shown - cut));
  moving_ = false;
}

}  // namespace sim
