#pragma once
// The operand rules of the application-instruction wizard: the number bounds
// of a device kind, the bit-group clamp, the arrow steps, the check of an
// entry with its messages and the text of an operand. All arithmetic is
// 64-bit, so no typed number overflows a check. Plain C++.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "apicatalog.h"

// Message texts (translated before they are shown).
inline constexpr const char* InputingErrorText = "Inputing error";
inline constexpr const char* InputingRangeText = "Inputing data range ";
inline constexpr const char* InputingHexRangeText = "Inputing data range 0 ~ ";
inline constexpr const char* OctalNumberText = "Data Number is Octal";

// Where the wizard's messages go: a message box with an OK button whose
// caption is `caption` (texts already translated where they should be).
class TWizardMessages {
public:
  virtual ~TWizardMessages() = default;
  virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
};

// Highest and lowest number of an operand for its kind. The whole 32-bit
// range of "H" is 0 to Hex32Highest.
struct TOperandBounds {
  int64_t lowest = 0;
  int64_t highest = 0;
  bool operator==(const TOperandBounds&) const = default;
};
inline constexpr int64_t Hex32Highest = 0xFFFFFFFFll;

// Digits of a text weighted by the powers of 8 (16) of their places; no
// character is refused (a non-digit counts by its code minus that of "0";
// for hexadecimal "A" to "F" and "a" to "f" count 10 to 15). The value
// saturates instead of wrapping.
int64_t OctToInt(std::string_view text);
int64_t HexToInt(std::string_view text);
std::string OctText(int64_t value);       // octal digits, "-" before a negative value
std::string HexTextLower(int64_t value);  // lower-case hexadecimal digits

// A decimal integer: an optional "-" and digits only; false when the text is
// not one or does not fit 64 bits.
bool ParseDecimal(std::string_view text, int64_t& value);

// The bounds of `kind` on operand row `row` (1 to 4) of instruction
// `mnemonic`, from the range table and the instructions' own rules; a kind
// without a range row keeps `bounds`. The row's number text becomes "0.0"
// for "F" on rows 1 to 3 and "200" for the counter of DCNT.
void LoadOperandRange(const std::vector<TDevRangeRow>& ranges, const std::string& mnemonic, int row,
                      const std::string& kind, bool op32, TOperandBounds& bounds, std::string& numberText);

// The bits a bit group holds beyond its first device (4 x n - 1; 0 for other
// kinds or an n text that is not a number); a number text beyond
// `highest` minus them is replaced by that number (octal for KnX and KnY).
int64_t ClampKnNumber(const std::string& kind, const std::string& nText, int64_t highest, std::string& numberText);

// One arrow click on a number (kind "Kn" for the n edit): the next number up
// or down, wrapping from one bound to the other; "H" writes lower-case hex,
// "F" keeps its fraction. A text that cannot be read is reported ("Inputing
// error", caption the kind) and counts as 0.
std::string StepValue(const std::string& kind, const std::string& text, bool op32, bool up, int64_t lowest,
                      int64_t highest, TWizardMessages& messages);

// The check of an entry when its edit is left (kind "Kn" for the n edit);
// true when it is refused, after its message. An "F" text without a point
// that passes gets ".0".
bool CheckOperandValue(const std::string& kind, bool op32, int64_t lowest, int64_t highest, std::string& text,
                       TWizardMessages& messages);

// The operand as the line writes it: KnY with n "4" and number "0" is K4Y0;
// an index follows the number, after "@" for the constants K, H and F.
std::string BuildOperandText(const std::string& kind, const std::string& nText, const std::string& indexText,
                             const std::string& numberText);
