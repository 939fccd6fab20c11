/*
 * Keeps the state behind the motion wizard's controls (marks, operands, visibility, captions) and
 * applies the rules that link them, with no widget of its own. Two constant tables join operand
 * rows and check boxes in both directions, and the configuration decides which of them exist. A
 * change of a box goes through SetChecked to CheckRule, which enables or disables the linked rows;
 * a change of a selection goes through SetRadio to RadioClick, which may lay out a group again.
 * Entering a page runs PreparePage, which reuses the same layout methods, so these must work from
 * whatever state the user left. Range errors are reported through the message interface given to
 * the constructor.
 */
#include "wzdmotionmodel.h"

#include "language.h"

namespace {

// Indexed by page number, so the order must be that of the page constants.
constexpr std::array<const char*, MotionPageCount> PageTokens = {
    "DRV", "LIN", "CIR", "TIM", "DRVZ", "SETRorDRVR", "INTR", "SINTRorDINTR", "CORRECT", "ABSTorINCT", "SETT"};

// Indexed by TMotionRow: the page, the name part of the controls and the box that governs the row.
// A row with NoCheck has no box, so CheckRule never reaches it and other code must enable or
// disable it.
constexpr std::array<TMotionRowInfo, MotionRowCount> RowInfos = {{
    {PageDrv, "Xaxis", ChkDrvX},       {PageDrv, "XaxisSp", ChkDrvXSp},
    {PageDrv, "Yaxis", ChkDrvY},       {PageDrv, "YaxisSp", ChkDrvYSp},
    {PageDrv, "Zaxis", ChkDrvZ},       {PageDrv, "ZaxisSp", ChkDrvZSp},
    {PageLin, "Xaxis", ChkLinX},       {PageLin, "Yaxis", ChkLinY},
    {PageLin, "Zaxis", ChkLinZ},       {PageLin, "Sp", ChkLinSp},
    {PageCircle, "Xaxis", ChkCircleX}, {PageCircle, "Yaxis", ChkCircleY},
    {PageCircle, "Zaxis", ChkCircleZ}, {PageCircle, "IorR_", ChkCircleI},
    {PageCircle, "J_", ChkCircleJ},    {PageCircle, "K_", ChkCircleK},
    {PageCircle, "Sp", ChkCircleSp},   {PageTim, "", NoCheck},
    {PageIntr, "Xaxis", ChkIntrX},     {PageIntr, "Yaxis", ChkIntrY},
    {PageIntr, "Sp", ChkIntrSp},       {PageSintrDintr, "Distance", NoCheck},
    {PageSintrDintr, "Sp1", NoCheck},  {PageSintrDintr, "Sp2", NoCheck},
    {PageCorrect, "Xaxis", NoCheck},   {PageCorrect, "Yaxis", ChkCorrectY},
    {PageSett, "Xaxis", ChkSettX},     {PageSett, "Yaxis", ChkSettY},
    {PageSett, "Zaxis", ChkSettZ},
}};

// The way back from a box to its row, indexed by TMotionCheck. It must agree with RowInfos:
// CheckRule goes from box to row through this table, ShowRow from row to box through the other. A
// pair changed in one table alone would enable one row and hide the box of another.
constexpr std::array<TMotionCheckInfo, MotionCheckCount> CheckInfos = {{
    {PageDrv, "UseXaxis", DrvX},       {PageDrv, "UseXaxisSp", DrvXSp},   {PageDrv, "UseYaxis", DrvY},
    {PageDrv, "UseYaxisSp", DrvYSp},   {PageDrv, "UseZaxis", DrvZ},       {PageDrv, "UseZaxisSp", DrvZSp},
    {PageLin, "UseXaxis", LinX},       {PageLin, "UseYaxis", LinY},       {PageLin, "UseZaxis", LinZ},
    {PageLin, "UseSp", LinSp},         {PageCircle, "UseXaxis", CircleX}, {PageCircle, "UseYaxis", CircleY},
    {PageCircle, "UseZaxis", CircleZ}, {PageCircle, "I_Vector", CircleI}, {PageCircle, "J_Vector", CircleJ},
    {PageCircle, "K_Vector", CircleK}, {PageCircle, "UseSp", CircleSp},   {PageIntr, "UseXaxis", IntrX},
    {PageIntr, "UseYaxis", IntrY},     {PageIntr, "UseSp", IntrSp},       {PageCorrect, "Yaxis", CorrectSecond},
    {PageSett, "Xaxis", SettX},        {PageSett, "Yaxis", SettY},        {PageSett, "Zaxis", SettZ},
}};

// The boxes checked when the form is created.
constexpr std::array<TMotionCheck, 14> CheckedAtStart = {ChkDrvX,  ChkDrvY,    ChkDrvZ,    ChkLinX,    ChkLinY,
                                                         ChkLinZ,  ChkCircleX, ChkCircleY, ChkCircleZ, ChkIntrX,
                                                         ChkIntrY, ChkSettX,   ChkSettY,   ChkSettZ};

}  // namespace

// A page number out of range gives an empty string; the two lookups below index their tables
// unchecked and need a real row or box.
const char* MotionPageToken(int page) {
  return page >= 0 && page < MotionPageCount ? PageTokens[static_cast<size_t>(page)] : "";
}
const TMotionRowInfo& MotionRowInfo(TMotionRow row) { return RowInfos[row]; }
const TMotionCheckInfo& MotionCheckInfo(TMotionCheck check) { return CheckInfos[check]; }

TWzdMotionConfig WzdMotionConfigK7A() { return {}; }

// Starts from the defaults of the structure and sets just what differs. The threeAxes flag is what
// brings in the Z and K rows and the rule of at most two vectors.
TWzdMotionConfig WzdMotionConfigK7B() {
  TWzdMotionConfig c;
  c.model = TMotionModel::K7B;
  c.formName = "Form_WzdMotionK7B";
  c.threeAxes = true;
  c.emptyDisplayOnFailure = true;
  c.correctCentreLabel = "       I";
  c.linCaption = TrNoop("X-Axis ,Y-Axisor Z-Axis Setting");
  c.circleCaption = TrNoop("X-Axis ,Y-Axis or Z-Axis Setting");
  c.vectorCaption = TrNoop("I,J  or k Vector");
  c.settCaption = TrNoop("X-Axis,Y-Axis or Z-Axis Setting");
  c.operandLimits = {7, 5, 7, 2, 1, 1, 4, 4, 3, 1, 4};
  return c;
}

// The second axis is Z here, but it uses the rows and boxes named Y, so threeAxes is not set. With
// settAlwaysX the X row of the SETT page stays while its box is dropped.
TWzdMotionConfig WzdMotionConfigK7AC() {
  TWzdMotionConfig c;
  c.model = TMotionModel::K7AC;
  c.formName = "Form_WzdMotionK7AC";
  c.secondAxis = 'Z';
  c.secondVector = 'K';
  c.settAlwaysX = true;
  c.correctCentreLabel = "   I";
  c.correctSecondLabel = " K";
  c.drvCaption = c.linCaption = c.circleCaption = TrNoop("X-Axis or Z-Axis Setting");
  c.vectorCaption = TrNoop("I,K Vector");
  return c;
}

TWzdMotionModel::TWzdMotionModel(TWzdMotionConfig config, TWizardMessages& messages)
    : config_(std::move(config)), messages_(messages) {
  // Written directly, without CheckRule; the loop below then brings the rows in line with their
  // boxes. A box the model lacks stays clear and its row is skipped by that loop.
  for (TMotionCheck c : CheckedAtStart) checks_[c].checked = HasCheck(c);
  rows_[SdSp1].number = rows_[SdSp2].number = "1";
  // Each row follows its box; each speed box its axes.
  for (int c = 0; c < MotionCheckCount; ++c)
    if (HasCheck(static_cast<TMotionCheck>(c)))
      rows_[CheckInfos[static_cast<size_t>(c)].row].enabled = checks_[c].checked;
  checks_[ChkDrvXSp].enabled = checks_[ChkDrvX].checked;
  checks_[ChkDrvYSp].enabled = checks_[ChkDrvY].checked;
  checks_[ChkDrvZSp].enabled = checks_[ChkDrvZ].checked;
  // The preparation at the end covers the DRV page alone, so the texts of the other pages' groups
  // need a first value here.
  layout_.correctFirstLabel = Translate("X-Axis");
  layout_.correctGroupCaption = Translate("Movement Correction");
  layout_.circleGroupCaption = Translate(CenterPointSettingCaption);
  // The form then stands as after reading back an empty line.
  PreparePage(PageDrv);
}

// The Z rows and the K vector exist with three axes only; any other row exists if it is in range.
bool TWzdMotionModel::HasRow(TMotionRow row) const {
  switch (row) {
    case DrvZ:
    case DrvZSp:
    case LinZ:
    case CircleZ:
    case CircleK:
    case SettZ:
      return config_.threeAxes;
    default:
      return row < MotionRowCount;
  }
}

bool TWzdMotionModel::HasCheck(TMotionCheck check) const {
  // Must come first, since the last line indexes the table with this value.
  if (check >= MotionCheckCount) return false;
  if (check == ChkSettX) return !config_.settAlwaysX;
  return HasRow(CheckInfos[check].row);
}

// ---- pages ----

void TWzdMotionModel::SetActivePage(int page) {
  // Selecting the current page again returns here, so it does not reset operands already entered
  // there.
  if (page < 0 || page >= MotionPageCount || page == activePage_) return;
  activePage_ = page;
  page_ = page;
  PreparePage(page);
}

// Brings a page to its state on entry. On the DRV page the speed boxes are cleared with their
// rows; on LIN, INTR and CIR the speed row is disabled while its box keeps its mark.
void TWzdMotionModel::PreparePage(int page) {
  switch (page) {
    case PageDrv:
      for (TMotionCheck speed : {ChkDrvXSp, ChkDrvYSp, ChkDrvZSp}) {
        SetChecked(speed, false);
        // Needed besides SetChecked, which returns early for a box that is already clear and then
        // leaves the row alone.
        EnableRow(CheckInfos[speed].row, false);
      }
      break;
    case PageLin:
      EnableRow(LinSp, false);
      break;
    case PageIntr:
      EnableRow(IntrSp, false);
      break;
    case PageCircle:
      ApplyCircleCenterMethod();
      EnableRow(CircleSp, false);
      break;
    case PageCorrect:
      CorrectItemClick();
      break;
    default:
      break;
  }
  // The "M" box keeps its state beside a disabled field.
  mcodes_[static_cast<size_t>(page)].enabled = false;
}

// ---- rows ----

void TWzdMotionModel::ResetRow(TMotionRow row) {
  rows_[row].kind = "K";
  rows_[row].number = "0";
  rows_[row].index.clear();
}

// Shows or hides the row together with its box. A caller that wants the two to differ must set the
// box after this call, as CorrectItemClick does for item 2. Marks and enabling are not touched.
void TWzdMotionModel::ShowRow(TMotionRow row, bool visible) {
  rows_[row].visible = visible;
  if (RowInfos[row].check != NoCheck) checks_[RowInfos[row].check].visible = visible;
}

// The number and index go with the old kind: the permitted range depends on the kind, so a number
// accepted before may not be valid now.
void TWzdMotionModel::SetKind(TMotionRow row, const std::string& kind) {
  rows_[row].kind = kind;
  rows_[row].number = "0";
  rows_[row].index.clear();
}

// Stored unchecked, so that unfinished input is possible while typing; ExitNumber tests the range.
void TWzdMotionModel::SetNumber(TMotionRow row, const std::string& text) { rows_[row].number = text; }
void TWzdMotionModel::SetIndex(TMotionRow row, const std::string& text) { rows_[row].index = text; }

bool TWzdMotionModel::ExitNumber(TMotionRow row) {
  // CheckOperandRange returns true for a refused entry, hence the negation: false tells the caller
  // that the entry was not accepted.
  return !CheckOperandRange(MotionKindIndex(rows_[row].kind), rows_[row].number, messages_);
}

void TWzdMotionModel::StepNumber(TMotionRow row, bool up) {
  rows_[row].number = StepOperandText(MotionKindIndex(rows_[row].kind), rows_[row].number, up, messages_);
}

// ---- check boxes ----

void TWzdMotionModel::SetChecked(TMotionCheck check, bool checked) {
  // Skipping absent boxes lets shared code name the Z and K boxes on two-axis models. An unchanged
  // box runs no rule, so callers that need a certain row state call EnableRow as well.
  if (!HasCheck(check) || checks_[check].checked == checked) return;
  checks_[check].checked = checked;
  CheckRule(check);
}

// Expects the new mark to be stored already, since the rules read it from checks_.
void TWzdMotionModel::CheckRule(TMotionCheck check) {
  const bool on = checks_[check].checked;
  switch (check) {
    case ChkDrvX:
      DrvAxisRule(ChkDrvX, ChkDrvXSp);
      break;
    case ChkDrvY:
      DrvAxisRule(ChkDrvY, ChkDrvYSp);
      break;
    case ChkDrvZ:
      DrvAxisRule(ChkDrvZ, ChkDrvZSp);
      break;
    case ChkLinX:
    case ChkLinY:
    case ChkLinZ:
      EnableRow(CheckInfos[check].row, on);
      UpdateSpeedCheck(PageLin);
      break;
    case ChkIntrX:
    case ChkIntrY:
      EnableRow(CheckInfos[check].row, on);
      UpdateSpeedCheck(PageIntr);
      break;
    case ChkCircleI:
    case ChkCircleJ:
    case ChkCircleK:
      // With two axes there are just two vectors, so the limit of two cannot be exceeded and the
      // plain rule is enough.
      if (config_.threeAxes)
        VectorRule(check);
      else
        EnableRow(CheckInfos[check].row, on);
      break;
    default:  // the box enables its row
      EnableRow(CheckInfos[check].row, on);
      break;
  }
}

// Checking an axis makes its speed box available but leaves the speed row disabled until that box
// is checked too. Clearing the axis also clears and disables the speed, so no speed remains
// without its axis.
void TWzdMotionModel::DrvAxisRule(TMotionCheck axis, TMotionCheck speed) {
  const bool on = checks_[axis].checked;
  EnableRow(CheckInfos[axis].row, on);
  if (on) {
    checks_[speed].enabled = true;
    return;
  }
  SetChecked(speed, false);
  checks_[speed].enabled = false;
  EnableRow(CheckInfos[speed].row, false);
}

// One speed serves all axes of the page, so its box stays available while at least one axis is
// checked. With X and Y checked, clearing X changes nothing for the speed; clearing Y as well
// clears and disables it.
void TWzdMotionModel::UpdateSpeedCheck(int page) {
  const bool lin = page == PageLin;
  const TMotionCheck speed = lin ? ChkLinSp : ChkIntrSp;
  const bool anyAxis =
      lin ? Checked(ChkLinX) || Checked(ChkLinY) || Checked(ChkLinZ) : Checked(ChkIntrX) || Checked(ChkIntrY);
  if (anyAxis) {
    checks_[speed].enabled = true;
    return;
  }
  checks_[speed].enabled = false;
  SetChecked(speed, false);
  EnableRow(CheckInfos[speed].row, false);
}

void TWzdMotionModel::VectorRule(TMotionCheck check) {
  const bool on = checks_[check].checked;
  if (on) {
    int others = 0;
    for (TMotionCheck c : {ChkCircleI, ChkCircleJ, ChkCircleK})
      if (c != check && checks_[c].checked) ++others;
    // At most two vectors: the box is cleared again, its row as it was.
    if (others == 2) {
      checks_[check].checked = false;
      return;
    }
  }
  EnableRow(CheckInfos[check].row, on);
}

// ---- M-code fields ----

void TWzdMotionModel::SetMcodeChecked(int page, bool checked) {
  TMcodeState& m = mcodes_[static_cast<size_t>(page)];
  // A repeated mark changes nothing, so a field disabled by PreparePage beside a checked box is
  // enabled again only after the box is cleared and checked.
  if (m.checked == checked) return;
  m.checked = checked;
  m.enabled = checked;
}

void TWzdMotionModel::SetMcodeText(int page, const std::string& text) {
  mcodes_[static_cast<size_t>(page)].text = text;
}

bool TWzdMotionModel::ExitMcode(int page) {
  // M codes share the range check of the operand rows, under a fixed kind index of their own.
  return !CheckOperandRange(McodeKindIndex, mcodes_[static_cast<size_t>(page)].text, messages_);
}

void TWzdMotionModel::StepMcode(int page, bool up) {
  TMcodeState& m = mcodes_[static_cast<size_t>(page)];
  m.text = StepOperandText(McodeKindIndex, m.text, up, messages_);
}

// ---- selections and layouts ----

void TWzdMotionModel::SetRadio(TMotionRadio radio, int item) {
  // Choosing the selected item again must not run the layout, which would reset the operands of
  // the circle and correction groups.
  if (radios_[radio] == item) return;
  radios_[radio] = item;
  RadioClick(radio);
}

void TWzdMotionModel::RadioClick(TMotionRadio radio) {
  switch (radio) {
    case RadioCircleMethod:
      ApplyCircleCenterMethod();
      break;
    case RadioDriveMethod:
      // The second speed belongs to item 1 alone.
      EnableRow(SdSp2, radios_[RadioDriveMethod] == 1);
      break;
    case RadioCorrectItem:
      CorrectItemClick();
      break;
    default:  // the build reads the selection
      break;
  }
}

void TWzdMotionModel::ApplyCircleCenterMethod() {
  const bool centre = radios_[RadioCircleMethod] == 0;
  layout_.circleGroupCaption = Translate(centre ? CenterPointSettingCaption : RadiusSettingCaption);
  layout_.circleRLabelVisible = !centre;
  if (config_.threeAxes) {
    // The radius goes into the J row; with "Center Point" the user checks
    // one or two of the three vectors.
    for (TMotionCheck c : {ChkCircleI, ChkCircleJ, ChkCircleK}) SetChecked(c, false);
    ShowRow(CircleI, centre);
    ShowRow(CircleK, centre);
    // Only the box is hidden: the J row itself must stay visible to take the radius.
    checks_[ChkCircleJ].visible = centre;
    EnableRow(CircleI, false);
    EnableRow(CircleK, false);
    // After the boxes are cleared, so that clearing a checked "  J" does not
    // leave the radius row disabled.
    EnableRow(CircleJ, !centre);
  } else if (centre) {
    checks_[ChkCircleI].visible = true;
    SetChecked(ChkCircleI, true);
    SetChecked(ChkCircleJ, true);
    ShowRow(CircleJ, true);
    checks_[ChkCircleJ].enabled = true;
    // Repeated because a J box that was already checked makes SetChecked return without enabling
    // the row.
    EnableRow(CircleJ, true);
    layout_.circleFirstTop = 16;
  } else {
    EnableRow(CircleI, true);
    checks_[ChkCircleI].visible = false;
    SetChecked(ChkCircleJ, false);
    ShowRow(CircleJ, false);
    checks_[ChkCircleJ].enabled = false;
    EnableRow(CircleJ, false);
    // The single remaining row moves down from 16 to 28.
    layout_.circleFirstTop = 28;
  }
  ResetRow(CircleI);
  ResetRow(CircleJ);
  if (config_.threeAxes) ResetRow(CircleK);
}

// Item 1 needs one value and hides the second row; the other items get both rows. The operands are
// reset each time.
void TWzdMotionModel::ApplyCorrectionLayout(int item) {
  EnableRow(CorrectFirst, true);
  SetChecked(ChkCorrectY, item != 1);
  layout_.correctFirstTop = item == 1 ? 50 : 32;
  // Set from the mark itself, since an earlier item 3 may have disabled the row while its box
  // stayed checked.
  EnableRow(CorrectSecond, checks_[ChkCorrectY].checked);
  ShowRow(CorrectSecond, item != 1);
  ResetRow(CorrectFirst);
  ResetRow(CorrectSecond);
}

void TWzdMotionModel::CorrectItemClick() {
  const int item = radios_[RadioCorrectItem];
  // Must run before the switch: it shows the second box with its row and enables the rows, and the
  // cases below then override that.
  ApplyCorrectionLayout(item);
  TMotionCheckState& second = checks_[ChkCorrectY];
  layout_.correctSecondLabelVisible = false;
  switch (item) {
    case 0:
      layout_.correctFirstLabel = Translate("X-Axis");
      // Enabling is restored here because item 3 disables the box.
      second.visible = second.enabled = true;
      correctWord_ = "MOVC";
      layout_.correctGroupCaption = Translate("Movement Correction");
      break;
    case 1:
      layout_.correctFirstLabel = "  R";
      correctWord_ = "RADC";
      layout_.correctGroupCaption = Translate("Radius Correction");
      break;
    case 2:
      // The second box is hidden and stays checked: its row is part of the
      // command.
      layout_.correctFirstLabel = config_.correctCentreLabel;
      second.visible = false;
      layout_.correctSecondLabelVisible = true;
      correctWord_ = "CNTC";
      layout_.correctGroupCaption = Translate("Center Point Correction");
      break;
    default:
      // A cancel command takes no operands: both rows remain visible but disabled, and the second
      // box keeps its mark.
      EnableRow(CorrectFirst, false);
      second.enabled = false;
      EnableRow(CorrectSecond, false);
      correctWord_ = "CANC";
      layout_.correctGroupCaption.clear();
      break;
  }
}
