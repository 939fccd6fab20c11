/*
 * Keeps a QTreeWidget in step with the project's tree model and turns items back into model nodes.
 * Model changes set a flag and queue one Refresh, which notes the open and current items by path,
 * rebuilds the widget from the model and restores them. An item carries its node's address under
 * Qt::UserRole and a language-independent text under PathRole. NodeOf looks the address up in the
 * model before handing it out, so an outdated item gives null. Item pointers last only until the
 * next Refresh.
 */
#include "projecttreeview.h"

#include <QSet>
#include <QTimer>
#include <QTreeWidget>

#include "language.h"
#include "projectinfo.h"

namespace {

// The branches named by the program, in English: they show in the current
// language whatever language the tree was built in.
const char* BranchText(TTreeRole role) {
  switch (role) {
    case TTreeRole::ProgramRoot:
      return TrNoop("Program");
    case TTreeRole::LadderBranch:
      return TrNoop("Ladder");
    case TTreeRole::Instruction:
      return TrNoop("Instruction");
    case TTreeRole::XYChart:
      return TrNoop("XYChart");
    case TTreeRole::DeviceComments:
      return TrNoop("Device Comments");
    case TTreeRole::ServoRoot:
      return TrNoop("ZRK-FQZC");
    case TTreeRole::CamRoot:
      return TrNoop("CAM Chart");
    case TTreeRole::PepRoot:
      return TrNoop("PEP Setting");
    // Null makes AddTreeNodes show the node's own Text, untranslated.
    default:
      return nullptr;
  }
}

// An item's place in the tree that stays when the language changes.
constexpr int PathRole = Qt::UserRole + 1;

// Builds the item for one node and recurses into its children, in the model's order. A null parent
// makes a top-level item.
void AddTreeNodes(QTreeWidgetItem* parent, QTreeWidget* tree, const TTreeNode& node) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
  const char* branch = BranchText(node.Role);
  item->setText(0, QString::fromStdString(branch ? ::Translate(branch) : node.Text));
  // The key is the text before translation: "Ladder" stays the key whatever caption is shown, so
  // Refresh finds the branch again after a language switch.
  item->setData(0, PathRole, branch ? QString::fromLatin1(branch) : QString::fromStdString(node.Text));
  item->setIcon(0, ProjectTreeImage(node.ImageIndex));
  item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&node)));
  for (const auto& child : node.Children()) AddTreeNodes(item, tree, *child);
}

}  // namespace

bool IsLadderProgram(TTreeRole role) {
  return role == TTreeRole::LadderO100 || role == TTreeRole::LadderOx || role == TTreeRole::LadderP;
}

bool IsLadderClass(TTreeRole role) {
  return IsLadderProgram(role) || role == TTreeRole::LadderBranch || role == TTreeRole::LadderOxGroup ||
         role == TTreeRole::LadderPGroup;
}

bool IsServoClass(TTreeRole role) { return role == TTreeRole::ServoRoot || role == TTreeRole::ServoDrive; }

bool IsCamClass(TTreeRole role) { return role == TTreeRole::CamRoot || role == TTreeRole::CamChart; }

bool IsPepClass(TTreeRole role) {
  return role == TTreeRole::PepRoot || role == TTreeRole::PepO100 || role == TTreeRole::PepOxGroup ||
         role == TTreeRole::PepOx || role == TTreeRole::PepPGroup || role == TTreeRole::PepP;
}

TProjectTreeView::TProjectTreeView(QTreeWidget& tree, TProjectInfo& project, QObject* parent)
    : QObject(parent), tree_(tree), project_(project) {
  // Both callbacks capture this object, so it has to exist for as long as the model reports
  // changes.
  project_.Tree.onStructureChanged = [this](TTreeNode*) { ScheduleRefresh(); };
  project_.Tree.onNodeChanged = [this](TTreeNode*) { ScheduleRefresh(); };
}

void TProjectTreeView::ScheduleRefresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  // The zero timer fires once control is back in the event loop, after the running burst of
  // changes. With this as its context, it is dropped if the view is destroyed first.
  QTimer::singleShot(0, this, [this] { Refresh(); });
}

void TProjectTreeView::Refresh() {
  // Cleared first, so a change reported from here on queues a new rebuild. After a direct call, a
  // timer queued earlier still fires and rebuilds once more.
  refreshPending_ = false;
  // Expanded branches stay expanded, and the current item current, by their
  // path of texts: the commands of the tree act on the current item, also
  // when a job reads it after a refresh.
  QSet<QString> expanded;
  QString current;
  // Paths are built from the root down, such as "/Program/Ladder". Siblings with equal keys share
  // a path and so share their expanded state.
  std::function<void(QTreeWidgetItem*, const QString&)> collect = [&](QTreeWidgetItem* item, const QString& path) {
    const QString p = path + "/" + item->data(0, PathRole).toString();
    if (item->isExpanded()) expanded.insert(p);
    if (item == tree_.currentItem()) current = p;
    for (int i = 0; i < item->childCount(); ++i) collect(item->child(i), p);
  };
  for (int i = 0; i < tree_.topLevelItemCount(); ++i) collect(tree_.topLevelItem(i), {});
  // Has to be read before clear() empties the widget.
  const bool firstFill = tree_.topLevelItemCount() == 0;

  tree_.setUpdatesEnabled(false);
  // Deletes the items, so from here on only the collected path strings may be used, not item
  // pointers.
  tree_.clear();
  for (const auto& root : project_.Tree.Roots()) AddTreeNodes(nullptr, &tree_, *root);
  // An empty model still shows a root. This item gets no node address, so NodeOf returns null for
  // it.
  if (tree_.topLevelItemCount() == 0) {
    auto* root = new QTreeWidgetItem(&tree_, {QString::fromStdString(::Translate("Program"))});
    root->setData(0, PathRole, QStringLiteral("Program"));
  }
  QTreeWidgetItem* newCurrent = nullptr;
  std::function<void(QTreeWidgetItem*, const QString&)> restore = [&](QTreeWidgetItem* item, const QString& path) {
    const QString p = path + "/" + item->data(0, PathRole).toString();
    if (expanded.contains(p)) item->setExpanded(true);
    // With duplicate paths the first match in tree order becomes current.
    if (!current.isEmpty() && p == current && !newCurrent) newCurrent = item;
    for (int i = 0; i < item->childCount(); ++i) restore(item->child(i), p);
  };
  for (int i = 0; i < tree_.topLevelItemCount(); ++i) restore(tree_.topLevelItem(i), {});
  // A new project shows its first root and that root's first branch open.
  if (firstFill || expanded.isEmpty()) {
    // Also reached when all branches were collapsed before the refresh, as expanded is empty then
    // too.
    if (QTreeWidgetItem* root = tree_.topLevelItem(0)) {
      root->setExpanded(true);
      if (root->childCount() > 0) root->child(0)->setExpanded(true);
    }
  }
  if (newCurrent) tree_.setCurrentItem(newCurrent);
  tree_.setUpdatesEnabled(true);
}

TTreeNode* TProjectTreeView::NodeOf(const QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  auto* node = reinterpret_cast<TTreeNode*>(item->data(0, Qt::UserRole).value<quintptr>());
  // An item of a tree that was rebuilt since stands for nothing.
  return node && project_.Tree.FlatIndex(node) >= 0 ? node : nullptr;
}

// Searches the items for the node's address. A pending refresh runs first, so that a node added
// since the last rebuild has its item.
QTreeWidgetItem* TProjectTreeView::ItemOf(const TTreeNode* node) {
  if (!node) return nullptr;
  if (refreshPending_) Refresh();
  for (QTreeWidgetItemIterator it(&tree_); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).value<quintptr>() == reinterpret_cast<quintptr>(node)) return *it;
  return nullptr;
}

TTreeNode* TProjectTreeView::SelectedNode() const { return NodeOf(tree_.currentItem()); }

void TProjectTreeView::ExpandNode(const TTreeNode* node) {
  if (QTreeWidgetItem* item = ItemOf(node)) item->setExpanded(true);
}

bool TProjectTreeView::RunDoubleClickRules(TTreeNode& node, QTreeWidgetItem* item) const {
  for (const TDoubleClickRule& rule : doubleClickRules_)
    if (rule(node, item)) return true;
  return false;
}

bool TProjectTreeView::RunPopupRules(const TTreeNode& node) const {
  bool offered = true;
  // The rule stands left of && so that it runs even after another has refused: rules enable their
  // menu items as a side effect, and the reverse order would skip them.
  for (const TPopupRule& rule : popupRules_) offered = rule(node) && offered;
  return offered;
}
