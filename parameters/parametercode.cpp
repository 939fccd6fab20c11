// The parameter block of the generated code, the register writes of a
// download and the values an upload brings back.
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "codegenerator.h"
#include "deviceinfo.h"
#include "language.h"
#include "parametermodel.h"
#include "parameterunits.h"

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Rows written in hexadecimal in the generated code.
bool IsHexRow(int row) {
  return row == RowUnitsWord || row == RowStopMode || row == RowProgramNumber || row == RowReadyOutput ||
         row == RowMcodeOutput || row == RowManualFunction;
}

// Rows holding a 16-bit pattern (0 to 65535) rather than a signed number.
bool IsWordRow(int row) { return IsHexRow(row) || row == RowMpgResponse; }

// "MOV H10 D1816" and the like; none when a hexadecimal value is not a number.
// A K constant of MOV is a signed 16-bit number: a 16-bit value above 32767
// (a pattern row's, up to 65535) is written in hexadecimal, the bits the
// download sends.
std::optional<std::string> FormatParameterLine(bool dword, bool hex, const std::string& value, const std::string& reg,
                                               const std::string& comment) {
  if (!dword && !hex) {
    const std::optional<int64_t> v = ParseInteger(Trim(value));
    hex = v && *v > INT16_MAX && *v <= UINT16_MAX;
  }
  std::string line = dword ? "DMOV " : "MOV ";
  line += hex ? "H" : "K";
  if (hex) {
    const std::optional<int64_t> v = ParseInteger(Trim(value));
    if (!v || *v < 0 || *v > 0xFFFFFFFFll) return std::nullopt;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%llx", static_cast<unsigned long long>(*v));
    line += digits;
  } else {
    line += value;
  }
  return line + " " + reg + comment;
}

// The words of a units word: system of units, scale and pulse output format.
std::string UnitsWordComment(uint32_t word) {
  static const char* const systems[] = {"Motor ,", "Machin ,", "Compou ,", "Compou ,"};
  static const char* const scales[] = {"x1 ,", "x10 ,", "x100 ,", "x1000 ,"};
  static const char* const formats[] = {"U/D ", "P/D ", "A/B ", "A/B "};
  return std::string(systems[axisword::UnitSystem.Get(word)]) + scales[axisword::Multiplier.Get(word)] +
         formats[axisword::PulseFormat.Get(word)];
}

}  // namespace

bool TParameterModel::IsBit32Row(int row) const { return axisTree_.Cell(row, layout_.bit32Column) == "1"; }

std::optional<std::string> TParameterModel::AxisLine(int row, int axis, bool comments) const {
  const std::string value = Value(row, axis);
  std::string comment;
  if (comments) {
    comment = " /* " + layout_.axisLetters[static_cast<size_t>(axis)] + "_Axis " + axisTree_.Cell(row, 1);
    comment += row == RowUnitsWord ? " *//* " + UnitsWordComment(WordValue(value)) + " */" : " */";
  }
  return FormatParameterLine(IsBit32Row(row), IsHexRow(row), value, axisTree_.Cell(row, Columns(axis).reg), comment);
}

std::optional<std::string> TParameterModel::CommonLine(int commonRow, bool comments) const {
  const std::string comment = comments ? " /* " + commonTree_.Cell(commonRow, 1) + " */" : "";
  return FormatParameterLine(commonTree_.Cell(commonRow, layout_.commonBit32Column) == "1", true,
                             commonTree_.Cell(commonRow, layout_.commonValueColumn),
                             commonTree_.Cell(commonRow, layout_.commonRegisterColumn), comment);
}

std::optional<TGeneratedCode> TParameterModel::GenerateCode(bool comments, std::vector<TParamMessage>& messages) const {
  TGeneratedCode code;
  bool ok = true;
  auto add = [&](std::optional<std::string> line, const std::string& reg) {
    if (line) {
      code.top.push_back(*line);
    } else if (ok) {
      // The first value that is not a number is named; nothing is inserted.
      messages.push_back({reg, Translate("Invalid Input")});
      ok = false;
    }
  };
  if (layout_.subroutineFrame) code.top.push_back("P255");
  code.top.push_back("LD M1002");
  for (int c = 0; c < layout_.CommonRowCount(); ++c)
    add(CommonLine(c, comments), commonTree_.Cell(c, layout_.commonRegisterColumn));
  for (int row = 0; row < ParameterRows; ++row)
    for (int axis = 0; axis < AxisCount(); ++axis)
      add(AxisLine(row, axis, comments), axisTree_.Cell(row, Columns(axis).reg));
  if (!ok) return std::nullopt;
  // The subroutine is closed where it ends: an SRET after the programs
  // would take them into it, and no compile takes a program inside a
  // subroutine.
  if (layout_.subroutineFrame) code.top.push_back("SRET");
  return code;
}

bool TParameterModel::AddWriteRecord(TCodeGenerator& gen, const std::string& reg, const std::string& value, bool bit32,
                                     bool unsigned16, std::vector<TCodeFormat*>& out) const {
  // An empty text has no value to send.
  const std::string text = Trim(value);
  const std::optional<int64_t> number = ParseInteger(text);
  if (!number) return false;
  if (bit32) {
    const std::optional<uint16_t> address = TDeviceInfo::GetDevAddress(reg);
    if (!TDeviceInfo::IsSigned32Text(text) || !address) return false;
    const auto v = static_cast<uint32_t>(static_cast<int32_t>(*number));
    if (layout_.dwordAsTwoSingleWrites) {
      TCodeFormat* high = gen.GenWriteRegCode(static_cast<uint16_t>(*address + 1), static_cast<uint16_t>(v >> 16));
      TCodeFormat* low = gen.GenWriteRegCode(*address, static_cast<uint16_t>(v & 0xFFFF));
      out.push_back(high);
      out.push_back(low);
      return true;
    }
    out.push_back(gen.GenWriteDWordCode(*address, static_cast<int32_t>(v)));
    return true;
  }
  if (!(unsigned16 ? TDeviceInfo::IsUnsigned16Text(text) : TDeviceInfo::IsSigned16Text(text))) return false;
  TCodeFormat* code = gen.GenWriteDevCode(reg, static_cast<int>(*number), "d16s");
  if (!code) return false;
  out.push_back(code);
  return true;
}

TWriteRequests TParameterModel::BuildWriteRequests(TCodeGenerator& gen) const {
  TWriteRequests result;
  auto add = [&](const std::string& reg, const std::string& value, bool bit32, bool unsigned16) {
    if (Trim(reg).empty()) return;  // a row the table left without a register
    if (!AddWriteRecord(gen, Upper(reg), Upper(value), bit32, unsigned16, result.requests))
      result.messages.push_back({Upper(reg), Translate("Invalid Input")});
  };
  for (int row = 0; row < axisTree_.RowCount() - 1; ++row) {
    const bool bit32 = IsBit32Row(row);
    for (int axis = 0; axis < AxisCount(); ++axis)
      add(axisTree_.Cell(row, Columns(axis).reg), Value(row, axis), bit32, IsWordRow(row));
  }
  for (int c = 0; c < layout_.CommonRowCount(); ++c)
    add(commonTree_.Cell(c, layout_.commonRegisterColumn), commonTree_.Cell(c, layout_.commonValueColumn), false, true);
  return result;
}

std::string TParameterModel::UploadedAxisText(int row, const std::string& text) const {
  const std::optional<int64_t> value = ParseInteger(text);
  if (!value) return text;
  if (IsBit32Row(row)) return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(*value)));
  if (row == RowPNumber) return std::to_string(static_cast<int16_t>(static_cast<uint16_t>(*value)));
  return text;
}
