#pragma once
// What the device comment window shows and reads, without the window: the
// rows of a device kind's page and of the used-device page, the order of
// used device names, the go-to search, and the export file's text.
#include <array>
#include <functional>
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

// Whether a comment key names a device of the model: a kind letter of the
// pages ("XYMSTCDVZ") and a number below the model's count of the kind, X
// and Y numbers in octal ("X17", "M4095"; not "X8", "D10000", "Q99").
bool IsDeviceOfModel(const std::string& key, const std::string& modelTag);

// Reading an export file whole and checking it before anything changes.
// The file is "[ExportDevCmt]" (blank lines before it passed over), then a
// "DEVICE=comment" line per comment, blanks around the name and the comment
// dropped (as an ini file reads them), the name upper-cased, the comment
// unescaped; blank lines are passed over. Any other line refuses the whole
// file: a line without "=", another section, a name that is no device of
// the model, a device given a second comment.
struct TCommentImport {
  enum Status { Read, Missing, Unreadable, NotAnExport, BadLine };
  Status status = Missing;
  TDeviceCommentTables::TCommentMap comments;
  std::string error;     // Unreadable: the system's reason
  int line = 0;          // NotAnExport, BadLine: the line refused (from 1); 0: the file is empty
  std::string lineText;  // that line as written
  std::string why;       // NotAnExport, BadLine: why, translated
};
TCommentImport ParseCommentImport(const std::string& text, const std::string& modelTag);
// The file read and parsed; `asText`, when given, first turns its bytes into
// the text to parse in place, or refuses them (false, with the line and why
// in `refused`: a BadLine).
TCommentImport ReadCommentImport(const std::string& path, const std::string& modelTag,
                                 const std::function<bool(std::string& text, TCommentImport& refused)>& asText = {});
// Writes the export whole (temporary file, then renamed). False, with the
// reason, when it cannot be written; an earlier file then stays.
bool WriteCommentExport(const std::string& path, const TDeviceCommentTables::TCommentMap& table,
                        std::string* error = nullptr);
