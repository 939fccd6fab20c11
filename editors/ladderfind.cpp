// Find and replace in the ladder programs: F3 and Ctrl+F3 in the window and
// in its in-place editors, the main window's Find Next and Find Previous,
// and the find dialog's Find Next, Replace and Replace All.
//
// The search inside one program is the model's (TLadder::FindNext and
// FindPrevious, which show each hit in an in-place editor). The window
// decides where a search starts and walks the programs of a pass: the
// program shown alone, or with "All Programs" every ladder program of the
// project ordered by label, the shown one first, the ones before it last.
// A pass never comes back to the program it started in; when nothing more
// is found the window goes back to the program of the last hit and the next
// search starts a new pass.
//
// A pass holds program pointers only while the project's program list is
// the one it was built from; a changed list, or another program put into
// the window meanwhile, starts a new pass.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <charconv>
#include <iterator>
#include <set>

#include "deviceinfo.h"
#include "devicewords.h"
#include "editorhost.h"
#include "ladder.h"
#include "ladderform.h"
#include "language.h"
#include "ldforminfo.h"
#include "monitoringedits.h"
#include "motionoperands.h"
#include "textutils.h"

size_t TForm_Ladder::LastFindProgram = 0;
size_t TForm_Ladder::LastReplaceProgram = 0;

namespace {

constexpr const char* NotFoundMessage = "Not found";

long long LabelNumber(const std::string& digits) {
  long long value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

int16_t CommentLineCount(const std::string& text) { return int16_t(std::max(1, CountTextLines(text))); }

// The words of a box's text (its operands joined by blanks) as byte ranges.
std::vector<std::pair<size_t, size_t>> WordRanges(const std::string& text) {
  std::vector<std::pair<size_t, size_t>> words;
  for (size_t b = 0; b < text.size();) {
    if (text[b] == ' ') {
      ++b;
      continue;
    }
    const size_t e = std::min(text.find(' ', b), text.size());
    words.emplace_back(b, e);
    b = e;
  }
  return words;
}

// What a replacement would store that may not be stored: the operand of a
// contact or coil must be a device of the controller; a box must read back
// from the project file as it is, and the operands the replacement touched
// must not name devices the controller does not have (in a motion statement
// they must still name the register they named). `text` is the replaced
// text, the replacement at [at, at + length). False when it may be stored.
bool RefuseReplacement(uint8_t kind, const std::string& text, size_t at, size_t length, std::string& result,
                       std::string& message) {
  std::vector<std::string> words;
  ParseDeviceName(text, words);
  auto refuseDevice = [&](const std::string& device) {
    result = device;
    message = TranslateArgs("\"%1\" is not a valid device: the occurrence was not replaced", {device});
    return true;
  };
  if (kind == FindKind::Operand)
    return words.size() == 1 && TDeviceInfo::CheckDevName(words.front()) ? false : refuseDevice(JoinTexts(words, " "));
  if (kind != FindKind::InputBoxText && kind != FindKind::OutputBoxText) return false;
  message = BoxWordsRefusal(words, kind == FindKind::InputBoxText);
  if (!message.empty()) {
    result = JoinTexts(words, " ");
    return true;
  }
  if (words.empty()) return false;
  const std::string& mnemonic = words.front();
  const bool listed = EditorHost().IsMotionInstruction(mnemonic);
  if (IsMotionStatement(mnemonic, listed)) {
    // In a motion statement what the replacement touched must still be the
    // instruction or name a register.
    const std::string upper = UpperAscii(text);
    const auto ranges = WordRanges(upper);
    for (const TMotionPart& part : MotionStatementParts(upper, listed)) {
      const bool touched = length == 0 ? part.begin <= at && at <= part.end : part.begin < at + length && at < part.end;
      if (!touched) continue;
      if (part.kind == TMotionPartKind::Instruction || part.kind == TMotionPartKind::Register) continue;
      for (const auto& [b, e] : ranges)
        if (b <= part.begin && part.end <= e) return refuseDevice(upper.substr(b, e - b));
    }
    return false;
  }
  const auto ranges = WordRanges(text);
  for (size_t k = 1; k < ranges.size(); ++k) {
    const auto [b, e] = ranges[k];
    if (b > at + length || at > e) continue;
    const std::string word = UpperAscii(text.substr(b, e - b));
    if (IsInvalidDeviceWord(word)) return refuseDevice(word);
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- what may be replaced

// In a motion statement (G00 X0 Y0 M10, DRV X100 FX10, a continuation line
// X100 Y200, the M-code M10) only its instruction and the registers among its
// operands (XD100: D100) are replaced; positions, speeds and M-codes are no
// devices.
bool TForm_Ladder::IsReplaceablePart(const TLDNode&, const std::string& text, size_t at, size_t length,
                                     std::string& why) const {
  const std::string upper = UpperAscii(text);
  const auto ranges = WordRanges(upper);
  if (ranges.empty()) return true;
  const std::string mnemonic = upper.substr(ranges[0].first, ranges[0].second - ranges[0].first);
  const bool listed = EditorHost().IsMotionInstruction(mnemonic);
  if (!IsMotionStatement(mnemonic, listed)) return true;
  bool mCode = false;
  for (const TMotionPart& part : MotionStatementParts(upper, listed)) {
    if (part.kind == TMotionPartKind::Instruction && at >= part.begin && at + length <= part.end) return true;
    if (part.kind == TMotionPartKind::Register && at >= part.deviceBegin && at + length <= part.deviceEnd) return true;
    if (part.kind == TMotionPartKind::MCode && at < part.end && part.begin < at + length) mCode = true;
  }
  const std::string found = text.substr(at, length), statement = TrimBlanks(text);
  why = mCode ? TranslateArgs("%1 in \"%2\" is an M-code and names no device: it is not replaced", {found, statement})
              : TranslateArgs("%1 in \"%2\" names no device: it is not replaced", {found, statement});
  return false;
}

std::string TForm_Ladder::CellCommentDevice(const TLDNode& cell) const {
  return ::CellCommentDevice(cell, [](const std::string& word) { return EditorHost().IsMotionInstruction(word); });
}

// ---------------------------------------------------------------- program order

bool TForm_Ladder::CompareProgramLabels(const std::string& a, const std::string& b) {
  std::string lettersA, numberA, lettersB, numberB;
  TDeviceInfo::SplitDevName(a, lettersA, numberA);
  TDeviceInfo::SplitDevName(b, lettersB, numberB);
  if (lettersA == lettersB) return LabelNumber(numberA) < LabelNumber(numberB);
  return lettersA < lettersB;
}

void TForm_Ladder::BuildSearchDocuments() {
  SearchDocuments.clear();
  searchProgramList_ = EditorHost().GetLadderPrograms();
  if (!formInfo) return;
  if (!findInfo.allPrograms) {
    SearchDocuments.push_back(formInfo);
    return;
  }
  std::vector<TLDFormInfo*> order;
  for (TLDFormInfo* program : searchProgramList_)
    if (program && (program == formInfo || program->ladder.NetworkCount() > 0)) order.push_back(program);
  std::stable_sort(order.begin(), order.end(),
                   [](const TLDFormInfo* a, const TLDFormInfo* b) { return CompareProgramLabels(a->title, b->title); });
  if (!findInfo.forward) std::reverse(order.begin(), order.end());
  const auto shown = std::find(order.begin(), order.end(), formInfo);
  if (shown == order.end()) {
    SearchDocuments.push_back(formInfo);
    SearchDocuments.insert(SearchDocuments.end(), order.begin(), order.end());
    return;
  }
  SearchDocuments.assign(shown, order.end());
  SearchDocuments.insert(SearchDocuments.end(), order.begin(), shown);
}

// A pass built from another program list, or one the program shown is not
// part of, starts over around the program shown; a finished pass of Find or
// Replace (Replace All runs to the end of the list) starts a new one, and so
// does that of Replace All with another replacement text (what one
// replacement could not make valid, another may).
void TForm_Ladder::ArmPassIfStale(bool replaceAll) {
  const bool listChanged = EditorHost().GetLadderPrograms() != searchProgramList_;
  const bool outside = std::find(SearchDocuments.begin(), SearchDocuments.end(), formInfo) == SearchDocuments.end();
  if (listChanged || outside) {
    SearchNextDocument() = 1;
    SearchDocumentIndex = 0;
    return;
  }
  if (SearchNextDocument()) return;
  if (SearchDocumentIndex >= SearchDocuments.size()) {
    if (!replaceAll || findInfo.replaceText != passReplaceText_) SearchNextDocument() = 1;
  } else if (SearchDocuments[SearchDocumentIndex] != formInfo) {
    SearchNextDocument() = 1;
    SearchDocumentIndex = 0;
  }
}

void TForm_Ladder::RestartSearch() {
  SearchNextDocument() = 1;
  SearchRestart() = 1;
  SearchDocumentIndex = 0;
  ClearFindHits();
  findInfo.notFoundShown = false;
  findInfo.searchStatus = SearchStatus::NothingFound;
  shownHit_ = {};
  wrapAfterNotFound_ = {};
}

int TForm_Ladder::NetworkNumberOf(networkListItrType network) const {
  if (!ladder) return 0;
  int number = 1;
  for (auto it = ladder->networkList.begin(); it != ladder->networkList.end(); ++it, ++number)
    if (it == network) return number;
  return 0;
}

// ---------------------------------------------------------------- program switch

void TForm_Ladder::ResetViewForProgram() {
  LastPaintScrollY = -1;
  CellHeightDivisor = 1;
  CursorCentre() = SelectAnchorPoint() = {0, 0};
  CursorFrameRect() = {};
  SkipMouseEvents = 0;
  Printing() = 0;
  ShowDeviceComments() = 1;
  SelectionActive() = 0;
  SkipEditRestore() = 0;
  Modified() = 0;
  EditEnabled() = 1;
  ClearFindHits();
  layoutDirty_ = true;
  if (!ladder || ladder->networkList.empty()) return;
  const networkListItrType network =
      findInfo.forward ? ladder->networkList.begin() : std::prev(ladder->networkList.end());
  CursorNetwork() = SelectAnchorNetwork() = FirstVisibleNetwork() = LastVisibleNetwork() = EditNetwork() = network;
  searchNetwork = network;
  selectedNetworks.assign(1, network);
  CursorNode() = SelectAnchorNode() = ToolNode2 = ToolNode = EditNode() = network->input.begin();
  EditPoint() = {0, 0};
  ladder->unReDo.ladderForm = this;
}

// Puts a program of the pass into the window. The changed mark of the
// program that leaves stays with it, and the program that comes keeps its
// own, so that nothing a search replaced goes unsaved.
void TForm_Ladder::PutProgram(TLDFormInfo* program, bool layout) {
  if (formInfo && Modified()) formInfo->windowFlags[WindowFlag::Modified] = 1;
  if (ladder && ladder != &program->ladder && ladder->unReDo.ladderForm == this) ladder->unReDo.ladderForm = nullptr;
  formInfo = program;
  ladder = &program->ladder;
  ResetViewForProgram();
  Modified() = program->windowFlags[WindowFlag::Modified];
  SearchStartNetwork() = ladder->networkList.end();
  if (layout) EnsureLayout();
  UpdateUndoButtons();
}

// ---------------------------------------------------------------- one step

bool TForm_Ladder::SearchCurrentProgram() {
  if (!ladder || ladder->networkList.empty()) return false;
  // Hits taken before the ladder changed may designate elements that are gone.
  if (hitSerial_ != ContentSerial) {
    ClearFindHits();
    hitSerial_ = ContentSerial;
  }
  if (SearchRestart()) {
    SearchRestart() = 0;
    ClearFindHits();
    // The pass after "Not found" starts at the start of the scope, so that
    // the hits before the cursor are found again; a cursor the user has put
    // on another network since is where "Current Network" starts.
    const bool wrap = wrapAfterNotFound_.set && wrapAfterNotFound_.program == formInfo &&
                      wrapAfterNotFound_.network == NetworkNumberOf(CursorNetwork());
    wrapAfterNotFound_ = {};
    if (!findInfo.entireScope && !wrap && InLadder(CursorNetwork()))
      searchNetwork = CursorNetwork();
    else
      searchNetwork = findInfo.forward ? ladder->networkList.begin() : std::prev(ladder->networkList.end());
    findInfo.searchStatus = SearchStatus::NothingFound;
  }
  EnsureLayout();
  const bool hit =
      findInfo.forward ? ladder->FindNext(*this, findInfo.findText) : ladder->FindPrevious(*this, findInfo.findText);
  if (hit) NoteHitForEditors();
  return hit;
}

// The editors a hit was put into edit that hit: their commit goes to its
// network and element, and an editor left as the search filled it commits
// nothing.
void TForm_Ladder::NoteHitForEditors() {
  const networkListItrType network = searchNetwork;
  EditNetwork() = network;
  EditTarget = TEditTarget::None;
  if (findInfo.searchStatus == SearchStatus::CommentHit) {
    EditPoint() = {network->position.x + RailMargin + NumberColumnWidth + 2, network->position.y + 2};
    EditOldText() = commentEditor.text;
    shownHit_ = {formInfo, network, network->input.begin(), EditPoint()};
  } else {
    EditOldText() = operandEditor.text;
    searchFilled_ = true;
    shownHit_ = {formInfo, network, EditNode(), EditPoint()};
  }
  hitSerial_ = ContentSerial;
}

bool TForm_Ladder::IsShownHitValid() {
  if (!formInfo || shownHit_.program != formInfo || hitSerial_ != ContentSerial || !InLadder(shownHit_.network))
    return false;
  TLDNetwork& network = *shownHit_.network;
  TLDLocation where;
  return SamePos(shownHit_.node, network.input.begin()) || network.Locate(&*shownHit_.node, where);
}

// The hits after the current one that lie in a box's cells, before the box's
// row is built again.
void TForm_Ladder::DropHitsInto(const TLDNode& box) {
  std::set<const TLDNode*> cells;
  if (box.links)
    for (const TLDLink& row : *box.links)
      for (const TLDNode& cell : row) cells.insert(&cell);
  std::deque<TFindNode> kept;
  size_t current = 0;
  for (size_t i = 0; i < findHits.size(); ++i) {
    if (i != currentHit && cells.count(&*findHits[i].position)) continue;
    if (i == currentHit) current = kept.size();
    kept.push_back(findHits[i]);
  }
  findHits.swap(kept);
  currentHit = current;
}

// The replaced text of an element hit goes into the editor showing it and
// into the element (the replacement at [start, start + length)).
void TForm_Ladder::StoreReplacement(const TFindNode& hit, const std::string& text, size_t start, size_t length) {
  const uint8_t kind = hit.matchKind;
  TInPlaceEditor& editor = operandEditor;
  editor.text = text;
  editor.selStart = int(start);
  editor.selLength = int(length);
  EditOldText() = text;

  const networkListItrType network = shownHit_.network;
  TLadderUnReDo& history = ladder->unReDo;
  TLDNode& node = *hit.position;
  if (kind == FindKind::DeviceComment) {
    ChangeDeviceComment(CellCommentDevice(node), text, TCommentSource::Editor);
    return;
  }
  if (groupedEdit_)
    GroupNetwork(network);
  else if (history.IsEmpty() || history.IsOtherNetwork(network))
    history.RecordNetwork(network);
  switch (kind) {
    case FindKind::Operand:
      node.operand = text;
      break;
    case FindKind::InputBoxText:
      node.SetInputApiText(text);
      break;
    case FindKind::OutputBoxText:
      DropHitsInto(node);
      node.SetOutputApiText(text);
      break;
    default:
      node.comment = text;
      break;  // a box's own comment
  }
  network->UpdateComplete();
  RefreshHeight(network);
  if (!groupedEdit_) history.RecordNetwork(network);
}

void TForm_Ladder::GroupNetwork(networkListItrType network) {
  for (const TGroupedNetwork& n : groupedEdit_->networks)
    if (n.network == network) return;
  groupedEdit_->networks.push_back({network, *network, {}});
}

void TForm_Ladder::GroupComment(const std::string& device) {
  for (const TGroupedComment& c : groupedEdit_->comments)
    if (c.device == device) return;
  std::string own;
  if (TDeviceCommentStore* store = GetDeviceCommentStore()) store->GetUserComment(device, own);
  groupedEdit_->comments.push_back({device, own, {}});
}

bool TForm_Ladder::ReplaceHit() {
  if (!ladder) return false;
  const bool hitValid = IsShownHitValid();
  bool replaced = false;
  if (findInfo.searchStatus == SearchStatus::CommentHit) {
    findInfo.searchStatus = SearchStatus::NothingFound;
    if (hitValid) {
      const networkListItrType network = shownHit_.network;
      TInPlaceEditor& memo = commentEditor;
      const size_t start = std::min(size_t(std::max(0, memo.selStart)), memo.text.size());
      const size_t length = std::min(size_t(std::max(0, memo.selLength)), memo.text.size() - start);
      memo.text.replace(start, length, findInfo.replaceText);
      memo.selLength = int(findInfo.replaceText.size());
      TLadderUnReDo& history = ladder->unReDo;
      if (groupedEdit_)
        GroupNetwork(network);
      else if (history.IsEmpty() || history.IsOtherNetwork(network))
        history.RecordNetwork(network);
      network->comment = memo.text;
      network->commentLines = CommentLineCount(memo.text);
      RefreshHeight(network);
      if (!groupedEdit_) history.RecordNetwork(network);
      replaced = true;
    }
  } else if (hitValid && currentHit < findHits.size()) {
    const TFindNode hit = findHits[currentHit];
    const uint8_t kind = hit.matchKind;
    const bool box = kind == FindKind::InputBoxText || kind == FindKind::OutputBoxText;
    const bool upper = kind == FindKind::Operand || box;
    const TInPlaceEditor& editor = operandEditor;
    const size_t start = std::min(size_t(std::max(0, editor.selStart)), editor.text.size());
    const size_t length = std::min(size_t(std::max(0, editor.selLength)), editor.text.size() - start);
    const std::string with = upper ? UpperAscii(findInfo.replaceText) : findInfo.replaceText;
    std::string text = editor.text;
    text.replace(start, length, with);
    if (upper) text = UpperAscii(text);
    std::string result, message, why;
    if (box && !IsReplaceablePart(*hit.position, editor.text, start, length, why)) {
      // A hit Find showed in what names no device of a motion statement.
      refusals_.message = why;
      findInfo.NoteUnreplaceable(why, {&*hit.position, start, editor.text.substr(start, length),
                                       TrimBlanks(editor.text), formInfo ? formInfo->title : std::string()});
    } else if (RefuseReplacement(kind, text, start, with.size(), result, message)) {
      ++refusals_.count;
      if (std::find(refusals_.results.begin(), refusals_.results.end(), result) == refusals_.results.end())
        refusals_.results.push_back(result);
      refusals_.message = message;
    } else {
      StoreReplacement(hit, text, start, with.size());
      replaced = true;
    }
  }
  if (replaced) {
    ++replacedCount_;
    UpdateUndoButtons();
    SearchRestart() = 0;
    Modified() = 1;
    MarkProgramChanged();
    layoutDirty_ = true;
    // Ranges taken before count as none; the hits were kept consistent.
    ++ContentSerial;
    hitSerial_ = ContentSerial;
  }

  if (!SearchCurrentProgram()) return false;
  // The hit is shown by the editor; the cursor stays on the network's start
  // node, where every key finds an element.
  selectedNetworks.assign(1, searchNetwork);
  SetCursorNetwork(searchNetwork);
  return true;
}

// One undo step in the program for all it replaced there.
bool TForm_Ladder::ReplaceAllInProgram() {
  const int before = replacedCount_;
  groupedEdit_.emplace();
  while (ReplaceHit()) {
  }
  TGroupedEdit grouped = std::move(*groupedEdit_);
  groupedEdit_.reset();
  if (ladder) {
    for (TGroupedNetwork& n : grouped.networks) n.after = *n.network;
    if (TDeviceCommentStore* store = GetDeviceCommentStore())
      for (TGroupedComment& c : grouped.comments) store->GetUserComment(c.device, c.after);
    ladder->unReDo.RecordGrouped(std::move(grouped.networks), std::move(grouped.comments));
    UpdateUndoButtons();
  }
  return replacedCount_ != before;
}

// ---------------------------------------------------------------- over the programs

bool TForm_Ladder::StepThroughPrograms(bool replace) {
  if (!ladder || !formInfo) return false;
  size_t& last = replace ? LastReplaceProgram : LastFindProgram;
  ArmPassIfStale(false);
  if (SearchNextDocument()) {
    SearchNextDocument() = 0;
    if (SearchDocumentIndex != 0) {
      SearchDocumentIndex = 0;
      PutProgram(SearchDocuments[0], true);
    } else {
      BuildSearchDocuments();
      SearchDocumentIndex = 0;
    }
    SetCaption("Ladder - " + formInfo->title);
  }
  if (replace ? ReplaceHit() : SearchCurrentProgram()) {
    last = SearchDocumentIndex;
    return true;
  }
  const size_t n = SearchDocuments.size();
  if (SearchDocumentIndex + 1 >= n) {
    SearchNextDocument() = 1;
    return false;
  }
  ++SearchDocumentIndex;
  PutProgram(SearchDocuments[SearchDocumentIndex], true);
  SearchRestart() = 1;
  bool hit = false;
  while (SearchDocumentIndex < n) {
    // A program just put into the window has no current hit to replace.
    if (SearchCurrentProgram()) {
      hit = true;
      break;
    }
    if (++SearchDocumentIndex < n) PutProgram(SearchDocuments[SearchDocumentIndex], true);
  }
  if (hit) {
    last = SearchDocumentIndex;
    EditorHost().SetCurrentLadder(formInfo);
    SetCaption("Ladder - " + formInfo->title);
    return true;
  }
  // Back to the program of the last hit, its whole view with it.
  SearchDocumentIndex = n - 1;
  PutProgram(SearchDocuments[std::min(last, n - 1)], true);
  EditorHost().SetCurrentLadder(formInfo);
  SetCaption("Ladder - " + formInfo->title);
  SearchNextDocument() = 1;
  return false;
}

bool TForm_Ladder::FindInPrograms() { return StepThroughPrograms(false); }

bool TForm_Ladder::ReplaceInPrograms() { return StepThroughPrograms(true); }

bool TForm_Ladder::ReplaceAllInPrograms() {
  if (!ladder || !formInfo) return false;
  ArmPassIfStale(true);
  if (SearchNextDocument()) {
    SearchNextDocument() = 0;
    BuildSearchDocuments();
    SearchDocumentIndex = 0;
    SetCaption("Ladder - " + formInfo->title);
  }
  const int before = replacedCount_;
  const size_t n = SearchDocuments.size();
  replacedPrograms_.clear();
  while (SearchDocumentIndex < n) {
    const int inProgram = replacedCount_;
    ReplaceAllInProgram();
    if (replacedCount_ != inProgram) replacedPrograms_.emplace_back(formInfo->title, replacedCount_ - inProgram);
    if (++SearchDocumentIndex < n) PutProgram(SearchDocuments[SearchDocumentIndex], true);
  }
  passReplaceText_ = findInfo.replaceText;
  if (n > 0) {
    PutProgram(SearchDocuments[0], true);
    EditorHost().SetCurrentLadder(formInfo);
    SetCaption("Ladder - " + formInfo->title);
  }
  Repaint();
  return replacedCount_ != before;
}

// ---------------------------------------------------------------- the commands

void TForm_Ladder::ShowSearchHit() {
  if (!ladder || !InLadder(searchNetwork)) return;
  EnsureLayout();
  LayoutNetwork(searchNetwork);
  selectedNetworks.assign(1, searchNetwork);
  CursorNetwork() = searchNetwork;
  const int before = GetVertScrollPos();
  const int clientHeight = viewport()->height();
  // The hit is the editor showing it (the network's comment, an operand, a
  // box's text, a device comment below its element), placed for the view
  // before the scroll: it is brought into view whole.
  const bool comment = findInfo.searchStatus == SearchStatus::CommentHit;
  const TInPlaceEditor& shown = comment ? commentEditor : operandEditor;
  const int top = shown.top + before;
  const int bottom = top + shown.height;
  if (top < before || bottom > before + clientHeight) {
    if (comment || !findInfo.forward || bottom - top >= clientHeight)
      SetVertScrollPos(comment ? searchNetwork->position.y : top);
    else
      SetVertScrollPos(bottom - clientHeight);
  }
  // The editor showing the hit moves with the ladder.
  const int dy = GetVertScrollPos() - before;
  if (dy != 0)
    for (TInPlaceEditor* editor : {&operandEditor, &commentEditor}) {
      if (!editor->visible) continue;
      editor->top -= dy;
      InPlaceEditorChanged(*editor);
    }
  KeepFindDialogClear();
  // The status bar names the network the cursor went to.
  RefreshStatusBar();
}

// No further hit: the cursor on the network of the last hit, "Not found",
// and the editor that showed the last hit shown again. There is no current
// hit any more, and the next search starts a new pass.
void TForm_Ladder::FinishNotFound(bool editorWasVisible, bool memoWasVisible, bool keepSelection, bool say) {
  if (ladder && !ladder->networkList.empty()) {
    EnsureLayout();
    const int number = findInfo.hitNetworkNumber;
    SetCursorNetwork(number >= 1 && number <= ladder->NetworkCount() ? ladder->NetworkAt(number - 1)
                                                                     : ladder->networkList.begin());
  }
  findInfo.notFoundShown = true;
  RefreshStatusBar();
  wrapAfterNotFound_ = {true, formInfo, NetworkNumberOf(CursorNetwork())};
  if (say) EditorHost().ShowMessage(NotFoundMessage);
  if (currentHit >= findHits.size() && (editorWasVisible || memoWasVisible)) {
    if (IsShownHitValid()) {
      EditNetwork() = shownHit_.network;
      EditPoint() = shownHit_.point;
      TInPlaceEditor& editor = memoWasVisible ? commentEditor : operandEditor;
      if (!memoWasVisible) {
        EditNode() = shownHit_.node;
        EditTarget = TEditTarget::None;
        EditOldText() = editor.text;
        searchFilled_ = true;
        if (!keepSelection) editor.selStart = editor.selLength = 0;
      }
      editor.visible = editor.focused = true;
      InPlaceEditorChanged(editor);
    }
  }
  SearchRestart() = 1;
  SearchNextDocument() = 1;
  findInfo.searchStatus = SearchStatus::NothingFound;
  findInfo.replaceFound = false;
}

void TForm_Ladder::FindInLadder() {
  SyncEditorsFromWidgets();
  const bool editorWasVisible = operandEditor.visible;
  const bool memoWasVisible = commentEditor.visible;
  HideEditors();
  if (findInfo.findText.empty() || !ladder) return;
  if (FindInPrograms()) {
    findInfo.notFoundShown = false;
    ShowSearchHit();
    // A comment is the last hit of its network going backward: the next
    // search goes on above it.
    if (!findInfo.forward && findInfo.searchStatus == SearchStatus::CommentHit &&
        searchNetwork != ladder->networkList.begin())
      --searchNetwork;
  } else {
    FinishNotFound(editorWasVisible, memoWasVisible, true);
  }
  Repaint();
}

void TForm_Ladder::ReplaceInLadder() {
  if (!EditEnabled() || RefuseEditWhileMonitoring()) return;
  SyncEditorsFromWidgets();
  const bool editorWasVisible = operandEditor.visible;
  const bool memoWasVisible = commentEditor.visible;
  HideEditors();
  if (findInfo.findText.empty() || !ladder) return;
  refusals_ = {};
  findInfo.ClearUnreplaceable();
  findInfo.replacing = true;
  const bool found = ReplaceInPrograms();
  findInfo.replacing = false;
  // The hit shown was left as it was: why, before the next one.
  if (!refusals_.message.empty()) EditorHost().ShowMessage(refusals_.message);
  if (found) {
    findInfo.notFoundShown = false;
    findInfo.replaceFound = true;
    ShowSearchHit();
  } else {
    // What is left names no device: that is said, not "Not found".
    const bool onlyUnreplaceable = refusals_.count == 0 && !findInfo.unreplaceablePart.empty();
    if (onlyUnreplaceable && refusals_.message.empty()) EditorHost().ShowMessage(findInfo.unreplaceablePart);
    FinishNotFound(editorWasVisible, memoWasVisible, false, !onlyUnreplaceable);
  }
  layoutDirty_ = true;
  Repaint();
}

void TForm_Ladder::ReplaceAllInLadder() {
  if (!EditEnabled() || RefuseEditWhileMonitoring()) return;
  HideEditors();
  if (findInfo.findText.empty() || !ladder) return;
  refusals_ = {};
  findInfo.ClearUnreplaceable();
  findInfo.editorsSuppressed = true;
  findInfo.replacing = true;
  const bool replaced = ReplaceAllInPrograms();
  findInfo.replacing = false;
  if (replaced) HideEditors();
  if (replaced || refusals_.count > 0)
    EditorHost().ShowMessage(ReplaceAllMessage());
  else
    EditorHost().ShowMessage(findInfo.unreplaceablePart.empty() ? NotFoundMessage : UnreplaceableMessage());
  findInfo.editorsSuppressed = false;
}

// The parts Replace All passed over because they name no device: the one
// part in the words that say why, or how many and each of them.
std::string TForm_Ladder::UnreplaceableMessage() const {
  const auto& parts = findInfo.unreplaceableParts;
  if (parts.size() <= 1) return findInfo.unreplaceablePart;
  constexpr size_t Shown = 10;
  std::vector<std::string> named;
  for (size_t i = 0; i < parts.size() && i < Shown; ++i)
    named.push_back(TranslateArgs("%1 in \"%2\" (%3)", {parts[i].part, parts[i].statement, parts[i].program}));
  if (parts.size() > Shown) named.push_back("...");
  return TranslateArgs("%1 parts of motion statements name no device (M-codes, positions) and are not replaced: %2",
                       {std::to_string(parts.size()), JoinTexts(named, ", ")});
}

// What Replace All did: how many it replaced, in which programs, what it
// left because the result would not be valid, and the first part it left
// because it names no device (a position or an M-code of a motion statement).
std::string TForm_Ladder::ReplaceAllMessage() const {
  const std::string& text = findInfo.findText;
  const std::string noDevice = UnreplaceableMessage();
  std::vector<std::string> refused = refusals_.results;
  constexpr size_t Shown = 5;
  if (refused.size() > Shown) {
    refused.resize(Shown);
    refused.push_back("...");
  }
  if (replacedPrograms_.empty()) {
    if (!noDevice.empty())
      return TranslateArgs("No occurrence of %1 was replaced, since the result would not be valid: %2; %3",
                           {text, JoinTexts(refused, ", "), noDevice});
    return TranslateArgs("No occurrence of %1 was replaced, since the result would not be valid: %2",
                         {text, JoinTexts(refused, ", ")});
  }
  int count = 0;
  std::vector<std::string> programs;
  for (const auto& [title, n] : replacedPrograms_) {
    count += n;
    programs.push_back(title + " (" + std::to_string(n) + ")");
  }
  const std::string replaced = std::to_string(count), in = JoinTexts(programs, ", ");
  if (refusals_.count == 0) {
    if (!noDevice.empty())
      return TranslateArgs("Replace All of %2: %1 replaced, in %3; %4", {replaced, text, in, noDevice});
    return TranslateArgs("Replace All of %2: %1 replaced, in %3", {replaced, text, in});
  }
  const std::string left = std::to_string(refusals_.count), invalid = JoinTexts(refused, ", ");
  if (!noDevice.empty())
    return TranslateArgs(
        "Replace All of %2: %1 replaced, in %3; %4 left unchanged, since the result would not be valid: %5; %6",
        {replaced, text, in, left, invalid, noDevice});
  return TranslateArgs(
      "Replace All of %2: %1 replaced, in %3; %4 left unchanged, since the result would not be valid: %5",
      {replaced, text, in, left, invalid});
}

// Before any search the find dialog asks what to find.
void TForm_Ladder::FindNext() {
  if (findInfo.findText.empty()) return OpenFindDialog(0);
  findInfo.forward = true;
  FindInLadder();
}

void TForm_Ladder::FindPrevious() {
  if (findInfo.findText.empty()) return OpenFindDialog(0);
  findInfo.forward = false;
  FindInLadder();
}
