// The "Show ALL" page: the axis tree and the common tree as they are, their
// value cells edited in place.
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "clickeditview.h"
#include "formtexts.h"
#include "language.h"
#include "paramtreemodel.h"
#include "paramviews.h"

namespace {

QStringList Captions(const std::vector<std::string>& captions) {
  QStringList list;
  for (const std::string& c : captions) list << QString::fromStdString(c);
  return list;
}

// The description column takes the room the other columns leave, and no
// less than its caption and a few words: a tree of many columns then scrolls
// sideways instead of squeezing the descriptions away.
class TDescriptionWidth : public QObject {
public:
  TDescriptionWidth(QTreeView* view, int column) : QObject(view), view_(view), column_(column) {
    view->viewport()->installEventFilter(this);
    connect(view->header(), &QHeaderView::sectionResized, this, [this](int logical) {
      if (logical != column_) Fit();
    });
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) Fit();
    return false;
  }

private:
  static constexpr int MinimumWidth = 120;

  void Fit() {
    QHeaderView* header = view_->header();
    int used = 0;
    for (int c = 0; c < header->count(); ++c)
      if (c != column_ && !header->isSectionHidden(c)) used += header->sectionSize(c);
    const int width = std::max({MinimumWidth, header->sectionSizeHint(column_), view_->viewport()->width() - used});
    if (header->sectionSize(column_) != width) header->resizeSection(column_, width);
  }

  QTreeView* view_;
  int column_;
};

QTreeView* TreeView(const QString& name, TParamTreeModel* model, int descriptionColumn, const std::vector<int>& hidden,
                    QWidget* parent) {
  auto* view = new TClickEditView<QTreeView>(parent);
  view->setObjectName(name);
  view->setModel(model);
  view->setRootIsDecorated(false);
  view->setItemsExpandable(false);
  view->setAlternatingRowColors(true);
  // A key typed into a selected cell starts its edit with that key, as in
  // every other grid.
  view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  view->setSelectionBehavior(QAbstractItemView::SelectItems);
  view->setItemDelegateForColumn(descriptionColumn, new TDescriptionDelegate(view));
  for (int column : hidden) view->setColumnHidden(column, true);
  // Every column as wide as its texts; the description takes the rest.
  for (int column = 0; column < model->columnCount(); ++column)
    if (column != descriptionColumn) view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  view->header()->setStretchLastSection(false);
  new TDescriptionWidth(view, descriptionColumn);
  return view;
}

}  // namespace

TShowAllPageView::TShowAllPageView(TParameterModel& model,
                                   std::function<void(int row, int column, const std::string&)> edited, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("cxTabSheet_ShowAll"));
  const TParameterLayout& layout = model.Layout();

  AxisModel = new TParamTreeModel(model.AxisTree(), this);
  AxisModel->SetCaptions(Captions(layout.axisCaptions));
  AxisModel->SetDescriptionColumn(layout.descriptionColumn);
  AxisModel->isEditable = [&model](int row, int column) { return model.IsEditableAxisCell(row, column); };
  AxisModel->edited = std::move(edited);

  CommonModel = new TParamTreeModel(model.CommonTree(), this);
  CommonModel->SetCaptions(Captions(layout.commonCaptions));
  CommonModel->SetDescriptionColumn(layout.commonDescriptionColumn);
  // Common values are taken as typed.
  CommonModel->isEditable = [&layout](int, int column) { return column == layout.commonValueColumn; };

  auto* page = new QVBoxLayout(this);
  auto* axisBand = new QLabel(QStringLiteral("Axis Setting"), this);
  axisBand->setObjectName(QStringLiteral("cxTreeList1Band"));
  cxTreeList1 =
      TreeView(QStringLiteral("cxTreeList1"), AxisModel, layout.descriptionColumn, layout.hiddenAxisColumns, this);
  auto* commonBand = new QLabel(QStringLiteral("Common Setting"), this);
  commonBand->setObjectName(QStringLiteral("cxTreeList2Band"));
  cxTreeList2 = TreeView(QStringLiteral("cxTreeList2"), CommonModel, layout.commonDescriptionColumn,
                         layout.hiddenCommonColumns, this);
  // The column captions are window texts of the dialog.
  for (QTreeView* tree : {cxTreeList1, cxTreeList2}) TakeHeaderTexts(tree);
  const int commonRows = model.CommonTree().RowCount();
  cxTreeList2->setFixedHeight(cxTreeList2->header()->sizeHint().height() +
                              commonRows * (cxTreeList2->sizeHintForRow(0) + 2) + 6);
  page->addWidget(axisBand);
  page->addWidget(cxTreeList1, 1);
  page->addWidget(commonBand);
  page->addWidget(cxTreeList2);
}
