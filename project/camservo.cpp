// The project's CAM charts and servo drives, and their tree branches.
#include <algorithm>

#include "projectinfo.h"

namespace {
const char* const CamChartPrefix = "CAM Chart - ";
}

void TProjectInfo::AddCamChart() {
  CamCharts.emplace_back();
  TMCFormInfo& chart = CamCharts.back();
  // The new chart is already in the list, so the size less one is its own position: the first
  // chart becomes "CAM Chart - 0".
  chart.Name = CamChartPrefix + std::to_string(CamCharts.size() - 1);
  host_->CreateCamChartWindow(chart, {});
  host_->RefreshStepCount();
  ContentChanged();
}

TMCFormInfo* TProjectInfo::CamChartAt(int i) {
  if (i < 0 || i >= int(CamCharts.size())) return nullptr;
  return &*std::next(CamCharts.begin(), i);
}

// A null handle is turned away first, since it would otherwise match a chart whose ChartForm is
// null.
TMCFormInfo* TProjectInfo::FindCamChart(const void* chartForm) {
  if (!chartForm) return nullptr;
  for (TMCFormInfo& chart : CamCharts)
    if (chart.ChartForm == chartForm) return &chart;
  return nullptr;
}

void TProjectInfo::DeleteCamChart(int i) {
  TMCFormInfo* chart = CamChartAt(i);
  if (!chart) return;
  // The window goes before the erase, because the host is handed the entry itself.
  if (chart->ChartForm) host_->FreeCamChartWindow(*chart);
  CamCharts.erase(std::next(CamCharts.begin(), i));
  // Closes the gap in the numbering: with charts 0, 1 and 2, deleting 1 renames "CAM Chart - 2" to
  // "CAM Chart - 1". AddCamChart numbers by the list's size, so a gap left here would let it
  // repeat a name.
  int k = 0;
  for (TMCFormInfo& rest : CamCharts) {
    rest.Name = CamChartPrefix + std::to_string(k++);
    if (rest.ChartForm) host_->CamChartRenamed(rest);
  }
  host_->RefreshStepCount();
  ContentChanged();
}

TTreeNode* TProjectInfo::BuildCamTree() {
  TTreeNode* root = Tree.FindRole(TTreeRole::CamRoot);
  if (!root) return nullptr;
  Tree.BeginUpdate();
  Tree.DeleteChildren(root);
  // The node's text is the bare position, the same index CamChartAt takes.
  for (size_t n = 0; n < CamCharts.size(); ++n) Tree.AddChild(root, std::to_string(n), 15, TTreeRole::CamChart);
  Tree.EndUpdate();
  return root;
}

// Counts on while place p holds number p + 1, so it relies on ServoDrives being in ascending
// order, as BuildServoDriveTree leaves it. Numbers 1, 2, 4 stop at p = 2 and give 3; an empty list
// gives 1.
int TProjectInfo::GetFreeServoNodeId() const {
  int p = 0;
  while (p < int(ServoDrives.size()) && ServoDrives[size_t(p)].NodeId == p + 1) ++p;
  return p + 1;
}

void TProjectInfo::AddServoDrive(int nodeId) {
  ServoDrives.emplace_back();
  ServoDrives.back().NodeId = nodeId;
  ContentChanged();
}

void TProjectInfo::DeleteServoDrive(int i) {
  if (i < 0 || i >= int(ServoDrives.size())) return;
  ServoDrives.erase(ServoDrives.begin() + i);
  ContentChanged();
}

namespace {
// The drives by their node numbers, in the order the tree shows them.
template <class Drives>
std::vector<int32_t> NodeIds(const Drives& drives) {
  std::vector<int32_t> ids;
  for (const TServoDriveInfo& drive : drives) ids.push_back(drive.NodeId);
  std::sort(ids.begin(), ids.end());
  return ids;
}
}  // namespace

void TProjectInfo::ReplaceServoDrives(const std::vector<TServoDriveInfo>& drives) {
  // A drive's status and error are what the bus reports now, as monitored
  // values are: only other drives change the project.
  const bool changed = NodeIds(ServoDrives) != NodeIds(drives);
  ServoDrives.assign(drives.begin(), drives.end());
  if (changed) ContentChanged();
}

bool TProjectInfo::IsServoNodeIdFree(int nodeId) const {
  return std::none_of(ServoDrives.begin(), ServoDrives.end(),
                      [nodeId](const TServoDriveInfo& d) { return d.NodeId == nodeId; });
}

bool TProjectInfo::AllServoDrivesReady() const {
  // all_of is true for an empty list, so a project without drives has to be ruled out separately.
  return !ServoDrives.empty() &&
         std::all_of(ServoDrives.begin(), ServoDrives.end(), [](const TServoDriveInfo& d) { return d.Ready != 0; });
}

bool TProjectInfo::AnyServoDriveActive() const {
  return std::any_of(ServoDrives.begin(), ServoDrives.end(), [](const TServoDriveInfo& d) { return d.Status != 0; });
}

TTreeNode* TProjectInfo::BuildServoDriveTree() {
  // Sorts the list itself, even when the tree has no servo root, so that a drive's index matches
  // its place in the branch. Indexes taken before this call may then mean another drive.
  std::stable_sort(ServoDrives.begin(), ServoDrives.end(),
                   [](const TServoDriveInfo& a, const TServoDriveInfo& b) { return a.NodeId < b.NodeId; });
  TTreeNode* root = Tree.FindRole(TTreeRole::ServoRoot);
  if (!root) return nullptr;
  Tree.BeginUpdate();
  Tree.DeleteChildren(root);
  for (const TServoDriveInfo& drive : ServoDrives) {
    std::string text = std::to_string(drive.NodeId);
    int image = 18;
    // An error outranks the status: node 5 with an error and status 3 shows "5_(Error)", without
    // the error "5_(Run)". Image 19 needs status 0 and no error.
    if (drive.Error != 0)
      text += "_(Error)";
    else if (drive.Status == 0)
      image = 19;
    else if (drive.Status == 3)
      text += "_(Run)";
    Tree.AddChild(root, text, image, TTreeRole::ServoDrive);
  }
  Tree.EndUpdate();
  return root;
}
