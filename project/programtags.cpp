// The 357 program-protection tags, the "PEP Setting" branch and the counts
// shown on the "Ladder" and "PEP Setting" branches.
#include "projectinfo.h"
#include "projecttext.h"
#include "textutils.h"

namespace {
// ProgramTags is addressed by position: index 0 is O100, 1 to 100 are OX0 to OX99, 101 to 356 are
// P0 to P255. PFirst therefore has to stay equal to 1 + OxCount.
constexpr int OxFirst = 1, OxCount = 100;
constexpr int PFirst = 101, PCount = 256;

std::string TagText(const TProgTagInfo& tag) { return tag.Protected ? tag.NodeText + "_(P)" : tag.NodeText; }

// A count of 3 on "Ox" gives "Ox_(3P)"; a count of 0 gives the bare base, so the suffix goes away
// with the last counted program.
std::string CountText(const char* base, int n) {
  return n == 0 ? std::string(base) : std::string(base) + "_(" + std::to_string(n) + "P)";
}

// The block number of a program name after its letters: 0..limit-1, or -1.
int BlockNumber(const std::string& digits, int limit) {
  int32_t n = 0;
  // Signs, blanks and other non-digits are refused before the parse, so n cannot be negative and
  // only the upper limit is left to test: with limit 256, "255" passes and "256" gives -1.
  if (digits.empty() || digits.size() > 3) return -1;
  for (char c : digits)
    if (c < '0' || c > '9') return -1;
  if (!ParseInt32(digits, n) || n >= limit) return -1;
  return n;
}
}  // namespace

// Every tag starts unprotected and without a tree node. The order of the pushes makes the index
// layout that the constants above describe.
void TProjectInfo::InitProgramTags() {
  ProgramTags.clear();
  ProgramTags.reserve(1 + OxCount + PCount);
  ProgramTags.push_back({"O100", "O100", false, nullptr});
  for (int n = 0; n < OxCount; ++n)
    ProgramTags.push_back({std::to_string(n), "OX" + std::to_string(n), false, nullptr});
  for (int n = 0; n < PCount; ++n) ProgramTags.push_back({std::to_string(n), "P" + std::to_string(n), false, nullptr});
  SelectedTag = 0;
}

TTreeNode* TProjectInfo::BuildPepTree() {
  // Only a table of the wrong size is made anew. One of the right size keeps its Protected flags,
  // so the branch can be rebuilt without losing them.
  if (ProgramTags.size() != size_t(1 + OxCount + PCount)) InitProgramTags();
  Tree.BeginUpdate();
  TTreeNode* root = Tree.FindRole(TTreeRole::PepRoot);
  // An existing root is reused and only its children go. The Node pointers in the tags belong to
  // those deleted children, which is why each tag gets a new node below.
  if (root)
    Tree.DeleteChildren(root);
  else
    root = Tree.AddRoot("PEP Setting", 16, TTreeRole::PepRoot);
  TProgTagInfo& main = ProgramTags[0];
  main.Node = Tree.AddChild(root, TagText(main), 5, TTreeRole::PepO100);
  TTreeNode* ox = Tree.AddChild(root, "Ox", 6, TTreeRole::PepOxGroup);
  // Nodes are added in table order, because SelectTagOfNode turns a node's position in its group
  // back into a table index.
  for (int i = OxFirst; i < OxFirst + OxCount; ++i)
    ProgramTags[size_t(i)].Node = Tree.AddChild(ox, TagText(ProgramTags[size_t(i)]), -1, TTreeRole::PepOx);
  TTreeNode* p = Tree.AddChild(root, "P", 10, TTreeRole::PepPGroup);
  for (int i = PFirst; i < PFirst + PCount; ++i)
    ProgramTags[size_t(i)].Node = Tree.AddChild(p, TagText(ProgramTags[size_t(i)]), -1, TTreeRole::PepP);
  // The groups were created with bare labels; these calls find them by role and add the counts, so
  // they have to come after both groups exist.
  MarkProtectedOx();
  MarkProtectedP();
  Tree.EndUpdate();
  return root;
}

void TProjectInfo::MarkBranchCount(TTreeRole group, const char* base, int count) {
  if (TTreeNode* node = Tree.FindRole(group)) Tree.SetText(node, CountText(base, count));
}

void TProjectInfo::MarkProtectedOx() {
  int n = 0;
  // The size test lets this run on a table not yet filled, which counts as 0.
  for (int i = OxFirst; i < OxFirst + OxCount && i < int(ProgramTags.size()); ++i)
    n += ProgramTags[size_t(i)].Protected;
  MarkBranchCount(TTreeRole::PepOxGroup, "Ox", n);
}

void TProjectInfo::MarkProtectedP() {
  int n = 0;
  for (int i = PFirst; i < PFirst + PCount && i < int(ProgramTags.size()); ++i) n += ProgramTags[size_t(i)].Protected;
  MarkBranchCount(TTreeRole::PepPGroup, "P", n);
}

TTreeNode* TProjectInfo::FindProgramNode(const std::string& name) const {
  // Decoded programs are labelled "Ox3"; the ladder's own names "OX3".
  const std::string upper = UpperAscii(TrimBlanks(name));
  if (upper == "O100") return Tree.FindRole(TTreeRole::LadderO100);
  if (StartsWith(upper, "OX")) {
    // The block number serves directly as the child position, so the ladder group must hold its
    // programs in number order from 0.
    const int m = BlockNumber(upper.substr(2), OxCount);
    TTreeNode* group = Tree.FindRole(TTreeRole::LadderOxGroup);
    return m >= 0 && group ? group->Child(m) : nullptr;
  }
  if (StartsWith(upper, "P")) {
    const int m = BlockNumber(upper.substr(1), PCount);
    TTreeNode* group = Tree.FindRole(TTreeRole::LadderPGroup);
    return m >= 0 && group ? group->Child(m) : nullptr;
  }
  return nullptr;
}

void TProjectInfo::MarkLadderProgramCounts() {
  int ox = 0, p = 0;
  // Titles are compared in upper case, so "Ox3" counts as an OX program; "O100" matches neither
  // test and shows up in no count.
  for (const auto& program : LadderPrograms) {
    const std::string title = UpperAscii(program->title);
    if (title.find("OX") != std::string::npos) ++ox;
    if (title.find('P') != std::string::npos) ++p;
  }
  MarkBranchCount(TTreeRole::LadderOxGroup, "Ox", ox);
  MarkBranchCount(TTreeRole::LadderPGroup, "P", p);
}

// The fourth OX node has index 3 and selects tag 1 + 3 = 4, and the first P node selects tag 101.
// For a group node or a node of another branch the selection stays as it was.
bool TProjectInfo::SelectTagOfNode(const TTreeNode* node) {
  if (!node) return false;
  switch (node->Role) {
    case TTreeRole::PepO100:
      SelectedTag = 0;
      return true;
    case TTreeRole::PepOx:
      SelectedTag = OxFirst + node->Index();
      return true;
    case TTreeRole::PepP:
      SelectedTag = PFirst + node->Index();
      return true;
    default:
      return false;
  }
}

void TProjectInfo::SetSelectedTagProtected(bool on) {
  if (SelectedTag < 0 || SelectedTag >= int(ProgramTags.size())) return;
  TProgTagInfo& tag = ProgramTags[size_t(SelectedTag)];
  // Compared before the flag is overwritten: label and counts are refreshed in either case, but
  // ContentChanged is called only when the flag really flips.
  const bool changed = tag.Protected != on;
  tag.Protected = on;
  if (tag.Node) Tree.SetText(tag.Node, TagText(tag));
  MarkProtectedOx();
  MarkProtectedP();
  if (changed) ContentChanged();
}
