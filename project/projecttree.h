#pragma once
// The project tree as a plain model: nodes with a text, an image index, a
// data pointer and a role. The main window mirrors it in its tree control.
//
// Branches are found by their role, never by their (translated) text. Nodes
// are also reached in flat order (all nodes, parents before their children,
// index 0 first), as the tree control numbers them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class TTreeRole {
  None,
  ProgramRoot,     // "Program"
  LadderBranch,    // "Ladder"
  LadderO100,      // "O100" under "Ladder"
  LadderOxGroup,   // "Ox" under "Ladder"
  LadderOx,        // "0".."99" under it
  LadderPGroup,    // "P" under "Ladder"
  LadderP,         // "0".."255" under it
  Instruction,     // "Instruction"
  XYChart,         // "XYChart"
  MonitorTable,    // a monitor table under "Program"
  DeviceComments,  // "Device Comments"
  ServoRoot,       // "ZRK-FQZC"
  ServoDrive,      // a drive under it
  CamRoot,         // "CAM Chart"
  CamChart,        // a chart under it
  PepRoot,         // "PEP Setting"
  PepO100,
  PepOxGroup,
  PepOx,
  PepPGroup,
  PepP,
};

class TTreeNode {
public:
  std::string Text;
  int ImageIndex = -1;
  int SelectedIndex = -1;
  void* Data = nullptr;  // not owned
  TTreeRole Role = TTreeRole::None;

  TTreeNode* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<TTreeNode>>& Children() const { return children_; }
  int ChildCount() const { return int(children_.size()); }
  TTreeNode* Child(int i) const { return i >= 0 && i < ChildCount() ? children_[size_t(i)].get() : nullptr; }
  // Position among its siblings.
  int Index() const;
  // 0 for a root.
  int Level() const;

private:
  friend class TProjectTree;
  TTreeNode* parent_ = nullptr;
  std::vector<std::unique_ptr<TTreeNode>> children_;
};

class TProjectTree {
public:
  // Told after the children of a node (null: the roots) were replaced or
  // added to, so a mirror rebuilds that part.
  std::function<void(TTreeNode* parent)> onStructureChanged;
  // Told after a node's text, image or data changed.
  std::function<void(TTreeNode* node)> onNodeChanged;

  TProjectTree() = default;
  TProjectTree(const TProjectTree&) = delete;
  TProjectTree& operator=(const TProjectTree&) = delete;

  void Clear();
  const std::vector<std::unique_ptr<TTreeNode>>& Roots() const { return roots_; }
  TTreeNode* AddRoot(const std::string& text, int image, TTreeRole role, void* data = nullptr);
  TTreeNode* AddChild(TTreeNode* parent, const std::string& text, int image, TTreeRole role, void* data = nullptr);
  void DeleteChildren(TTreeNode* node);
  // Removes a node with its children.
  void DeleteNode(TTreeNode* node);
  void SetText(TTreeNode* node, const std::string& text);
  void SetData(TTreeNode* node, void* data);

  // The first node with the role, in flat order; null when none.
  TTreeNode* FindRole(TTreeRole role) const;
  // All nodes in flat order.
  std::vector<TTreeNode*> Flat() const;
  int Count() const;
  TTreeNode* NodeAt(int flatIndex) const;
  // -1 when the node is not in this tree.
  int FlatIndex(const TTreeNode* node) const;

  // While updates are suspended, the structure notices are held back and one
  // notice for the whole tree follows at the end.
  void BeginUpdate() { ++updating_; }
  void EndUpdate();

private:
  void StructureChanged(TTreeNode* parent);
  void NodeChanged(TTreeNode* node);

  std::vector<std::unique_ptr<TTreeNode>> roots_;
  int updating_ = 0;
  bool pendingChange_ = false;
};

// Builds the tree of an open project: "Program" (image 1) with "Ladder"
// (2), "Instruction" (3) and "XYChart" (8); under "Ladder" "O100" (5), "Ox"
// (6) with "0".."99" and "P" (10) with "0".."255" (no image); then the roots
// "Device Comments" (13), "ZRK-FQZC" (17) and "CAM Chart" (14). The root and
// branch texts are translated, block names and numbers are not.
void BuildProjectTree(TProjectTree& tree);
