// The interpreter against register and relay images recorded from the
// interpreter as it was before its operand decoding and dispatch were made
// faster: every step must do exactly what it did.
//
// Two sets of programs run, each for a fixed number of simulated
// milliseconds of the simulator shell (the 10 ms work with changing input
// switches, the 1 ms interrupt, a fixed number of task steps per
// millisecond):
//  - the main programs the firmware tests run, captured as each started
//    (interpreter_programs_<model>.txt: the program words and every word of
//    the register and relay memory that differed from its power-on value);
//  - random programs of contacts, coils, timers, counters, word, float and
//    comparison instructions over every operand form: constants, registers,
//    32-bit pairs, index registers, bit groups, the module window, timer and
//    counter values.
// At checkpoints a digest of the register and relay memory, the edge memory,
// the module registers, the timer tables and the main task's registers is
// compared with the recorded one (interpreter_images_<model>.txt).
//
// QZ_RECORD_INTERPRETER_IMAGES=<file> writes this build's images to <file>
// instead of comparing them (to record them anew after a change of
// behaviour that is meant).
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "fwcode.h"
#include "fwtest.h"

using namespace fw;

namespace {

#if defined(QZ_FW_MODEL_K7B)
const char* const ModelName = "k7b";
#else
const char* const ModelName = "k7a";
#endif

constexpr int RunMilliseconds = 240;
constexpr int StepsPerMillisecond = 37;
constexpr int CheckpointEvery = 40;  // milliseconds
constexpr int RandomPrograms = 160;

struct Case {
  std::string name;
  std::vector<uint16_t> words;
  std::vector<std::pair<int, uint16_t>> memory;  // word index, value
};

std::string DataPath(const std::string& kind) {
  return std::string(QZ_SOURCE_DIR) + "/tests/firmware/interpreter_" + kind + "_" + ModelName + ".txt";
}

// "program <name>" / "words <hex>..." / "memory <hex index>:<hex value>..."
std::vector<Case> CapturedPrograms() {
  std::vector<Case> cases;
  std::ifstream in(DataPath("programs"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    if (key == "program") {
      cases.emplace_back();
      fields >> cases.back().name;
    } else if (key == "words" && !cases.empty()) {
      for (std::string w; fields >> w;) cases.back().words.push_back(uint16_t(std::stoul(w, nullptr, 16)));
    } else if (key == "memory" && !cases.empty()) {
      for (std::string pair; fields >> pair;) {
        const size_t colon = pair.find(':');
        cases.back().memory.emplace_back(int(std::stoul(pair.substr(0, colon), nullptr, 16)),
                                         uint16_t(std::stoul(pair.substr(colon + 1), nullptr, 16)));
      }
    }
  }
  return cases;
}

// ---- random programs ---------------------------------------------------------

class Random {
public:
  explicit Random(uint64_t seed) : s_(seed) {}
  uint64_t Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return int(Next() % uint64_t(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& v) {
    return v[size_t(Below(int(v.size())))];
  }

private:
  uint64_t s_;
};

using fwcode::Words;

constexpr int FloatBase = 3000;  // D3000-D3199: float pairs

uint16_t IndexBits(Random& r) {
  switch (r.Below(10)) {
    case 0:
      return uint16_t(0x80 | (r.Below(8) << 4));  // @Vn
    case 1:
      return uint16_t(0x100 | (r.Below(8) << 4));  // @Zn
    default:
      return 0;
  }
}

int AnyBit(Random& r) {
  switch (r.Below(6)) {
    case 0:
      return BitX(r.Below(8));
    case 1:
      return BitY(r.Below(16));
    case 2:
      return BitT(r.Below(16));
    case 3:
      return BitC(r.Below(16));
    case 4:
      return BitS(r.Below(16));
    default:
      return BitM(r.Below(200));
  }
}

int OutputBit(Random& r) { return r.Chance(30) ? BitY(r.Below(16)) : BitM(r.Below(200)); }

// A word register operand; 32-bit as the type word's bit 15.
Words Register(Random& r, bool is32) {
  const uint16_t wide = is32 ? 0x8000 : 0;
  int n;
  switch (r.Below(12)) {
    case 0:
      n = 1500 + r.Below(198);  // the module window
      break;
    case 1:
      n = DTimerValues + r.Below(16);
      break;
    case 2:
      n = DCounter16 + r.Below(16);
      break;
    case 3:
      n = DCounter32 + 2 * r.Below(8);  // always a pair
      break;
    case 4:
      n = DCounter16 + 198 + r.Below(2);  // C198, C199 beside the 32-bit counters
      break;
    default:
      n = r.Below(400);
      break;
  }
  return {uint16_t(wide | 1 | IndexBits(r)), uint16_t(n)};
}

Words BitGroup(Random& r, bool is32) {
  const int k = is32 ? 1 + r.Below(8) : 1 + r.Below(4);
  const int first = r.Chance(50) ? BitM(r.Below(160)) : r.Chance(50) ? BitY(r.Below(8)) : BitX(0);
  return {uint16_t((is32 ? 0x8000 : 0) | (7 + k) | (r.Chance(15) ? IndexBits(r) : 0)), uint16_t(first)};
}

Words Constant(Random& r, bool is32) {
  const uint16_t index = r.Chance(20) ? IndexBits(r) : 0;
  const uint16_t kind = r.Chance(70) ? 7 : 6;
  if (!is32) {
    const int v = r.Chance(70) ? r.Below(200) - 50 : int(int16_t(uint16_t(r.Next())));
    return {uint16_t(kind | index), uint16_t(v)};
  }
  const uint32_t v = r.Chance(70) ? uint32_t(r.Below(100000) - 20000) : uint32_t(r.Next());
  return {uint16_t(0x8000 | kind | index), uint16_t(v >> 16), uint16_t(v)};
}

Words NonZero(Random& r, bool is32) {
  const int v = 1 + r.Below(50);
  return is32 ? Words{0x8007, 0, uint16_t(v)} : Words{7, uint16_t(v)};
}

Words Source(Random& r, bool is32) {
  switch (r.Below(8)) {
    case 0:
    case 1:
    case 2:
      return Constant(r, is32);
    case 3:
      return BitGroup(r, is32);
    default:
      return Register(r, is32);
  }
}

Words Destination(Random& r, bool is32) {
  if (r.Chance(15)) return BitGroup(r, is32);
  if (r.Chance(2)) return Constant(r, is32);  // passed over
  return Register(r, is32);
}

Words FloatRegister(Random& r) {
  return {uint16_t(0x8001 | (r.Chance(10) ? IndexBits(r) : 0)), uint16_t(FloatBase + 2 * r.Below(100))};
}

Words FloatConstant(float f, uint16_t index = 0) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return {uint16_t(0x8006 | index), uint16_t(bits >> 16), uint16_t(bits)};
}

Words FloatSource(Random& r) {
  if (r.Chance(40)) return FloatRegister(r);
  if (r.Chance(10)) return {0x8007, 0, uint16_t(r.Below(100))};  // an integer pattern: a tiny float
  // One draw after the other: the order of a call's arguments is the
  // compiler's choice, and the recorded programs must not depend on it.
  const uint16_t index = r.Chance(10) ? 0x80 : 0;
  return FloatConstant(float(r.Below(20001) - 10000) / 64.0f, index);
}

// Four BCD digits, drawn highest first (in one expression the order of the
// draws would be the compiler's choice).
uint16_t BcdDigits(Random& r) {
  uint16_t digits = 0;
  for (int shift = 12; shift >= 0; shift -= 4) digits = uint16_t(digits | r.Below(10) << shift);
  return digits;
}

void Append(Words& out, const Words& w) { out.insert(out.end(), w.begin(), w.end()); }

void Contact(Random& r, Words& out, bool first) {
  static const std::vector<uint16_t> loads = {29, 30, 105, 113}, ands = {31, 32, 106, 114}, ors = {33, 34, 107, 115};
  if (r.Chance(20)) {
    // A comparison contact: LD (137..142), AND (143..148), OR (149..154) or a logic form (128..136).
    const int form = first ? 0 : r.Below(3);
    const bool logic = r.Chance(25);
    const int op = logic ? 128 + 3 * form + r.Below(3) : 137 + 6 * form + r.Below(6);
    const bool is32 = r.Chance(30);
    out.push_back(uint16_t(op));
    Append(out, Source(r, is32));
    Append(out, Source(r, is32));
    return;
  }
  const std::vector<uint16_t>& ops = first ? loads : r.Chance(50) ? ands : ors;
  out.push_back(r.Pick(ops));
  Append(out, fwcode::Bit(AnyBit(r)));
}

void Output(Random& r, Words& out) {
  const bool is32 = r.Chance(30);
  const uint16_t pulse = r.Chance(15) ? 0x400 : 0;
  switch (r.Below(24)) {
    case 0:
    case 1:
    case 2:
      out.push_back(uint16_t(r.Pick(std::vector<uint16_t>{67, 67, 37, 38, 108, 109})));
      Append(out, fwcode::Bit(OutputBit(r)));
      break;
    case 3:
      out.push_back(38);  // RST of a word device
      Append(out, Register(r, is32));
      break;
    case 4:
      out.push_back(103);  // TMR
      Append(out, {1, uint16_t(DTimerValues + r.Below(16))});
      Append(out, r.Chance(70) ? Words{7, uint16_t(1 + r.Below(30))} : Register(r, false));
      break;
    case 5:
      out.push_back(104);  // CNT
      Append(out, r.Chance(70) ? Words{1, uint16_t(DCounter16 + r.Below(16))}
                               : Words{1, uint16_t(DCounter32 + 2 * r.Below(8))});
      Append(out, Words{7, uint16_t(1 + r.Below(20))});
      break;
    case 6:
    case 7:
    case 8:
      out.push_back(uint16_t(50 | pulse));  // MOV
      Append(out, Source(r, is32));
      Append(out, Destination(r, is32));
      break;
    case 9:
    case 10: {
      const uint16_t op = r.Pick(std::vector<uint16_t>{55, 56, 57, 58, 61, 62, 63});
      out.push_back(uint16_t(op | pulse));
      Append(out, Source(r, is32));
      // A division by zero stops the program: rare.
      Append(out, op == 58 && r.Chance(95) ? NonZero(r, is32) : Source(r, is32));
      Append(out, Destination(r, is32));
      break;
    }
    case 11:
      out.push_back(uint16_t(48 | pulse));  // CMP
      Append(out, Source(r, is32));
      Append(out, Source(r, is32));
      Append(out, fwcode::Bit(BitM(r.Below(190))));
      break;
    case 12:
      out.push_back(uint16_t(49 | pulse));  // ZCP
      Append(out, Source(r, is32));
      Append(out, Source(r, is32));
      Append(out, Source(r, is32));
      Append(out, fwcode::Bit(BitM(r.Below(190))));
      break;
    case 13:
    case 14:
      out.push_back(uint16_t(r.Pick(std::vector<uint16_t>{59, 60, 64}) | pulse));  // INC, DEC, NEG
      Append(out, Destination(r, is32));
      break;
    case 15: {
      const uint16_t op = r.Pick(std::vector<uint16_t>{51, 52, 53, 54});  // MMOV, RMOV, BCD, BIN
      out.push_back(uint16_t(op | pulse));
      // Values BCD and BIN refuse stop the program: rare.
      if (op == 53 && r.Chance(90))
        Append(out, {7, uint16_t(r.Below(10000))});
      else if (op == 54 && r.Chance(90))
        Append(out, {6, BcdDigits(r)});
      else
        Append(out, Source(r, is32));
      Append(out, Destination(r, is32));
      break;
    }
    case 16:
      out.push_back(127);  // ZRST
      if (r.Chance(50)) {
        const int first = r.Below(300);
        Append(out, {1, uint16_t(first)});
        Append(out, {1, uint16_t(first + r.Below(20))});
      } else {
        const int first = BitM(r.Below(150));
        Append(out, fwcode::Bit(first));
        Append(out, fwcode::Bit(first + r.Below(30)));
      }
      break;
    case 17:
    case 18: {
      const uint16_t op = r.Pick(std::vector<uint16_t>{74, 75, 76, 77});  // DEADD .. DEDIV
      out.push_back(uint16_t(op | pulse));
      Append(out, FloatSource(r));
      Append(out, op == 77 && r.Chance(95) ? FloatConstant(1.0f + float(r.Below(100))) : FloatSource(r));
      Append(out, FloatRegister(r));
      break;
    }
    case 19:
      out.push_back(uint16_t(r.Pick(std::vector<uint16_t>{70}) | pulse));  // DECMP
      Append(out, FloatSource(r));
      Append(out, FloatSource(r));
      Append(out, fwcode::Bit(BitM(r.Below(190))));
      break;
    case 20: {
      const uint16_t op = r.Pick(std::vector<uint16_t>{72, 73, 81, 92});  // RAD, DEG, DESQR, INT
      out.push_back(uint16_t(op | pulse));
      Append(out, op == 81 && r.Chance(95) ? FloatConstant(float(r.Below(1000))) : FloatSource(r));
      Append(out, r.Chance(50) ? FloatRegister(r) : Register(r, true));
      break;
    }
    case 21:
      out.push_back(uint16_t(93 | pulse));  // FLT
      Append(out, Source(r, is32));
      Append(out, FloatRegister(r));
      break;
    case 22:
      out.push_back(uint16_t(r.Pick(std::vector<uint16_t>{100, 101, 102, 110})));  // branch words, INV
      break;
    default:
      out.push_back(uint16_t(r.Pick(std::vector<uint16_t>{35, 36})));  // ANB, ORB
      break;
  }
}

Case RandomProgram(int number) {
  Random r(0x51A7E5EEDull + uint64_t(number) * 7919);
  Case c;
  c.name = "random-" + std::to_string(number);
  // Index registers V0-V7 and Z0-Z7 start small; some rungs change them.
  Words body = {29, 0, uint16_t(BitM(1000))};  // LD M1000
  for (int n = 0; n < 8; ++n) {
    Append(body, {50, 7, uint16_t(r.Below(12)), 1, uint16_t(DIndexRegisters + n)});
    Append(body, {50, 0x8007, 0, uint16_t(r.Below(12)), 0x8001, uint16_t(DIndexRegisters + 8 + 2 * n)});
  }
  const int rungs = 20 + r.Below(40);
  for (int k = 0; k < rungs; ++k) {
    Contact(r, body, true);
    for (int n = r.Below(3); n > 0; --n) Contact(r, body, false);
    for (int n = 1 + r.Below(3); n > 0; --n) Output(r, body);
    if (r.Chance(8)) {
      // An index register steps on.
      Append(body, {29, 0, uint16_t(BitM(1000))});
      Append(body, {uint16_t(59 | (r.Chance(50) ? 0x400 : 0)), 1, uint16_t(DIndexRegisters + r.Below(8))});
    }
  }
  c.words = fwtest::MainProgram(body);
  return c;
}

// ---- running -------------------------------------------------------------------

uint64_t Digest(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

uint64_t Image() {
  uint64_t h = 1469598103934665603ull;
  h = Digest(h, F.Memory.WordMemory, sizeof F.Memory.WordMemory);
  h = Digest(h, F.Memory.EdgeMemory, sizeof F.Memory.EdgeMemory);
  h = Digest(h, F.Memory.TimerStamp, sizeof F.Memory.TimerStamp);
  h = Digest(h, F.Memory.TimerExecuted, sizeof F.Memory.TimerExecuted);
  h = Digest(h, F.ModuleRegisterTable, sizeof F.ModuleRegisterTable);
  const TaskContext& m = MainContext();
  const uint16_t task[] = {m.ProgramCounter, m.LogicAccumulator, m.StepState, m.ProgramFlags, m.CallDepth};
  h = Digest(h, task, sizeof task);
  return Digest(h, m.CallStack, sizeof m.CallStack);
}

// Input switches X0-X7 of the 10 ms tick that ends at ms.
uint8_t Switches(int ms) { return uint8_t((ms / 10) * 37 + (ms / 70)); }

std::vector<uint64_t> RunCase(const Case& c) {
  FirmwarePowerOn();
  F.HostLinkOnChannel0 = true;
  BeginOrEndProgramWrite(0);
  for (size_t i = 0; i < c.words.size() && i < size_t(ProgramMemorySize); ++i) F.Memory.ProgramMemory[i] = c.words[i];
  for (const auto& [index, value] : c.memory)
    if (index >= 0 && index < WordMemorySize) Word(index) = value;
  if (c.memory.empty()) ProgramPointerTable()[PointerO100] = 3;
  ProgramLength() = uint16_t(c.words.size());
  BeginOrEndProgramWrite(uint16_t(c.words.size()));
  // The program check is not the subject: every program runs.
  F.CheckRequested = false;
  F.ProgramChecked = true;
  SetM(1072, true);
  std::vector<uint64_t> images;
  for (int ms = 1; ms <= RunMilliseconds; ++ms) {
    if (F.MillisecondCounter % 10 == 9) {
      FirmwareTick10ms();
      F.InputRegister = uint16_t(Switches(ms) << 8);
      TaskContext* savedContext = F.CurrentContext;
      uint16_t* savedBlock = F.CurrentAxisBlock;
      for (int a = 0; a < AxisCount; ++a) {
        SelectAxis(a);
        AxisStatusUpdate();
      }
      F.CurrentContext = savedContext;
      F.CurrentAxisBlock = savedBlock;
    }
    FirmwareTimerIsr1ms();
    for (int k = 0; k < StepsPerMillisecond; ++k) {
      FirmwareStep();
      while (UartTxGetCharOn(1) >= 0) {
      }
    }
    if (ms % CheckpointEvery == 0) images.push_back(Image());
  }
  return images;
}

std::string Line(const std::string& name, const std::vector<uint64_t>& images) {
  std::string line = name;
  char hex[24];
  for (uint64_t h : images) {
    std::snprintf(hex, sizeof hex, " %016llx", static_cast<unsigned long long>(h));
    line += hex;
  }
  return line;
}

std::vector<Case> AllCases() {
  std::vector<Case> cases = CapturedPrograms();
  for (int n = 0; n < RandomPrograms; ++n) cases.push_back(RandomProgram(n));
  return cases;
}

TEST(InterpreterDifferential, StepsAsTheRecordedInterpreter) {
  const std::vector<Case> cases = AllCases();
  ASSERT_GT(cases.size(), size_t(RandomPrograms + 100))
      << "the captured programs are missing: " << DataPath("programs");
  if (const char* record = std::getenv("QZ_RECORD_INTERPRETER_IMAGES")) {
    std::ofstream out(record);
    int stopped = 0;
    for (const Case& c : cases) {
      out << Line(c.name, RunCase(c)) << "\n";
      if (c.name.rfind("random-", 0) == 0 && DReg(1802) != 0) ++stopped;
    }
    ASSERT_TRUE(out.good()) << record;
    // Recording compared nothing: the run does not count as a pass.
    GTEST_SKIP() << "QZ_RECORD_INTERPRETER_IMAGES is set: recorded " << cases.size() << " cases to " << record << " ("
                 << stopped << " random programs stopped on an error), nothing compared";
  }
  std::map<std::string, std::string> recorded;
  {
    std::ifstream in(DataPath("images"));
    std::string line;
    while (std::getline(in, line)) recorded[line.substr(0, line.find(' '))] = line;
  }
  ASSERT_EQ(recorded.size(), cases.size()) << DataPath("images");
  int differing = 0;
  for (const Case& c : cases) {
    const std::string line = Line(c.name, RunCase(c));
    if (line != recorded[c.name] && ++differing <= 10)
      ADD_FAILURE() << "images differ\n  now:      " << line << "\n  recorded: " << recorded[c.name];
  }
  EXPECT_EQ(differing, 0);
}

// The random programs reach far: most run the whole time without a task
// error.
TEST(InterpreterDifferential, RandomProgramsRunThrough) {
  int running = 0;
  for (int n = 0; n < RandomPrograms; ++n) {
    RunCase(RandomProgram(n));
    if (DReg(1802) == 0 && (MainContext().ProgramFlags & 1)) ++running;
  }
  EXPECT_GT(running, RandomPrograms * 3 / 4);
}

}  // namespace
