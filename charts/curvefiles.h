#pragma once
// The curve files of the CAM chart in the "CAMData" folder: one line per
// point, x TAB y, CR LF after each; "Export" writes Data_S.txt, Data_V.txt
// and Data_A.txt (displacement, velocity, acceleration), "Export Speed
// Data" ExData_S.txt, ExData_V.txt and ExData_A.txt. Both imports read
// Data_S.txt: the one file a user prepares, taken as displacement points by
// "Import" and as speed points by "Import Speed Data".
#include <string>
#include <vector>

#include "camprofile.h"
#include "fpoint.h"

inline constexpr const char* CamDataFolder = "CAMData";
inline constexpr const char* CamImportFile = "Data_S.txt";

std::string CurveFileText(const std::vector<TFPoint>& points);

// The points of a curve file: each line trimmed and split at white space,
// its first two fields x and y (further fields ignored, blank lines passed
// over). False, with `points` unchanged, when the file cannot be read or a
// line does not hold two numbers.
bool ReadCurveFile(const std::string& path, std::vector<TFPoint>& points);

// The three curves into <folder>/<prefix>S.txt, V.txt and A.txt (prefix
// "Data_" or "ExData_"), each written whole. False at the first file that
// could not be written (the ones before it stay), with the reason.
bool WriteCurveFiles(const std::string& folder, const std::string& prefix, const TCamCurves& curves,
                     std::string& error);
