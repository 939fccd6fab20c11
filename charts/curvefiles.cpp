#include "curvefiles.h"

#include "atomicfile.h"
#include "camnumbers.h"
#include "projecttext.h"

std::string CurveFileText(const std::vector<TFPoint>& points) {
  std::string text;
  text.reserve(points.size() * 24);
  for (const TFPoint& p : points) text += FormatCamFloat(p.X) + "\t" + FormatCamFloat(p.Y) + CRLF;
  return text;
}

bool ReadCurveFile(const std::string& path, std::vector<TFPoint>& points) {
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  std::vector<TFPoint> read;
  bool ok = true;
  ForEachTextLine(text, [&](std::string_view line) {
    if (!ok) return;
    const std::vector<std::string> f = SplitWhitespace(line);
    if (f.empty()) return;
    double x = 0, y = 0;
    ok = f.size() >= 2 && ParseCamNumber(f[0], x) && ParseCamNumber(f[1], y) && FitsFloat(x) && FitsFloat(y);
    if (ok) read.push_back({float(x), float(y)});
  });
  if (!ok) return false;
  points = std::move(read);
  return true;
}

bool WriteCurveFiles(const std::string& folder, const std::string& prefix, const TCamCurves& curves,
                     std::string& error) {
  const std::pair<const char*, const std::vector<TFPoint>*> files[3] = {
      {"S.txt", &curves.Displacement}, {"V.txt", &curves.Velocity}, {"A.txt", &curves.Acceleration}};
  for (const auto& [suffix, points] : files)
    if (!WriteFileAtomic(folder + "/" + prefix + suffix, CurveFileText(*points), &error)) return false;
  return true;
}
