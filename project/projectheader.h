#pragma once
// Where the header of a project file's lines ends and where its version and
// checksum lines are, read the way the parser reads the header: keys count
// at a line start only, and nothing inside the program comment counts.
#include <string_view>
#include <vector>

// The header line of the window in front: kind "," index (of the monitor
// table or CAM chart), written only when it is not the window a reader puts
// in front by itself; a reader without it passes it over.
inline constexpr const char* KeyFrontWindow = "FrontWindow=";

struct TProjectHeader {
  int endLine = -1;       // the header's "</PROJECT>" line
  int versionLine = -1;   // the first "Version=" line
  int checkSumLine = -1;  // the first "PrjCheckSum=" line
};

TProjectHeader ScanProjectHeader(const std::vector<std::string_view>& lines);
