// Floating-point instructions and the float conversions INT and FLT.
//
// Operands are IEEE single-precision bit patterns in register pairs. Every
// computation runs in double precision, is rounded to single precision and
// then classified by its value (zero, overflow to infinity); no processor
// status flag is involved.
#include <cmath>
#include <cstring>

#include "appinstructions.h"

namespace fw {

namespace {

float BitsToFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

uint32_t FloatToBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

}  // namespace

double FloatOperand(uint32_t bits) {
  const float f = BitsToFloat(bits);
  if (std::isfinite(f)) return f;
  TaskContext& c = *F.CurrentContext;
  ReportTaskError(c.AxisNumber, app::ErrorFloatOperand, c.ProgramCounter);
  return 0.0;
}

uint32_t ClassifyFloatResult(double x, uint16_t& flags) {
  const float f = float(x);
  // No instruction produces a NaN from finite operands in its domain; one
  // that slipped through would be stored as 0 rather than as a NaN.
  if (f == 0.0f || std::isnan(f)) {
    flags |= app::FlagZero;
    return FloatToBits(0.0f);
  }
  if (std::isinf(f)) {
    flags |= f > 0 ? app::FlagCarry : app::FlagBorrow;
    return FloatToBits(f > 0 ? INFINITY : -INFINITY);
  }
  return FloatToBits(f);
}

namespace app {

namespace {

constexpr double Pi = 3.14159265358979323846;
// The degree factor of DSIN, DCOS and DTAN, a single-precision constant.
constexpr float DegreeFactor = 0.017453292f;

// A float operand (a constant's index register added as a number); one that
// is not a finite number is reported at the instruction's step and counts 0.
double Source(uint16_t at) {
  const uint32_t bits = uint32_t(FetchOperand(AllBits, Opt32Bit | OptFloat));
  TaskContext& c = Task();
  const uint16_t pc = c.ProgramCounter;
  c.ProgramCounter = uint16_t(at + 1);
  const double v = FloatOperand(bits);
  c.ProgramCounter = pc;
  return v;
}

void StoreFloat(double x) {
  uint16_t flags = 0;
  StoreOperand(int32_t(ClassifyFloatResult(x, flags)), AllBits, Opt32Bit);
  SetFlags(flags);
}

// An error: the destination is passed over.
void Refuse(uint16_t at, uint16_t code) {
  InstructionError(at, code);
  SkipOperand();
  Done();
}

void Decmp() {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const double a = Source(at), b = Source(at);
  StoreComparison(a > b, a == b, a < b);
  Done();
}

void Dezcp() {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const double low = Source(at), high = Source(at), s = Source(at);
  const double top = high > low ? high : low;
  StoreComparison(s < low, low <= s && s <= top, s > top);
  Done();
}

// One source: the operation gives the result, or returns false when the
// source is outside its domain (error code in *error).
using Unary = bool (*)(double s, double& r, uint16_t& error);

template <Unary Op>
void UnaryFloat() {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const double s = Source(at);
  double r = 0;
  uint16_t error = 0;
  if (!Op(s, r, error)) {
    Refuse(at, error);
    return;
  }
  StoreFloat(r);
  Done();
}

using Binary = bool (*)(double a, double b, double& r, uint16_t& error);

template <Binary Op>
void BinaryFloat() {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const double a = Source(at), b = Source(at);
  double r = 0;
  uint16_t error = 0;
  if (!Op(a, b, r, error)) {
    Refuse(at, error);
    return;
  }
  StoreFloat(r);
  Done();
}

// An angle in radians, or in degrees while the task's degree mode is on.
double Angle(double s) { return (StatusWord(Task(), 1) & 1) ? s * double(DegreeFactor) : s; }

bool Rad(double s, double& r, uint16_t&) { return r = s * Pi / 180.0, true; }
bool Deg(double s, double& r, uint16_t&) { return r = s * 180.0 / Pi, true; }
bool Exp(double s, double& r, uint16_t&) { return r = std::exp(s), true; }
bool Ln(double s, double& r, uint16_t& e) {
  if (s <= 0) return e = ErrorDivision, false;
  return r = std::log(s) / std::log(2.7182818), true;
}
bool Sqr(double s, double& r, uint16_t& e) {
  if (s < 0) return e = ErrorSquareRoot, false;
  return r = std::sqrt(s), true;
}
bool Sin(double s, double& r, uint16_t&) { return r = std::sin(Angle(s)), true; }
bool Cos(double s, double& r, uint16_t&) { return r = std::cos(Angle(s)), true; }
bool Tan(double s, double& r, uint16_t&) { return r = std::tan(Angle(s)), true; }
bool Asin(double s, double& r, uint16_t& e) {
  if (s < -1 || s > 1) return e = ErrorDivision, false;
  return r = std::asin(s), true;
}
bool Acos(double s, double& r, uint16_t& e) {
  if (s < -1 || s > 1) return e = ErrorDivision, false;
  return r = std::acos(s), true;
}
bool Atan(double s, double& r, uint16_t&) { return r = std::atan(s), true; }
bool Sinh(double s, double& r, uint16_t&) { return r = std::sinh(s), true; }
bool Cosh(double s, double& r, uint16_t&) { return r = std::cosh(s), true; }
bool Tanh(double s, double& r, uint16_t&) { return r = std::tanh(s), true; }

bool AddF(double a, double b, double& r, uint16_t&) { return r = a + b, true; }
bool SubF(double a, double b, double& r, uint16_t&) { return r = a - b, true; }
bool MulF(double a, double b, double& r, uint16_t&) { return r = a * b, true; }
bool DivF(double a, double b, double& r, uint16_t& e) {
  if (b == 0) return e = ErrorDivision, false;
  return r = a / b, true;
}
// The logarithm of b to the base a; base 1 has no logarithm (its own is 0,
// the divisor) and is refused like a division by zero.
bool LogF(double a, double b, double& r, uint16_t& e) {
  if (a <= 0 || b <= 0 || a == 1) return e = ErrorDivision, false;
  return r = std::log(b) / std::log(a), true;
}
bool PowF(double a, double b, double& r, uint16_t& e) {
  if (a <= 0) return e = ErrorDivision, false;
  return r = std::pow(a, b), true;
}

// INT: the float truncated toward zero into a 32-bit integer. Carry when it
// does not fit (the nearest 32-bit value is stored), borrow when a fraction
// is dropped, zero when the result is 0.
void Int() {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const double s = Source(at);
  uint16_t flags = 0;
  int32_t r;
  if (s >= 2147483648.0) {
    flags |= FlagCarry;
    r = 2147483647;
  } else if (s < -2147483648.0) {
    flags |= FlagCarry;
    r = -2147483647 - 1;
  } else {
    const double t = std::trunc(s);
    if (t != s) flags |= FlagBorrow;
    r = int32_t(t);
  }
  if (r == 0) flags |= FlagZero;
  StoreOperand(r, AllBits, Opt32Bit);
  SetFlags(flags);
  Done();
}

// FLT: the integer S as a float.
void Flt() {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const int32_t raw = FetchOperand(AllBits, 0);
  const int32_t v = InWidth(raw, Last32());
  StoreOperand(int32_t(FloatToBits(float(v))), AllBits, Opt32Bit);
  if (v == 0) SetFlags(FlagZero);
  Done();
}

}  // namespace

void InstallFloatInstructions(StateRoutine* table) {
  table[70] = Decmp;
  table[71] = Dezcp;
  table[72] = UnaryFloat<Rad>;
  table[73] = UnaryFloat<Deg>;
  table[74] = BinaryFloat<AddF>;
  table[75] = BinaryFloat<SubF>;
  table[76] = BinaryFloat<MulF>;
  table[77] = BinaryFloat<DivF>;
  table[78] = UnaryFloat<Exp>;
  table[79] = UnaryFloat<Ln>;
  table[80] = BinaryFloat<LogF>;
  table[81] = UnaryFloat<Sqr>;
  table[82] = BinaryFloat<PowF>;
  table[83] = UnaryFloat<Sin>;
  table[84] = UnaryFloat<Cos>;
  table[85] = UnaryFloat<Tan>;
  table[86] = UnaryFloat<Asin>;
  table[87] = UnaryFloat<Acos>;
  table[88] = UnaryFloat<Atan>;
  table[89] = UnaryFloat<Sinh>;
  table[90] = UnaryFloat<Cosh>;
  table[91] = UnaryFloat<Tanh>;
  table[92] = Int;
  table[93] = Flt;
}

}  // namespace app

}  // namespace fw
