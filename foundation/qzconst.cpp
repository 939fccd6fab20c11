/*
 * Turns the compiler's date stamp into a build year, a long date and a version line. Each of the
 * three has a function that works on any date text and a wrapper that feeds it BuildDate; the
 * wrappers returning a reference build their string on the first call and keep it until the
 * program ends.
 */
#include "qzconst.h"

#include <sstream>
#include <vector>

// Fixed when this source file is compiled, so a build that does not recompile it keeps the earlier
// date.
const char* const BuildDate = __DATE__;

namespace {
std::vector<std::string> SplitBlanks(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> parts;
  std::string p;
  while (in >> p) parts.push_back(p);
  return parts;
}
}  // namespace

int BuildYearOf(const std::string& buildDate) {
  std::vector<std::string> parts = SplitBlanks(buildDate);
  if (parts.empty()) return 0;
  try {
    return std::stoi(parts.back());
  } catch (...) {
    return 0;
  }
}

std::string BuildLongDateOf(const std::string& buildDate) {
  static const char* const shortNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const char* const longNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
  std::vector<std::string> parts = SplitBlanks(buildDate);
  if (parts.size() != 3) return buildDate;
  std::string month = parts[0];
  // Running on after a hit does no harm: the only long name equal to a short one is "May", which
  // maps to itself.
  for (int i = 0; i < 12; ++i)
    if (month == shortNames[i]) month = longNames[i];
  return month + " " + parts[1] + " " + parts[2];
}

std::string VersionTextOf(const std::string& buildDate) {
  return std::string(VersionNumberText) + " (Build " + BuildLongDateOf(buildDate) + ")";
}

int BuildYear() { return BuildYearOf(BuildDate); }

std::string BuildLongDate() { return BuildLongDateOf(BuildDate); }

const std::string& BuildYearText() {
  static const std::string text = std::to_string(BuildYear());
  return text;
}

const std::string& BuildDateText() {
  static const std::string text = BuildLongDate();
  return text;
}

const std::string& VersionText() {
  static const std::string text = VersionTextOf(BuildDate);
  return text;
}
