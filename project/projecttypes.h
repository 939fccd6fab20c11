#pragma once
// The records the project keeps besides its ladder programs: saved window
// states, monitor tables, CAM charts, protection tags, servo drives, and the
// plain buffers of the bit and register memory views.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "routededitcommands.h"  // TWindowKind

class TTreeNode;

// One saved window state: one "MDIChildInfo=" line of the project file.
struct TFormStat {
  int Kind = 0;
  std::string Caption;
  int WindowState = 0;  // -1 not open; 0 normal, 1 minimized, 2 maximized
  int Top = 0;
  int Left = 0;
  int Height = 0;
  int Width = 0;

  // Reads a window line: "MDIChildInfo=" then Kind, Caption, WindowState,
  // Top, Left, Height, Width separated by commas. Kind is the first field,
  // the last five are counted from the right and the caption is everything
  // between, so a caption may hold commas. False when a number does not
  // convert or fields are missing; the record is then unchanged.
  bool Parse(std::string_view line);
  // The window line without its line end. Line breaks of the caption become
  // blanks (a window line is one line).
  std::string ToLine() const;
  // The line of a window that is not open: Kind, the caption, -1 and zeros.
  static TFormStat Closed(int kind, const std::string& caption = std::string());

  bool operator==(const TFormStat&) const = default;
};

// A window a project file makes again when it is opened: its kind and, for
// a monitor table or a CAM chart, its place among the project's tables or
// charts (0 for the other kinds); its window state (0 normal, 1 minimized,
// 2 maximized).
struct TProjectWindow {
  int Kind = 0;
  int Index = 0;
  int WindowState = 0;
  // The same window, whatever its state.
  bool SameWindow(const TProjectWindow& other) const { return Kind == other.Kind && Index == other.Index; }
};

// Of the windows a project file makes again, in the order it makes them,
// the one in front unless the file names another: the last maximized one,
// else the last one not minimized; none when there is no such window.
std::optional<TProjectWindow> DefaultFrontWindow(const std::vector<TProjectWindow>& made);

// One monitor table of the project. Held by pointer in the project, so a
// monitor-table window may keep a pointer to it (and to its BlockText).
struct TmonInfo {
  std::string BlockText;  // its "<MON_FORM>" block, parked while no window shows it
  std::string Title;
  // The window state read for this table when no monitor-table window could
  // be made; written back as read.
  std::optional<TFormStat> ParkedStat;

  TmonInfo() : Title("MonitorTable") {}
  explicit TmonInfo(int n) : Title("MonitorTable" + std::to_string(n)) {}
};

// One CAM chart of the project.
struct TMCFormInfo {
  std::string Name;           // "CAM Chart - " + its position
  std::string BlockText;      // its "<MC_FORM>" block while its window is closed
  int Resolution = 0;         // recorded by its window when it closes
  void* ChartForm = nullptr;  // its open window (the main window's), not owned
};

// One program-protection tag.
struct TProgTagInfo {
  std::string NodeText;  // "O100", or the block number "0".."99" / "0".."255"
  std::string ProgName;  // "O100", "OX" + n, "P" + n
  bool Protected = false;
  TTreeNode* Node = nullptr;  // its node in the PEP branch
};

// Parameter rows kept with a servo drive (edited by the servo-drive dialogs).
struct TServoParaEntry {
  int32_t Index = 0;
  int32_t Value = 0;
  bool operator==(const TServoParaEntry&) const = default;
};
using TPPModeParaEntry = TServoParaEntry;
using THomingModeParaEntry = TServoParaEntry;

// One servo drive on the network module's field bus. The project file keeps
// NodeId, Status and Error.
struct TServoDriveInfo {
  int32_t NodeId = 0;
  uint8_t Status = 0;  // 0 not present, 1 ready (servo off), 3 running
  uint8_t Error = 0;   // non-zero: the drive reports an error
  uint8_t Ready = 0;   // the record was built from a module answer
  uint32_t VendorId = 0;
  uint32_t ProductCode = 0;
  uint32_t Revision = 0;
  uint32_t DeviceType = 0;
  std::vector<TPPModeParaEntry> PPModeParameters;
  std::vector<THomingModeParaEntry> HomingParameters;
};

// The bit memory view's buffer.
struct TBitViewData {
  std::array<uint8_t, 512> Bytes{};
};

// The register memory view's buffer and its two choices.
struct TWordViewData {
  int DataLength = 0;  // 0 "16 bits", 1 "32 bits"
  int DataFormat = 0;  // 0 "Decimal", 1 "Hexadecimal", 2 "Binary"
  std::array<uint16_t, 10000> Registers{};
};

// One row of a monitor table as its block stores it.
struct TMonitorRow {
  std::string Device;
  std::string Radix;
  std::string Comment;
  bool operator==(const TMonitorRow&) const = default;
};
