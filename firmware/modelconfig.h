#pragma once
// Build-time model switch of the controller firmware. The same sources are
// built once per controller model; every per-axis loop, table length and index
// below is derived from AxisCount, so a model is a configuration here, not a
// rewrite elsewhere. The three-axis model's values live in k7b/.
#include <cstdint>

#include "axisparameterwords.h"

#if defined(QZ_FW_MODEL_K7B)
#include "k7b/modelk7b.h"
#else
namespace fw::model {
inline constexpr int AxisCount = 2;
inline constexpr char AxisNames[] = "XY";
inline constexpr uint16_t ModelCode = 0xD016;           // D1001
inline constexpr uint16_t ModelNumber = 64;             // D1119
inline constexpr uint16_t FirmwareVersionWord = 22;     // register 0xBA11
inline constexpr uint16_t IdentificationWord = 0x6260;  // module register 0 (D1500)
inline constexpr const char* BuildDateText = "Mar  5 2009";
inline constexpr const char* BuildTimeText = "11:45:45";
inline constexpr const char* ModelName = "K7A";
// Axis block word of the position SETR stores and DRVR returns to.
inline constexpr int StoredPositionWord = axisword::StoredPositionWordTwoAxes;
// The function card's register read checks the reply's CRC; FROM with the
// card reports its third failed read (error 0x41).
inline constexpr bool CardReplyCrcChecked = true;
inline constexpr bool CardReadFailureReported = true;
}  // namespace fw::model
#endif

namespace fw {
inline constexpr int AxisCount = model::AxisCount;
inline constexpr int StoredPositionWord = model::StoredPositionWord;
// Two task contexts per axis (interpolation groups A and B) and the main task last.
inline constexpr int TaskContextCount = 2 * AxisCount + 1;
inline constexpr int MainContextIndex = 2 * AxisCount;
// The main task's axis-number field: every main-task test compares with it.
inline constexpr uint16_t MainTaskAxisNumber = AxisCount;
// Special-register block from D1796: 20 header words, 80 words per axis.
inline constexpr int SpecialHeaderWords = 20;
inline constexpr int AxisBlockWords = 80;
inline constexpr int SpecialRegisterCount = SpecialHeaderWords + AxisBlockWords * AxisCount;
inline constexpr int SpecialRegisterFirstD = 1796;
inline constexpr int SpecialRegisterLastD = SpecialRegisterFirstD + SpecialRegisterCount - 1;
// The hook table has room for four axes; only SpecialRegisterCount entries are live.
inline constexpr int SpecialHookTableSize = SpecialHeaderWords + 4 * AxisBlockWords;

// Relay (M) and register (D) block index of a task: the main task keeps
// index 2 in every model, a third axis comes behind it.
constexpr int TaskBlockIndex(int axisNumber) {
  return axisNumber == AxisCount ? 2 : axisNumber + (axisNumber >= 2 ? 1 : 0);
}
static_assert(SpecialRegisterCount <= SpecialHookTableSize);
}  // namespace fw
