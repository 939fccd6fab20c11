#include "parameterunits.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "language.h"

const std::array<std::string, 4>& ScaleTexts(uint8_t system, uint8_t kind) {
  static const std::array<std::string, 4> motor = {"1", "10", "100", "1000"};
  static const std::array<std::string, 4> metric = {"0.001", "0.01", "0.1", "1"};
  static const std::array<std::string, 4> inch = {"0.0001", "0.001", "0.01", "0.1"};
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
  if (system != UnitsMechanical) t.speed = "Hz";
  return t;
}

std::string DistanceUnit(uint32_t unitsWord, uint8_t kind) {
  const std::string unit = UnitTexts(static_cast<uint8_t>(axisword::UnitSystem.Get(unitsWord)), kind).position;
  const int32_t steps = axisword::MultiplierFactor(axisword::Multiplier.Get(unitsWord));
  return steps == 1 ? unit : "x" + std::to_string(steps) + " " + unit;
}

std::optional<int64_t> ParseInteger(const std::string& text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

uint32_t WordValue(const std::string& text) {
  const std::optional<int64_t> v = ParseInteger(text);
  return v ? static_cast<uint32_t>(*v) & 0xFFFFu : 0u;
}

std::optional<int64_t> ParseOctal(const std::string& text) {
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
    digits.insert(digits.begin(), static_cast<char>('0' + value % 8));
    value /= 8;
  }
  return digits;
}

namespace {

bool Positive(double v) { return std::isfinite(v) && v > 0; }
bool Metric(uint8_t system) { return system == UnitsMechanical || system == UnitsCompound; }

}  // namespace

std::optional<float> PositionFactor(uint8_t from, uint8_t to, double pulse, double feed) {
  if (from == to || !Positive(pulse) || !Positive(feed)) return std::nullopt;
  if (from == UnitsMotor && Metric(to)) return static_cast<float>(feed / pulse);
  if (Metric(from) && to == UnitsMotor) return static_cast<float>(pulse / feed);
  return std::nullopt;
}

std::optional<float> SpeedFactor(uint8_t from, uint8_t to, double pulse, double feed) {
  if (from == to || !Positive(pulse) || !Positive(feed)) return std::nullopt;
  if ((from == UnitsMotor || from == UnitsCompound) && to == UnitsMechanical)
    return static_cast<float>(feed / pulse * 0.006);
  if (from == UnitsMechanical && (to == UnitsMotor || to == UnitsCompound))
    return static_cast<float>(pulse / feed * 500.0 / 3.0);
  return std::nullopt;
}

namespace {

int64_t Truncated(double scaled) {
  scaled = std::trunc(scaled);
  constexpr double limit = static_cast<double>(std::numeric_limits<int64_t>::max() / 2);
  if (!(scaled < limit)) return static_cast<int64_t>(limit);
  if (!(scaled > -limit)) return -static_cast<int64_t>(limit);
  return static_cast<int64_t>(scaled);
}

}  // namespace

int64_t Scale(int64_t value, float factor) {
  return Truncated(static_cast<double>(value) * static_cast<double>(factor));
}

std::optional<TDistanceChange> DistanceChange(uint32_t fromWord, uint32_t toWord, double pulse, double feed) {
  const auto from = static_cast<uint8_t>(axisword::UnitSystem.Get(fromWord));
  const auto to = static_cast<uint8_t>(axisword::UnitSystem.Get(toWord));
  TDistanceChange change;
  if ((from == UnitsMotor) != (to == UnitsMotor)) {
    const std::optional<float> units = PositionFactor(from, to, pulse, feed);
    if (!units) return std::nullopt;
    change.units = *units;
  }
  change.fromSteps = axisword::MultiplierFactor(axisword::Multiplier.Get(fromWord));
  change.toSteps = axisword::MultiplierFactor(axisword::Multiplier.Get(toWord));
  if (change.units == 1.0f && change.fromSteps == change.toSteps) return std::nullopt;
  return change;
}

int64_t ScaleDistance(int64_t value, const TDistanceChange& change) {
  return Truncated(static_cast<double>(value) * static_cast<double>(change.units) * change.fromSteps / change.toSteps);
}
