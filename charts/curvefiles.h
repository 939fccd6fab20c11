#pragma once
// The curve files of the CAM chart in the "CAMData" folder: one line per
// point, x TAB y, CR LF after each; "Export" writes Data_S.txt, Data_V.txt
// and Data_A.txt (displacement, velocity, acceleration), "Export Speed
// Data" ExData_S.txt, ExData_V.txt and ExData_A.txt. Both imports read
// Data_S.txt: the one file a user prepares, taken as displacement points by
// "Import" and as speed points by "Import Speed Data".
#include <string>
#include <vector>

#include "atomicfile.h"
#include "camprofile.h"
#include "fpoint.h"

inline constexpr const char* CamDataFolder = "CAMData";
inline constexpr const char* CamImportFile = "Data_S.txt";

std::string CurveFileText(const std::vector<TFPoint>& points);

// Why a curve file was not read: the line (from 1; 0 for the file as a
// whole), its text and the reason, translated; empty when the file could
// not be read at all (missing or unreadable).
struct TCurveFileFault {
  int Line = 0;
  std::string LineText;
  std::string Why;
};

// The points of a curve file: each line trimmed and split at white space,
// its first two fields x and y (further fields ignored, blank lines passed
// over). False, with `points` unchanged, when the file cannot be read, a
// line does not hold two numbers, or the file holds no point; `fault`,
// when given, then says where and why.
bool ReadCurveFile(const std::string& path, std::vector<TFPoint>& points, TCurveFileFault* fault = nullptr);
// The same for the text of a file already read.
bool ParseCurveText(const std::string& text, std::vector<TFPoint>& points, TCurveFileFault* fault = nullptr);

// The three curves into <folder>/<prefix>S.txt, V.txt and A.txt (prefix
// "Data_" or "ExData_"), the three written or none: which set is on disk,
// and why when they were not written.
TFileSetWrite WriteCurveFiles(const std::string& folder, const std::string& prefix, const TCamCurves& curves,
                              std::string& error);
