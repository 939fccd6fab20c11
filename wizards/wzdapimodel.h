#pragma once
// The application-instruction wizard without its window: the page, the
// number and mnemonic choice, the four operand rows with their bounds,
// checks and arrows, the layout heights, the line OK builds and the reading
// of a line back. Every change the window's controls report comes here and
// runs the same cascade the controls' events would (a kind choice resets its
// row, a new mnemonic rebuilds the rows, a page change reloads the lists);
// the window then shows the state. Plain C++.
#include <array>
#include <string>
#include <vector>

#include "apicatalog.h"
#include "operandrules.h"

// What differs between the models' application wizards.
struct TWzdApiConfig {
  std::string formName = "Form_WzdApi";  // object name and form-text section
  int motionPanelHeight = 365;           // Panel1 on the Motion page
  int motionMargin = 40;                 // below Panel1
  bool centreOnOwner = false;            // opens centred on the main window
};
TWzdApiConfig WzdApiConfigK7A();
TWzdApiConfig WzdApiConfigK7B();
TWzdApiConfig WzdApiConfigK7AC();

// Message texts of the choice and of OK.
inline constexpr const char* SelectApiNumberCaption = "Select Api Number";
inline constexpr const char* SelectingOpCaption = "Selecting OP";
inline constexpr const char* OpNotChosenText = "OP%1 is not chosen";
inline constexpr const char* NoApiChosenText = "Choose an application instruction first.";
inline constexpr const char* UnknownApiText = "%1 is not an application instruction: choose one from the list.";

// One operand row (controls cxLabel_op<i> ... cxComboBox_Index<i>).
struct TOperandRowState {
  std::string label;  // caption of the operand label
  bool kindVisible = false;
  std::vector<std::string> kindItems;
  std::string kind;  // the chosen kind, empty for none
  bool nVisible = false;
  std::string nText = "1";
  bool numberVisible = false;
  std::string numberText = "0";
  bool indexVisible = false;
  std::string indexText;

  bool op32 = false;
  TOperandBounds bounds;
  int64_t knExtra = 0;
  bool resetting = false;
  std::array<std::string, KindCount> cells;  // the row's kind cells of the table
};

// The form's layout heights (client pixels).
struct TWzdApiLayout {
  int formHeight = 140;
  bool panelOpVisible = false;
  int panelOpHeight = 140;
  bool gridsVisible = false;
  int gridTopTop = 214, gridTopHeight = 36;
  int gridOpTop = 233, gridOpHeight = 38;
  bool panel1Visible = false;
  int panel1Height = 12;
  bool operator==(const TWzdApiLayout&) const = default;
};

class TWzdApiModel {
public:
  static constexpr int RowCount = 4;
  static constexpr int Panel1Top = 24;

  TWzdApiModel(const TApiCatalog& catalog, TWizardMessages& messages, TWzdApiConfig config = {});

  // ---- creation and pages ----
  // The wizard's creation: page "All_API" with the full lists, nothing chosen.
  void FormCreate();
  int Page() const { return page_; }
  // A page change, by the user or by the host.
  void SetPage(int page);

  // ---- number and mnemonic ----
  const std::vector<std::string>& NumberItems() const { return numberItems_; }
  const std::vector<std::string>& MnemonicItems() const { return mnemonicItems_; }
  const std::string& NumberText() const { return numberText_; }
  const std::string& MnemonicText() const { return mnemonicText_; }
  void SetNumberText(const std::string& text);
  void SetMnemonicText(const std::string& text);
  const std::string& FunctionText() const { return functionText_; }
  int OpCount() const { return opCount_; }
  // The chosen instruction's rows, as both grids show them.
  const std::vector<TCmdRow>& QueryRows() const { return queryRows_; }

  // ---- operand rows (row 1 to 4) ----
  const TOperandRowState& Row(int row) const { return rows_[static_cast<size_t>(row - 1)]; }
  void ChooseKind(int row, const std::string& kind);
  void SetKnText(int row, const std::string& text);  // runs the bit-group clamp
  void SetNumber(int row, const std::string& text);
  void SetIndex(int row, const std::string& text);
  // Leaving the n or the number edit: false when the entry is refused (its
  // message shown; the focus goes back to the edit).
  bool ExitKn(int row);
  bool ExitNumber(int row);
  // An arrow click on the n or the number edit.
  void StepKn(int row, bool up);
  void StepNumber(int row, bool up);
  // A click on the kind grid: record 1 to 4, column 0 (OP) to 17.
  void GridCellClick(int record, int column);
  // The text height of the kind grid's font (for the grid heights).
  void SetGridTextHeight(int height) { gridTextHeight_ = height; }

  // ---- OK and the line ----
  enum class TOkResult { Stay, Close, Motion };
  // OK on a page other than Motion: builds InstructionText; Close when the
  // line is complete. No instruction chosen, or a name the table has no
  // application instruction of, is said and stays. On the Motion page:
  // Motion (the motion wizard builds).
  TOkResult Ok();
  std::string InstructionText;
  // Reads InstructionText back into the selections; false when its mnemonic
  // is not in the table (the wizard stays as created).
  bool ParseInstruction();

  const TWzdApiLayout& Layout() const { return layout_; }
  const TWzdApiConfig& Config() const { return config_; }

private:
  TOperandRowState& R(int row) { return rows_[static_cast<size_t>(row - 1)]; }
  void LoadPage(int page);
  void NumberChanged();
  void MnemonicChanged();
  void Nodisplay(int row);  // 0 for all four rows
  void Display(int row);
  void KnChanged(int row);
  int64_t KnHighest(int row) const;
  void ApplyParsedInstruction();

  const TApiCatalog& catalog_;
  TWizardMessages& messages_;
  TWzdApiConfig config_;
  int page_ = AllApiPage;
  std::vector<std::string> numberItems_, mnemonicItems_;
  std::string numberText_, mnemonicText_, functionText_;
  int opCount_ = 0;
  bool skipNumberLookup_ = false;
  std::vector<TCmdRow> queryRows_;
  std::array<TOperandRowState, RowCount> rows_;
  TWzdApiLayout layout_;
  int gridTextHeight_ = 13;

  std::string parsedCmd_, parsedType_;
  std::array<std::string, 4> parsedOperand_;
  int parsedOpCount_ = 0;
};
