// The two in-place editors of the ladder window: the operand editor over one
// element (its operand, the device comment of its operand, a box's text or
// comment, one operand cell of a box or a value for the controller) and the
// memo over a network's comment.
//
// The editors' state is the model's (TInPlaceEditor); the widgets mirror it.
// An editor decides what it edits when it opens (EditTarget, EditCell) and
// commits when it closes, unless Esc closed it. A commit that changes the
// ladder is one step of the undo history; a device comment change is
// recorded as a comment change.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <iterator>

#include "deviceinfo.h"
#include "devicewords.h"
#include "editorhost.h"
#include "ladder.h"
#include "ladderform.h"
#include "livevalues.h"
#include "monitoringedits.h"
#include "textutils.h"

namespace {

constexpr const char* InvalidInputMessage = "Invalid Input";

bool IsBox(const TLDNode& e) { return e.IsInputApi() || e.IsOutputApi(); }

// The first cell of a box: its instruction.
bool IsFirstBoxCell(const TLDNode& cell) {
  return cell.type == CellType::BoxSingle || cell.type == CellType::BoxRowFirst ||
         cell.type == CellType::CompareFirst || cell.type == CellType::BoxTopFirst;
}

// Lines of a comment as the memo counts them (at least one).
int16_t CommentLineCount(const std::string& text) { return int16_t(std::max(1, CountTextLines(text))); }

std::string DeviceCommentOf(TLadder& ladder, const std::string& operand) {
  std::string comment;
  ladder.GetDeviceComment(TrimBlanks(operand), comment);
  return comment;
}

}  // namespace

// ---------------------------------------------------------------- opening

// What a point inside an element edits: an operand cell's upper band (never
// the instruction cell's), a cell's lower band (the instruction cell: the
// box's own comment), elsewhere in a box its text; a contact's or coil's
// upper band its operand, its lower band its device comment.
void TForm_Ladder::ResolveEditTarget(nodeItrType element, TLDPoint point, TEditTarget& target, nodeItrType& cell) {
  target = TEditTarget::None;
  if (IsBox(*element)) {
    nodeItrType hit;
    if (element->HitTestApiOperand(point, hit)) {
      target = TEditTarget::CellOperand;
      cell = hit;
    } else if (element->HitTestApiCell(point, hit)) {
      target = IsFirstBoxCell(*hit) ? TEditTarget::BoxComment : TEditTarget::CellDeviceComment;
      cell = hit;
    } else {
      target = TEditTarget::BoxText;
    }
    return;
  }
  if (element->InUpperBand(point))
    target = TEditTarget::Operand;
  else if (element->InLowerBand(point))
    target = TEditTarget::DeviceComment;
}

void TForm_Ladder::OpenOperandEditor(nodeItrType element, TEditTarget target, nodeItrType cell, const std::string& text,
                                     bool commentLine) {
  const bool inCell = target == TEditTarget::CellOperand || target == TEditTarget::CellValue ||
                      target == TEditTarget::CellDeviceComment || (target == TEditTarget::BoxComment && commentLine);
  const TLDNode& base = inCell ? *cell : *element;
  const int H = CellHeight;
  EditNode() = element;
  EditTarget = target;
  searchFilled_ = false;
  EditCell = cell;
  TInPlaceEditor& ed = operandEditor;
  ed.left = base.topLeft.x - GetHorzScrollPos() + 1;
  ed.top = base.topLeft.y - GetVertScrollPos() + (commentLine ? (H / 16) * 11 + 2 : 1);
  ed.width = CellWidth - 1;
  ed.height = QFontMetrics(canvasFont_).height();
  ed.text = text;
  ed.selStart = 0;
  ed.selLength = int(text.size());
  ed.visible = true;
  ed.focused = true;
  InPlaceEditorChanged(ed);
  DevNameEditEnter();
}

void TForm_Ladder::OpenCommentEditor() {
  TLDNetwork& network = *CursorNetwork();
  TInPlaceEditor& memo = commentEditor;
  memo.left = network.position.x + RailMargin + NumberColumnWidth + 1 - GetHorzScrollPos();
  memo.top = network.position.y + 1 - GetVertScrollPos();
  memo.width = 5 * CellWidth;
  memo.height = CellHeight + CommentMargin + QFontMetrics(canvasFont_).height();
  memo.text = network.comment;
  memo.selStart = memo.selLength = 0;
  memo.visible = true;
  memo.focused = true;
  EditorOpen() = 1;
  InPlaceEditorChanged(memo);
  cxMemo_CommentEnter();
}

// The operand editor on an element after a cursor move, for the kind the
// move carries: 5 the operand, 6 the device comment (only for a device), 7
// the comment line of an output box. A box opens on its text for kind 5.
static bool HasDevice(const TLDNode& element) {
  const std::string operand = TrimBlanks(element.operand);
  return !operand.empty() && operand != "???";
}

void TForm_Ladder::OpenEditorForKind(nodeItrType element, uint8_t kind) {
  if (IsMonitoringOn()) return;  // the cursor moves, nothing opens for an edit
  TLDNode& e = *element;
  const int x1 = e.topLeft.x, y1 = e.topLeft.y, x2 = e.bottomRight.x, y2 = e.bottomRight.y;
  CursorCentre() = {x1 + (x2 - x1) / 2, y1 + CellHeight / 2};
  if (kind == 5) {
    std::string text = e.operand;
    TEditTarget target = TEditTarget::Operand;
    if (IsBox(e)) {
      e.GetApiText(text);
      target = TEditTarget::BoxText;
    }
    OpenOperandEditor(element, target, element, text, false);
    EditPoint() = {x1 + (x2 - x1) / 2, y1 + 2};
  } else if (kind == 6) {
    if (!HasDevice(e)) return;
    OpenOperandEditor(element, TEditTarget::DeviceComment, element, DeviceCommentOf(*ladder, e.operand), true);
    EditPoint() = {x1 + CellWidth / 2, y2 - 2};
  } else if (kind == 7) {
    OpenOperandEditor(element, TEditTarget::BoxComment, element, e.comment, false);
    EditPoint() = {x1 + (x2 - x1) / 2, y1 + 2};
  }
}

// ---------------------------------------------------------------- closing

// Hiding an open editor takes what was typed and runs its exit.
void TForm_Ladder::HideEditor(TInPlaceEditor& editor, void (TForm_Ladder::*exit)()) {
  if (!editor.visible) return;
  SyncEditorsFromWidgets();
  editor.visible = false;
  editor.focused = false;
  InPlaceEditorChanged(editor);
  (this->*exit)();
}

void TForm_Ladder::HideOperandEditor() { HideEditor(operandEditor, &TForm_Ladder::DevNameEditExit); }
void TForm_Ladder::HideCommentEditor() { HideEditor(commentEditor, &TForm_Ladder::cxMemo_CommentExit); }

void TForm_Ladder::HideEditors() {
  HideCommentEditor();
  HideOperandEditor();
}

// ---------------------------------------------------------------- operand editor

void TForm_Ladder::DevNameEditEnter() {
  EditorHost().ClearEditShortcuts();
  EditNetwork() = CursorNetwork();
  if (SkipEditRestore())
    SkipEditRestore() = 0;
  else
    EditPoint() = CursorCentre();
  EditOldText() = operandEditor.text;
  QFont font("Times New Roman");
  if (zoomIndex >= 0 && zoomIndex < int(zoomSteps.size())) font.setPointSize(zoomSteps[size_t(zoomIndex)].fontSize);
  DevNameEdit->setFont(font);
  // A box's text spans the box.
  if (EditTarget == TEditTarget::BoxText && SearchRestart()) {
    const TLDNode& box = *EditNode();
    const int quarter = CellWidth / 4;
    TInPlaceEditor& ed = operandEditor;
    if (box.IsInputApi())
      ed.width = box.bottomRight.x - quarter - box.topLeft.x - quarter - 5;
    else
      ed.width = box.bottomRight.x - GetHorzScrollPos() - ed.left - 4;
    InPlaceEditorChanged(ed);
  }
}

void TForm_Ladder::DevNameEditKeyDown(int key) {
  EditKeyHandled = 0;
  SyncEditorsFromWidgets();
  const uint8_t kind = GetCursorEditState();
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A value goes to the controller by Enter only; everything else is
      // stored once, by the commit that closing runs.
      if (EditTarget == TEditTarget::CellValue) {
        WriteOperandValue(EditCell->operand, &*EditNode(), operandEditor.text);
        EditKeyHandled = 1;
      }
      HideOperandEditor();
      Repaint();
      break;
    case Qt::Key_Escape:
      EditKeyHandled = 1;
      HideOperandEditor();
      Repaint();
      break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      if (!ladder || !InLadder(CursorNetwork())) break;
      TLDNetwork& network = *CursorNetwork();
      const int direction = key == Qt::Key_Up ? 0 : 1;
      const bool inputSide = CursorNode()->topLeft.x < network.input.front().topLeft.x;
      TFindNode result;
      const bool moved = inputSide
                             ? network.MoveInputCursor(*this, CursorNode(), result, direction)
                             : network.MoveOutputCursor(*this, TFindNode{CursorNode(), kind, 0}, result, direction);
      if (!moved) break;
      HideOperandEditor();
      CursorNode() = result.position;
      const TLDNode& e = *result.position;
      uint8_t reopen = 0;
      if (inputSide) {
        if (direction == 0 && kind == 6) reopen = 6;
        if (direction == 1 && kind == 5 && !e.IsInputApi()) reopen = 5;
      } else if (e.IsOutputApi()) {
        if (kind == 7 || kind == 6) reopen = kind;
      } else if (kind == 5 || kind == 6) {
        reopen = kind;
      }
      if (reopen) OpenEditorForKind(result.position, reopen);
      break;
    }
    case Qt::Key_F3:
      FindInLadder();
      break;
    default:
      break;
  }
}

bool TForm_Ladder::ChangeDeviceComment(const std::string& device, const std::string& text, TCommentSource source) {
  TDeviceCommentStore* store = GetDeviceCommentStore();
  if (!store || !ladder || device.empty() || device == "???" || store->IsShownComment(device, text)) return false;
  if (text.empty() && source == TCommentSource::Given) return false;
  // An empty text recorded is no comment of its own.
  if (groupedEdit_) {
    GroupComment(device);
    if (text.empty())
      store->DeleteDeviceComment(device);
    else
      store->MergeDeviceComment(device, text);
    return true;
  }
  std::string own;
  store->GetUserComment(device, own);
  TLadderUnReDo& history = ladder->unReDo;
  history.RecordComment(device, own, true);
  if (text.empty())
    store->DeleteDeviceComment(device);
  else
    store->MergeDeviceComment(device, text);
  history.RecordComment(device, text, false);
  return true;
}

// Stores the editor's text in what it edits. A contact's or coil's operand
// is one device word, upper-cased ("???" when emptied); box texts and cell
// operands are upper-cased, and a box holds only words that read back from
// the project file as they are; a value typed into a cell went to the
// controller by Enter.
bool TForm_Ladder::CommitOperandEditor(const std::string& text) {
  TEditTarget target = EditTarget;
  nodeItrType cell = EditCell;
  if (target == TEditTarget::None) ResolveEditTarget(EditNode(), EditPoint(), target, cell);
  TLDNode& element = *EditNode();
  TLadderUnReDo& history = ladder->unReDo;
  const networkListItrType network = EditNetwork();
  bool changed = false;
  auto recordBefore = [&] {
    if (history.IsEmpty() || history.IsOtherNetwork(network)) history.RecordNetwork(network);
  };
  auto changeComment = [&](const std::string& operand) {
    if (ChangeDeviceComment(TrimBlanks(operand), text, TCommentSource::Editor)) changed = true;
  };
  auto refuse = [] { EditorHost().ShowMessage(InvalidInputMessage); };

  switch (target) {
    case TEditTarget::Operand: {
      std::vector<std::string> words;
      ParseDeviceName(text, words);
      if (words.size() > 1) {
        refuse();
        break;
      }
      const std::string operand = words.empty() ? "???" : words.front();
      if (operand == element.operand) break;
      recordBefore();
      element.operand = operand;
      changed = true;
      break;
    }
    case TEditTarget::DeviceComment:
      changeComment(element.operand);
      break;
    case TEditTarget::CellDeviceComment:
      changeComment(CellCommentDevice(*cell));
      break;
    case TEditTarget::BoxComment: {
      const std::string comment = UpperAscii(text);
      if (comment == element.comment) break;
      recordBefore();
      element.comment = comment;
      changed = true;
      break;
    }
    case TEditTarget::BoxText:
    case TEditTarget::CellOperand: {
      std::vector<std::string> words;
      if (target == TEditTarget::BoxText) {
        ParseDeviceName(text, words);
      } else if (TLDLink* row = element.Link(0)) {
        std::vector<std::string> typed;
        ParseDeviceName(text, typed);
        for (auto it = std::next(row->begin()); it != row->end(); ++it) {
          if (SamePos(it, cell)) {
            if (typed.empty()) typed.push_back("???");
            words.insert(words.end(), typed.begin(), typed.end());
          } else if (!it->operand.empty()) {
            words.push_back(it->operand);
          }
        }
      }
      if (words.empty()) break;
      // A box holds nothing the project file would read back as something
      // else (a network marker, an inverter, a comment, ...).
      if (const std::string refusal = BoxWordsRefusal(words, element.IsInputApi()); !refusal.empty()) {
        EditorHost().ShowMessage(refusal);
        break;
      }
      const std::string joined = JoinTexts(words, " ");
      std::string before;
      element.GetApiText(before);
      if (joined == before) break;
      recordBefore();
      if (element.IsInputApi()) {
        element.SetInputApiText(joined);
      } else {
        element.SetOutputApiText(joined);
        network->Normalize();
      }
      changed = true;
      break;
    }
    case TEditTarget::CellValue:
    case TEditTarget::None:
      break;
  }
  if (!changed) return false;
  if (target != TEditTarget::DeviceComment && target != TEditTarget::CellDeviceComment) history.RecordNetwork(network);
  UpdateUndoButtons();
  Modified() = 1;
  MarkProgramChanged();
  return true;
}

void TForm_Ladder::DevNameEditExit() {
  EditorHost().SetEditShortcuts();
  // An editor a search filled commits only what was typed into it; while
  // monitoring runs only a value is typed, and Enter has sent it.
  const bool typed = operandEditor.text != EditOldText();
  const bool cancelled = EditKeyHandled != 0 || (searchFilled_ && !typed) ||
                         (typed && EditTarget != TEditTarget::CellValue && RefuseEditWhileMonitoring());
  EditKeyHandled = 0;
  searchFilled_ = false;
  EditorOpen() = 0;
  bool changed = false;
  if (!cancelled && ladder && InLadder(EditNetwork())) {
    changed = CommitOperandEditor(operandEditor.text);
    EditNetwork()->UpdateComplete();
    RefreshHeight(EditNetwork());
  }
  EditTarget = TEditTarget::None;
  if (changed)
    Invalidate();
  else
    Repaint();
}

// ---------------------------------------------------------------- comment memo

void TForm_Ladder::cxMemo_CommentEnter() {
  EditorHost().ClearEditShortcuts();
  EditNetwork() = CursorNetwork();
  EditPoint() = CursorCentre();
  if (findInfo.searchStatus != SearchStatus::CommentHit) SearchStartNetwork() = searchNetwork;
  EditOldText() = commentEditor.text;
}

void TForm_Ladder::cxMemo_CommentKeyDown(int key) {
  switch (key) {
    case Qt::Key_Down: {
      if (!ladder || !InLadder(CursorNetwork())) break;
      TLDNetwork& network = *CursorNetwork();
      // From the network's comment to its first element, its operand open.
      TFindNode result;
      const bool found = network.MoveInputCursor(*this, network.input.begin(), result, 1);
      HideCommentEditor();
      if (!InLadder(CursorNetwork())) break;
      if (found) {
        CursorNode() = result.position;
        OpenEditorForKind(result.position, 5);
      } else {
        CursorNode() = CursorNetwork()->input.begin();
      }
      break;
    }
    case Qt::Key_Escape:
      EditKeyHandled = 1;
      HideCommentEditor();
      break;
    case Qt::Key_F3:
      FindInLadder();
      break;
    default:
      break;
  }
}

void TForm_Ladder::cxMemo_CommentExit() {
  EditorHost().SetEditShortcuts();
  const bool cancelled = EditKeyHandled != 0;
  EditKeyHandled = 0;
  EditorOpen() = 0;
  CursorFrameRect() = {};
  if (cancelled || !ladder || !InLadder(EditNetwork())) {
    Repaint();
    return;
  }
  const networkListItrType network = EditNetwork();
  const std::string& text = commentEditor.text;
  if (!network->InCommentArea(EditPoint()) || text == network->comment || RefuseEditWhileMonitoring()) {
    Repaint();
    return;
  }
  TLadderUnReDo& history = ladder->unReDo;
  if (history.IsEmpty() || history.IsOtherNetwork(network)) history.RecordNetwork(network);
  network->comment = text;
  network->commentLines = CommentLineCount(text);
  RefreshHeight(network);
  history.RecordNetwork(network);
  UpdateUndoButtons();
  Modified() = 1;
  MarkProgramChanged();
  Invalidate();
}

// ---------------------------------------------------------------- widgets

// The model's editors take what was typed into the widgets.
void TForm_Ladder::SyncEditorsFromWidgets() {
  if (operandEditor.visible) operandEditor.text = DevNameEdit->text().toStdString();
  if (commentEditor.visible) {
    QString text = cxMemo_Comment->toPlainText();
    text.replace("\n", "\r\n");
    commentEditor.text = text.toStdString();
  }
}
