// Module and communication instructions: TO and FROM (extension modules,
// the function card as module 254, the CAM data as module 100) and the
// Modbus master requests MODRD and MODWR on the second serial port.
#include "appinstructions.h"
#include "camtransfer.h"
#include "extmodules.h"
#include "functioncard.h"
#include "modbusslave.h"
#include "serial.h"
#include "specialregs.h"

namespace fw {

namespace app {

namespace {

constexpr int32_t CardModule = 254;
constexpr int32_t CamModule = 100;
constexpr int ModuleRegisterRoom = 500;
constexpr int CardReadAttempts = 3;
constexpr int MaxTransferWords = 1024;

// The data operand of a transfer: the words from a device's word index, or
// a constant's own value (two words, low first).
struct DataOperand {
  bool constant;
  bool valid;
  int word;  // word index of the first word
  uint16_t value[2];
};

DataOperand ReadDataOperand() {
  TaskContext& c = Task();
  const uint16_t t = F.Memory.ProgramMemory[c.ProgramCounter];
  const uint16_t v = F.Memory.ProgramMemory[uint16_t(c.ProgramCounter + 1)];
  DataOperand d{};
  const int kind = t & 15;
  if (kind == 6 || kind == 7) {
    const uint32_t value = uint32_t(FetchOperand(AllBits, OptWordIndex));
    d.constant = true;
    d.valid = true;
    d.value[0] = uint16_t(value);
    d.value[1] = uint16_t(value >> 16);
  } else if (kind == 1) {
    d.word = FetchOperand(AllBits, OptWordIndex);
    d.valid = d.word >= DBase;  // an operand outside memory was reported
  } else {
    // A bit device names the word that holds it.
    SkipOperand();
    d.word = v >> 4;
    d.valid = true;
  }
  return d;
}

// Copies `count` source words into buf; false when they lie outside memory.
bool GatherSource(const DataOperand& s, uint16_t* buf, int count) {
  if (s.constant) {
    for (int i = 0; i < count; ++i) buf[i] = i < 2 ? s.value[i] : 0;
    return true;
  }
  if (s.word + count > WordMemorySize) return false;
  for (int i = 0; i < count; ++i) buf[i] = Word(s.word + i);
  return true;
}

void StoreWords(int word, const uint16_t* buf, int count) {
  for (int i = 0; i < count; ++i) StoreWordWithHooks(word + i, buf[i]);
}

// FROM with the function card: up to three reads; the destination keeps
// whatever the attempts stored in it.
void FromCard(uint16_t at, int word, uint16_t first, int count) {
  uint16_t buf[MaxTransferWords];
  uint16_t before[MaxTransferWords];
  for (int i = 0; i < count; ++i) before[i] = buf[i] = Word(word + i);
  bool done = false;
  for (int attempt = 0; attempt < CardReadAttempts && !done; ++attempt)
    done = CardReadRegisters(CardStation, first, buf, count) == 0;
  for (int i = 0; i < count; ++i)
    if (done || buf[i] != before[i]) StoreWordWithHooks(word + i, buf[i]);
  if (!done && model::CardReadFailureReported) InstructionError(at, ErrorCardRead);
}

void ModuleTransfer(bool to) {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const int32_t m = FetchOperand(AllBits, 0);
  const int32_t r = FetchOperand(AllBits, 0);
  const DataOperand data = ReadDataOperand();
  const int32_t n = FetchOperand(AllBits, 0);
  const bool is32 = Last32();
  const int perRegister = is32 ? 2 : 1;
  Done();
  if (!data.valid) return;
  if (!to && !data.constant && data.word == 0) return;  // S0-S15: nothing
  if (!to && data.constant) return;
  const int64_t requestedWords = int64_t(n) * perRegister;
  if (n <= 0 || requestedWords > MaxTransferWords || (!data.constant && data.word + requestedWords > WordMemorySize)) {
    InstructionError(at, ErrorModuleTransfer);
    return;
  }
  const int words = int(requestedWords);
  uint16_t buf[MaxTransferWords];

  if (m == CardModule) {
    if (to) {
      if (GatherSource(data, buf, words)) CardWriteRegisters(CardStation, uint16_t(r), buf, words);
    } else {
      FromCard(at, data.word, uint16_t(r), words);
    }
    return;
  }
  if (is32 && m == CamModule) {
    bool refused = true;
    if (to) {
      refused = !GatherSource(data, buf, words) || CamModuleTransfer(true, uint32_t(r), buf, uint32_t(n));
      // A CAM table build writes its results back into the parameter block.
      if (!refused && !data.constant)
        for (int i = 0; i < words; ++i)
          if (buf[i] != Word(data.word + i)) StoreWordWithHooks(data.word + i, buf[i]);
    } else {
      for (int i = 0; i < words; ++i) buf[i] = Word(data.word + i);
      refused = CamModuleTransfer(false, uint32_t(r), buf, uint32_t(n));
      if (!refused) StoreWords(data.word, buf, words);
    }
    if (refused) InstructionError(at, ErrorModuleTransfer);
    return;
  }

  const int32_t room = (ModuleRegisterRoom - r) / perRegister;
  if (m < 0 || r < 0 || r >= ModuleRegisterRoom || room <= 0) {
    InstructionError(at, ErrorModuleTransfer);
    return;
  }
  int registers = n;
  if (n > room) {
    InstructionError(at, ErrorModuleTransfer);
    registers = room;
  }
  const int moved = registers * perRegister;
  if (to) {
    if (GatherSource(data, buf, moved)) ModuleWriteBlock(uint16_t(m), uint16_t(r), buf, moved, is32);
  } else {
    ModuleReadBlock(uint16_t(m), uint16_t(r), buf, moved, is32);
    StoreWords(data.word, buf, moved);
    // A transfer cut to the module's room clears the rest of the destination.
    for (int i = moved; i < words; ++i) StoreWordWithHooks(data.word + i, 0);
  }
}

void To() { ModuleTransfer(true); }
void From() { ModuleTransfer(false); }

// Master-request flags of channel 1 used by the instructions.
constexpr uint8_t MasterRead = 0x01, MasterWrite = 0x02, MasterSettled = 0x40, MasterFinished = 0x80;

// MODRD (station, address, count 1-6) and MODWR (station, address, value):
// started by the condition while M1122 asks for it and no request runs;
// later executions watch the time-out (D1129 ms, M1129), an exception
// answer (M1025) and the end of the request (M1121, M1123).
void ModbusMaster(bool write) {
  TaskContext& c = Task();
  CommChannel& ch = F.Channels[1];
  const uint16_t first = c.ProgramCounter;
  const bool acc = Acc();
  // Rising edge of the condition (its own edge bit, beside the pulse form's).
  const uint16_t edge = uint16_t(first + 1);
  const bool rose = acc && !EdgeBit(edge);
  SetEdgeBit(edge, acc);
  if (rose) ch.MasterFlags = 0;
  const bool condition = PulseConditionMet();
  bool started = false;
  if (acc && condition && !(ch.MasterFlags & (MasterRead | MasterWrite)) && M(1122)) {
    const int32_t station = FetchOperand(AllBits, 0);
    const int32_t address = FetchOperand(AllBits, 0);
    int32_t third = FetchOperand(AllBits, 0);
    if (!write) third = third < 1 ? 1 : (third > 6 ? 6 : third);
    ch.MasterFlags = write ? MasterWrite : MasterRead;
    ch.MasterStation = uint16_t(station);
    ch.MasterAddress = uint16_t(address);
    ch.MasterValue = uint16_t(third);
    SetM(1121, false);
    SetM(1123, false);
    SetM(1129, false);
    SetM(1025, false);  // an exception seen before belongs to an earlier exchange
    SetM(1124, true);
    SetM(1128, true);
    if (!M(1120)) ApplyCommFormat(2);
    CommChannel* saved = F.CurrentChannel;
    F.CurrentChannel = &ch;
    SendMasterRequest(write ? 6 : 3);
    F.CurrentChannel = saved;
    SetM(1122, false);
    ch.MasterRequestTime = F.MillisecondCounter;
    started = true;
  }
  if (!started) SkipRest(uint16_t(first - 1), 0);

  if (ch.MasterFlags & (MasterRead | MasterWrite)) {
    const uint16_t limit = DReg(1129);
    if (limit != 0 && uint16_t(F.MillisecondCounter - ch.MasterRequestTime) > limit) {
      SetM(1124, false);
      SetM(1128, false);
      SetM(1129, true);
      ch.MasterFlags |= MasterSettled | 0x20;
    } else if (M(1025)) {
      SetM(1123, false);
      SetM(1124, false);
      SetM(1128, false);
      ch.MasterFlags |= MasterSettled;
    }
    const bool broadcast = (ch.MasterFlags & MasterWrite) && (ch.MasterStation & 0xFF) == 0;
    if ((broadcast || (ch.MasterFlags & MasterSettled)) && UartTxEmpty(1)) ch.MasterFlags |= MasterFinished;
    if (ch.MasterFlags & MasterFinished) {
      SetM(1121, true);
      SetM(1123, true);
      SetM(1124, false);
      SetM(1128, false);
      ch.MasterFlags = 0;
    }
  }
  Done();
}

void Modrd() { ModbusMaster(false); }
void Modwr() { ModbusMaster(true); }

}  // namespace

void InstallModuleInstructions(StateRoutine* table) {
  table[65] = To;
  table[66] = From;
  table[94] = Modrd;
  table[95] = Modwr;
}

}  // namespace app

}  // namespace fw
