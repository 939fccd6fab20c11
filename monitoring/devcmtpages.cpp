/*
 * Builds the rows that the comment window's two pages show, and turns a table of comments into the
 * export text and back. The comments and used devices come in as arguments and nothing is kept
 * between calls. An import goes through one parser, which holds on to the first fault it meets and
 * then hands back no comments at all. Page names and the check of imported names read X and Y
 * numbers in octal, while sorting and the go-to search read the same digits as decimal.
 */
#include "devcmtpages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "atomicfile.h"
#include "codetable.h"
#include "deviceinfo.h"
#include "language.h"
#include "projecttext.h"
#include "qzconst.h"
#include "textutils.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits at the start of a text as a number's text without leading
// zeros ("0" for none): numbers of any length compare as texts.
std::string LeadingNumber(const std::string& text, size_t from) {
  // A `from` at the end of the text gives an empty run and so "0", which FindDeviceRow needs for a
  // name of one letter.
  size_t end = from;
  while (end < text.size() && IsDigit(text[end])) ++end;
  size_t start = from;
  while (start < end && text[start] == '0') ++start;
  return start == end ? std::string("0") : text.substr(start, end - start);
}

// Compares two numbers' texts without leading zeros.
int CompareNumbers(const std::string& a, const std::string& b) {
  // Without leading zeros the longer text is the larger number, so "9" comes before "10" although
  // it compares higher as text. Texts of one length compare digit by digit.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

// The digits of a number text (the '-' the split keeps is no digit).
std::string NumberOfName(const std::string& name) {
  std::string letters, number;
  TDeviceInfo::SplitDevName(name, letters, number);
  number.erase(std::remove_if(number.begin(), number.end(), [](char c) { return !IsDigit(c); }), number.end());
  return LeadingNumber(number, 0);
}

}  // namespace

int DevicesOfKind(int kind, const std::string& modelTag) {
  if (kind < 0 || kind >= DevKindCount) return 0;
  // The position in ModelTexts picks the row of DevKindCounts, so both must keep the same order
  // and DevKindCounts needs a row for each model text.
  size_t table = 0;
  for (size_t i = 0; i < ModelTexts.size(); ++i)
    if (modelTag == ModelTexts[i]) table = i;
  return DevKindCounts[table][size_t(kind)];
}

std::string DevicePageName(int kind, int index) {
  if (kind < 0 || kind >= DevKindCount) return {};
  // Room for the letter, the at most 11 characters of a 32-bit number in octal or decimal, and the
  // NUL.
  char text[24];
  const char letter = DevKindLetters[kind];
  std::snprintf(text, sizeof text, letter == 'X' || letter == 'Y' ? "%c%o" : "%c%d", letter, index);
  return text;
}

std::vector<TDevCmtRow> DevicePageRows(int kind, const std::string& modelTag, const TDeviceCommentStore& comments,
                                       const TCodeTable& usedDevices) {
  const int count = DevicesOfKind(kind, modelTag);
  // A kind outside the range has a count of 0 and gives an empty page.
  std::vector<TDevCmtRow> rows(size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    TDevCmtRow& row = rows[size_t(i)];
    row.Name = DevicePageName(kind, i);
    row.Used = usedDevices.Contains(row.Name);
    comments.GetDeviceComment(row.Name, row.Comment);
  }
  return rows;
}

void SortUsedNames(std::vector<std::string>& names) {
  struct Key {
    std::string letters, number;
  };
  std::vector<std::pair<Key, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) {
    Key key;
    std::string digits;
    TDeviceInfo::SplitDevName(name, key.letters, digits);
    // Both parts of the key are read from the name before the next statement moves it out of
    // `names`.
    key.number = NumberOfName(name);
    keyed.emplace_back(std::move(key), std::move(name));
  }
  // Names with equal letters and equal numbers keep the order they came in, since the sort is
  // stable.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first.letters == b.first.letters) return CompareNumbers(a.first.number, b.first.number) < 0;
    return a.first.letters < b.first.letters;
  });
  for (size_t i = 0; i < names.size(); ++i) names[i] = std::move(keyed[i].second);
}

std::vector<TDevCmtRow> UsedPageRows(const TCodeTable& usedDevices, const TDeviceCommentStore& comments) {
  // A copy is sorted, so the order inside `usedDevices` stays as it is.
  std::vector<std::string> names = usedDevices.Lines;
  SortUsedNames(names);
  std::vector<TDevCmtRow> rows(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    rows[i].Name = std::move(names[i]);
    rows[i].Used = true;
    // The lookup takes the name from the row, because names[i] was moved from two lines above.
    comments.GetDeviceComment(rows[i].Name, rows[i].Comment);
  }
  return rows;
}

int FindDeviceRow(const std::vector<std::string>& names, const std::string& typed) {
  std::string wanted = typed;
  for (char& c : wanted)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (wanted.empty()) return -1;
  // A letter typed alone reads as number 0, so "d" finds "D0" when the page has it.
  const std::string number = LeadingNumber(wanted, 1);
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (!name.empty() && name[0] == wanted[0] && LeadingNumber(name, 1) == number) return int(i);
  }
  return -1;
}

// ---------------------------------------------------------------- export file

std::string EscapeExportComment(const std::string& comment) {
  std::string out;
  out.reserve(comment.size());
  for (size_t i = 0; i < comment.size(); ++i) {
    const char c = comment[i];
    if (c == '\r' || c == '\n') {
      // The LF of a CR LF pair is skipped here, or the pair would be written as two line breaks.
      if (c == '\r' && i + 1 < comment.size() && comment[i + 1] == '\n') ++i;
      out += "\\n";
    } else if (c == '\\') {
      const char next = i + 1 < comment.size() ? comment[i + 1] : '\0';
      // A backslash is doubled where the reader would otherwise pair it with what follows.
      // "C:\new" is written "C:\\new"; undoubled, its \n would come back as a line break. Before a
      // real line break it is doubled too, because the break itself is written with a leading
      // backslash.
      out += next == 'n' || next == '\\' || next == '\r' || next == '\n' ? "\\\\" : "\\";
    } else {
      out += c;
    }
  }
  return out;
}

std::string UnescapeExportComment(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '\\' && next == 'n') {
      // A break that was a lone CR or LF comes back as CR LF.
      out += "\r\n";
      ++i;
    } else if (c == '\\' && next == '\\') {
      out += '\\';
      // Both characters of the pair are used up, so \\n reads as a backslash and the letter n, not
      // as a line break.
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

std::string ExportCommentsText(const TDeviceCommentTables::TCommentMap& table) {
  std::string text = ExportDevCmtSection;
  text += "\r\n";
  for (const auto& [device, comment] : table) {
    text += device;
    text += '=';
    text += EscapeExportComment(comment);
    text += "\r\n";
  }
  return text;
}

bool IsDeviceOfModel(const std::string& key, const std::string& modelTag) {
  if (key.size() < 2) return false;
  // strchr also finds the NUL that ends the letters. That gives kind 9, for which DevicesOfKind
  // answers 0, so such a key is refused.
  const char* letter = std::strchr(DevKindLetters, key[0]);
  if (!letter) return false;
  const int kind = int(letter - DevKindLetters);
  const bool octal = key[0] == 'X' || key[0] == 'Y';
  int64_t number = 0;
  for (size_t i = 1; i < key.size(); ++i) {
    const char c = key[i];
    if (!IsDigit(c) || (octal && c > '7')) return false;
    // "X17" runs 1, then 1 * 8 + 7 = 15. "X377" is 255 and passes a count of 256, "X400" is 256
    // and does not.
    number = number * (octal ? 8 : 10) + (c - '0');
    // Leaving here keeps the number from overflowing, however many digits the key has.
    if (number > 1000000) return false;
  }
  return number < DevicesOfKind(kind, modelTag);
}

namespace {

// "VK7A" as the model is named to the user ("K7A").
std::string ModelName(const std::string& modelTag) {
  return modelTag.size() > 1 && modelTag[0] == 'V' ? modelTag.substr(1) : modelTag;
}

}  // namespace

TCommentImport ParseCommentImport(const std::string& text, const std::string& modelTag) {
  TCommentImport result;
  std::string section = ExportDevCmtSection;
  // The name without its brackets, so the heading can be compared apart from case and blanks
  // inside the brackets.
  section = section.substr(1, section.size() - 2);
  std::string_view body = text;
  // A UTF-8 byte order mark would otherwise belong to the first line and hide the heading.
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  std::map<std::string, int> lineOf;  // each device's line
  bool inSection = false;
  int number = 0;
  // The first fault refuses the file; the lines after it are not read.
  auto refuse = [&](TCommentImport::Status status, std::string_view line, std::string why) {
    result.status = status;
    result.line = number;
    result.lineText = std::string(line);
    result.why = std::move(why);
  };
  // The lines are parsed only while the status is Read; with the default, Missing, the callback
  // would pass over every one.
  result.status = TCommentImport::Read;
  ForEachTextLine(body, [&](std::string_view line) {
    // Blank lines are counted too, so the number reported is the line's place in the file.
    ++number;
    // The walk goes on after a fault; returning here keeps the first fault's line and reason.
    if (result.status != TCommentImport::Read) return;
    const std::string trimmed = TrimBlanks(std::string(line));
    if (trimmed.empty()) return;
    if (!inSection) {
      if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']' &&
          UpperAscii(TrimBlanks(trimmed.substr(1, trimmed.size() - 2))) == UpperAscii(section)) {
        inSection = true;
        return;
      }
      refuse(
          TCommentImport::NotAnExport, line,
          TranslateArgs("The file is no export of device comments: it does not begin with %1", {ExportDevCmtSection}));
      return;
    }
    // The first equals sign divides the line, so "D10=a=b" gives D10 the comment "a=b". A second
    // heading such as "[Other]" has none and is refused here.
    const size_t equals = trimmed.find('=');
    if (equals == std::string::npos) {
      refuse(TCommentImport::BadLine, line,
             Translate("The line is no comment of a device: a device name, an equals sign and the comment (its line "
                       "breaks written as \\n)"));
      return;
    }
    const std::string device = DeviceCommentKey(trimmed.substr(0, equals));
    if (!IsDeviceOfModel(device, modelTag)) {
      refuse(TCommentImport::BadLine, line,
             device.empty() ? Translate("The line names no device before its equals sign")
                            : TranslateArgs("%1 is no device of the QZ %2", {device, ModelName(modelTag)}));
      return;
    }
    if (const auto first = lineOf.find(device); first != lineOf.end()) {
      refuse(TCommentImport::BadLine, line,
             TranslateArgs("%1 is given a second comment (the first is on line %2)",
                           {device, std::to_string(first->second)}));
      return;
    }
    lineOf.emplace(device, number);
    result.comments.emplace(device, UnescapeExportComment(TrimBlanks(trimmed.substr(equals + 1))));
  });
  if (result.status == TCommentImport::Read && !inSection) {
    result.status = TCommentImport::NotAnExport;
    result.line = 0;
    result.why =
        TranslateArgs("The file is no export of device comments: it does not begin with %1", {ExportDevCmtSection});
  }
  // Comments read before the fault are dropped, so a caller cannot take over half a file.
  if (result.status != TCommentImport::Read) result.comments.clear();
  return result;
}

TCommentImport ReadCommentImport(const std::string& path, const std::string& modelTag,
                                 const std::function<bool(std::string& text, TCommentImport& refused)>& asText) {
  TCommentImport result;
  std::error_code ec;
  // With the error code given, a path that cannot be looked up counts as Missing instead of
  // throwing.
  if (!std::filesystem::is_regular_file(path, ec)) {
    result.status = TCommentImport::Missing;
    return result;
  }
  std::string text;
  if (!ReadWholeFile(path, text, &result.error)) {
    result.status = TCommentImport::Unreadable;
    return result;
  }
  // asText writes the line and the reason into `result` itself; just the status is left to set.
  if (asText && !asText(text, result)) {
    result.status = TCommentImport::BadLine;
    return result;
  }
  return ParseCommentImport(text, modelTag);
}

bool WriteCommentExport(const std::string& path, const TDeviceCommentTables::TCommentMap& table, std::string* error) {
  return WriteFileAtomic(path, ExportCommentsText(table), error);
}
