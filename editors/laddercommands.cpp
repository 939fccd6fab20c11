// Selection and editing commands of the ladder window: delete, cut, copy and
// paste of networks or elements, select all, activating networks (an undo
// step), undo and redo, the element limit after an edit, forcing a bit device, and the
// cursor's edit state.
//
// Every change of elements inside one network is bracketed (BeginNetworkEdit,
// EndNetworkEdit): only a change that stays is recorded in the undo history
// (the network as it was, when the history is empty or its current record is
// another network's, and as it is now) and marks the program modified.
// Networks leave the ladder only through the history's removal records, so
// Undo brings back whatever a command took away.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "codegenerator.h"
#include "compileinput.h"
#include "deviceinfo.h"
#include "devicevaluesource.h"
#include "editorhost.h"
#include "encodebase.h"
#include "iltoladder.h"
#include "ladder.h"
#include "ladderform.h"
#include "language.h"
#include "ldclipboardfile.h"
#include "monitoringedits.h"
#include "quemanager.h"
#include "textutils.h"

// ---------------------------------------------------------------- helpers

bool TForm_Ladder::InLadder(networkListItrType network) const {
  if (!ladder) return false;
  for (auto it = ladder->networkList.begin(); it != ladder->networkList.end(); ++it)
    if (it == network) return true;
  return false;
}

void TForm_Ladder::Repaint() { viewport()->update(); }

// Positions of every network and of the elements of the visible networks and
// the cursor network, so that hit tests and moves see what is drawn.
void TForm_Ladder::EnsureLayout() {
  if (!ladder || ladder->networkList.empty()) return;
  LayoutForPaint(FirstVisibleNetwork(), LastVisibleNetwork());
  if (InLadder(CursorNetwork())) LayoutNetwork(CursorNetwork());
}

void TForm_Ladder::LayoutNetwork(networkListItrType network) {
  network->SetPosition(0, network->position.y);
  network->SetOutputPositions(network->position);
}

TForm_Ladder::TNetworkEdit TForm_Ladder::BeginNetworkEdit() {
  return {CursorNetwork(), std::make_unique<TLDNetwork>(*CursorNetwork()), Modified()};
}

bool TForm_Ladder::EndNetworkEdit(const TNetworkEdit& edit, bool limited) {
  const networkListItrType network = edit.network;
  if (!InLadder(network)) return false;
  if (limited && network->ExceedsElementLimit()) {
    // Taken back at once: the cursor goes to the network's start node.
    *network = *edit.before;
    network->Normalize();
    SelectionActive() = 0;
    SetCursorNetwork(network);
    RefreshHeight(network);
    Modified() = edit.modified;
    Invalidate();
    EditorHost().ShowMessage(OutOfRangeMessage);
    return false;
  }
  if (network->SameContent(*edit.before)) {
    // Refused: the model said why and changed nothing.
    Modified() = edit.modified;
    return false;
  }
  TLadderUnReDo& history = ladder->unReDo;
  if (history.IsEmpty() || history.IsOtherNetwork(network)) history.RecordNetwork(network, *edit.before);
  history.RecordNetwork(network);
  UpdateUndoButtons();
  Modified() = 1;
  MarkProgramChanged();
  return true;
}

void TForm_Ladder::RefreshHeight(networkListItrType network) {
  network->height = network->BodyHeight() + network->CommentHeight();
}

namespace {

// The networks of a ladder by their position in it.
std::unordered_map<const TLDNetwork*, int> NetworkIndexes(TLadder& ladder) {
  std::unordered_map<const TLDNetwork*, int> index;
  int i = 0;
  for (TLDNetwork& n : ladder.networkList) index[&n] = i++;
  return index;
}

}  // namespace

// The selected networks that are networks of the ladder, once each, in
// ladder order.
static void SanitizeSelection(TLadder& ladder, std::deque<networkListItrType>& selection) {
  const auto index = NetworkIndexes(ladder);
  std::deque<networkListItrType> kept;
  for (networkListItrType n : selection) {
    if (index.count(&*n) == 0) continue;
    if (std::none_of(kept.begin(), kept.end(), [n](networkListItrType k) { return k == n; })) kept.push_back(n);
  }
  std::sort(kept.begin(), kept.end(),
            [&index](networkListItrType a, networkListItrType b) { return index.at(&*a) < index.at(&*b); });
  selection.swap(kept);
}

// Where the cursor goes when the selected networks leave: the network after
// the selection's last one, or, when the selection reaches the last network,
// the nearest network above it that is not selected.
networkListItrType TForm_Ladder::NextOfSelection() {
  auto& list = ladder->networkList;
  const std::deque<networkListItrType>& selection = selectedNetworks;
  const auto next = std::next(selection.back());
  if (next != list.end()) return next;
  networkListItrType walk = selection.back();
  for (auto it = selection.rbegin(); it != selection.rend() && *it == walk && walk != list.begin(); ++it) --walk;
  return walk;
}

// Takes the selected networks out of the ladder into one undo record (every
// network: the ladder keeps one new empty network) and puts the cursor on
// the network that follows them.
void TForm_Ladder::RemoveSelectedNetworks() {
  TLadderUnReDo& history = ladder->unReDo;
  CursorNetwork() = NextOfSelection();
  if (int(selectedNetworks.size()) >= ladder->NetworkCount()) {
    history.RecordCut(selectedNetworks);
    CursorNetwork() = ladder->networkList.begin();
  } else {
    history.RecordDelete(selectedNetworks);
  }
  UpdateUndoButtons();
  SetCursorNetwork(CursorNetwork());
  SelectAnchorNetwork() = CursorNetwork();
}

// The cursor network leaves the ladder through the undo history (the last
// network is replaced by an empty one); the cursor goes to the network that
// followed it, or the new last one.
void TForm_Ladder::RemoveCursorNetwork() {
  auto& list = ladder->networkList;
  const networkListItrType network = CursorNetwork();
  const std::deque<networkListItrType> one{network};
  if (ladder->NetworkCount() <= 1) {
    ladder->unReDo.RecordCut(one);
    CursorNetwork() = list.begin();
  } else {
    const auto next = std::next(network);
    CursorNetwork() = next != list.end() ? next : std::prev(network);
    ladder->unReDo.RecordDelete(one);
  }
  ladder->MarkModified();
  UpdateUndoButtons();
  SetCursorNetwork(CursorNetwork());
  SelectAnchorNetwork() = CursorNetwork();
  RefreshHeight(CursorNetwork());
}

// ---------------------------------------------------------------- handlers

void TForm_Ladder::Copy1Click() {
  if (operandEditor.visible)
    DevNameEdit->copy();
  else if (commentEditor.visible)
    cxMemo_Comment->copy();
  else
    CopySelected();
}

void TForm_Ladder::Cut1Click() {
  if (operandEditor.visible)
    DevNameEdit->cut();
  else if (commentEditor.visible)
    cxMemo_Comment->cut();
  else
    CutSelected();
}

void TForm_Ladder::Paste1Click() {
  if (operandEditor.visible)
    DevNameEdit->paste();
  else if (commentEditor.visible)
    cxMemo_Comment->paste();
  else
    PasteClipboard(InsertLeft);
}

void TForm_Ladder::PasteRightClick() { PasteClipboard(InsertRight); }
void TForm_Ladder::PasteDownClick() { PasteClipboard(InsertParallel); }

void TForm_Ladder::Delete1Click() {
  if (operandEditor.visible)
    DevNameEdit->del();
  else if (commentEditor.visible)
    cxMemo_Comment->textCursor().removeSelectedText();
  else
    DeleteSelected();
}

void TForm_Ladder::SelectAll1Click() {
  if (operandEditor.visible) {
    DevNameEdit->selectAll();
  } else if (commentEditor.visible) {
    cxMemo_Comment->selectAll();
  } else if (ladder) {
    selectedNetworks.clear();
    for (auto it = ladder->networkList.begin(); it != ladder->networkList.end(); ++it) selectedNetworks.push_back(it);
    Repaint();
  }
}

void TForm_Ladder::Undo1Click() {
  if (RefuseEditWhileMonitoring()) return;
  UndoEdit();
  UpdateUndoButtons();
}

void TForm_Ladder::Redo1Click() {
  if (RefuseEditWhileMonitoring()) return;
  RedoEdit();
  UpdateUndoButtons();
}

void TForm_Ladder::Set1Click() { ForceBit(true); }
void TForm_Ladder::Rst1Click() { ForceBit(false); }

void TForm_Ladder::InsertLadderElement(TLadderInsertCommand command) {
  using C = TLadderInsertCommand;
  switch (command) {
    case C::LD:
      InsertLD(true);
      break;
    case C::LDI:
      InsertLDI(true);
      break;
    case C::LDP:
      InsertLDP(true);
      break;
    case C::LDF:
      InsertLDF(true);
      break;
    case C::LDE:
      InsertLDE(true);
      break;
    case C::OUT:
      InsertOUT(true);
      break;
    case C::APP:
      InsertAPP(true);
      break;
    case C::LDOR:
      InsertLDOR();
      break;
    case C::LDIOR:
      InsertLDIOR();
      break;
    case C::LDPOR:
      InsertLDPOR();
      break;
    case C::LDFOR:
      InsertLDFOR();
      break;
    case C::LDEOR:
      InsertLDEOR();
      break;
    case C::NetworkBefore:
      InsertNetworkBefore();
      break;
    case C::NetworkAfter:
      InsertNetworkAfter();
      break;
  }
}

void TForm_Ladder::RefreshStatusBar() { EditorHost().RefreshStatusBar(); }

// ---------------------------------------------------------------- delete

void TForm_Ladder::DeleteSelected() {
  if (!EditEnabled() || !ladder || !InLadder(CursorNetwork()) || RefuseEditWhileMonitoring()) return;
  HideEditors();
  EnsureLayout();
  SanitizeSelection(*ladder, selectedNetworks);
  const bool wholeNetworks = CursorNode()->IsStartNode() || selectedNetworks.size() >= 2;
  // Whole networks need a selection to take them from.
  if (wholeNetworks && selectedNetworks.empty()) return;

  if (wholeNetworks) {
    ladder->MarkModified();
    RemoveSelectedNetworks();
    SelectAnchorNode() = CursorNode();
    Invalidate();
    Modified() = 1;
    MarkProgramChanged();
    return;
  }
  if (SelectionActive()) {
    const TNetworkEdit edit = BeginNetworkEdit();
    TLDNetwork& network = *CursorNetwork();
    network.DeleteSelection(CursorNode(), SelectAnchorNode());
    network.PadBlocks();
    network.Normalize();
    RefreshHeight(CursorNetwork());
    CursorNode() = SelectAnchorNode() = network.input.begin();
    if (!EndNetworkEdit(edit)) {
      Repaint();
      return;
    }
    Invalidate();
  } else {
    networkListItrType network;
    if (!ladder->NetworkAtY(CursorCentre(), network)) return;
    CursorNetwork() = network;
    LayoutNetwork(network);
    nodeItrType element = network->input.begin();
    const bool found = network->HitTestInput(CursorCentre(), element);
    if (!found || element->IsStartNode()) {
      // The network itself goes, as a network removal Undo puts back.
      RemoveCursorNetwork();
      Invalidate();
      Modified() = 1;
      MarkProgramChanged();
    } else {
      CursorNode() = element;
      const TNetworkEdit edit = BeginNetworkEdit();
      if (element->IsOutputKind()) {
        const int k = int(std::distance(network->output.begin(), element));
        network->DeleteOutput(element);
        const int n = network->OutputCount();
        if (n == 0) {
          SelectAnchorNode() = network->input.begin();
        } else {
          SelectAnchorNode() = std::next(network->output.begin(), n == k ? k - 1 : k);
          SelectAnchorNode()->SetProperty(CellProp::OutputCursorMark, true);
        }
      } else {
        network->DeleteNode(element);
        SelectAnchorNode() = network->input.begin();
      }
      network->PadBlocks();
      network->Normalize();
      RefreshHeight(network);
      CursorNode() = network->input.begin();
      if (!EndNetworkEdit(edit)) {
        Repaint();
        return;
      }
      Invalidate();
    }
  }

  // The cursor on the output that took the deleted one's place, else on the
  // start node.
  if (!InLadder(CursorNetwork())) CursorNetwork() = ladder->networkList.begin();
  TLDNetwork& network = *CursorNetwork();
  LayoutNetwork(CursorNetwork());
  nodeItrType marked;
  if (network.PlaceCursorOnOutputMark(marked))
    CursorNode() = marked;
  else
    CursorNode() = network.input.begin();
  CursorCentre() = {CursorNode()->topLeft.x + 2, CursorNode()->topLeft.y + 2};
}

// ---------------------------------------------------------------- cut, copy, paste

namespace {

// The ladder's own copies on the system clipboard: a paste takes them from
// the clipboard files. Whatever else the clipboard holds is newer than those
// files (a copy in another window or program).
constexpr const char* LadderClipboardFormat = "application/x-qz-ladder-copy";

// Copies of networks in IL: the text the IL window, or another program,
// pastes.
std::string NetworksILText(const std::deque<networkListItrType>& selection) {
  TLadder scratch;
  scratch.networkList.clear();
  for (networkListItrType n : selection) scratch.networkList.push_back(*n);
  std::string text;
  scratch.ToILText(text, false);
  return text;
}

// The ladder's copy announced on the system clipboard (with its networks'
// IL text for the other windows).
void ClaimClipboard(const std::string& ilText) {
  auto* data = new QMimeData;
  data->setData(LadderClipboardFormat, QByteArray("1"));
  if (!ilText.empty()) data->setText(QString::fromStdString(ilText));
  QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace

bool TForm_Ladder::NetworksFromILText(const std::string& text, std::list<TLDNetwork>& networks, std::string& why) {
  int open = -1;
  std::string input;
  // Statements without their program's end line (a copy of some lines) are
  // a program of their own: an end line closes them; after an end line of
  // the text it is passed over.
  BuildCompilerInput(text + "\r\nM102\r\n", input, &open);
  if (open >= 0) {
    why =
        TranslateArgs("The text on the clipboard ends inside a comment opened at line %1: the ladder cannot paste it.",
                      {std::to_string(open + 1)});
    return false;
  }
  const std::vector<TLadderProgramText> programs = CompilerInputPrograms(input);
  TEncodeBase* encoder = EditorHost().GetEncoder();
  const std::vector<std::string> raw = SplitTextLines(text);
  auto refuse = [&](int line) {
    const std::string shown = line >= 0 && size_t(line) < raw.size() ? TrimBlanks(raw[size_t(line)]) : std::string();
    why = TranslateArgs(
        "Line %1 of the text on the clipboard, \"%2\", is no IL statement of a network: the ladder "
        "cannot paste the text.",
        {std::to_string(line + 1), shown});
    return false;
  };
  for (const TLadderProgramText& program : programs) {
    for (size_t i = 0; i < program.lines.size(); ++i) {
      const std::string instr = ILInstructionPart(program.lines[i]);
      if (instr.empty()) continue;
      if (encoder && !encoder->CheckText(instr + ";"))
        return refuse(i < program.lineIndexes.size() ? program.lineIndexes[i] : -1);
    }
    TLadder scratch;
    TILTextProblem problem;
    if (!scratch.FromILText(program.lines, false, &problem)) {
      const int line = problem.line - 1;
      return refuse(line >= 0 && size_t(line) < program.lineIndexes.size() ? program.lineIndexes[size_t(line)] : -1);
    }
    for (auto it = scratch.networkList.begin(); it != scratch.networkList.end();) {
      const auto next = std::next(it);
      if (it->HasInputElements() || !it->output.empty()) networks.splice(networks.end(), scratch.networkList, it);
      it = next;
    }
  }
  if (networks.empty()) {
    why = Translate("The text on the clipboard holds no IL statement: the ladder has nothing to paste.");
    return false;
  }
  return true;
}

void TForm_Ladder::CutSelected() {
  if (!EditEnabled() || !ladder || !InLadder(CursorNetwork()) || RefuseEditWhileMonitoring()) return;
  HideEditors();
  SanitizeSelection(*ladder, selectedNetworks);
  const bool wholeNetworks = CursorNode()->IsStartNode();
  if (wholeNetworks && selectedNetworks.empty()) return;
  DeleteClipboardFiles();
  CellClipboard.clear();
  NetworkClipboard.clear();

  if (wholeNetworks) {
    // Networks that could not be copied stay where they are.
    if (!ladder->CutNetworks(selectedNetworks)) return;
    ClaimClipboard(NetworksILText(selectedNetworks));
    RemoveSelectedNetworks();
    Modified() = 1;
    MarkProgramChanged();
  } else {
    const TNetworkEdit edit = BeginNetworkEdit();
    TLDNetwork& network = *CursorNetwork();
    if (!network.CutSelection(CursorNode(), SelectionActive() ? SelectAnchorNode() : CursorNode())) return;
    ClaimClipboard({});
    network.PadBlocks();
    network.Normalize();
    RefreshHeight(CursorNetwork());
    if (!EndNetworkEdit(edit)) {
      Repaint();
      return;
    }
  }
  CursorNode() = SelectAnchorNode() = CursorNetwork()->input.begin();
  SelectionActive() = 0;
  Invalidate();
}

void TForm_Ladder::CopySelected() {
  if (!ladder || !InLadder(CursorNetwork())) return;
  SanitizeSelection(*ladder, selectedNetworks);
  const bool wholeNetworks = CursorNode()->IsStartNode();
  if (wholeNetworks && selectedNetworks.empty()) return;
  DeleteClipboardFiles();
  if (wholeNetworks) {
    if (ladder->CopyNetworks(selectedNetworks)) ClaimClipboard(NetworksILText(selectedNetworks));
  } else if (CursorNetwork()->CopySelection(CursorNode(), SelectionActive() ? SelectAnchorNode() : CursorNode())) {
    ClaimClipboard({});
  }
}

// What the clipboard holds now: the ladder's own copy (from its clipboard
// files), text that reads as IL networks (pasted as networks above the cursor
// network), or else nothing the ladder can paste, which it says. With the
// system clipboard empty, the file of a copy of an earlier run is pasted.
void TForm_Ladder::PasteClipboard(int direction) {
  if (!EditEnabled() || !ladder || !InLadder(CursorNetwork()) || RefuseEditWhileMonitoring()) return;
  HideEditors();
  TLDNetwork& network = *CursorNetwork();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  const bool ours = data && data->hasFormat(LadderClipboardFormat);
  const bool empty = !data || data->formats().isEmpty();
  bool fromText = false;
  if (!ours && !empty) {
    const std::string text = data->hasText() ? data->text().toStdString() : std::string();
    if (TrimBlanks(text).empty()) {
      EditorHost().ShowMessage(Translate("The clipboard holds nothing the ladder can paste."));
      return;
    }
    std::list<TLDNetwork> networks;
    std::string why;
    if (!NetworksFromILText(text, networks, why)) {
      EditorHost().ShowMessage(why);
      return;
    }
    NetworkClipboard.clear();
    NetworkClipboard.splice(NetworkClipboard.end(), networks);
    fromText = true;
  }
  if (fromText || !TLadder::NetworkClipboardMissing()) {
    const int count =
        fromText ? ladder->MoveClipboardNetworksBefore(CursorNetwork()) : ladder->PasteNetworks(CursorNetwork());
    if (count == 0) return;
    ladder->unReDo.RecordNetworkInsert(CursorNetwork(), count, true);
    UpdateUndoButtons();
    network.Normalize();
    SetCursorNetwork(CursorNetwork());
    SelectionActive() = 0;
    RefreshHeight(CursorNetwork());
    Invalidate();
    Modified() = 1;
    MarkProgramChanged();
    return;
  }
  const TNetworkEdit edit = BeginNetworkEdit();
  if (SelectionActive())
    network.PasteAtSelection(CursorNode(), SelectAnchorNode(), direction);
  else
    network.PasteAt(CursorNode(), direction);
  network.PadBlocks();
  network.Normalize();
  SelectionActive() = 0;
  nodeItrType marked;
  CursorNode() = network.PlaceCursorOnMark(marked) ? marked : network.input.begin();
  SelectAnchorNode() = CursorNode();
  RefreshHeight(CursorNetwork());
  if (EndNetworkEdit(edit))
    Invalidate();
  else
    Repaint();
}

// ---------------------------------------------------------------- networks, undo

// One undo step for the networks whose flag changes. With none changed the
// program is still marked (as it always was: the command shows that it ran),
// with no step to undo.
void TForm_Ladder::SetSelectedNetworksActive(bool active) {
  if (!EditEnabled() || !ladder || RefuseEditWhileMonitoring()) return;
  SanitizeSelection(*ladder, selectedNetworks);
  if (ladder->unReDo.RecordActivation(selectedNetworks, active) > 0) UpdateUndoButtons();
  Modified() = 1;
  MarkProgramChanged();
  Invalidate();
}

// Undo and redo put the cursor on a start node; a range shown before
// designates elements the history may have replaced. A step taken marks the
// program modified, unless it holds again what the project file holds.
void TForm_Ladder::UndoEdit() {
  if (!ladder) return;
  HideEditors();
  SelectionActive() = 0;
  const bool done = ladder->unReDo.Undo();
  if (!InLadder(CursorNetwork())) SetCursorNetwork(ladder->networkList.begin());
  if (done) HistoryStepped();
  Invalidate();
}

void TForm_Ladder::RedoEdit() {
  if (!ladder) return;
  HideEditors();
  SelectionActive() = 0;
  const bool done = ladder->unReDo.Redo();
  if (!InLadder(CursorNetwork())) SetCursorNetwork(ladder->networkList.begin());
  if (done) HistoryStepped();
  Invalidate();
}

// ---------------------------------------------------------------- forcing a bit

void TForm_Ladder::ForceBit(bool on) {
  TEditorHost& host = EditorHost();
  const TDeviceValueSource* source = host.GetDeviceValues();
  TCodeGenerator* generator = host.GetCodeGenerator();
  TQueManager* queue = host.GetQueManager();
  // Without monitoring there is no controller to force a bit in.
  if (!source || !generator || !queue || !source->IsMonitoring()) {
    host.ShowMessage(ForceNeedsMonitoringMessage);
    return;
  }
  // Monitoring shows devices: the last complete round's values, which stay
  // between rounds (the round's own lists are empty between two rounds, and
  // a press then would be lost).
  if (!source->HasDisplayedBits() && !source->HasDisplayedWords()) return;
  // Only a contact or a coil whose operand names a bit device.
  const std::string device = CursorBitDevice();
  if (device.empty()) {
    host.ShowMessage(ForceNeedsBitDeviceMessage);
    return;
  }
  const std::string letter = UpperAscii(TDeviceInfo::GetDevType(device));
  // The controller takes a forced X input only while M1304 is ON: nothing is
  // sent, and the message says so.
  if (letter == "X" && !source->IsM1304On()) {
    host.ShowMessage("X inputs can be set ON or OFF only while M1304 is ON.");
    return;
  }
  if (TCodeFormat* request = generator->GenWriteDevCode(device, on ? 1 : 0, "bit")) queue->PushMonitorWrite(request);
}

std::string TForm_Ladder::CursorBitDevice() {
  if (!ladder || !InLadder(CursorNetwork())) return {};
  const TLDNode& element = *CursorNode();
  const bool contactOrCoil =
      (element.type >= CellType::Contact && element.type <= CellType::StepContact) || element.type == CellType::Coil;
  if (!contactOrCoil || element.links) return {};
  const std::string device = UpperAscii(TrimBlanks(element.operand));
  if (device.empty() || !TDeviceInfo::CheckDevName(device) || !TDeviceInfo::IsBitDevType(device)) return {};
  const std::string letter = UpperAscii(TDeviceInfo::GetDevType(device));
  if (letter != "X" && letter != "Y" && letter != "M" && letter != "S" && letter != "T" && letter != "C") return {};
  return device;
}

// ---------------------------------------------------------------- edit state

uint8_t TForm_Ladder::GetCursorEditState() {
  if (commentEditor.visible) return 0;
  const TLDNode& c = *CursorNode();
  const bool editor = operandEditor.visible;
  if (c.IsInputApi()) return editor ? 6 : 2;
  if (!editor) return c.IsOutputApi() ? 4 : 1;
  if (c.topLeft.y - GetVertScrollPos() + 1 == operandEditor.top) return c.IsOutputApi() ? 7 : 5;
  return 6;
}
