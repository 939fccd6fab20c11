// Electronic CAM: table geometry, point conversion, the segment ring of the
// CAM engine, the start and run states, the 1 ms step and the table switch.
#include "electroniccam.h"

#include <bit>
#include <cstring>

#include "axisparameterwords.h"
#include "axistasks.h"
#include "motionprofile.h"

namespace fw {

namespace {

constexpr uint32_t ControlCamRunning = 0x0800;
constexpr uint32_t StatusEndFlag = 0x08;
constexpr uint32_t StatusStopAtEnd = 0x40;
constexpr uint32_t StatusNextBank = 0x80;
constexpr uint32_t StatusSwitchPending = 0x100;
constexpr uint16_t CamEngaged = 0x10;   // status word 4 bit 4 (M1812 for X)
constexpr uint16_t EndFlagSeen = 0x20;  // status word 4 bit 5 of the X task (M1813)
constexpr int MaxRefillRounds = 20;
constexpr int MaxFillSegments = 5;
constexpr int SettleTries = 8;
constexpr uint32_t BankOffset = 128;

CamRecord& Record(int r) { return F.Cam.Records[r]; }
uint32_t& Reg(int axis, int k) { return CamRegister(axis, k); }
uint16_t& Status(int axis, int k) { return StatusWord(F.Contexts[axis], k); }

uint16_t* Program() { return F.Memory.ProgramMemory; }

// A 32-bit value of program memory, low word first; words past the end of
// memory read as erased.
uint32_t ProgramWord32(uint32_t word) {
  const uint32_t low = word < uint32_t(ProgramMemorySize) ? Program()[word] : 0xFFFFu;
  const uint32_t high = word + 1 < uint32_t(ProgramMemorySize) ? Program()[word + 1] : 0xFFFFu;
  return low | (high << 16);
}
void SetProgramWord32(uint32_t word, uint32_t v) {
  if (word < uint32_t(ProgramMemorySize)) Program()[word] = uint16_t(v);
  if (word + 1 < uint32_t(ProgramMemorySize)) Program()[word + 1] = uint16_t(v >> 16);
}

// The conversion factors of an axis: master m / d (handwheel ratio, words
// 42 / 43), slave pulse rate / feed rate (words 2-3, 4-5).
struct CamFactors {
  int unitSystem;
  uint32_t m, d, pr, fr;
};

CamFactors FactorsOf(int axis) {
  return {int(axisword::UnitSystem.Get(AxisWord(axis, 0))), AxisWord(axis, 42), AxisWord(axis, 43), AxisWord32(axis, 2),
          AxisWord32(axis, 4)};
}

// Unit systems 1-3 divide by the handwheel denominator and the feed rate;
// a zero there (or a zero pulse rate) makes no table.
bool FactorsUsable(const CamFactors& f) { return f.unitSystem == 0 || (f.d != 0 && f.pr != 0 && f.fr != 0); }

int32_t ConvertMaster(const CamFactors& f, uint32_t pattern) {
  const float v = std::bit_cast<float>(pattern);
  if (f.unitSystem == 0) return RoundToInt32(double(v));
  return RoundToInt32(double((long double)v * f.m / f.d));
}
int32_t ConvertSlave(const CamFactors& f, uint32_t pattern) {
  const float v = std::bit_cast<float>(pattern);
  if (f.unitSystem == 0) return RoundToInt32(double(v));
  return RoundToInt32(double((long double)v * f.pr / f.fr));
}

// Converts a table into a work area: 4 words per kept point (master, slave
// in pulses, low words first). Points less than 20 master pulses after the
// last kept one are dropped, except that the table's last point stays when
// the master advanced; from the third point on, a master pattern 0 ends the
// table. Returns the kept points.
uint32_t ConvertTable(int axis, uint32_t table, uint32_t area) {
  const CamFactors f = FactorsOf(axis);
  const uint32_t size = CamTableSize();
  const uint32_t source = CamTableAddress(table);
  const uint32_t base = CamWorkAreaStart(area);
  uint32_t q = 0, last = 0, kept = 0;
  int32_t lastMaster = 0;
  for (uint32_t i = 0; i < size; ++i) {
    const uint32_t point = source + 4 * i;
    const int32_t master = ConvertMaster(f, ProgramWord32(point));
    const int32_t slave = ConvertSlave(f, ProgramWord32(point + 2));
    const uint32_t slot = base + 4 * q;
    SetProgramWord32(slot, uint32_t(master));
    SetProgramWord32(slot + 2, uint32_t(slave));
    const int32_t advance = int32_t(uint32_t(master) - uint32_t(lastMaster));
    const bool keep = i == 0 || advance >= 20 || (i == size - 1 && advance > 0);
    if (keep) {
      last = q;
      lastMaster = master;
      ++q;
      SetProgramWord32(base + 4 * q, 0);
      ++kept;
    }
    if (i > 0 && ProgramWord32(point + 4) == 0) {
      // End marker: a converted point that was not kept becomes the last.
      if (int32_t(ProgramWord32(base + 4 * q)) > 0 && q != last) ++kept;
      break;
    }
  }
  return kept;
}

uint32_t PointIndex(const CamRecord& r, uint32_t word) { return (word - r.CamBegin) / 4; }
bool AtEnd(const CamRecord& r, uint32_t word) { return PointIndex(r, word) >= r.CamPointCount - 1; }

void LogSegment() {
  CamSegmentLog& log = F.Cam.Log;
  if (log.Entries >= uint32_t(CamLogSize)) return;
  const uint32_t n = log.Entries++;
  log.Slot[n] = Reg(0, CamRegWriteSlot);
  log.CountWord[n] = Reg(0, CamRegCount);
  log.Quotient[n] = int32_t(Reg(0, CamRegQuotient));
  log.Remainder[n] = int32_t(Reg(0, CamRegRemainder));
}

void ClearLog() { std::memset(static_cast<void*>(&F.Cam.Log), 0, sizeof F.Cam.Log); }

// The slot part of register 70 is taken modulo 10; the bank bit stays.
void WrapWriteSlot(int axis) {
  const uint32_t v = Reg(axis, CamRegWriteSlot);
  CamSetWriteSlot(axis, uint16_t((v & BankOffset) | ((v & 0x7F) % CamRingSlots)));
}

// Writes of the home-position words 18-19 are counted; once both words have
// been written the running CAM takes the new value as its start offset.
void TakeHomePositionUpdate(int axis) {
  TaskContext& c = F.Contexts[axis];
  if (c.CamUpdateCounter < 2) return;
  c.CamUpdateCounter = 0;
  const uint32_t value = AxisWord32(axis, 18);
  if (Status(axis, 0) & 0x08)
    Reg(axis, CamRegStartOffset) = value;
  else
    Record(axis).CamStartOffset = int32_t(value);
}

// The record that follows a table switch's bank: the axis's own record for
// bank 0, the next one for bank 1.
bool SwitchRecordExists(int axis, uint32_t bank) { return uint32_t(axis) + bank < uint32_t(CamRecordCount); }

}  // namespace

// ---- geometry ----------------------------------------------------------------------

uint32_t CamTableSize() { return Sys(SysCamSize) & 0x3FFFu; }
uint32_t CamTableCount() { return uint32_t(Sys(SysCamSize)) >> 14; }

bool CamAreaUsable(bool tablesOnly) {
  const uint32_t points = CamTableSize() * CamTableCount();
  return points != 0 && points * (tablesOnly ? 4u : 10u) <= 0xFFFFu;
}

uint32_t CamTableAddress(uint32_t table) { return 0xFFFFu - 4 * CamTableSize() * (CamTableCount() - table); }

uint32_t CamWorkAreaStart(uint32_t area) {
  return 0xFFFFu - 4 * CamTableSize() * CamTableCount() - 6 * CamTableSize() * (CamTableCount() - area);
}

// ---- engine registers -----------------------------------------------------------

uint32_t CamReadRegister(int axis, int k) {
  const volatile uint32_t& reg = Reg(axis, k);
  uint32_t v = reg;
  for (int i = 0; i < SettleTries; ++i) {
    const uint32_t again = reg;
    if (again == v) break;
    v = again;
  }
  return v;
}

void CamSetWriteSlot(int axis, uint16_t value) {
  volatile uint32_t& reg = Reg(axis, CamRegWriteSlot);
  for (int i = 0; i < SettleTries; ++i) {
    reg = value;
    if (reg == value) break;
  }
}

uint16_t CamReadWriteSlot(int axis) { return uint16_t(CamReadRegister(axis, CamRegWriteSlot)); }
uint16_t CamReadReadSlot(int axis) { return uint16_t(CamReadRegister(axis, CamRegReadSlot)); }

// ---- segments -----------------------------------------------------------------------

void CamQueueSegment(int record) {
  CamRecord& r = Record(record);
  if (r.CamPointCount == 0) return;  // no table: nothing to send
  bool go = true;
  if (AtEnd(r, r.CamCursor)) {
    if (r.CamKind == 1) {
      const int axis = record < AxisCount ? record : AxisCount - 1;
      const uint16_t w16 = AxisWord(axis, 16);
      r.CamCycles = w16 & 0x7FFFu;
      if (r.CamCycleCount < r.CamCycles || (w16 & 0x8000)) {
        if (r.CamCycleCount < r.CamCycles) {
          r.CamCycleCount++;
          if (r.CamExtraPulseCount < r.CamExtraPulseCycles) r.CamExtraPulseCount++;
        } else {
          r.CamCycleCount = 0;
          r.CamExtraPulseCount = 0;
        }
        r.CamCursor = r.CamBegin;
      } else {
        // The counted run is over: the end segment.
        r.CamCycleCount = 0;
        r.CamExtraPulseCount = 0;
        Reg(0, CamRegCount) = 0;
        Reg(0, CamRegRemainder) = 0;
        Reg(0, CamRegQuotient) = 0;
        r.CamCursor = r.CamBegin;
        go = false;
      }
    } else {
      r.CamCursor = r.CamBegin;
    }
  }
  if (go && r.CamCursor == r.CamBegin && r.CamStartOffset != 0) {
    // The slave stands still while the offset passes on the master.
    Reg(0, CamRegCount) = uint32_t(r.CamStartOffset);
    Reg(0, CamRegRemainder) = 0;
    Reg(0, CamRegQuotient) = 0;
    r.CamStartOffset = 0;
    go = false;
  }
  if (go) {
    const uint32_t p = r.CamCursor, n = p + 4;
    const uint32_t pm = ProgramWord32(p), ps = ProgramWord32(p + 2);
    const uint32_t nm = ProgramWord32(n), ns = ProgramWord32(n + 2);
    const uint32_t zone = (r.CamZoneLow <= pm && pm <= r.CamZoneHigh) ? 0x80000000u : 0;
    r.CamCursor = n;
    const bool atEnd = AtEnd(r, n);
    uint32_t dm = nm - pm;
    if (dm == 0) dm = 1;
    const int32_t ds = int32_t(ns - ps);
    if (atEnd && r.CamKind == 1 && r.CamExtraPulseCount < r.CamExtraPulseCycles) dm += 1;
    dm &= 0x7FFFFFFFu;
    const int32_t divisor = int32_t(dm ? dm : 1);
    Reg(0, CamRegCount) = dm | zone | (atEnd ? 0x40000000u : 0);
    Reg(0, CamRegRemainder) = uint32_t(ds % divisor);
    Reg(0, CamRegQuotient) = uint32_t(ds / divisor);
  }
  LogSegment();
}

int CamInitRing(int axis) {
  CamRecord& r = Record(axis);
  r.CamBegin = r.CamCursor = CamWorkAreaStart(uint32_t(axis));
  for (uint16_t slot = 0; slot < CamRingSlots; ++slot) {
    CamSetWriteSlot(axis, slot);
    WrapWriteSlot(axis);
    CamQueueSegment(axis);
  }
  CamSetWriteSlot(axis, 0);
  Reg(axis, CamRegStatus) = 0;
  Reg(axis, CamRegReadSlot) = 0;
  return CamRingSlots;
}

// ---- start, run, end -----------------------------------------------------------------

int CamPrepareTable(int axis) {
  CamRecord& r = Record(axis);
  const uint16_t select = AxisWord(axis, 52);
  uint32_t table = (select & 0xC000) ? (select & 0x3FFFu) : 0;
  const uint32_t count = CamTableCount();
  if (uint32_t(axis) + table >= count) table = 0;
  ClearLog();
  F.Contexts[axis].CamUpdateCounter = 0;
  const CamFactors f = FactorsOf(axis);
  if (count <= uint32_t(axis) || !CamAreaUsable(false) || !FactorsUsable(f)) {
    r.CamPointCount = 0;
    return 0;
  }
  if (f.unitSystem == 0) {
    r.CamZoneLow = AxisWord32(axis, 22);
    r.CamZoneHigh = AxisWord32(axis, 26);
  } else {
    // In 32-bit unsigned arithmetic: the product keeps its low 32 bits.
    r.CamZoneLow = uint32_t(AxisWord32(axis, 22) * f.m) / f.d;
    r.CamZoneHigh = uint32_t(AxisWord32(axis, 26) * f.m) / f.d;
  }
  if (Status(axis, 0) & 0x08) {
    Reg(axis, CamRegStartOffset) = AxisWord32(axis, 18);
    r.CamStartOffset = 0;
  } else {
    r.CamStartOffset = int32_t(AxisWord32(axis, 18));
  }
  r.CamCycles = AxisWord(axis, 16) & 0x7FFFu;
  r.CamCycleCount = 0;
  r.CamExtraPulseCycles = AxisWord(axis, 17);
  r.CamExtraPulseCount = 0;
  r.CamSwitchState = 0;
  r.CamSwitchRequests = 0;
  r.CamSwitchesTaken = 0;
  r.CamFillSlot = 0;
  r.CamFillBank = 0;
  r.CamActiveBank = 0;
  r.CamTablePosition = 0;
  r.CamPendingPosition = 0;
  r.CamBuiltPosition = 0;
  r.CamPointCount = ConvertTable(axis, uint32_t(axis) + table, uint32_t(axis));
  const int slots = CamInitRing(axis);

  const int32_t speed = int32_t(AxisWord32(axis, 24));
  Reg(axis, CamRegPeriod) = speed < 1000 ? 85000u : speed > 200000 ? 425u : uint32_t(85000000 / speed);
  const uint16_t mode = AxisWord(axis, 48) >> 8;
  Reg(axis, CamRegInputMode) = mode <= 2 ? mode : 3u;
  Reg(axis, CamRegLastSlot) = uint32_t(slots - 1);
  Reg(axis, CamRegStatus) = r.CamKind == 0 ? 19u : 22u;
  uint32_t& control = Reg(axis, CamRegControl);
  if (Status(axis, 0) & 0x04) control |= 0x1000;
  if (Status(axis, 0) & 0x08) control |= 0x2000;
  control |= ControlCamRunning;
  Status(axis, 4) |= CamEngaged;
  Reg(axis, CamRegInputMode) |= StatusEndFlag;
  return 0;
}

void CamEndReset(int axis) {
  Status(axis, 4) &= uint16_t(~CamEngaged);
  Reg(axis, CamRegStatus) = 0;
}

void CamStart() {
  TaskContext& c = *F.CurrentContext;
  const int axis = c.AxisNumber;
  const uint16_t* b = F.CurrentAxisBlock;
  // A pending axis error holds the start until it is cleared.
  if (b[41] != 0) return;
  c.Profile.CurrentSpeed = 0;
  c.Profile.TickPulses = 0;
  static const uint32_t formatBits[4] = {4, 0, 8, 8};
  uint32_t control = formatBits[axisword::PulseFormat.Get(b[0])];
  if (axisword::Rotation.Get(b[0]) == axisword::ForwardDecreases) control |= 0x20;
  Reg(axis, 0) = 0;
  Reg(axis, 4) = 0;
  Reg(axis, CamRegControl) = control;
  CamPrepareTable(axis);
  SetAxisFlagByte(1, 0);
  SetAxisFlagByte(0, 0x18);
  c.AxisEvents = (c.AxisEvents & ~7u) | 3u;
  c.StopRequest = 0;
  c.Profile.ProfileFlags |= ProfileRunning;
  c.AxisEvents &= ~(1u << 9);
  c.StateFunction = CamRunning;
}

void CamRunning() {
  TaskContext& c = *F.CurrentContext;
  const int axis = c.AxisNumber;
  CamRecord& r = Record(axis);
  // The engine's end flag goes to M1813; it comes back the step after the
  // program resets it while the flag stays set.
  if (Status(0, 4) & EndFlagSeen) {
    r.CamEndSeen = 1;
  } else {
    if (r.CamEndSeen == 1) Reg(0, CamRegInputMode) |= StatusEndFlag;
    if (Reg(0, CamRegInputMode) & StatusEndFlag) {
      Status(0, 4) |= EndFlagSeen;
      r.CamEndSeen = 1;
    } else {
      r.CamEndSeen = 0;
    }
  }
  if (Status(0, 0) & 0x10) Reg(0, CamRegStatus) |= StatusStopAtEnd;  // M1748
  if (!(Reg(0, CamRegStatus) & 0x0A)) {
    c.ProgramFlags &= uint16_t(~1);
    c.StopRequest |= 1;
    c.AxisEvents |= 1u << 9;
  }
  if (!(c.AxisEvents & (1u << 9))) return;
  if (Reg(axis, CamRegOutputActive) != 0) {
    // Wait for the pulse output to end.
    Reg(axis, CamRegControl) = 0;
    Reg(axis, 4) = 0;
    return;
  }
  c.AxisEvents &= ~7u;
  ClearAxisFlagBits(axis, 0x3F);
  c.AxisEvents &= ~(1u | (1u << 9));
  c.StopRequest = 0;
  c.StateFunction = AxisIdle;
  Reg(axis, CamRegControl) = 0;
  CamEndReset(axis);
}

// ---- 1 ms step ------------------------------------------------------------------------

void CamStep(int axis) {
  if (!(Reg(axis, CamRegControl) & ControlCamRunning)) return;
  CamRecord& r = Record(axis);
  TakeHomePositionUpdate(axis);
  CamSwitchStep(axis);
  uint32_t w = (CamReadWriteSlot(axis) & 0x7Fu) % CamRingSlots;
  uint32_t rd = (CamReadReadSlot(axis) & 0x7Fu) % CamRingSlots;
  // The read slot wrapped past slot 9: register 73 (the last slot index) is added.
  if (rd < w) rd += Reg(axis, CamRegLastSlot) & 0xFFFFu;
  if (axis == 0) {
    DReg(2996) = uint16_t(rd - w);
    if (DReg(2996) > DReg(2997)) DReg(2997) = DReg(2996);
  }
  for (int round = 0; round < MaxRefillRounds && rd - w > 2 && (Reg(axis, CamRegStatus) & 0xFFFF) != 0; ++round) {
    CamSetWriteSlot(axis, uint16_t((w % CamRingSlots) + BankOffset * r.CamActiveBank));
    WrapWriteSlot(axis);
    if (axis == 0) CamQueueSegment(r.CamActiveBank);
    ++w;
    CamSetWriteSlot(axis, uint16_t((w % CamRingSlots) + BankOffset * r.CamActiveBank));
    WrapWriteSlot(axis);
  }
  if (Reg(axis, CamRegStatus) & StatusEndFlag) {
    Status(axis, 4) &= uint16_t(~CamEngaged);
    if (!(Reg(0, CamRegStatus) & StatusStopAtEnd) && r.CamKind == 1) {
      // A counted run restarts the engine at the next slot.
      Reg(axis, CamRegStatus) = 0;
      Reg(axis, CamRegReadSlot) = (CamReadReadSlot(axis) + 1u) % ((Reg(axis, CamRegLastSlot) & 0xFFFFu) + 1u);
      Reg(axis, CamRegStatus) = 22;
    }
  }
}

// ---- table switch -----------------------------------------------------------------------

bool CamPrepareOtherBank(int axis) {
  CamRecord& r = Record(axis);
  const uint32_t bank = CamReadWriteSlot(axis) < BankOffset ? 1 : 0;
  const uint32_t table = uint32_t(axis) + r.CamNextTable, area = uint32_t(axis) + bank;
  const uint32_t count = CamTableCount();
  if (!CamAreaUsable(false) || table >= count || area >= count || !SwitchRecordExists(axis, bank) ||
      !FactorsUsable(FactorsOf(axis)))
    return false;
  r.CamFillBank = uint16_t(bank);
  CamRecord& next = Record(int(area));
  next.CamPointCount = ConvertTable(axis, table, area);
  next.CamBegin = next.CamCursor = CamWorkAreaStart(area);
  next.CamKind = r.CamKind;
  next.CamCycles = r.CamCycles;
  next.CamExtraPulseCycles = r.CamExtraPulseCycles;
  next.CamExtraPulseCount = r.CamExtraPulseCount;
  next.CamCycleCount = 0;
  r.CamFillSlot = 0;
  return true;
}

void CamSwitchTable(int axis) {
  CamRecord& r = Record(axis);
  if (r.CamSwitchState != 0 || r.CamSwitchesTaken == r.CamSwitchRequests) return;
  const bool prepared = CamPrepareOtherBank(axis);
  r.CamSwitchesTaken = r.CamSwitchRequests;
  // Without a table for the other bank the request is dropped.
  if (!prepared) return;
  r.CamPendingPosition = r.CamBuiltPosition;
  r.CamSwitchState = 1;
}

void CamFillSwitchBank(int axis) {
  CamRecord& r = Record(axis);
  const uint16_t saved = CamReadWriteSlot(axis);
  for (int round = 0; round < MaxFillSegments && r.CamFillSlot < CamRingSlots; ++round) {
    CamSetWriteSlot(axis, uint16_t(r.CamFillSlot + BankOffset * r.CamFillBank));
    r.CamFillSlot++;
    CamQueueSegment(axis + r.CamFillBank);
  }
  CamSetWriteSlot(axis, saved);
  if (r.CamFillSlot >= CamRingSlots && r.CamSwitchState == 1) r.CamSwitchState = 2;
}

void CamSwitchStep(int axis) {
  CamRecord& r = Record(axis);
  uint32_t& status = Reg(axis, CamRegStatus);
  auto takeActiveBank = [&] {
    r.CamActiveBank = CamReadReadSlot(axis) >= BankOffset ? 1 : 0;
    return r.CamActiveBank == r.CamFillBank;
  };
  auto bankTaken = [&] {
    CamSetWriteSlot(axis, uint16_t(BankOffset * r.CamActiveBank));
    r.CamTablePosition = r.CamPendingPosition;
    r.CamSwitchState = 0;
  };
  switch (r.CamSwitchState) {
    case 1:
      CamFillSwitchBank(axis);
      break;
    case 2:
      status = r.CamFillBank == 1 ? (status | StatusNextBank) : (status & ~StatusNextBank);
      r.CamSwitchState = 3;
      break;
    case 3:
      if (takeActiveBank()) {
        bankTaken();
      } else if (r.CamSwitchesTaken != r.CamSwitchRequests) {
        // A newer request: give the engine a few more steps, then give up.
        status |= StatusSwitchPending;
        r.CamSwitchState = 4;
      }
      break;
    case 4:
    case 5:
    case 6:
      if (takeActiveBank()) {
        status &= ~StatusSwitchPending;
        bankTaken();
      } else {
        r.CamSwitchState++;
      }
      break;
    case 7:
      // The engine did not take the bank: back to the bank in use.
      status = r.CamFillBank == 1 ? (status & ~StatusNextBank) : (status | StatusNextBank);
      status &= ~StatusSwitchPending;
      r.CamSwitchState = 0;
      break;
    default:
      break;
  }
  if (r.CamTablePosition == 3) Reg(0, CamRegStatus) |= StatusStopAtEnd;
}

// ---- the shell ---------------------------------------------------------------------------

void CamAdvanceReadSlot() {
  uint32_t& slot = Reg(0, CamRegReadSlot);
  slot = (slot + 1) % CamRingSlots;
}

void CamClearSegmentLog() { F.Cam.Log.Entries = 0; }

}  // namespace fw
