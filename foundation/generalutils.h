#pragma once
// Conversions between the controller's device bytes and the texts users read
// and type (binary, octal, decimal, hexadecimal, IEEE single precision).
//
// Byte orders: a 16-bit device word travels high byte first (bytes 0, 1); a
// 32-bit value is two device words, low word first, so its bytes from most to
// least significant are bytes 2, 3, 0, 1.
//
// The positional readers (HexTextTo*, BinTextTo*, UDecTextTo*, OctTextToDecText)
// never fail: every character counts as its code minus '0' ("G" is 23 in base
// 16, "-" is -3) and the sum wraps at the result width. Callers check the text
// first (device value checks) wherever the value goes to a controller. The
// readers that need a well-formed number return std::nullopt instead.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TGeneralUtils {
public:
  TGeneralUtils() { InitBitMasks(); }

  uint8_t bitMasks[8] = {};
  void InitBitMasks();
  // Non-zero when bit `bit` (0-7) of the value's low byte is set.
  static uint32_t TestBit(uint32_t value, int bit);

  // Bytes as two hex digits each, first byte most significant (count 1-4).
  static uint32_t BytesToNumber(const uint8_t* bytes, int count);
  static uint32_t HexTextToNumber(const std::string& text);
  static uint32_t HexTextToWord(const std::string& text);
  static uint32_t HexTextToDWord(const std::string& text);
  static uint32_t HexTextToValue(const std::string& text);
  // Octal digits -> unsigned decimal text ("17" -> "15").
  static std::string OctTextToDecText(const std::string& text);
  // Decimal integer -> octal digits ("15" -> "17"); a negative value gives
  // the octal form of its 32-bit pattern; nullopt when not a 32-bit integer.
  static std::optional<std::string> DecTextToOctText(const std::string& text);

  static std::string WordToBinText(const uint8_t* bytes);   // "0001_0010_0011_0100"
  static std::string DWordToBinText(const uint8_t* bytes);  // 8 groups of 4
  static std::string WordToHexText(const uint8_t* bytes);   // "1234"
  static std::string DWordToHexText(const uint8_t* bytes);  // "00020001"
  static std::string WordToUDecText(const uint8_t* bytes);
  static std::string WordToSDecText(const uint8_t* bytes);
  static std::string DWordToUDecText(const uint8_t* bytes);
  static std::string DWordToSDecText(const uint8_t* bytes);
  static float DWordToFloat(const uint8_t* bytes);
  // 15 significant digits: 0.1f reads "0.100000001490116".
  static std::string DWordToFloatText(const uint8_t* bytes);
  // Byte i is the i-th most significant byte of a single (count 1-4, rest 0).
  static float BytesToFloat(const uint8_t* bytes, int count);
  // "1.0" -> "3F800000"; nullopt when the text is not a number.
  static std::optional<std::string> FloatTextToHexText(const std::string& text);

  static uint32_t BinTextToWord(const std::string& text);  // low 16 bits
  static uint32_t BinTextToDWord(const std::string& text);
  static uint32_t UDecTextToWord(const std::string& text);  // modulo 65536
  static uint32_t UDecTextToDWord(const std::string& text);
  // Signed decimal (optional sign) as a 32-bit pattern; the 16-bit caller
  // keeps the low 16 bits. nullopt when not a signed 32-bit integer.
  static std::optional<uint32_t> SDecTextToWord(const std::string& text);
  static std::optional<uint32_t> SDecTextToDWord(const std::string& text);

  // At least 4 (8) upper-case hex digits; a negative value gives 8.
  static std::string IntToHex4(int32_t value);
  static std::string IntToHex8(int32_t value);
  static std::string WordValueToBinText(int32_t value, bool separators);
  static std::string DWordValueToBinText(int32_t value, bool separators);
  // One hex digit -> four binary digits; "HexToBin Error" for anything else.
  static std::string NibbleToBinText(char c);

  // Received bytes shown in a display format ("b16" ... "float"); "bit"
  // shows the low bit of byte 0. Empty for an unknown format.
  static std::string BytesToDisplayText(const std::string& format, const uint8_t* bytes);
  // An entered text read in a display format ("_" separators of binary
  // formats removed); 9999 for a format without a reader; nullopt when a
  // format that needs a number gets none.
  static std::optional<uint32_t> DisplayTextToValue(const std::string& format, const std::string& text);
};

// Cuts start ... end comments out of lines handed one after the other; a
// comment may span lines. The markers must outlive the cutter.
class TBlockCommentCutter {
public:
  explicit TBlockCommentCutter(std::string_view startMarker = "/*", std::string_view endMarker = "*/")
      : start_(startMarker), end_(endMarker) {}
  // The next line without its comments, in place. A cut may join two
  // characters into a new start marker, which is looked for again from the
  // line's start.
  void Cut(std::string& line);
  // True while a comment begun on an earlier line is open.
  bool InComment() const { return inComment_; }

private:
  std::string_view start_, end_;
  bool inComment_ = false;
};

// Removes start ... end comments (two-character markers, "/*" and "*/") from
// a list of lines; comments may span lines. Each result line is trimmed and
// line i of the result comes from line i of the input.
std::vector<std::string> RemoveBlockComments(const std::vector<std::string>& lines,
                                             const std::string& startMarker = "/*",
                                             const std::string& endMarker = "*/");
