// The ladder document: network list, layout of all networks, print sizes,
// network clipboard, device comments, and the device names of a network.
#include "ladder.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "apppaths.h"
#include "devicecomments.h"
#include "ldclipboardfile.h"
#include "qzconst.h"
#include "textutils.h"

// Starts with ten default networks, added without NetworkListChanged: networkIndex is still empty
// and the change stamp was drawn afresh by its initialiser.
TLadder::TLadder() {
  for (int i = 0; i < 10; ++i) networkList.emplace_back();
  ilLineMap.clear();
}

TLadder::~TLadder() { CellClipboard.clear(); }

// ---------------------------------------------------------------- networks

networkListItrType TLadder::NetworkAt(int index) {
  // An index out of range gives the first network rather than end(): with ten networks, -1 and 10
  // both lead to network 0. Only an empty list gives end().
  if (index < 0 || index >= NetworkCount()) return networkList.begin();
  return std::next(networkList.begin(), index);
}

// Relies on the positions and heights LayoutNetworks stored. Each network owns a half-open span:
// with heights 40 and 60, y = 39 hits the first and y = 40 the second. On a miss `network` is
// end().
bool TLadder::NetworkAtY(TLDPoint p, networkListItrType& network) {
  if (p.y == 0 && !networkList.empty()) {
    network = networkList.begin();
    return true;
  }
  for (auto it = networkList.begin(); it != networkList.end(); ++it) {
    if (it->position.y <= p.y && p.y < it->position.y + it->height) {
      network = it;
      return true;
    }
  }
  network = networkList.end();
  return false;
}

// Renews the change stamp through NetworkListChanged but, unlike the inserts and the delete below,
// does not call MarkModified.
void TLadder::AppendNetwork() {
  networkList.emplace_back();
  NetworkListChanged();
}

// Passing end() appends.
void TLadder::InsertNetworkBefore(networkListItrType network) {
  networkList.emplace(network);
  NetworkListChanged();
  MarkModified();
}

void TLadder::InsertNetworkAt(networkListItrType network) {
  // The new network goes after the given one. end() has no successor, so it is used as it is and
  // the network is appended.
  networkList.emplace(network == networkList.end() ? network : std::next(network));
  NetworkListChanged();
  MarkModified();
}

void TLadder::DeleteNetwork(networkListItrType network) {
  if (network == networkList.end()) return;
  // Destroys the network, so iterators to it or into its nodes must not be used afterwards; those
  // to other networks stay valid.
  networkList.erase(network);
  NetworkListChanged();
  MarkModified();
}

void TLadder::MarkModified() {
  NoteChange();
  LadderView().MarkModified();
}

// ---------------------------------------------------------------- layout

void TLadder::LayoutNetworks(networkListItrType first, networkListItrType last) {
  if (!networkList.empty()) networkList.front().position = {0, 0};
  int y = 0;
  int n = 1;
  // Cells are laid out from `first` through `last` inclusive, since the flag drops only after
  // `last` is handled. With end() as `last` the range runs to the end of the list.
  bool inRange = false;
  for (auto it = networkList.begin(); it != networkList.end(); ++it) {
    if (it == first) inRange = true;
    if (inRange) {
      it->SetPosition(0, y);
      it->SetOutputPositions(it->position);
    } else {
      // Outside the range only the origin moves; the cells are not laid out again.
      it->position = {0, y};
    }
    // Heights are taken after the cell layout and stacked: 40 and 60 put the networks at y = 0 and
    // 40, and the scroll range becomes 101.
    it->height = it->BodyHeight() + it->CommentHeight();
    it->number = n++;
    y += it->height;
    if (it == last) inRange = false;
  }
  LadderView().SetVertScrollRange(y + 1);
}

int TLadder::PrintHeight() {
  int h = 0;
  // Computes the heights afresh instead of using the stored `height`, so it does not depend on an
  // earlier LayoutNetworks.
  for (TLDNetwork& n : networkList) h += n.BodyHeight() + n.CommentHeight();
  return h;
}

int TLadder::PrintWidth() const {
  int w = 0;
  for (const TLDNetwork& n : networkList) w = std::max(w, n.PixelWidth());
  return w + 2;
}

// ---------------------------------------------------------------- network clipboard

namespace {

// Not owned: an installed object must outlive its use here. Null selects the clipboard files.
TNetworkClipboardIO* clipboardIO = nullptr;

}  // namespace

// Without an installed one the clipboard files in the Temp folder serve.
TNetworkClipboardIO* GetNetworkClipboardIO() { return clipboardIO ? clipboardIO : &LadderClipboardFiles(); }

void SetNetworkClipboardIO(TNetworkClipboardIO* io) { clipboardIO = io; }

bool TLadder::CopyNetworks(const std::deque<networkListItrType>& selection) {
  if (selection.empty()) return false;
  return GetNetworkClipboardIO()->WriteNetworks(*this, selection);
}

bool TLadder::CutNetworks(const std::deque<networkListItrType>& selection) {
  const bool written = CopyNetworks(selection);
  MarkModified();
  return written;
}

int TLadder::PasteNetworks(networkListItrType position) {
  // Emptied before reading so that networks left from an earlier read cannot be pasted along with
  // the new ones.
  NetworkClipboard.clear();
  if (!GetNetworkClipboardIO()->ReadNetworks()) {
    NetworkClipboard.clear();
    return 0;
  }
  return MoveClipboardNetworksBefore(position);
}

bool TLadder::NetworkClipboardMissing() {
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be checked counts as missing.
  return !std::filesystem::exists(WritablePath(std::string(TempFolder) + LDClipboardFile), ec);
}

int TLadder::MoveClipboardNetworksBefore(networkListItrType position) {
  // Counted before the splice, which empties NetworkClipboard. The splice moves the list nodes
  // without copying, so iterators to the pasted networks stay valid.
  const int count = int(NetworkClipboard.size());
  for (TLDNetwork& n : NetworkClipboard) n.commentLines = int16_t(CountTextLines(n.comment));
  networkList.splice(position, NetworkClipboard);
  NetworkListChanged();
  return count;
}

// ---------------------------------------------------------------- device comments

void TLadder::SetDeviceComment(const std::string& device, const std::string& comment) {
  if (TDeviceCommentStore* s = GetDeviceCommentStore()) s->SetDeviceComment(device, comment);
}

bool TLadder::GetDeviceComment(const std::string& device, std::string& comment) const {
  const TDeviceCommentStore* s = GetDeviceCommentStore();
  // Without a store the result is false and `comment` is left untouched.
  return s && s->GetDeviceComment(device, comment);
}

void TLadder::DeleteDeviceComment(const std::string& device) {
  if (TDeviceCommentStore* s = GetDeviceCommentStore()) s->DeleteDeviceComment(device);
}

bool TLadder::MergeDeviceComment(const std::string& device, const std::string& comment) {
  if (TDeviceCommentStore* s = GetDeviceCommentStore()) s->MergeDeviceComment(device, comment);
  return true;
}

// ---------------------------------------------------------------- device names

void TLDNetwork::CollectDevicesOf(std::deque<std::string>& names, bool visibleOnly,
                                  const TBoxOperandDevice* boxOperandDevice) {
  const TLadderViewContext& view = LadderView();
  const int H = view.GetCellHeight();
  const TLDRect client = view.GetClientRect();
  const int v = view.GetVertScrollPos();
  auto visible = [&](const TLDNode& e) {
    if (!visibleOnly) return true;
    // A cell counts as visible when the middle of its row lies in the client area: with H = 40, y
    // = 100 and a scroll position of 60, the middle is at 60.
    const int middle = e.topLeft.y + H / 2 - v;
    return client.top <= middle && middle <= client.bottom;
  };
  auto addBox = [&](const TLDNode& box) {
    const TLDLink* row = box.Link(0);
    // The row holds a leading node, then the mnemonic, then the operands, so fewer than three
    // nodes means no operands. The check also keeps the std::next calls below within the list.
    if (!row || row->size() < 3) return;
    const std::string mnemonic = UpperAscii(TrimBlanks(std::next(row->begin())->operand));
    for (auto it = std::next(row->begin(), 2); it != row->end(); ++it) {
      const std::string op = TrimBlanks(it->operand);
      if (op.empty()) continue;
      if (!boxOperandDevice) {
        names.push_back(view.GetOperandDevice(UpperAscii(op)));
      } else if (std::string device = (*boxOperandDevice)(mnemonic, UpperAscii(op)); !device.empty()) {
        names.push_back(std::move(device));
      }
    }
  };
  std::vector<TLDNode*> nodes;
  CollectNodes(nodes);
  for (const TLDNode* e : nodes) {
    // Line fillers name no device.
    if (e->IsMacroBlock() || e->IsLinkHeader() || e->IsLineFiller() || !visible(*e)) continue;
    if (e->IsInputApi()) {
      addBox(*e);
    } else {
      const std::string op = TrimBlanks(e->operand);
      // Contact operands are added trimmed but in their own case, whereas box operands are
      // upper-cased first. Duplicates are kept.
      if (!op.empty()) names.push_back(op);
    }
  }
  // Outputs are held apart from the collected nodes, so their names follow those of the input
  // side.
  for (const TLDNode& o : output) {
    if (!visible(o)) continue;
    if (o.IsOutputApi()) {
      addBox(o);
    } else {
      const std::string op = TrimBlanks(o.operand);
      if (!op.empty()) names.push_back(op);
    }
  }
}

void TLDNetwork::CollectDevices(std::deque<std::string>& names) { CollectDevicesOf(names, false, nullptr); }

void TLDNetwork::CollectDevices(std::deque<std::string>& names, const TBoxOperandDevice& boxOperandDevice) {
  CollectDevicesOf(names, false, &boxOperandDevice);
}

void TLDNetwork::CollectVisibleDevices(std::deque<std::string>& names) { CollectDevicesOf(names, true, nullptr); }
