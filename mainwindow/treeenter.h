#pragma once
// Enter (Return or the keypad's Enter) on a tree control's current item does
// what a double click on that item does.
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

void OpenOnEnter(QTreeWidget& tree, std::function<void(QTreeWidgetItem*)> open);
