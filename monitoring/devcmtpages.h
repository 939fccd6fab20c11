#pragma once
// What the device comment window shows and reads, without the window: the
// rows of a device kind's page and of the used-device page, the order of
// used device names, the go-to search, and the export file's text.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "devicecomments.h"

class TCodeTable;

// Device kinds of the "View/Edit" page's tabs (0 to 8) and their counts per
// controller model ("VK7A", "VK7B", "VK7AC"; any other tag reads the first).
inline constexpr const char* DevKindLetters = "XYMSTCDVZ";
inline constexpr int DevKindCount = 9;
inline constexpr std::array<std::array<int, DevKindCount>, 3> DevKindCounts = {{
    {256, 256, 4096, 1024, 512, 256, 10000, 8, 16},
    {256, 256, 4096, 1024, 512, 256, 10000, 8, 16},
    {256, 256, 4096, 1024, 512, 256, 10000, 8, 16},
}};

// The number of devices of a kind for a model tag; 0 for no kind.
int DevicesOfKind(int kind, const std::string& modelTag);
// The name of device `index` of a kind: the letter and the number, X and Y
// numbers in octal ("X17" for index 15).
std::string DevicePageName(int kind, int index);

// One row of a page: the device, whether a ladder program uses it, and its
// comment (the project's, else the default; empty when it has none).
struct TDevCmtRow {
  std::string Name;
  bool Used = false;
  std::string Comment;
};

// The rows of a kind's page, device 0 first.
std::vector<TDevCmtRow> DevicePageRows(int kind, const std::string& modelTag, const TDeviceCommentStore& comments,
                                       const TCodeTable& usedDevices);
// The used devices in their page order (SortUsedNames), each with its comment.
std::vector<TDevCmtRow> UsedPageRows(const TCodeTable& usedDevices, const TDeviceCommentStore& comments);
// The used-device page's order: names of the same letters by their numbers
// read as decimal ("M2" before "M10"), other names by their letters compared
// byte by byte ("C..." before "D...").
void SortUsedNames(std::vector<std::string>& names);

// The go-to search over a page's names (row i of the page is names[i]):
// the first name whose first character equals the typed name's (upper-cased)
// and whose digits after it, read as a decimal number up to the first other
// character (none: 0), equal the typed name's read the same way. So "d0010"
// finds "D10"; on the X page "X8" finds nothing (X names are read as
// decimal, and none reads as 8). -1 when nothing matches or nothing is typed.
int FindDeviceRow(const std::vector<std::string>& names, const std::string& typed);

// ---- The export file (DevCmtData.txt) ----

// The file below the executable's folder (or the writable root).
inline constexpr const char* DevCmtExportFile = "\\DevCmtData\\DevCmtData.txt";

// A comment as the export file writes it: each line break (CR LF, CR or LF)
// as the two characters \n, and a backslash that stands before "n", another
// backslash or a line break as \\. A comment of one line without such pairs
// is written unchanged.
std::string EscapeExportComment(const std::string& comment);
// The reverse: \n becomes a line break (CR LF, as the project keeps them),
// \\ one backslash; any other backslash stays.
std::string UnescapeExportComment(const std::string& text);

// "[ExportDevCmt]" and one "NAME=comment" line per entry of the table in its
// order, each ended by CR LF.
std::string ExportCommentsText(const TDeviceCommentTables::TCommentMap& table);

// The comments an export file holds, read as an ini file: the keys of its
// section "ExportDevCmt" with their values (trimmed), upper-cased and
// trimmed as comment keys; a key met twice keeps its first value, an empty
// key is dropped. Nothing when the text has no such section.
std::optional<TDeviceCommentTables::TCommentMap> ParseExportText(const std::string& text);

// Reading the export file whole before anything changes.
struct TCommentImport {
  enum Status { Read, Missing, Unreadable, NotAnExport };
  Status status = Missing;
  TDeviceCommentTables::TCommentMap comments;
  std::string error;  // the system's reason when unreadable
};
TCommentImport ReadCommentImport(const std::string& path);
// Writes the export whole (temporary file, then renamed). False, with the
// reason, when it cannot be written; an earlier file then stays.
bool WriteCommentExport(const std::string& path, const TDeviceCommentTables::TCommentMap& table,
                        std::string* error = nullptr);
