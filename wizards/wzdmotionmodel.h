#pragma once
// The motion-command wizard without its window: eleven pages of operand
// rows, check boxes, selections and M-code fields; the rules that enable,
// show and lay out the fields; the command line OK builds from the page in
// hand; and the reading of a command line back into the pages. Every change
// the window's controls report comes here and runs the cascade the controls'
// events would (a kind change resets its row, a check box's rule runs on
// every change of its state, a page change prepares the page); the window
// then shows the state. One model serves K7A, K7B and K7AC through their
// configurations. Plain C++.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "language.h"
#include "motionoperand.h"

// The pages, in tab order; the index is the page number of the table
// "MotionCmd".
enum TMotionPage : uint8_t {
  PageDrv,
  PageLin,
  PageCircle,
  PageTim,
  PageDrvz,
  PageSetrDrvr,
  PageIntr,
  PageSintrDintr,
  PageCorrect,
  PageAbstInct,
  PageSett,
  MotionPageCount
};
// The part of the control names that names a page ("DRV", "CIR" ...).
const char* MotionPageToken(int page);

// The operand rows of all models. On K7AC the rows of the second axis
// (control token Yaxis) hold Z and CircleJ holds the K vector; the Z rows and
// CircleK exist on K7B only. CircleI is the I-or-R row on K7A and K7AC.
enum TMotionRow : uint8_t {
  DrvX,
  DrvXSp,
  DrvY,
  DrvYSp,
  DrvZ,
  DrvZSp,
  LinX,
  LinY,
  LinZ,
  LinSp,
  CircleX,
  CircleY,
  CircleZ,
  CircleI,
  CircleJ,
  CircleK,
  CircleSp,
  TimTime,
  IntrX,
  IntrY,
  IntrSp,
  SdDistance,
  SdSp1,
  SdSp2,
  CorrectFirst,
  CorrectSecond,
  SettX,
  SettY,
  SettZ,
  MotionRowCount
};

// The check boxes that put a row into the command (and enable it).
enum TMotionCheck : uint8_t {
  ChkDrvX,
  ChkDrvXSp,
  ChkDrvY,
  ChkDrvYSp,
  ChkDrvZ,
  ChkDrvZSp,
  ChkLinX,
  ChkLinY,
  ChkLinZ,
  ChkLinSp,
  ChkCircleX,
  ChkCircleY,
  ChkCircleZ,
  ChkCircleI,
  ChkCircleJ,
  ChkCircleK,
  ChkCircleSp,
  ChkIntrX,
  ChkIntrY,
  ChkIntrSp,
  ChkCorrectY,
  ChkSettX,
  ChkSettY,
  ChkSettZ,
  MotionCheckCount,
  NoCheck = MotionCheckCount
};

// The selections (radio groups) and their items.
enum TMotionRadio : uint8_t {
  RadioCircleDirection,  // 0 "CW", 1 "CCW"
  RadioCircleMethod,     // 0 "Center Point", 1 "Radius"
  RadioSetrDrvr,         // 0 "Save Current Position", 1 "Return to Electric Zero"
  RadioDriveMethod,      // 0 "One Step Interrupt ", 1 "Two Step Interrupt"
  RadioSelectAxis,       // 0 the X direction, 1 the second axis's
  RadioCorrectItem,      // 0 movement, 1 radius, 2 centre point, 3 cancel
  RadioAbstInct,         // 0 "Absolute System", 1 "Increment System"
  MotionRadioCount
};

struct TMotionRowInfo {
  int page;
  const char* token;  // row token of the control names (K7A)
  TMotionCheck check;
};
const TMotionRowInfo& MotionRowInfo(TMotionRow row);
struct TMotionCheckInfo {
  int page;
  const char* token;  // cxCheckBox_<page>_<token>
  TMotionRow row;
};
const TMotionCheckInfo& MotionCheckInfo(TMotionCheck check);

// Message texts and captions (translated before they are shown).
inline constexpr const char* TargetNoSettingText = "Target position no setting";
inline constexpr const char* CenterNoSettingText = "Center point no setting";
inline constexpr const char* NoSettingAnythingText = "No setting anything";
inline constexpr const char* CenterPointSettingCaption = "Center point Setting";
inline constexpr const char* RadiusSettingCaption = "Radius Setting";

enum class TMotionModel : uint8_t { K7A, K7B, K7AC };

// What differs between the models' motion wizards.
struct TWzdMotionConfig {
  TMotionModel model = TMotionModel::K7A;
  std::string formName = "Form_WzdMotion";  // object name and form-text section
  char secondAxis = 'Y';                    // the axis of the rows named Yaxis
  char secondVector = 'J';                  // the vector of the rows named J_
  bool threeAxes = false;                   // K7B: the Z rows, the K vector, the radius in the J row
  bool settAlwaysX = false;                 // K7AC: SETT always carries X (no X box)
  bool emptyDisplayOnFailure = false;       // K7B: a failed DRV, LIN, CIRCLE or INTR check empties the line
  std::string correctCentreLabel = "  I";   // first CORRECT row on "Center point Correction"
  std::string correctSecondLabel = " J";    // the label standing for the hidden second box there
  // Captions of the failed checks: DRV and INTR; LIN; CIRCLE (target);
  // CIRCLE (centre vectors); SETT (empty on a model whose SETT needs no axis).
  std::string drvCaption = TrNoop("X-Axis or Y-Axis Setting");
  std::string linCaption = TrNoop("X-Axis or Y-Axis Setting");
  std::string circleCaption = TrNoop("X-Axis or Y-Axis Setting");
  std::string vectorCaption = TrNoop("I,J Vector");
  std::string settCaption;
  // Operand words a page reads back at most.
  std::array<int, MotionPageCount> operandLimits = {5, 4, 6, 2, 1, 1, 4, 4, 3, 1, 3};
};
TWzdMotionConfig WzdMotionConfigK7A();
TWzdMotionConfig WzdMotionConfigK7B();
TWzdMotionConfig WzdMotionConfigK7AC();

struct TMotionRowState {
  std::string kind = "K";
  std::string number = "0";
  std::string index;  // empty: no index register
  bool enabled = true;
  bool visible = true;
  bool operator==(const TMotionRowState&) const = default;
};

struct TMotionCheckState {
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  bool operator==(const TMotionCheckState&) const = default;
};

// The M-code field of a page.
struct TMcodeState {
  bool checked = false;
  std::string text = "1";
  bool enabled = false;  // the edit and its arrows
  bool operator==(const TMcodeState&) const = default;
};

// Captions, positions and visibility the CIRCLE and CORRECT layouts set.
struct TMotionLayout {
  std::string circleGroupCaption = CenterPointSettingCaption;
  bool circleRLabelVisible = false;
  int circleFirstTop = 16;  // K7A, K7AC: the I-or-R row's top in its group
  std::string correctFirstLabel = "X-Axis";
  int correctFirstTop = 32;
  bool correctSecondLabelVisible = false;
  std::string correctGroupCaption = "Movement Correction";
  bool operator==(const TMotionLayout&) const = default;
};

class TWzdMotionModel {
public:
  // The wizard's creation: the DRV page active and prepared.
  TWzdMotionModel(TWzdMotionConfig config, TWizardMessages& messages);

  const TWzdMotionConfig& Config() const { return config_; }
  // Whether the model has the row (check box): the Z rows and the K vector
  // are K7B's; K7AC has no SETT X box.
  bool HasRow(TMotionRow row) const;
  bool HasCheck(TMotionCheck check) const;

  // ---- pages ----
  int ActivePage() const { return activePage_; }
  // The page OK builds (any value above 9 builds SETT).
  int CommandPage() const { return page_; }
  // A page change by the user or the form; the page already active is none.
  void SetActivePage(int page);

  // ---- operand rows ----
  const TMotionRowState& Row(TMotionRow row) const { return rows_[row]; }
  // A change of the row's kind: its number becomes "0", its index none.
  void SetKind(TMotionRow row, const std::string& kind);
  void SetNumber(TMotionRow row, const std::string& text);
  void SetIndex(TMotionRow row, const std::string& text);
  // Leaving the number edit: false when the number is refused (its message
  // shown; the focus goes back to the edit).
  bool ExitNumber(TMotionRow row);
  void StepNumber(TMotionRow row, bool up);

  // ---- check boxes: a change of state runs the box's rule ----
  const TMotionCheckState& Check(TMotionCheck check) const { return checks_[check]; }
  void SetChecked(TMotionCheck check, bool checked);

  // ---- M-code fields ----
  const TMcodeState& Mcode(int page) const { return mcodes_[static_cast<size_t>(page)]; }
  void SetMcodeChecked(int page, bool checked);
  void SetMcodeText(int page, const std::string& text);
  bool ExitMcode(int page);
  void StepMcode(int page, bool up);

  // ---- selections: selecting another item runs the group's click ----
  int Radio(TMotionRadio radio) const { return radios_[radio]; }
  void SetRadio(TMotionRadio radio, int item);

  // ---- texts ----
  const TMotionLayout& Layout() const { return layout_; }
  const std::string& CorrectWord() const { return correctWord_; }
  const std::string& PageComment(int page) const { return pageComments_[static_cast<size_t>(page)]; }
  void SetPageComment(int page, const std::string& text) { pageComments_[static_cast<size_t>(page)] = text; }
  // The command line (cxTextEdit_MotionDisplay) and the comment that goes
  // with it (cxTextEdit_Comment).
  const std::string& Display() const { return display_; }
  void SetDisplay(const std::string& text) { display_ = text; }
  const std::string& Comment() const { return comment_; }
  void SetComment(const std::string& text) { comment_ = text; }

  // ---- OK and reading back ----
  // Builds the command of the command page into the display (and the page's
  // comment into Comment); false when a check failed, after its message.
  bool Ok();
  // Reads the display's line back: true when its first word is a command of
  // the table, after its page has been made active and filled.
  bool ParseMotionCommand(const std::vector<TMotionCmdRow>& table);

private:
  // -- rules and layouts (wzdmotionmodel.cpp) --
  void CheckRule(TMotionCheck check);
  void DrvAxisRule(TMotionCheck axis, TMotionCheck speed);
  void UpdateSpeedCheck(int page);
  void VectorRule(TMotionCheck check);
  void RadioClick(TMotionRadio radio);
  void EnableRow(TMotionRow row, bool enabled) { rows_[row].enabled = enabled; }
  void ResetRow(TMotionRow row);
  void ShowRow(TMotionRow row, bool visible);
  void PreparePage(int page);
  void ApplyCircleCenterMethod();
  void ApplyCorrectionLayout(int item);
  void CorrectItemClick();

  // -- the builders (wzdmotionbuild.cpp): true when a check failed --
  bool BuildDrvCommand();
  bool BuildLinCommand();
  bool BuildCircleCommand();
  bool BuildTimCommand();
  bool BuildDrvzCommand();
  bool BuildSetrDrvrCommand();
  bool BuildIntrCommand();
  bool BuildSintrDintrCommand();
  bool BuildCorrectCommand();
  bool BuildAbstInctCommand();
  bool BuildSettCommand();
  void Operand(std::string& line, const std::string& axisWord, TMotionRow row) const;
  void McodePart(std::string& line, int page) const;
  void Accept(const std::string& line, int page, bool copyComment = true);
  bool Refuse(const char* text, const std::string& caption, bool emptyDisplay);
  bool Checked(TMotionCheck check) const { return HasCheck(check) && checks_[check].checked; }

  // -- reading back (wzdmotionparse.cpp) --
  void ClampOperandCount();
  void ShowParsedCommand();
  bool ReadNextOperand();
  bool ClassifyOperand();
  bool MarkOperandWord(char first, char second);
  char At(size_t pos) const { return pos < operands_.size() ? operands_[pos] : '\0'; }
  // Fills a row from the operand word read, checking its box first.
  void FillRow(TMotionRow row, bool checkBox = true);
  // Reads the page's operand words; `slot` places an accepted word and
  // returns true when the reading ends (the M slot).
  template <class Slot>
  void ReadOperands(Slot slot);
  // Fills a row and marks its slot done.
  void FillSlot(TMotionRow row, bool& done);
  // The M slot: the M code of the page; true, as it ends the reading.
  bool FillMcode();
  void FillDrvPage();
  void FillLinPage(int page);
  void FillCirclePage();
  void FillTimPage();
  void FillMcodeOnlyPage();
  void FillSintrDintrPage();
  void FillCorrectPage();
  void FillSettPage();

  TWzdMotionConfig config_;
  TWizardMessages& messages_;

  int activePage_ = PageDrv;
  std::array<TMotionRowState, MotionRowCount> rows_;
  std::array<TMotionCheckState, MotionCheckCount> checks_;
  std::array<TMcodeState, MotionPageCount> mcodes_;
  std::array<int, MotionRadioCount> radios_ = {0, 0, 0, 1, 0, 0, 0};
  std::array<std::string, MotionPageCount> pageComments_;
  TMotionLayout layout_;
  std::string display_, comment_;

  // The private state of the form: the CORRECT word, the command page and
  // the state of a read-back.
  std::string correctWord_;
  int page_ = PageDrv;
  int cmdType_ = 0;
  int operandCount_ = 0;
  size_t scanPos_ = 0;
  // Operand words met so far. Second axis and vector: Y and J (K7AC: Z and
  // K); third: K7B's Z and K.
  struct TSeen {
    bool x = false, y = false, z = false, i = false, j = false, k = false, r = false;
    bool f1 = false, f2 = false, f3 = false, m = false, time = false;
  } seen_;
  bool hasIndex_ = false;
  std::string operands_;
  std::string opKind_, opNumber_, opIndex_;
  size_t prefixLength_ = 0;
};
