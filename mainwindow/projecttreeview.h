#pragma once
// The project tree control of the "System Information" dock: it follows the
// project's tree model (rebuilt once per burst of changes, expanded branches
// kept), ties its items to the model's nodes, and holds the rules the
// command groups register for a node's double click and pop-up menu.
#include <QIcon>
#include <QObject>
#include <functional>
#include <vector>

#include "projecttree.h"

class QPoint;
class QTreeWidget;
class QTreeWidgetItem;
class TProjectInfo;
class TTreeNode;

// The control's image list ("PrjTreeImage1"): 16 x 16 marks, indexes 1 to 19
// as the project tree model gives them.
QIcon ProjectTreeImage(int index);

// The classes of nodes whose pop-up items belong to one command group.
bool IsLadderProgram(TTreeRole role);  // O100, an Ox or a P program
bool IsLadderClass(TTreeRole role);    // the "Ladder" branch and its nodes
bool IsServoClass(TTreeRole role);     // the network module and its drives
bool IsCamClass(TTreeRole role);       // "CAM Chart" and its charts
bool IsPepClass(TTreeRole role);       // "PEP Setting" and its nodes

class TProjectTreeView : public QObject {
  Q_OBJECT
public:
  TProjectTreeView(QTreeWidget& tree, TProjectInfo& project, QObject* parent);

  QTreeWidget& Tree() const { return tree_; }
  // The control rebuilt from the project's tree now.
  void Refresh();
  // The model's node of an item, null when the item stands for none (any
  // more); the item of a node, the control first brought up to date.
  TTreeNode* NodeOf(const QTreeWidgetItem* item) const;
  QTreeWidgetItem* ItemOf(const TTreeNode* node);
  // The selected node (null when none).
  TTreeNode* SelectedNode() const;
  void ExpandNode(const TTreeNode* node);

  // A double click on a node: the rules are asked in the order they were
  // added until one takes the node (returns true).
  using TDoubleClickRule = std::function<bool(TTreeNode& node, QTreeWidgetItem* item)>;
  void AddDoubleClickRule(TDoubleClickRule rule) { doubleClickRules_.push_back(std::move(rule)); }
  bool RunDoubleClickRules(TTreeNode& node, QTreeWidgetItem* item) const;
  // The pop-up menu of a node: each rule enables its own items for the node
  // (they start disabled); a rule that returns false refuses the pop-up for
  // the node.
  using TPopupRule = std::function<bool(const TTreeNode& node)>;
  void AddPopupRule(TPopupRule rule) { popupRules_.push_back(std::move(rule)); }
  bool RunPopupRules(const TTreeNode& node) const;

private:
  void ScheduleRefresh();

  QTreeWidget& tree_;
  TProjectInfo& project_;
  bool refreshPending_ = false;
  std::vector<TDoubleClickRule> doubleClickRules_;
  std::vector<TPopupRule> popupRules_;
};
