/*
 * Names the units of axis parameters, converts values between unit systems and turns integers to
 * and from decimal and octal text. A conversion has two steps: PositionFactor, SpeedFactor,
 * ControllerSpeedFactor or DistanceChange builds an exact fraction from the pulse and feed rates,
 * then Scale or ScaleDistance applies it through Truncated. An empty optional from the first step
 * means there is no factor to apply, either because nothing changes or because a rate is unusable.
 * No state is kept between calls.
 */
#include "parameterunits.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>

#include "language.h"

const std::array<std::string, 4>& ScaleTexts(uint8_t system, uint8_t kind) {
  static const std::array<std::string, 4> motor = {"1", "10", "100", "1000"};
  static const std::array<std::string, 4> metric = {"0.001", "0.01", "0.1", "1"};
  static const std::array<std::string, 4> inch = {"0.0001", "0.001", "0.01", "0.1"};
  // The motor system is tested first, so `kind` has no effect there; degrees share the metric
  // steps.
  if (system == UnitsMotor) return motor;
  return kind == KindInch ? inch : metric;
}

// The position units are shown in the current language on the pages.
TUnitTexts UnitTexts(uint8_t system, uint8_t kind) {
  if (system == UnitsMotor) return {TrNoop("pls"), "Hz", ""};
  TUnitTexts t;
  switch (kind) {
    case KindDeg:
      t = {TrNoop("mdeg"), "10 deg/min", TrNoop("mdeg/rev")};
      break;
    case KindInch:
      t = {TrNoop("minch/10"), "inch/min", TrNoop("minch/10rev")};
      break;
    default:
      t = {TrNoop("micro m"), "cm/min", TrNoop("micro m/rev")};
      break;
  }
  // The compound system keeps the mechanical position texts but counts speed in Hz, so only this
  // field is replaced.
  if (system != UnitsMechanical) t.speed = "Hz";
  return t;
}

std::string DistanceUnit(uint32_t unitsWord, uint8_t kind) {
  const std::string unit = UnitTexts(static_cast<uint8_t>(axisword::UnitSystem.Get(unitsWord)), kind).position;
  const int32_t steps = axisword::MultiplierFactor(axisword::Multiplier.Get(unitsWord));
  // A multiplier of 10 on micro m reads "x10 micro m".
  return steps == 1 ? unit : "x" + std::to_string(steps) + " " + unit;
}

std::optional<int64_t> ParseInteger(const std::string& text) {
  // Nineteen characters can still overflow, as 9999999999999999999 does; from_chars then reports
  // an error and the result is empty.
  if (text.empty() || text.size() > 19) return std::nullopt;
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed, so "12a" is refused rather than read as 12.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

uint32_t WordValue(const std::string& text) {
  const std::optional<int64_t> v = ParseInteger(text);
  // Keeps the low 16 bits: "-1" gives 65535 and "65536" gives 0, the same as unreadable text.
  return v ? static_cast<uint32_t>(*v) & 0xFFFFu : 0u;
}

std::optional<int64_t> ParseOctal(const std::string& text) {
  // Twenty octal digits take 60 bits, so the sum below cannot overflow.
  if (text.empty() || text.size() > 20) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '7') return std::nullopt;
    value = value * 8 + (c - '0');
  }
  return value;
}

std::string OctalText(int64_t value) {
  if (value <= 0) return value == 0 ? "0" : "-" + OctalText(-value);
  std::string digits;
  while (value > 0) {
    // Remainders come lowest digit first, hence the insertion at the front: 10 gives "2", then
    // "12".
    digits.insert(digits.begin(), static_cast<char>('0' + value % 8));
    value /= 8;
  }
  return digits;
}

namespace {

bool Metric(uint8_t system) { return system == UnitsMechanical || system == UnitsCompound; }

// num / den in lowest terms; none unless both are positive.
std::optional<TUnitRatio> Ratio(int64_t num, int64_t den) {
  if (num <= 0 || den <= 0) return std::nullopt;
  const int64_t g = std::gcd(num, den);
  return TUnitRatio{num / g, den / g};
}

// The rates are held within 32 bits by their cells, so the products below
// stay far within 64 bits, and value x num within 128.
bool Rates(int64_t pulse, int64_t feed) {
  constexpr int64_t most = std::numeric_limits<int32_t>::max();
  return pulse > 0 && feed > 0 && pulse <= most && feed <= most;
}

}  // namespace

std::optional<TUnitRatio> PositionFactor(uint8_t from, uint8_t to, int64_t pulse, int64_t feed) {
  if (from == to || !Rates(pulse, feed)) return std::nullopt;
  // With pulse 10000 and feed 5000 the factor is 1/2, so 1000 pulses become 500 micro m.
  if (from == UnitsMotor && Metric(to)) return Ratio(feed, pulse);
  if (Metric(from) && to == UnitsMotor) return Ratio(pulse, feed);
  return std::nullopt;
}

// 1 Hz is 1 pulse a second: feed / pulse micro m a second, 6 / 1000 of it in
// cm/min; back, 1 cm/min is pulse / feed x 10000 / 60 = pulse / feed x 500 / 3
// pulses a second.
std::optional<TUnitRatio> SpeedFactor(uint8_t from, uint8_t to, int64_t pulse, int64_t feed) {
  if (from == to || !Rates(pulse, feed)) return std::nullopt;
  // With pulse 10000 and feed 5000 this reduces to 3/1000: 1000 Hz become 3 cm/min. Motor and
  // compound both count in Hz, so between them there is no factor.
  if ((from == UnitsMotor || from == UnitsCompound) && to == UnitsMechanical) return Ratio(feed * 6, pulse * 1000);
  if (from == UnitsMechanical && (to == UnitsMotor || to == UnitsCompound)) return Ratio(pulse * 500, feed * 3);
  return std::nullopt;
}

std::optional<TUnitRatio> ControllerSpeedFactor(int64_t pulse, int64_t feed) {
  if (!Rates(pulse, feed)) return std::nullopt;
  // The whole number 167 takes the place of SpeedFactor's 500 / 3, so results differ slightly: at
  // pulse 10000 and feed 5000, 3 gives 1002 here and 1000 there.
  return Ratio(pulse * 167, feed);
}

namespace {

// value x num / den, truncated toward zero (as integer division does) and
// held within half the range of 64 bits.
int64_t Truncated(int64_t value, __int128 num, __int128 den) {
  // Multiplying before dividing keeps the fraction until the end; -7 by 1/2 gives -3. `den` must
  // not be zero, which Ratio ensures for its results.
  const __int128 scaled = static_cast<__int128>(value) * num / den;
  constexpr int64_t limit = std::numeric_limits<int64_t>::max() / 2;
  if (scaled >= limit) return limit;
  if (scaled <= -limit) return -limit;
  return static_cast<int64_t>(scaled);
}

}  // namespace

int64_t Scale(int64_t value, TUnitRatio factor) { return Truncated(value, factor.num, factor.den); }

std::optional<TDistanceChange> DistanceChange(uint32_t fromWord, uint32_t toWord, int64_t pulse, int64_t feed) {
  const auto from = static_cast<uint8_t>(axisword::UnitSystem.Get(fromWord));
  const auto to = static_cast<uint8_t>(axisword::UnitSystem.Get(toWord));
  TDistanceChange change;
  // Only a move into or out of the motor system alters the position unit, so mechanical to
  // compound needs no rates. Where they are needed but unusable, the whole change is dropped, even
  // if the multipliers differ.
  if ((from == UnitsMotor) != (to == UnitsMotor)) {
    const std::optional<TUnitRatio> units = PositionFactor(from, to, pulse, feed);
    if (!units) return std::nullopt;
    change.units = *units;
  }
  change.fromSteps = axisword::MultiplierFactor(axisword::Multiplier.Get(fromWord));
  change.toSteps = axisword::MultiplierFactor(axisword::Multiplier.Get(toWord));
  if (change.units == TUnitRatio{} && change.fromSteps == change.toSteps) return std::nullopt;
  return change;
}

int64_t ScaleDistance(int64_t value, const TDistanceChange& change) {
  // Both ratios go into one division so that truncation happens once: 5 at x10 with units 1/2 and
  // a new multiplier of 1 gives 50 / 2 = 25, whereas halving 5 first would give 20.
  return Truncated(value, static_cast<__int128>(change.units.num) * change.fromSteps,
                   static_cast<__int128>(change.units.den) * change.toSteps);
}
