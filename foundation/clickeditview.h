#pragma once
// The item view of a grid whose cells are edited by typing. A click on the
// selected cell opens its editor at once, where Qt's views first wait out
// the double-click interval and, meanwhile, hand every key typed to their
// keyboard search: the first keys a user types right after the click were
// lost, or moved the current cell to a row that begins with them.
//
// Only a view that opens an editor on such a click (SelectedClicked among
// its edit triggers) opens one; a double click still opens it as before
// (the second click lands in the open editor).
#include <QAbstractItemView>

template <class View>
class TClickEditView : public View {
public:
  using View::edit;
  using View::View;

protected:
  bool edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger, QEvent* event) override {
    if (trigger == QAbstractItemView::SelectedClicked && (this->editTriggers() & QAbstractItemView::SelectedClicked))
      return View::edit(index, QAbstractItemView::AllEditTriggers, nullptr);
    return View::edit(index, trigger, event);
  }
};
