/*
 * Turns the device values of the editor host into what the ladder cells show, and typed text into
 * write requests. Display and entry share two choices: Wide picks 16 or 32 bits from the mnemonic
 * of the box, and ValueFormatOfRadix joins that with the radix item to a format name, which
 * selects the conversion. A write goes through CheckValueText first; the format found there leads
 * ValueTextToNumber to a number, and the width and the kind of device decide which request carries
 * it to the queue.
 */
#include "livevalues.h"

#include <vector>

#include "codegenerator.h"
#include "deviceinfo.h"
#include "devicevaluesource.h"
#include "devicewords.h"
#include "editorhost.h"
#include "generalutils.h"
#include "ldnode.h"
#include "operanddevice.h"
#include "quemanager.h"
#include "textutils.h"

namespace {

TDeviceValueSource* Source() { return EditorHost().GetDeviceValues(); }

// The mnemonic of a box: the operand of cell 1 of its row 0.
std::string BoxMnemonic(const TLDNode& box) {
  const TLDLink* row = box.Link(0);
  // Cell 0 of a row is not the mnemonic, so a row of one cell has none and the box counts as
  // having an empty one.
  if (!row || row->size() < 2) return {};
  return TrimBlanks(std::next(row->begin())->operand);
}

bool Wide(const std::string& operandAsTested, const TLDNode* box) {
  if (!box) return false;
  const std::string mnemonic = UpperAscii(BoxMnemonic(*box));
  const TEditorHost& host = EditorHost();
  // Asked first, so a mnemonic known as a motion instruction is judged by its operand alone,
  // whatever the two other tables say. The search for "DD" minds upper and lower case.
  if (host.IsMotionInstruction(mnemonic)) return operandAsTested.find("DD") != std::string::npos;
  return host.IsApplicationInstruction(mnemonic) || host.IsOtherInstruction(mnemonic);
}

}  // namespace

uint8_t IsDeviceOn(const std::string& device) {
  const TDeviceValueSource* source = Source();
  uint8_t value = 0;
  if (!source || !source->GetDisplayedBit(UpperAscii(device), value)) return 0;
  return value;
}

bool HasLiveBits() {
  const TDeviceValueSource* source = Source();
  return source && source->HasDisplayedBits();
}

bool IsMonitoringOn() {
  const TDeviceValueSource* source = Source();
  return source && source->IsMonitoring();
}

bool IsApiBoxOn(const TLDNode& element) {
  if (!IsMonitoringOn() || !element.IsOutputApi()) return false;
  std::string text;
  element.GetApiText(text);
  if (text.find("SET") == std::string::npos && text.find("RST") == std::string::npos) return false;
  std::vector<std::string> words;
  ParseDeviceName(text, words);
  // Word 0 is taken for the mnemonic and word 1 for the device: with SET M10 the bit of M10
  // decides. A box without an operand is never ON.
  return words.size() >= 2 && IsDeviceOn(words[1]) != 0;
}

bool IsWideOperand(const std::string& operand, const TLDNode* box) { return Wide(UpperAscii(operand), box); }

std::string ValueFormatOfRadix(int index, bool wide) {
  switch (index) {
    case 0:
      return wide ? "d32s" : "d16s";
    case 1:
      return wide ? "d32u" : "d16u";
    case 2:
      return wide ? "h32" : "h16";
    case 3:
      return "float";
    default:
      // The two users take the empty name differently: CheckValueText refuses the entry, while
      // GetOperandValueText matches none of its names and ends at the float conversion.
      return {};
  }
}

std::string GetOperandValueText(const std::string& operand, const TLDNode* box) {
  const TDeviceValueSource* source = Source();
  if (!source || !source->HasDisplayedWords()) return {};
  const std::string upper = UpperAscii(operand);
  const bool wide = Wide(upper, box);
  uint8_t bytes[4] = {};
  if (!source->GetWordBytes2(GetOperandDevice(upper), bytes)) return {};
  const std::string format = ValueFormatOfRadix(EditorHost().GetMonitorRadixIndex(), wide);
  if (format == "d16u") return TGeneralUtils::WordToUDecText(bytes);
  if (format == "d32u") return TGeneralUtils::DWordToUDecText(bytes);
  if (format == "d16s") return TGeneralUtils::WordToSDecText(bytes);
  if (format == "d32s") return TGeneralUtils::DWordToSDecText(bytes);
  if (format == "h16") return TGeneralUtils::WordToHexText(bytes);
  if (format == "h32") return TGeneralUtils::DWordToHexText(bytes);
  return TGeneralUtils::DWordToFloatText(bytes);
}

bool CheckValueText(const std::string& text, bool wide, std::string& format) {
  const std::string chosen = ValueFormatOfRadix(EditorHost().GetMonitorRadixIndex(), wide);
  if (chosen.empty()) return false;
  // Given out before the text is looked at, so a caller has the format even when the text is
  // refused; with an unknown radix item its variable stays untouched.
  format = chosen;
  if (TrimBlanks(text).empty()) return false;
  if (chosen == "d16s") return TDeviceInfo::IsSigned16Text(text);
  if (chosen == "d32s") return TDeviceInfo::IsSigned32Text(text);
  if (chosen == "d16u") return TDeviceInfo::IsUnsigned16Text(text);
  if (chosen == "d32u") return TDeviceInfo::IsUnsigned32Text(text);
  if (chosen == "h16") return TDeviceInfo::IsHex16Text(text);
  if (chosen == "h32") return TDeviceInfo::IsHex32Text(text);
  return TDeviceInfo::IsFloatText(text);
}

// Works on the unsigned bit pattern and casts only at the end. As "d16s", "-1" is masked to 65535,
// so no sign reaches the upper half; as "d32u", 4294967295 comes back as -1 with the same 32 bits.
// A "float" 1.0 gives the bits 3F800000, that is 1065353216.
int32_t ValueTextToNumber(const std::string& format, const std::string& text) {
  uint32_t v = 9999;
  if (format == "bit") {
    v = TGeneralUtils::SDecTextToDWord(TrimBlanks(text)).value_or(0);
  } else if (format == "d16s") {
    v = TGeneralUtils::SDecTextToWord(text).value_or(0) & 0xFFFF;
  } else if (format == "d16u") {
    v = TGeneralUtils::UDecTextToWord(text) & 0xFFFF;
  } else if (format == "h16") {
    v = TGeneralUtils::HexTextToWord(text) & 0xFFFF;
  } else if (format == "d32s") {
    v = TGeneralUtils::SDecTextToDWord(text).value_or(0);
  } else if (format == "d32u") {
    v = TGeneralUtils::UDecTextToDWord(text);
  } else if (format == "h32") {
    v = TGeneralUtils::HexTextToDWord(text);
  } else if (format == "float") {
    const auto hex = TGeneralUtils::FloatTextToHexText(text);
    v = hex ? TGeneralUtils::HexTextToDWord(*hex) : 0;
  }
  return static_cast<int32_t>(v);
}

bool WriteOperandValue(const std::string& operand, const TLDNode* box, const std::string& text) {
  TEditorHost& host = EditorHost();
  const TDeviceValueSource* source = host.GetDeviceValues();
  TCodeGenerator* generator = host.GetCodeGenerator();
  TQueManager* queue = host.GetQueManager();
  if (!source || !generator || !queue || !source->HasDisplayedWords()) return false;
  // The width test looks at the operand as typed; the device at its upper case.
  const bool wide = Wide(operand, box);
  const std::string device = GetOperandDevice(UpperAscii(operand));
  uint8_t bytes[4] = {};
  // The bytes read are not used: the call tells whether the device is among the displayed ones.
  if (!source->GetWordBytes2(device, bytes)) return false;

  std::string format;
  if (!CheckValueText(text, wide, format)) {
    host.ShowMessage("Invalid Input");
    return false;
  }
  const int32_t v = ValueTextToNumber(format, text);
  TCodeFormat* request = nullptr;
  if (!wide) {
    request = generator->GenWriteDevCode(device, v, format);
  } else {
    const std::string letter = UpperAscii(TDeviceInfo::GetDevType(device));
    const std::string number = TDeviceInfo::GetDevNumber(device);
    // Fewer than six digits keep std::stoi from overflowing; any other number becomes -1, which
    // lies outside the range tested next. C235 gives 235 and takes the first branch, while C100
    // falls through to the write by address.
    const int n = IsAllDigits(number) && !number.empty() && number.size() < 6 ? std::stoi(number) : -1;
    if (letter == "C" && n >= 200 && n <= 255) {
      request = generator->GenWriteValueCode(device, 1, v);
    } else if (letter == "Z") {
      request = generator->GenWriteValueCode(device, 2, v);
    } else if (const auto address = TDeviceInfo::GetDevAddress(device)) {
      request = generator->GenWriteDWordCode(*address, v);
    }
  }
  // Reached with null when a wide operand's device has no address, or when the generator gave no
  // request; no message is shown.
  if (!request) return false;
  queue->PushMonitorWrite(request);
  return true;
}
