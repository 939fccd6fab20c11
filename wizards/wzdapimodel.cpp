/*
 * Keeps the state of one application-instruction choice and carries each change through to what
 * depends on it. A number is looked up to a mnemonic, and the mnemonic rebuilds the operand rows,
 * writes its own number back and works out the layout. Choosing a kind resets one row and loads
 * the bounds that the exit checks and arrows use. Ok joins the choices into InstructionText, and
 * ParseInstruction replays such a line through the same setters, in the order page, mnemonic,
 * kind, n, number, index, because the page, mnemonic and kind steps each reset what comes after
 * them.
 */
#include "wzdapimodel.h"

#include <algorithm>
#include <cstdint>

#include "instructionline.h"
#include "language.h"

TWzdApiConfig WzdApiConfigK7A() { return {}; }

TWzdApiConfig WzdApiConfigK7B() {
  TWzdApiConfig c;
  c.formName = "Form_WzdApiK7B";
  c.motionPanelHeight = 390;
  c.motionMargin = 35;
  c.centreOnOwner = true;
  return c;
}

TWzdApiConfig WzdApiConfigK7AC() {
  TWzdApiConfig c;
  c.formName = "Form_WzdApiK7AC";
  return c;
}

TWzdApiModel::TWzdApiModel(const TApiCatalog& catalog, TWizardMessages& messages, TWzdApiConfig config)
    : catalog_(catalog), messages_(messages), config_(std::move(config)) {}

void TWzdApiModel::FormCreate() {
  // Set directly because SetPage returns early for the page already held, and page_ starts as
  // AllApiPage, so nothing would be loaded.
  page_ = AllApiPage;
  LoadPage(page_);
}

void TWzdApiModel::SetPage(int page) {
  if (page < 0 || page >= PageCount || page == page_) return;
  page_ = page;
  LoadPage(page);
}

void TWzdApiModel::LoadPage(int page) {
  Nodisplay(0);
  layout_.gridsVisible = false;
  layout_.panelOpVisible = false;
  layout_.formHeight = 140;
  layout_.panel1Visible = false;
  if (page == MotionPage) {
    // The lists keep their contents; the motion wizard fills the page.
    layout_.panel1Height = config_.motionPanelHeight;
    // The default config gives 24 + 365 + 40 = 429, K7B's gives 24 + 390 + 35 = 449.
    layout_.formHeight = Panel1Top + layout_.panel1Height + config_.motionMargin;
    layout_.panel1Visible = true;
    return;
  }
  functionText_.clear();
  numberItems_.clear();
  for (int n : catalog_.PageNumbers(page)) numberItems_.push_back(std::to_string(n));
  mnemonicItems_ = catalog_.PageMnemonics(page);
  SetNumberText("");
  SetMnemonicText("");
  functionText_.clear();
  skipNumberLookup_ = false;
}

void TWzdApiModel::SetNumberText(const std::string& text) {
  numberText_ = text;
  NumberChanged();
}

void TWzdApiModel::SetMnemonicText(const std::string& text) {
  mnemonicText_ = text;
  MnemonicChanged();
}

void TWzdApiModel::NumberChanged() {
  // The mnemonic choice writes the number of what it chose: no lookup then.
  if (skipNumberLookup_) {
    skipNumberLookup_ = false;
    return;
  }
  bool haveNumber = false;
  int64_t number = 0;
  if (!numberText_.empty()) {
    haveNumber = ParseDecimal(numberText_, number);
    if (!haveNumber) messages_.ShowMessage(Translate(InputingErrorText), Translate(SelectApiNumberCaption));
  }
  std::string found;
  // Checked before the cast, since a value such as 4294967297 would narrow to 1 and find an
  // instruction nobody asked for.
  if (haveNumber && number >= INT32_MIN && number <= INT32_MAX) {
    const int at = catalog_.FindApiNumber(static_cast<int>(number));
    if (at >= 0) found = catalog_.rows[static_cast<size_t>(at)].cmd;
  }
  // MnemonicChanged writes the number text back and so enters this method again; the flag it sets
  // first ends that second pass at once. An entry that finds nothing goes on as an empty mnemonic,
  // which clears the rows of the previous choice.
  SetMnemonicText(found);
  skipNumberLookup_ = false;
}

void TWzdApiModel::MnemonicChanged() {
  Nodisplay(0);
  opCount_ = 0;
  functionText_.clear();
  layout_.panelOpVisible = true;
  std::string number;
  const int at = catalog_.FindApiMnemonic(mnemonicText_);
  if (at >= 0) {
    const TCmdRow& first = catalog_.rows[static_cast<size_t>(at)];
    functionText_ = first.comment;
    // Held to the four rows there are: a larger opNum would make R(i) index past rows_.
    opCount_ = std::clamp(first.opNum, 0, RowCount);
    number = std::to_string(first.cmdNum);
    for (int i = 1; i <= opCount_; ++i) {
      // The operands of an instruction stand in consecutive table rows: with at = 10 and three
      // operands, rows 10, 11 and 12 fill operand rows 1, 2 and 3.
      const size_t index = static_cast<size_t>(at + i - 1);
      if (index >= catalog_.rows.size()) break;
      const TCmdRow& row = catalog_.rows[index];
      TOperandRowState& r = R(i);
      r.label = row.op;
      r.kindVisible = true;
      r.op32 = row.bit32;
      r.cells = row.kinds;
      r.kindItems.clear();
      for (int k = 0; k < KindCount; ++k)
        if (IsKindOffered(row.kinds[static_cast<size_t>(k)]))
          r.kindItems.push_back(KindColumnNames[static_cast<size_t>(k)]);
    }
  }
  skipNumberLookup_ = true;
  SetNumberText(number);

  queryRows_.clear();
  for (const TCmdRow* row : catalog_.ApiRows(mnemonicText_)) queryRows_.push_back(*row);

  const int n = opCount_;
  if (n == 0) {
    layout_.gridsVisible = false;
    layout_.panelOpVisible = false;
    layout_.formHeight = 140;
    return;
  }
  // Each operand row short of four takes 34 pixels off. For two operands, two query rows and a
  // text height of 13, d is 68 and h is 39: the panel is 72 high, the top grid starts at 179 and
  // is 69 high, the lower grid starts at 253 and the form is 253 + 69 + 40 = 362 high.
  const int d = 34 * (4 - n);
  const int h = gridTextHeight_ * (static_cast<int>(queryRows_.size()) + 1);
  layout_.panelOpHeight = 140 - d;
  layout_.gridTopTop = 247 - d;
  layout_.gridTopHeight = h + 30;
  layout_.gridOpTop = layout_.gridTopTop + layout_.gridTopHeight + 5;
  layout_.gridOpHeight = h + 30;
  layout_.gridsVisible = true;
  layout_.formHeight = layout_.gridOpTop + layout_.gridOpHeight + 40;
}

// Row 0 wipes all four rows including label, kind and kind list. A single row keeps those, since
// ChooseKind has just set its kind and the list must stay for the next choice.
void TWzdApiModel::Nodisplay(int row) {
  const int first = row == 0 ? 1 : row, last = row == 0 ? RowCount : row;
  for (int i = first; i <= last; ++i) {
    TOperandRowState& r = R(i);
    if (row == 0) {
      r.label.clear();
      r.kind.clear();
      r.kindVisible = false;
      r.kindItems.clear();
      r.numberVisible = false;
    }
    r.nVisible = false;
    r.nText = "1";
    KnChanged(i);
    r.resetting = true;
    r.numberText = "0";
    r.indexVisible = false;
    r.indexText.clear();
    r.resetting = false;
  }
}

void TWzdApiModel::Display(int row) {
  TOperandRowState& r = R(row);
  int64_t number = -1;
  if (!ParseDecimal(numberText_, number)) number = -1;
  r.numberVisible = true;
  // The index is offered where the table marks the kind as indexable.
  const int column = KindColumn(r.kind);
  const bool indexable = column >= 0 && r.cells[static_cast<size_t>(column)] == KindIndexable;
  // V and Z never get an index here, nor does P in row 1, even where the table marks them; P in
  // the other rows follows the table.
  r.indexVisible = indexable && r.kind != "V" && r.kind != "Z" && !(row == 1 && r.kind == "P");
  r.nVisible = IsBitGroupKind(r.kind);
  if ((row == 1 || row == 2) && number >= 89 && number <= 99) r.indexVisible = false;
}

void TWzdApiModel::ChooseKind(int row, const std::string& kind) {
  if (row < 1 || row > RowCount) return;
  TOperandRowState& r = R(row);
  // The kind goes in first because both Nodisplay and Display read it, and the range is loaded
  // last because Nodisplay puts the number back to 0.
  r.kind = kind;
  r.knExtra = 0;
  Nodisplay(row);
  Display(row);
  LoadOperandRange(catalog_.ranges, mnemonicText_, row, kind, r.op32, r.bounds, r.numberText);
}

void TWzdApiModel::KnChanged(int row) {
  TOperandRowState& r = R(row);
  r.knExtra = ClampKnNumber(r.kind, r.nText, r.bounds.highest, r.numberText);
}

int64_t TWzdApiModel::KnHighest(int row) const { return Row(row).op32 ? 8 : 4; }

void TWzdApiModel::SetKnText(int row, const std::string& text) {
  if (row < 1 || row > RowCount) return;
  R(row).nText = text;
  KnChanged(row);
}

void TWzdApiModel::SetNumber(int row, const std::string& text) {
  if (row >= 1 && row <= RowCount) R(row).numberText = text;
}

void TWzdApiModel::SetIndex(int row, const std::string& text) {
  if (row >= 1 && row <= RowCount) R(row).indexText = text;
}

bool TWzdApiModel::ExitKn(int row) {
  if (row < 1 || row > RowCount) return true;
  TOperandRowState& r = R(row);
  const bool refused = CheckOperandValue("Kn", r.op32, 1, KnHighest(row), r.nText, messages_);
  // The number is held to the group once more (the n text stands as typed).
  ClampKnNumber(r.kind, r.nText, r.bounds.highest, r.numberText);
  return !refused;
}

bool TWzdApiModel::ExitNumber(int row) {
  if (row < 1 || row > RowCount) return true;
  TOperandRowState& r = R(row);
  if (r.resetting) return true;
  // CheckOperandValue answers true for a refusal, hence the negation. The bit group lowers the
  // upper bound: highest 100 with knExtra 4 allows up to 96.
  return !CheckOperandValue(r.kind, r.op32, r.bounds.lowest, r.bounds.highest - r.knExtra, r.numberText, messages_);
}

void TWzdApiModel::StepKn(int row, bool up) {
  if (row < 1 || row > RowCount) return;
  TOperandRowState& r = R(row);
  r.nText = StepValue("Kn", r.nText, r.op32, up, 1, KnHighest(row), messages_);
  KnChanged(row);
}

void TWzdApiModel::StepNumber(int row, bool up) {
  if (row < 1 || row > RowCount) return;
  TOperandRowState& r = R(row);
  r.numberText = StepValue(r.kind, r.numberText, r.op32, up, r.bounds.lowest, r.bounds.highest - r.knExtra, messages_);
}

void TWzdApiModel::GridCellClick(int record, int column) {
  if (column < 1 || column > KindCount || record < 1 || record > RowCount) return;
  if (static_cast<size_t>(record) > queryRows_.size()) return;
  const std::string kind = KindColumnNames[static_cast<size_t>(column - 1)];
  TOperandRowState& r = R(record);
  if (std::find(r.kindItems.begin(), r.kindItems.end(), kind) != r.kindItems.end()) ChooseKind(record, kind);
  if (queryRows_[static_cast<size_t>(record - 1)].kinds[static_cast<size_t>(column - 1)] == KindIndexable)
    r.indexVisible = true;
}

TWzdApiModel::TOkResult TWzdApiModel::Ok() {
  if (page_ == MotionPage) return TOkResult::Motion;
  InstructionText.clear();
  std::string line = mnemonicText_;
  // Nothing to build: said, and the wizard stays for the choice.
  if (line.empty()) {
    messages_.ShowMessage(Translate(NoApiChosenText), Translate(SelectApiNumberCaption));
    return TOkResult::Stay;
  }
  if (catalog_.FindApiMnemonic(line) < 0) {
    messages_.ShowMessage(TranslateArgs(UnknownApiText, {line}), Translate(SelectApiNumberCaption));
    return TOkResult::Stay;
  }
  for (int i = 1; i <= opCount_; ++i) {
    const TOperandRowState& r = Row(i);
    if (r.kind.empty()) {
      messages_.ShowMessage(TranslateArgs(OpNotChosenText, {std::to_string(i)}), Translate(SelectingOpCaption));
      // The part built so far is kept: with operand 2 unchosen, the line holds the mnemonic and
      // operand 1.
      InstructionText = line;
      return TOkResult::Stay;
    }
    line += " " + BuildOperandText(r.kind, r.nText, r.indexText, r.numberText);
  }
  InstructionText = line;
  return TOkResult::Close;
}

bool TWzdApiModel::ParseInstruction() {
  parsedCmd_.clear();
  parsedOperand_ = {};
  if (InstructionText.empty()) {
    SetPage(AllApiPage);
    // SetPage does nothing when the page is already this one, so the load is run here to clear the
    // old choice.
    LoadPage(page_);
    return true;
  }
  const TLineWords words = SplitInstructionLine(InstructionText);
  parsedCmd_ = UpperCase(words.mnemonic);
  parsedOperand_ = words.operands;
  const int at = catalog_.FindAnyMnemonic(parsedCmd_);
  if (at < 0) return false;
  const TCmdRow& row = catalog_.rows[static_cast<size_t>(at)];
  parsedType_ = row.cmdType;
  parsedOpCount_ = std::clamp(row.opNum, 0, RowCount);
  for (int i = 0; i < parsedOpCount_; ++i)
    parsedOperand_[static_cast<size_t>(i)] = UpperCase(parsedOperand_[static_cast<size_t>(i)]);
  ApplyParsedInstruction();
  return true;
}

void TWzdApiModel::ApplyParsedInstruction() {
  const int page = PageOfCmdType(parsedType_);
  if (page >= 0) SetPage(page);
  LoadPage(page_);
  // Has to come before the kinds, because it fills the kindItems each operand word is tested
  // against.
  SetMnemonicText(parsedCmd_);
  for (int i = 1; i <= parsedOpCount_; ++i) {
    const TOperandWord w = ClassifyOperandWord(parsedOperand_[static_cast<size_t>(i - 1)]);
    TOperandRowState& r = R(i);
    if (std::find(r.kindItems.begin(), r.kindItems.end(), w.kind) != r.kindItems.end())
      ChooseKind(i, w.kind);
    else
      r.kind.clear();
    // Comes after ChooseKind, which resets n and number; n goes before the number so the clamp it
    // runs cannot alter the number just read.
    if (w.nTaken) SetKnText(i, w.n);
    if (w.numberTaken) SetNumber(i, w.number);
    // An index the row does not offer would build a line the compiler refuses.
    if (w.indexTaken && r.indexVisible) SetIndex(i, w.index);
  }
}
