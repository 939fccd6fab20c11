#pragma once
// Values of the three-axis model K7B (included by modelconfig.h).
#include <cstdint>

namespace fw::model {
inline constexpr int AxisCount = 3;
inline constexpr char AxisNames[] = "XYZ";
inline constexpr uint16_t ModelCode = 0xD002;           // D1001
inline constexpr uint16_t ModelNumber = 65;             // D1119
inline constexpr uint16_t FirmwareVersionWord = 2;      // register 0xBA11
inline constexpr uint16_t IdentificationWord = 0x6261;  // module register 0 (D1500)
inline constexpr const char* BuildDateText = "Feb 27 2009";
inline constexpr const char* BuildTimeText = "16:05:17";
inline constexpr const char* ModelName = "K7B";
// Axis block word of the position SETR stores and DRVR returns to (D1886,
// D1966, D2046).
inline constexpr int StoredPositionWord = axisword::StoredPositionWordThreeAxes;
// The card's register read stores the reply words as they come without a
// CRC check; three failed reads of FROM with the card report nothing.
inline constexpr bool CardReplyCrcChecked = false;
inline constexpr bool CardReadFailureReported = false;
}  // namespace fw::model
