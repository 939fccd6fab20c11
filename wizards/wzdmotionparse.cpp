// The motion-command wizard's read-back: a command line into its page.
#include "instructionline.h"
#include "wzdmotionmodel.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "KK", "HH" or "DD" from two equal letters; "K", "H" or "D" from one.
const char* PairKind(char a, char b) {
  // Unequal letters, or an equal pair of other characters, give nullptr; so does '\0' with '\0',
  // which At returns past the end of the line.
  if (a != b) return nullptr;
  return a == 'K' ? "KK" : a == 'H' ? "HH" : a == 'D' ? "DD" : nullptr;
}
const char* SingleKind(char a) { return a == 'K' ? "K" : a == 'H' ? "H" : a == 'D' ? "D" : nullptr; }

// Reads the kind of a word from `at` on: a pair, a single letter or a digit
// (kind KK with the number starting there); false when none.
template <class At>
bool KindAt(At at, size_t offset, bool minusAllowed, std::string& kind, size_t& prefix) {
  // The pair is tried first: in "XKK100" a single-letter test would take kind K and leave "K100"
  // as the number. `prefix` counts from the start of the word, so at offset 1 "XKK100" gives 3,
  // "XK100" gives 2 and "X-100" gives kind KK with prefix 1, keeping the minus in the number.
  if (const char* k = PairKind(at(offset), at(offset + 1))) {
    kind = k;
    prefix = offset + 2;
  } else if (const char* k1 = SingleKind(at(offset))) {
    kind = k1;
    prefix = offset + 1;
  } else if (IsDigit(at(offset)) || (minusAllowed && at(offset) == '-')) {
    kind = "KK";
    prefix = offset;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Splits the display into the command word and its operands, looks the word up, then resets the
// read-back state and fills the page. An unknown word returns false before a member is changed, so
// the wizard keeps its present state.
bool TWzdMotionModel::ParseMotionCommand(const std::vector<TMotionCmdRow>& table) {
  // The first word, the operand words separated by single blanks, and
  // their number; only the blank separates.
  int wordCount = 0;
  std::string cmdWord, cmdRest;
  int tablePage = 0, tableType = 0;
  const std::string line = UpperCase(display_);
  if (!line.empty()) {
    char previous = ' ';
    for (char c : line) {
      if (c == ' ') {
        // Counts a word at the first blank of a run, and leading blanks are skipped because
        // `previous` starts as a blank. For "DRV X100  FX200" the blank after DRV makes the count
        // 1 and adds nothing, and the next run makes it 2 and adds one blank, giving "X100 FX200".
        if (previous != ' ' && ++wordCount > 1) cmdRest += ' ';
      } else if (wordCount == 0) {
        cmdWord += c;
      } else {
        cmdRest += c;
      }
      previous = c;
    }
    // A trailing blank has already counted a word that never came, so both are taken back. Runs
    // were collapsed above, so there is at most one to remove.
    if (!cmdRest.empty() && cmdRest.back() == ' ') {
      cmdRest.pop_back();
      --wordCount;
    }
    const TMotionCmdRow* found = nullptr;
    for (const TMotionCmdRow& row : table)
      if (row.word == cmdWord) {
        found = &row;
        break;
      }
    if (!found) return false;
    tablePage = found->page;
    tableType = found->cmdType;
  }
  // The flags must start clear for each line; left over from an earlier one, they would make its
  // first X or F word look like a repeat.
  seen_ = {};
  operands_ = cmdRest;
  scanPos_ = 0;
  page_ = tablePage;
  cmdType_ = tableType;
  operandCount_ = wordCount;
  ClampOperandCount();
  // An empty display matches no command but still brings the DRV page to its prepared state; the
  // result is false because nothing was read.
  if (cmdWord.empty()) {
    PreparePage(PageDrv);
    return false;
  }
  ShowParsedCommand();
  return true;
}

// Needs page_ and operandCount_ set first. Words past the limit are not read: with the default
// limit of 5, DRV has room for X, its speed, the second axis, its speed and an M code. A page
// number outside the table gets a limit of 1.
void TWzdMotionModel::ClampOperandCount() {
  const int limit = page_ >= 0 && page_ < MotionPageCount ? config_.operandLimits[static_cast<size_t>(page_)] : 1;
  if (operandCount_ > limit) operandCount_ = limit;
}

void TWzdMotionModel::ShowParsedCommand() {
  // Page numbers outside 0 to 9 share the SETT page, while page_ keeps the table's own number.
  const int page = page_ >= 0 && page_ <= PageAbstInct ? page_ : PageSett;
  // The page has to be active before the fills run: a page change prepares the page, and
  // ClassifyOperand, MarkOperandWord and FillMcode all go by activePage_.
  SetActivePage(page);
  pageComments_[static_cast<size_t>(page)] = comment_;
  switch (page) {
    case PageDrv:
      FillDrvPage();
      break;
    case PageLin:
    case PageIntr:
      FillLinPage(page);
      break;
    case PageCircle:
      FillCirclePage();
      break;
    case PageTim:
      FillTimPage();
      break;
    case PageSetrDrvr:
      if (cmdType_ != 0) SetRadio(RadioSetrDrvr, 1);
      FillMcodeOnlyPage();
      break;
    case PageSintrDintr:
      FillSintrDintrPage();
      break;
    case PageCorrect:
      FillCorrectPage();
      break;
    case PageAbstInct:
      if (cmdType_ != 0) SetRadio(RadioAbstInct, 1);
      FillMcodeOnlyPage();
      break;
    case PageSett:
      FillSettPage();
      break;
    default:  // DRVZ
      FillMcodeOnlyPage();
      break;
  }
}

// ---- one operand word ----

bool TWzdMotionModel::ReadNextOperand() {
  // Reads one word at scanPos_ into opKind_, opNumber_ and opIndex_ and moves past it. True means
  // the word is to be skipped, either because nothing is left, its form is not known, or
  // MarkOperandWord refused it.
  hasIndex_ = false;
  opNumber_.clear();
  opIndex_.clear();
  if (operands_.empty() || scanPos_ >= operands_.size()) return true;
  // Kept now because the loop below moves scanPos_ on, and MarkOperandWord still needs the word's
  // first two letters.
  const char first = At(scanPos_), second = At(scanPos_ + 1);
  bool rejected = ClassifyOperand();
  // The word's characters after its prefix: the number, then the index
  // register ("@" before it is dropped; one octal digit completes it).
  int state = 0;
  // A rejected word is run through as well, so that the next call starts at the following word.
  for (size_t offset = 0; scanPos_ < operands_.size() && At(scanPos_) != ' ' && At(scanPos_) != ';'; ++offset) {
    const char c = operands_[scanPos_++];
    if (rejected || offset < prefixLength_) continue;
    if (opKind_ == "M") {
      opNumber_ += c;
      continue;
    }
    // State 0 collects the number, 1 has met "@", 2 waits for the register's digit and 3 ignores
    // the rest. "XKK100@V3" yields kind KK, number "100" and index "V3". Without a digit from 0 to
    // 7, hasIndex_ stays false and FillRow sets no index.
    switch (state) {
      case 0:
        if (c == '@') {
          state = 1;
        } else if (c == 'V' || c == 'Z') {
          opIndex_ += c;
          state = 2;
        } else {
          opNumber_ += c;
        }
        break;
      case 1:
        if (c == 'V' || c == 'Z') {
          opIndex_ += c;
          state = 2;
        }
        break;
      case 2:
        if (c >= '0' && c <= '7') {
          opIndex_ += c;
          hasIndex_ = true;
          state = 3;
        }
        break;
      default:
        break;
    }
  }
  if (scanPos_ < operands_.size()) ++scanPos_;  // the separator
  if (rejected) return true;
  rejected = MarkOperandWord(first, second);
  // A number that fails the range check does not drop the word; its row is still filled, with "0".
  if (CheckOperandRange(MotionKindIndex(opKind_), opNumber_, messages_)) opNumber_ = "0";
  return rejected;
}

namespace {

enum class TRole { None, X, Axis2, Axis3, I, Vector2, Vector3, R };

// The configured second axis and vector are tested before the three-axis letters, so the same
// letter can play different roles: Z is the second axis on K7AC and the third on K7B.
TRole RoleOf(char c, const TWzdMotionConfig& config) {
  if (c == 'X') return TRole::X;
  if (c == config.secondAxis) return TRole::Axis2;
  if (config.threeAxes && c == 'Z') return TRole::Axis3;
  if (c == 'I') return TRole::I;
  if (c == config.secondVector) return TRole::Vector2;
  if (config.threeAxes && c == 'K') return TRole::Vector3;
  if (c == 'R') return TRole::R;
  return TRole::None;
}

bool IsSpeedAxis(char c, const TWzdMotionConfig& config) {
  return c == 'X' || c == config.secondAxis || (config.threeAxes && c == 'Z');
}

// Sets a flag; true when it was set before (the word is a repeat).
bool Once(bool& flag) {
  const bool before = flag;
  flag = true;
  return before;
}

}  // namespace

// Finds the kind and prefix length of the word at scanPos_ without moving on; true means its form
// is refused. It must run before the characters are collected, as the prefix length tells where
// the number starts.
bool TWzdMotionModel::ClassifyOperand() {
  const size_t p = scanPos_;
  const auto at = [this, p](size_t offset) { return At(p + offset); };
  const char c = at(0);
  const bool tim = activePage_ == PageTim;
  opKind_.clear();
  prefixLength_ = 0;
  // On TIM a K is the time's kind, not the K vector.
  if (RoleOf(c, config_) != TRole::None && !(tim && c == 'K')) return !KindAt(at, 1, true, opKind_, prefixLength_);
  // A speed may name its axis: in "FXK200" the kind is looked for at offset 2, in "FK200" at
  // offset 1. Without a kind letter a speed must start with a digit, so "F-5" is refused.
  if (c == 'F') return !KindAt(at, IsSpeedAxis(at(1), config_) ? 2 : 1, false, opKind_, prefixLength_);
  if (c == 'M') {
    // An M code carries no kind letter, so a digit must follow directly.
    if (!IsDigit(at(1))) return true;
    opKind_ = "M";
    prefixLength_ = 1;
    return false;
  }
  if (tim) return !KindAt(at, 0, false, opKind_, prefixLength_);
  return true;
}

// Records in seen_ which word was met and returns true when it is a repeat or clashes with earlier
// ones. The fills choose a row from these flags, so this has to run before the slot is called.
bool TWzdMotionModel::MarkOperandWord(char first, char second) {
  const int page = activePage_;
  const bool tim = page == PageTim;
  const TRole role = tim && first == 'K' ? TRole::None : RoleOf(first, config_);
  const bool radiusCorrection = page == PageCorrect && cmdType_ == 1;
  const bool centreCorrection = page == PageCorrect && cmdType_ == 2;
  TSeen& s = seen_;
  if (config_.threeAxes) {
    // At most two centre vectors, and a radius only without them.
    switch (role) {
      case TRole::I: {
        const bool refused = s.i || s.r || (s.j && s.k);
        if ((page == PageCircle && !s.r) || centreCorrection) s.i = true;
        return refused;
      }
      case TRole::Vector2: {
        const bool refused = s.j || s.r || (s.i && s.k);
        if ((page == PageCircle && !s.r) || centreCorrection) s.j = true;
        return refused;
      }
      case TRole::Vector3: {
        const bool refused = s.k || s.r || (s.i && s.j);
        s.k = true;
        return refused;
      }
      case TRole::R: {
        const bool refused = s.r || s.i || s.j || s.k;
        // After a vector the radius flag stays false: for "I10 R50" the R word is refused and the
        // circle goes on as a centre-point one.
        if ((!s.i && !s.j && !s.k) || radiusCorrection) s.r = true;
        return refused;
      }
      default:
        break;
    }
  } else {
    switch (role) {
      case TRole::I: {
        const bool before = s.i;
        if (!s.r || centreCorrection) s.i = true;
        return before;
      }
      case TRole::Vector2:
        return Once(s.j);
      case TRole::R: {
        const bool before = s.r;
        if (!s.i || radiusCorrection) s.r = true;
        return before;
      }
      default:
        break;
    }
  }
  switch (role) {
    case TRole::X:
      return Once(s.x);
    case TRole::Axis2:
      return Once(s.y);
    case TRole::Axis3:
      return Once(s.z);
    default:
      break;
  }
  if (first == 'F') {
    switch (page) {
      case PageDrv:
        if (second == 'X') return Once(s.f1);
        if (second == config_.secondAxis) return Once(s.f2);
        if (config_.threeAxes && second == 'Z') return Once(s.f3);
        return false;
      case PageSintrDintr:
        // Command type 0 has one speed, so a second F is a repeat. Otherwise the F words are told
        // apart by order: in "X100 F10 F20", F10 sets f1 and F20 sets f2.
        if (cmdType_ == 0) return Once(s.f1);
        (s.f1 ? s.f2 : s.f1) = true;
        return false;
      case PageLin:
      case PageCircle:
      case PageIntr:
        return Once(s.f1);
      default:
        return false;
    }
  }
  if (first == 'M') return Once(s.m);
  // A repeated time is not refused here; FillTimPage keeps the first through its own flag.
  if (tim && (IsDigit(first) || first == 'K' || first == 'H' || first == 'D')) {
    s.time = true;
    return false;
  }
  return true;
}

// ---- the fills ----

void TWzdMotionModel::FillRow(TMotionRow row, bool checkBox) {
  const TMotionCheck check = MotionRowInfo(row).check;
  // The order matters: ticking the box runs its rule, and a kind change sets the number to "0" and
  // clears the index. Number and index therefore come last, or they would be lost.
  if (checkBox && check != NoCheck) SetChecked(check, true);
  SetKind(row, opKind_);
  SetNumber(row, opNumber_);
  if (hasIndex_) SetIndex(row, opIndex_);
}

// `done` tells that the row is filled, while seen_ tells only that a word was met; the fills need
// both.
void TWzdMotionModel::FillSlot(TMotionRow row, bool& done) {
  FillRow(row);
  done = true;
}

// Works on the active page. Returning true makes ReadOperands stop, so words after an accepted M
// code are ignored.
bool TWzdMotionModel::FillMcode() {
  SetMcodeChecked(activePage_, true);
  SetMcodeText(activePage_, opNumber_);
  return true;
}

template <class Slot>
void TWzdMotionModel::ReadOperands(Slot slot) {
  // A skipped word still uses up one of the counted words.
  for (int n = 0; n < operandCount_; ++n) {
    if (ReadNextOperand()) continue;  // skipped
    if (slot()) return;
  }
}

// Flags in seen_ last for the whole line, so the local flags keep a filled row from being taken
// again. With "X100 FX200 Y50" the second word passes over the X slot because x is set and fills
// DrvXSp; the third passes over both and fills DrvY. An X after a filled Y is not taken.
void TWzdMotionModel::FillDrvPage() {
  // Cleared first so that an axis missing from the line does not stay ticked from an earlier
  // entry.
  for (TMotionCheck c : {ChkDrvX, ChkDrvY, ChkDrvZ}) SetChecked(c, false);
  bool x = false, xs = false, y = false, ys = false, z = false, zs = false;
  const TSeen& s = seen_;
  if (config_.threeAxes) {
    ReadOperands([&] {
      if (s.x && !x && !y && !z)
        FillSlot(DrvX, x);
      else if (s.f1 && x && !y && !xs && !ys)
        FillSlot(DrvXSp, xs);
      else if (s.y && !y && !ys && !z)
        FillSlot(DrvY, y);
      else if (s.f2 && y && !ys)
        FillSlot(DrvYSp, ys);
      else if (s.z && !z)
        FillSlot(DrvZ, z);
      else if (s.f3 && z && !zs)
        FillSlot(DrvZSp, zs);
      else if (s.m && (x || y || z))
        return FillMcode();
      return false;
    });
    return;
  }
  ReadOperands([&] {
    if (s.x && !x && !y)
      FillSlot(DrvX, x);
    else if (s.f1 && x && !y && !xs && !ys)
      FillSlot(DrvXSp, xs);
    else if (s.y && !y && !ys)
      FillSlot(DrvY, y);
    else if (s.f2 && y && !ys)
      FillSlot(DrvYSp, ys);
    else if (s.m && (x || y))
      return FillMcode();
    return false;
  });
}

// LIN and INTR share one fill because both have a single speed for all axes; only the rows and the
// Z axis differ. Speed and M code are taken once an axis has been filled.
void TWzdMotionModel::FillLinPage(int page) {
  const bool lin = page == PageLin;
  const TMotionRow rx = lin ? LinX : IntrX, ry = lin ? LinY : IntrY, rsp = lin ? LinSp : IntrSp;
  for (TMotionRow r : {rx, ry}) SetChecked(MotionRowInfo(r).check, false);
  // K7B's LIN has the Z axis as well; its INTR has not.
  const bool withZ = lin && config_.threeAxes;
  if (withZ) SetChecked(ChkLinZ, false);
  bool x = false, y = false, z = false, sp = false;
  const TSeen& s = seen_;
  ReadOperands([&] {
    if (s.x && !x && !y && !z)
      FillSlot(rx, x);
    else if (s.y && !y && !z)
      FillSlot(ry, y);
    else if (withZ && s.z && !z)
      FillSlot(LinZ, z);
    else if (s.f1 && (x || y || z) && !sp)
      FillSlot(rsp, sp);
    else if (s.m && (x || y || z))
      return FillMcode();
    return false;
  });
}

void TWzdMotionModel::FillCirclePage() {
  for (TMotionCheck c : {ChkCircleX, ChkCircleY, ChkCircleZ, ChkCircleI, ChkCircleJ, ChkCircleK}) SetChecked(c, false);
  // Command type 0 is CW; other types select CCW.
  if (cmdType_ != 0) SetRadio(RadioCircleDirection, 1);
  bool x = false, y = false, z = false, i = false, j = false, k = false, sp = false;
  const TSeen& s = seen_;
  if (config_.threeAxes) {
    ReadOperands([&] {
      const bool axis = x || y || z;
      if (s.x && !x && !y && !z) {
        FillSlot(CircleX, x);
      } else if (s.y && !y && !z) {
        FillSlot(CircleY, y);
      } else if (s.z && !z) {
        FillSlot(CircleZ, z);
      } else if (s.i && axis && !s.r && !i && !j && !k) {
        FillSlot(CircleI, i);
      } else if (s.j != s.r && axis && !j && !k) {
        // The J row holds the J vector, or the radius behind the label "R".
        if (!s.j) SetRadio(RadioCircleMethod, 1);
        // Only the J vector ticks the box; for a radius the method is selected first and the row
        // filled without it. "X100 Y50 R25 F200" puts 25 in this row, and s.r then lets the speed
        // through.
        FillRow(CircleJ, s.j);
        j = true;
      } else if (s.k && axis && !s.r && !k) {
        FillSlot(CircleK, k);
      } else if (s.f1 && axis && !sp && (i || j || k || s.r)) {
        FillSlot(CircleSp, sp);
      } else if (s.m && axis && (i || j || k || s.r)) {
        return FillMcode();
      }
      return false;
    });
    return;
  }
  ReadOperands([&] {
    if (s.x && !x && !y) {
      FillSlot(CircleX, x);
    } else if (s.y && !y) {
      FillSlot(CircleY, y);
    } else if ((s.i || s.r) && (x || y) && !i && !j) {
      // The I-or-R row: the I vector, or the radius.
      if (s.i)
        SetChecked(ChkCircleI, true);
      else
        SetRadio(RadioCircleMethod, 1);
      FillRow(CircleI, false);
      i = true;
    } else if (s.j && (x || s.y) && !s.r && !j) {
      FillSlot(CircleJ, j);
    } else if (s.f1 && (x || y) && !sp && (i || s.j || s.r)) {
      FillSlot(CircleSp, sp);
    } else if (s.m && (x || y) && (i || s.j || s.r)) {
      return FillMcode();
    }
    return false;
  });
}

void TWzdMotionModel::FillTimPage() {
  bool time = false;
  ReadOperands([&] {
    if (seen_.time && !time)
      FillSlot(TimTime, time);
    else if (seen_.m)
      return FillMcode();
    return false;
  });
}

void TWzdMotionModel::FillMcodeOnlyPage() {
  // The word is used only if it is an M code; other words are passed over.
  ReadOperands([&] { return seen_.m && FillMcode(); });
}

void TWzdMotionModel::FillSintrDintrPage() {
  // The group starts on item 1, so only the one-step command has to select its item.
  if (cmdType_ == 0) SetRadio(RadioDriveMethod, 0);
  bool distance = false, sp1 = false, sp2 = false;
  const TSeen& s = seen_;
  ReadOperands([&] {
    if ((s.x || s.y) && !distance) {
      // There is one distance row for both axes; the letter goes into the axis selection instead.
      if (s.y) SetRadio(RadioSelectAxis, 1);
      FillSlot(SdDistance, distance);
    } else if (s.f1 && distance && !sp1) {
      FillSlot(SdSp1, sp1);
    } else if (s.f2 && distance && !sp2) {
      FillSlot(SdSp2, sp2);
    } else if (s.m && distance) {
      return FillMcode();
    }
    return false;
  });
}

void TWzdMotionModel::FillCorrectPage() {
  const int type = cmdType_;
  // Types 1 and 2 select the radius and centre-point items, higher ones cancel, which takes an M
  // code only.
  if (type == 0)
    SetChecked(ChkCorrectY, false);
  else
    SetRadio(RadioCorrectItem, type == 1 ? 1 : type == 2 ? 2 : 3);
  bool first = false, second = false;
  const TSeen& s = seen_;
  ReadOperands([&] {
    // A slot whose letters were met takes the word; it fills its row when
    // the letters are those of the command.
    if ((s.x || s.r || s.i) && !first && !second && type != 3) {
      // For type 2, "I10 J20" fills the first row with 10; `first` then lets J reach the second. A
      // letter of another command type fills nothing and leaves the flag clear.
      if ((type == 0 && s.x) || (type == 1 && s.r) || (type == 2 && s.i)) FillSlot(CorrectFirst, first);
    } else if ((s.y || s.j) && !second && type != 3) {
      if ((type == 0 && s.y) || (type == 2 && s.j)) FillSlot(CorrectSecond, second);
    } else if (s.m) {
      return FillMcode();
    }
    return false;
  });
}

// Axes are taken in the order X, second axis, Z, and an M code needs one of them before it. On
// K7AC a Z word sets s.y and so lands in SettY.
void TWzdMotionModel::FillSettPage() {
  for (TMotionCheck c : {ChkSettY, ChkSettX, ChkSettZ}) SetChecked(c, false);
  bool x = false, y = false, z = false;
  const TSeen& s = seen_;
  ReadOperands([&] {
    if (s.x && !x && !y && !z)
      FillSlot(SettX, x);
    else if (s.y && !y && !z)
      FillSlot(SettY, y);
    else if (s.z && !z && config_.threeAxes)
      FillSlot(SettZ, z);
    else if (s.m && (x || y || z))
      return FillMcode();
    return false;
  });
}
