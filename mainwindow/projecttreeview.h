#pragma once
// The project tree control of the "System Information" dock: it follows the
// project's tree model (rebuilt once per burst of changes, expanded branches
// kept), ties its items to the model's nodes, and holds the rules the
// command groups register for a node's double click and for the commands of
// the current node (the pop-up menu's items, some of them on the menu bar
// too).
#include <QIcon>
#include <QObject>
#include <QPointer>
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
bool IsMonitorClass(TTreeRole role);   // any other node: the monitor tables' commands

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
  // The commands of the current node: whenever the current node changes,
  // however it was chosen (a click, the keys, a right click, the tree
  // rebuilt without it), and when UpdateNodeCommands is called, the reset
  // runs (every item of the pop-up off), then each rule in the order added
  // sets its own items for the node: null when no node is current. A rule
  // that returns false refuses the node its pop-up. A rule runs while its
  // owner lives.
  using TNodeRule = std::function<bool(const TTreeNode* node)>;
  void SetNodeCommandsReset(QObject* owner, std::function<void()> reset) {
    resetOwner_ = owner;
    reset_ = std::move(reset);
  }
  void AddNodeRule(QObject* owner, TNodeRule rule) { nodeRules_.push_back({owner, std::move(rule)}); }
  // A rule of the pop-up alone: asked for a current node only.
  using TPopupRule = std::function<bool(const TTreeNode& node)>;
  void AddPopupRule(TPopupRule rule);
  void UpdateNodeCommands();
  // The current node has a pop-up (as the rules said at the last update).
  bool PopupOffered() const { return popupOffered_; }

private:
  void ScheduleRefresh();

  struct TOwnedRule {
    QPointer<QObject> owner;
    TNodeRule rule;
  };

  QTreeWidget& tree_;
  TProjectInfo& project_;
  bool refreshPending_ = false;
  std::vector<TDoubleClickRule> doubleClickRules_;
  QPointer<QObject> resetOwner_;
  std::function<void()> reset_;
  std::vector<TOwnedRule> nodeRules_;
  bool popupOffered_ = false;
};
