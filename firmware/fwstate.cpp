// Firmware state, task errors, latched and unlatched devices, build date code.
#include "fwstate.h"

#include <cstdio>
#include <cstring>

namespace fw {

// Static storage starts F zeroed, so CurrentContext is null until it is set; ReportTaskError and
// AxisIdle dereference it unchecked.
FirmwareState F;
// Value-initialized, so all its words are zero and RestoreDevice copies zeros from it.
const ControllerMemoryRecord FlashImage{};

void ReportTaskError(uint16_t task, uint16_t code, uint16_t step) {
  TaskContext& cur = *F.CurrentContext;
  if (task == MainTaskAxisNumber) {
    DReg(1802) = code;
    // The main task ignores `step` and takes its own program counter, which must already be one
    // past the failing word. That is why InstructionError sets it to position + 1 for the call:
    // position 120 gives 121 here and 120 in D1803.
    DReg(1803) = uint16_t(cur.ProgramCounter - 1);
  } else if (task < AxisCount) {
    AxisWord(task, 41) = code;
    AxisWord(task, 53) = uint16_t(step - 1);
  }
  // The relay belongs to the running context, whatever `task` says; a number that is neither the
  // main task nor an axis stores no code but still sets it.
  StatusWord(cur, 3) |= 2;
}

namespace {

// Both ends are inclusive. With first above last the window holds nothing, so its whole device
// range counts as unlatched.
struct LatchWindow {
  uint16_t first;
  uint16_t last;
  bool Holds(unsigned n) const { return first <= n && n <= last; }
};

LatchWindow Window(int k) { return {DReg(1200 + 2 * k), DReg(1201 + 2 * k)}; }

enum LatchKind { LatchM = 0, LatchT = 1, LatchC16 = 2, LatchC32 = 3, LatchS = 4, LatchD = 5 };

// Calls fn(kind, n) for every device of the latch table that lies inside
// (inside == true) or outside its window.
template <typename Fn>
void ForEachDevice(bool inside, Fn fn) {
  const LatchWindow wm = Window(LatchM), wt = Window(LatchT), wc = Window(LatchC16), wc32 = Window(LatchC32),
                    ws = Window(LatchS), wd = Window(LatchD);
  // M1000-M2999 are skipped in either direction, so they are neither cleared nor restored here.
  for (unsigned n = 0; n < 4096; ++n)
    if ((n < 1000 || n > 2999) && wm.Holds(n) == inside) fn(LatchM, n);
  for (unsigned n = 0; n < 256; ++n)
    if (wt.Holds(n) == inside) fn(LatchT, n);
  for (unsigned n = 0; n < 200; ++n)
    if (wc.Holds(n) == inside) fn(LatchC16, n);
  for (unsigned n = 200; n < 256; ++n)
    if (wc32.Holds(n) == inside) fn(LatchC32, n);
  for (unsigned n = 0; n < 1024; ++n)
    if (ws.Holds(n) == inside) fn(LatchS, n);
  // The same gap in D protects the window registers D1200-D1211 themselves.
  for (unsigned n = 0; n < 10000; ++n)
    if ((n < 1000 || n > 2999) && wd.Holds(n) == inside) fn(LatchD, n);
}

void ClearDevice(int kind, unsigned n) {
  switch (kind) {
    case LatchM:
      SetBitTo(BitM(int(n)), false);
      break;
    case LatchT:
      SetBitTo(BitT(int(n)), false);
      DReg(DTimerValues + int(n)) = 0;
      break;
    case LatchC16:
      SetBitTo(BitC(int(n)), false);
      DReg(DCounter16 + int(n)) = 0;
      break;
    case LatchC32:
      SetBitTo(BitC(int(n)), false);
      // Two words per counter: C203 is D10943 (low) and D10944 (high).
      DReg(DCounter32 + 2 * (int(n) - 200)) = 0;
      DReg(DCounter32 + 2 * (int(n) - 200) + 1) = 0;
      break;
    case LatchS:
      SetBitTo(BitS(int(n)), false);
      break;
    case LatchD:
      DReg(int(n)) = 0;
      break;
  }
}

bool FlashBit(int bitIndex) { return (FlashImage.WordMemory[bitIndex >> 4] >> (bitIndex & 15)) & 1; }
uint16_t FlashD(int n) { return FlashImage.WordMemory[DBase + n]; }

void RestoreDevice(int kind, unsigned n) {
  const int i = int(n);
  switch (kind) {
    case LatchM:
      SetBitTo(BitM(i), FlashBit(BitM(i)));
      break;
    case LatchT:
      SetBitTo(BitT(i), FlashBit(BitT(i)));
      DReg(DTimerValues + i) = FlashD(DTimerValues + i);
      break;
    case LatchC16:
      SetBitTo(BitC(i), FlashBit(BitC(i)));
      DReg(DCounter16 + i) = FlashD(DCounter16 + i);
      break;
    case LatchC32: {
      const int d = DCounter32 + 2 * (i - 200);
      SetBitTo(BitC(i), FlashBit(BitC(i)));
      DReg(d) = FlashD(d);
      DReg(d + 1) = FlashD(d + 1);
      break;
    }
    case LatchS:
      SetBitTo(BitS(i), FlashBit(BitS(i)));
      break;
    case LatchD:
      DReg(i) = FlashD(i);
      break;
  }
}

}  // namespace

void ClearUnlatchedDevices() {
  // Word 64 is BitX(0) / 16 and word 95 holds Y377, bit 1535.
  for (int w = 64; w < 96; ++w) Word(w) = 0;  // X0-X377, Y0-Y377
  ForEachDevice(false, ClearDevice);
  // V0-V7 take 8 words and Z0-Z7 two each, 24 in all; they lie past the D loop's end and have no
  // latch window.
  for (int n = DIndexRegisters; n < DIndexRegisters + 24; ++n) DReg(n) = 0;
}

void RestoreLatchedDevices(uint8_t mode) {
  // Bit 1 wins: modes 2 and 3 clear the latched devices, exactly 1 restores them, and 0 or 4
  // leaves them alone.
  if (mode & 2)
    ForEachDevice(true, ClearDevice);
  else if (mode == 1)
    ForEachDevice(true, RestoreDevice);
}

uint16_t DateCodeFromBuildTexts(const char* dateText, const char* timeText) {
  static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char month[8] = {};
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  // Month and day suffice, as the year is not used.
  if (std::sscanf(dateText, "%7s %d %d", month, &day, &year) < 2) return 0;
  std::sscanf(timeText, "%d:%d:%d", &hour, &minute, &second);
  int monthNumber = 0;
  for (int i = 0; i < 12; ++i)
    if (std::strcmp(month, months[i]) == 0) monthNumber = i + 1;
  // "Mar  5 2009", "11:45:45" gives 3000 + 50 + 0 = 3050. The last digit turns 1 from 13:00, so
  // 12:59 still gives 0.
  return uint16_t(1000 * monthNumber + 10 * day + (hour >= 13 ? 1 : 0));
}

// StateFunction is left as it is, so the task stays idle until other code installs a state.
void AxisIdle() { StatusWord(*F.CurrentContext, 3) |= 1; }

}  // namespace fw
