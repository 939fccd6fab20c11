/*
 * Turns curve points into tab-separated text and back, and writes a chart's three curves as one
 * file set. Parsing collects into a local list that replaces the caller's points once the last
 * line has passed, so a refused text leaves them as they were.
 */
#include "curvefiles.h"

#include "atomicfile.h"
#include "camnumbers.h"
#include "language.h"
#include "projecttext.h"

std::string CurveFileText(const std::vector<TFPoint>& points) {
  std::string text;
  text.reserve(points.size() * 24);
  for (const TFPoint& p : points) text += FormatCamFloat(p.X) + "\t" + FormatCamFloat(p.Y) + CRLF;
  return text;
}

bool ReadCurveFile(const std::string& path, std::vector<TFPoint>& points, TCurveFileFault* fault) {
  std::string text;
  // An unreadable file returns before the fault is touched, which is how a caller tells it from a
  // refused one.
  if (!ReadWholeFile(path, text)) return false;
  return ParseCurveText(text, points, fault);
}

bool ParseCurveText(const std::string& text, std::vector<TFPoint>& points, TCurveFileFault* fault) {
  std::vector<TFPoint> read;
  TCurveFileFault why;
  int number = 0;
  ForEachTextLine(text, [&](std::string_view line) {
    ++number;
    // The first fault stands: later lines are still visited but no longer parsed. Blank lines are
    // counted too, so the reported number matches the file.
    if (!why.Why.empty()) return;
    const std::vector<std::string> f = SplitWhitespace(line);
    if (f.empty()) return;
    double x = 0, y = 0;
    if (f.size() < 2) {
      why = {number, std::string(line), Translate("The line holds no point: an angle and a value, a TAB between")};
    } else if (!ParseCamNumber(f[0], x) || !ParseCamNumber(f[1], y)) {
      // The first field is parsed again to name the right one: for "10 abc" it reads, so "abc" is
      // reported.
      why = {number, std::string(line), TranslateArgs("%1 is no number", {ParseCamNumber(f[0], x) ? f[1] : f[0]})};
    } else if (!FitsFloat(x) || !FitsFloat(y)) {
      why = {number, std::string(line), TranslateArgs("%1 is too large a number", {FitsFloat(x) ? f[1] : f[0]})};
    } else {
      read.push_back({float(x), float(y)});
    }
  });
  if (why.Why.empty() && read.empty()) why = {0, {}, Translate("The file holds no point")};
  if (!why.Why.empty()) {
    if (fault) *fault = std::move(why);
    return false;
  }
  points = std::move(read);
  return true;
}

TFileSetWrite WriteCurveFiles(const std::string& folder, const std::string& prefix, const TCamCurves& curves,
                              std::string& error) {
  const std::pair<const char*, const std::vector<TFPoint>*> files[3] = {
      {"S.txt", &curves.Displacement}, {"V.txt", &curves.Velocity}, {"A.txt", &curves.Acceleration}};
  std::vector<std::pair<std::string, std::string>> set;
  // The three texts are built in memory before WriteFileSet gets them.
  for (const auto& [suffix, points] : files) set.emplace_back(folder + "/" + prefix + suffix, CurveFileText(*points));
  return WriteFileSet(set, &error);
}
