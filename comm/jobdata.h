// Records that windows hand to the communication jobs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fpoint.h"  // TFPoint, one point of a CAM chart

// One block of devices that the bit or register memory views read from or
// write to the controller.
struct TDevDataInfo {
  uint16_t StartAddress = 0;  // Modbus address of the first device
  uint16_t DeviceCount = 0;
  std::vector<uint32_t> Values;  // read values are appended; values to write
  int32_t SendCursor = 0;        // values already sent
};

// One register the remote command server reads or writes.
struct TMonRegDataInfo {
  enum Kind : uint8_t { Bit = 1, Word16 = 2, Word32 = 3 };
  std::string DevName;
  int32_t Value = 0;
  uint8_t Type = Word16;
  bool operator==(const TMonRegDataInfo&) const = default;
};

// One axis or common parameter the upload reads back.
struct TParaData {
  std::string DevName;  // upper case
  bool Is32Bit = false;
  bool operator==(const TParaData&) const = default;
};

// The network node whose information a service step reads: its type (1 to 4)
// and its two state bytes (the node state, then its error flag).
struct TNodeStepInfo {
  int32_t Type = 0;
  uint8_t State = 0;
  uint8_t Error = 0;
};

// What a download or upload moves: the choices of the "Data Transfer"
// dialog, stored by its OK.
struct TTransferOptions {
  bool Program = true;
  bool Parameter = false;
  bool Password = false;  // a new controller password goes with the download
  bool ApplyPep = false;  // "Apply PEP Setting": the program-protection setting goes with it
  bool Pep = false;       // the upload reads the protected program blocks too
};
