/*
 * Installs on a tree an event filter that hands the current item to a callback when Enter is
 * pressed. The filter is a child of the tree and dies with it.
 */
#include "treeenter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTreeWidget>

namespace {

class TEnterFilter : public QObject {
public:
  TEnterFilter(QTreeWidget& tree, std::function<void(QTreeWidgetItem*)> open)
      : QObject(&tree), tree_(tree), open_(std::move(open)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &tree_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // The keypad's Enter carries KeypadModifier, which is masked out; with Ctrl, Shift or Alt the
    // key goes on to the tree.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    QTreeWidgetItem* item = tree_.currentItem();
    if (!item) return false;
    open_(item);
    return true;
  }

private:
  QTreeWidget& tree_;
  std::function<void(QTreeWidgetItem*)> open_;
};

}  // namespace

void OpenOnEnter(QTreeWidget& tree, std::function<void(QTreeWidgetItem*)> open) {
  tree.installEventFilter(new TEnterFilter(tree, std::move(open)));
}
