/*
 * Holds the project's nodes as a forest: a parent owns its children through unique_ptr, and the
 * top nodes belong to the tree object itself. Edits change the model first and then pass through
 * one of two notice methods, which either call the listener at once or, between BeginUpdate and
 * EndUpdate, just set a flag. The outermost EndUpdate turns that flag into a single notice with a
 * null parent. Lookups by flat index walk the nodes afresh on each call, so no numbering has to be
 * kept up to date.
 */
#include "projecttree.h"

#include <algorithm>

#include "language.h"

// A root yields -1 too: without a parent pointer there is no way from the node to the tree's list
// of roots.
int TTreeNode::Index() const {
  if (!parent_) return -1;
  const auto& siblings = parent_->children_;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return int(i);
  return -1;
}

int TTreeNode::Level() const {
  int level = 0;
  for (const TTreeNode* p = parent_; p; p = p->parent_) ++level;
  return level;
}

// The nodes are freed before the notice goes out, so a listener must drop its old node pointers
// without following them.
void TProjectTree::Clear() {
  roots_.clear();
  StructureChanged(nullptr);
}

namespace {
std::unique_ptr<TTreeNode> NewNode(const std::string& text, int image, TTreeRole role, void* data) {
  auto node = std::make_unique<TTreeNode>();
  node->Text = text;
  node->ImageIndex = image;
  node->SelectedIndex = image;
  node->Role = role;
  node->Data = data;
  return node;
}

void CollectFlat(const std::vector<std::unique_ptr<TTreeNode>>& nodes, std::vector<TTreeNode*>& out) {
  for (const auto& n : nodes) {
    out.push_back(n.get());
    CollectFlat(n->Children(), out);
  }
}
}  // namespace

TTreeNode* TProjectTree::AddRoot(const std::string& text, int image, TTreeRole role, void* data) {
  roots_.push_back(NewNode(text, image, role, data));
  StructureChanged(nullptr);
  return roots_.back().get();
}

TTreeNode* TProjectTree::AddChild(TTreeNode* parent, const std::string& text, int image, TTreeRole role, void* data) {
  if (!parent) return AddRoot(text, image, role, data);
  auto node = NewNode(text, image, role, data);
  node->parent_ = parent;
  parent->children_.push_back(std::move(node));
  StructureChanged(parent);
  return parent->children_.back().get();
}

void TProjectTree::DeleteChildren(TTreeNode* node) {
  if (!node) return;
  node->children_.clear();
  StructureChanged(node);
}

void TProjectTree::DeleteNode(TTreeNode* node) {
  if (!node) return;
  // Read before the erase, which frees the node with its subtree; the notice at the end still
  // needs the parent.
  TTreeNode* parent = node->parent_;
  auto& siblings = parent ? parent->children_ : roots_;
  const auto it = std::find_if(siblings.begin(), siblings.end(), [node](const auto& n) { return n.get() == node; });
  if (it == siblings.end()) return;
  siblings.erase(it);
  StructureChanged(parent);
}

void TProjectTree::SetText(TTreeNode* node, const std::string& text) {
  if (!node || node->Text == text) return;
  node->Text = text;
  NodeChanged(node);
}

void TProjectTree::SetData(TTreeNode* node, void* data) {
  if (!node || node->Data == data) return;
  node->Data = data;
  NodeChanged(node);
}

TTreeNode* TProjectTree::FindRole(TTreeRole role) const {
  // Depth first, in flat order.
  std::vector<const std::vector<std::unique_ptr<TTreeNode>>*> stack;
  std::vector<size_t> pos;
  stack.push_back(&roots_);
  pos.push_back(0);
  while (!stack.empty()) {
    const auto& level = *stack.back();
    // This reference points into pos, whose push_back below may move the storage, so the index is
    // advanced before the children are pushed and not touched afterwards.
    size_t& i = pos.back();
    if (i >= level.size()) {
      stack.pop_back();
      pos.pop_back();
      continue;
    }
    TTreeNode* n = level[i++].get();
    if (n->Role == role) return n;
    if (!n->children_.empty()) {
      stack.push_back(&n->children_);
      pos.push_back(0);
    }
  }
  return nullptr;
}

std::vector<TTreeNode*> TProjectTree::Flat() const {
  std::vector<TTreeNode*> out;
  CollectFlat(roots_, out);
  return out;
}

int TProjectTree::Count() const { return int(Flat().size()); }

TTreeNode* TProjectTree::NodeAt(int flatIndex) const {
  const std::vector<TTreeNode*> all = Flat();
  return flatIndex >= 0 && flatIndex < int(all.size()) ? all[size_t(flatIndex)] : nullptr;
}

int TProjectTree::FlatIndex(const TTreeNode* node) const {
  const std::vector<TTreeNode*> all = Flat();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == node) return int(i);
  return -1;
}

void TProjectTree::EndUpdate() {
  // A surplus EndUpdate does nothing, and of nested pairs the outermost one reports. The flag is
  // cleared before the call, so an edit made by the listener itself is told at once.
  if (updating_ > 0 && --updating_ == 0 && pendingChange_) {
    pendingChange_ = false;
    if (onStructureChanged) onStructureChanged(nullptr);
  }
}

void TProjectTree::StructureChanged(TTreeNode* parent) {
  if (updating_) {
    pendingChange_ = true;
    return;
  }
  if (onStructureChanged) onStructureChanged(parent);
}

void TProjectTree::NodeChanged(TTreeNode* node) {
  // A text or data change shares the flag with structure changes, so when held back it arrives as
  // onStructureChanged(nullptr) and not as onNodeChanged.
  if (updating_) {
    pendingChange_ = true;
    return;
  }
  if (onNodeChanged) onNodeChanged(node);
}

// The bracket turns 367 notices (Clear and 366 added nodes) into one, which waits longer if the
// caller has suspended updates as well.
void BuildProjectTree(TProjectTree& tree) {
  tree.BeginUpdate();
  tree.Clear();
  TTreeNode* program = tree.AddRoot(Translate("Program"), 1, TTreeRole::ProgramRoot);
  TTreeNode* ladder = tree.AddChild(program, Translate("Ladder"), 2, TTreeRole::LadderBranch);
  tree.AddChild(program, Translate("Instruction"), 3, TTreeRole::Instruction);
  tree.AddChild(program, Translate("XYChart"), 8, TTreeRole::XYChart);
  tree.AddRoot(Translate("Device Comments"), 13, TTreeRole::DeviceComments);
  tree.AddRoot(Translate("ZRK-FQZC"), 17, TTreeRole::ServoRoot);
  tree.AddRoot(Translate("CAM Chart"), 14, TTreeRole::CamRoot);
  // Flat order follows the place in the tree, not the order of adding: "O100" gets flat index 2,
  // ahead of "Device Comments" at 363.
  tree.AddChild(ladder, "O100", 5, TTreeRole::LadderO100);
  TTreeNode* ox = tree.AddChild(ladder, "Ox", 6, TTreeRole::LadderOxGroup);
  TTreeNode* p = tree.AddChild(ladder, "P", 10, TTreeRole::LadderPGroup);
  for (int n = 0; n < 100; ++n) tree.AddChild(ox, std::to_string(n), -1, TTreeRole::LadderOx);
  for (int n = 0; n < 256; ++n) tree.AddChild(p, std::to_string(n), -1, TTreeRole::LadderP);
  tree.EndUpdate();
}
