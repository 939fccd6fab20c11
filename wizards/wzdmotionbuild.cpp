// The motion-command wizard's OK: the command line of the page in hand.
#include "language.h"
#include "wzdmotionmodel.h"

// axisWord brings its own leading space, so the builders join their words without adding
// separators.
void TWzdMotionModel::Operand(std::string& line, const std::string& axisWord, TMotionRow row) const {
  const TMotionRowState& r = rows_[row];
  AppendOperand(line, axisWord, r.kind, r.number, r.index);
}

void TWzdMotionModel::McodePart(std::string& line, int page) const {
  const TMcodeState& m = mcodes_[static_cast<size_t>(page)];
  // Stands last on the line, after the operands, as each builder calls this just before Accept; a
  // text of 10 adds " M10".
  if (m.checked) line += " M" + m.text;
}

// Called once the line is complete; the page's comment then replaces comment_, except for DRVZ,
// which passes false and leaves comment_ as it was.
void TWzdMotionModel::Accept(const std::string& line, int page, bool copyComment) {
  display_ = line;
  if (copyComment) comment_ = pageComments_[static_cast<size_t>(page)];
}

// Gives back true for failure, so a builder can speak and stop in one return statement.
// emptyDisplay decides whether the command of an earlier OK stays in the display.
bool TWzdMotionModel::Refuse(const char* text, const std::string& caption, bool emptyDisplay) {
  messages_.ShowMessage(Translate(text), Translate(caption));
  if (emptyDisplay) display_.clear();
  return true;
}

// The builders return true on failure, so the answer is negated: true means display_ holds a new
// command. SETT is the default case.
bool TWzdMotionModel::Ok() {
  switch (page_) {
    case PageDrv:
      return !BuildDrvCommand();
    case PageLin:
      return !BuildLinCommand();
    case PageCircle:
      return !BuildCircleCommand();
    case PageTim:
      return !BuildTimCommand();
    case PageDrvz:
      return !BuildDrvzCommand();
    case PageSetrDrvr:
      return !BuildSetrDrvrCommand();
    case PageIntr:
      return !BuildIntrCommand();
    case PageSintrDintr:
      return !BuildSintrDintrCommand();
    case PageCorrect:
      return !BuildCorrectCommand();
    case PageAbstInct:
      return !BuildAbstInctCommand();
    default:
      return !BuildSettCommand();
  }
}

bool TWzdMotionModel::BuildDrvCommand() {
  const bool x = Checked(ChkDrvX), y = Checked(ChkDrvY), z = Checked(ChkDrvZ);
  if (!x && !y && !z) return Refuse(TargetNoSettingText, config_.drvCaption, config_.emptyDisplayOnFailure);
  const std::string second(1, config_.secondAxis);
  std::string line = "DRV";
  if (x) {
    Operand(line, " X", DrvX);
    // A speed is looked at only inside its axis, so a ticked speed box counts for nothing without
    // the axis. With secondAxis Y and both speeds ticked, the words run X, FX, Y, FY.
    if (Checked(ChkDrvXSp)) Operand(line, " FX", DrvXSp);
  }
  if (y) {
    Operand(line, " " + second, DrvY);
    if (Checked(ChkDrvYSp)) Operand(line, " F" + second, DrvYSp);
  }
  if (z) {
    Operand(line, " Z", DrvZ);
    if (Checked(ChkDrvZSp)) Operand(line, " FZ", DrvZSp);
  }
  McodePart(line, PageDrv);
  Accept(line, PageDrv);
  return false;
}

bool TWzdMotionModel::BuildLinCommand() {
  const bool x = Checked(ChkLinX), y = Checked(ChkLinY), z = Checked(ChkLinZ);
  if (!x && !y && !z) return Refuse(TargetNoSettingText, config_.linCaption, config_.emptyDisplayOnFailure);
  std::string line = "LIN";
  if (x) Operand(line, " X", LinX);
  // The std::string is needed: a plain literal plus a char would move the pointer instead of
  // joining the two.
  if (y) Operand(line, std::string(" ") + config_.secondAxis, LinY);
  if (z) Operand(line, " Z", LinZ);
  // One speed serves the whole line, where DRV takes one for each axis.
  if (Checked(ChkLinSp)) Operand(line, " F", LinSp);
  McodePart(line, PageLin);
  Accept(line, PageLin);
  return false;
}

bool TWzdMotionModel::BuildCircleCommand() {
  const bool x = Checked(ChkCircleX), y = Checked(ChkCircleY), z = Checked(ChkCircleZ);
  const bool i = Checked(ChkCircleI), j = Checked(ChkCircleJ), k = Checked(ChkCircleK);
  const bool centre = radios_[RadioCircleMethod] == 0;
  // Both checks speak, the centre's first.
  bool failed = false;
  // false keeps Refuse from clearing the display; with two possible refusals that is done once,
  // after both messages.
  if (centre && !i && !j && !k) failed = Refuse(CenterNoSettingText, config_.vectorCaption, false);
  if (!x && !y && !z) failed = Refuse(TargetNoSettingText, config_.circleCaption, false);
  if (failed) {
    if (config_.emptyDisplayOnFailure) display_.clear();
    return true;
  }
  std::string line = radios_[RadioCircleDirection] == 0 ? "CW" : "CCW";
  if (x) Operand(line, " X", CircleX);
  if (y) Operand(line, std::string(" ") + config_.secondAxis, CircleY);
  if (z) Operand(line, " Z", CircleZ);
  if (!centre) {
    Operand(line, " R", config_.threeAxes ? CircleJ : CircleI);
  } else {
    if (i) Operand(line, " I", CircleI);
    if (j) Operand(line, std::string(" ") + config_.secondVector, CircleJ);
    if (k) Operand(line, " K", CircleK);
  }
  if (Checked(ChkCircleSp)) Operand(line, " F", CircleSp);
  McodePart(line, PageCircle);
  Accept(line, PageCircle);
  return false;
}

bool TWzdMotionModel::BuildTimCommand() {
  std::string line = "TIM";
  Operand(line, " ", TimTime);
  McodePart(line, PageTim);
  Accept(line, PageTim);
  return false;
}

bool TWzdMotionModel::BuildDrvzCommand() {
  std::string line = "DRVZ";
  McodePart(line, PageDrvz);
  Accept(line, PageDrvz, false);
  return false;
}

bool TWzdMotionModel::BuildSetrDrvrCommand() {
  std::string line = radios_[RadioSetrDrvr] == 0 ? "SETR" : "DRVR";
  McodePart(line, PageSetrDrvr);
  Accept(line, PageSetrDrvr);
  return false;
}

bool TWzdMotionModel::BuildIntrCommand() {
  const bool x = Checked(ChkIntrX), y = Checked(ChkIntrY);
  if (!x && !y) return Refuse(TargetNoSettingText, config_.drvCaption, config_.emptyDisplayOnFailure);
  std::string line = "INTR";
  if (x) Operand(line, " X", IntrX);
  if (y) Operand(line, std::string(" ") + config_.secondAxis, IntrY);
  if (Checked(ChkIntrSp)) Operand(line, " F", IntrSp);
  McodePart(line, PageIntr);
  Accept(line, PageIntr);
  return false;
}

bool TWzdMotionModel::BuildSintrDintrCommand() {
  const bool twoStep = radios_[RadioDriveMethod] != 0;
  std::string line = twoStep ? "DINTR" : "SINTR";
  Operand(line, radios_[RadioSelectAxis] == 0 ? std::string(" X") : std::string(" ") + config_.secondAxis, SdDistance);
  Operand(line, " F", SdSp1);
  // DINTR carries two F words, first speed then second; SINTR carries the first only.
  if (twoStep) Operand(line, " F", SdSp2);
  McodePart(line, PageSintrDintr);
  Accept(line, PageSintrDintr);
  return false;
}

bool TWzdMotionModel::BuildCorrectCommand() {
  std::string line = correctWord_;
  const bool second = Checked(ChkCorrectY);
  switch (radios_[RadioCorrectItem]) {
    case 0:
      Operand(line, " X", CorrectFirst);
      if (second) Operand(line, std::string(" ") + config_.secondAxis, CorrectSecond);
      break;
    case 1:
      // The second row is left out even with its box ticked, since a radius is one value.
      Operand(line, " R", CorrectFirst);
      break;
    case 2:
      Operand(line, " I", CorrectFirst);
      if (second) Operand(line, std::string(" ") + config_.secondVector, CorrectSecond);
      break;
    // Item 3, the correction's cancel, has no operand, so the line is correctWord_ and the M code.
    default:
      break;
  }
  McodePart(line, PageCorrect);
  Accept(line, PageCorrect);
  return false;
}

bool TWzdMotionModel::BuildAbstInctCommand() {
  std::string line = radios_[RadioAbstInct] == 0 ? "ABST" : "INCT";
  McodePart(line, PageAbstInct);
  Accept(line, PageAbstInct);
  return false;
}

bool TWzdMotionModel::BuildSettCommand() {
  const bool x = config_.settAlwaysX || Checked(ChkSettX), y = Checked(ChkSettY), z = Checked(ChkSettZ);
  // An empty settCaption switches the refusal off, and settAlwaysX makes x true, so either lets
  // the command through with no box ticked.
  if (!x && !y && !z && !config_.settCaption.empty()) return Refuse(NoSettingAnythingText, config_.settCaption, false);
  std::string line = "SETT";
  if (x) Operand(line, " X", SettX);
  if (y) Operand(line, std::string(" ") + config_.secondAxis, SettY);
  if (z) Operand(line, " Z", SettZ);
  McodePart(line, PageSett);
  Accept(line, PageSett);
  return false;
}
