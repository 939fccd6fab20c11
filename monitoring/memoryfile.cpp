/*
 * Reads an export's text into rows and checks them against one memory's devices, without storing
 * anything in that memory. ParseMemoryImport moves a state from line to line and collects into a
 * local result, which replaces the caller's file only on success. CheckImportRows expects such a
 * result: it takes the first character of each label without testing for an empty one.
 */
#include "memoryfile.h"

#include "language.h"
#include "projectblocks.h"
#include "projecttext.h"

namespace {

// "VK7A" as the user knows the model ("K7A").
std::string ModelName(const std::string& modelTag) {
  return modelTag.size() > 1 && modelTag[0] == 'V' ? modelTag.substr(1) : modelTag;
}

}  // namespace

TImportStatus ParseMemoryImport(const std::string& text, const char* openTag, const char* closeTag, TImportFile& file,
                                TImportFault* fault) {
  // NotExport, Done and Failed are end states: the remaining lines still arrive but fall to the
  // default branch, so the first fault is kept.
  enum { Tag, NotExport, Header, Rows, Done, Failed } state = Tag;
  TImportFile read;
  TImportFault why;
  int number = 0;
  // Only records the fault and changes the state; the line handler must return by itself after
  // calling it.
  auto fail = [&](std::string_view line, std::string reason) {
    why = {number, std::string(line), std::move(reason)};
    state = Failed;
  };
  ForEachTextLine(text, [&](std::string_view line) {
    ++number;
    switch (state) {
      case Tag:
        if (line == openTag) {
          state = Header;
        } else {
          why = {number, std::string(line),
                 TranslateArgs("The file is no export of this window: its first line is not %1", {openTag})};
          state = NotExport;
        }
        return;
      case Header: {
        const std::vector<std::string> words = SplitFields(std::string(line));
        int32_t first = 0, last = 0;
        // Just the outer two names count: a header of 2, 3, 4 gives columns 2 to 4.
        if (words.empty() || !ParseInt32(words.front(), first) || !ParseInt32(words.back(), last) || first < 0 ||
            first > last || last >= MemoryColumns) {
          fail(line, Translate("The second line does not name the columns +0 to +9 the file holds"));
          return;
        }
        read.FirstColumn = first;
        read.LastColumn = last;
        state = Rows;
        return;
      }
      case Rows: {
        if (line == closeTag) {
          state = Done;
          return;
        }
        std::vector<std::string> words = SplitFields(std::string(line));
        if (words.empty()) return;
        TImportRow row;
        int32_t label = 0;
        if (words[0].size() < 2 || !ParseInt32(std::string_view(words[0]).substr(1), label) || label < 0) {
          fail(line, TranslateArgs("The row's label %1 is no device name", {words[0]}));
          return;
        }
        // Columns 2 to 4 need three values; the label is the extra word taken off below.
        const size_t columns = size_t(read.LastColumn - read.FirstColumn + 1);
        if (words.size() - 1 != columns) {
          fail(line, TranslateArgs("The row holds %1 values where the second line names %2 columns",
                                   {std::to_string(words.size() - 1), std::to_string(columns)}));
          return;
        }
        row.Label = words[0];
        // Integer division brings a label inside the row back to its start: M25 gives 20.
        row.FirstDevice = int64_t(label) / MemoryColumns * MemoryColumns;
        row.Line = number;
        row.LineText = std::string(line);
        for (size_t i = 1; i < words.size(); ++i) {
          int32_t value = 0;
          if (!ParseInt32(words[i], value)) {
            fail(line, TranslateArgs("The value %1 is no decimal number", {words[i]}));
            return;
          }
          row.Values.push_back(value);
        }
        read.Rows.push_back(std::move(row));
        return;
      }
      default:
        return;
    }
  });
  // The first line always leaves Tag, so being there still means that no line came. Header or Rows
  // means that the closing tag was never met.
  if (state == Tag) {
    why = {0, {}, TranslateArgs("The file is empty: it holds no %1", {openTag})};
    state = NotExport;
  } else if (state == Header || state == Rows) {
    why = {0, {}, TranslateArgs("The file ends before its last line %1: it was cut short", {closeTag})};
    state = Failed;
  }
  if (fault && (state == Failed || state == NotExport)) *fault = why;
  if (state == Failed) return TImportStatus::Failed;
  if (state == NotExport) return TImportStatus::Ignored;
  file = std::move(read);
  return TImportStatus::Read;
}

bool CheckImportRows(const TImportFile& file, char letter, int32_t count, const std::string& modelTag,
                     TImportFault* fault) {
  for (const TImportRow& row : file.Rows) {
    std::string reason;
    if (row.Label[0] != letter) {
      reason = TranslateArgs("The row's label %1 names no %2 device", {row.Label, std::string(1, letter)});
    } else if (row.FirstDevice >= count) {
      // A row that starts at or past the count fails even if its values are all 0; the allowance
      // for zeros covers only a row that crosses the end.
      reason = TranslateArgs("%1 is no device of the QZ %2", {row.Label, ModelName(modelTag)});
    } else {
      for (size_t i = 0; i < row.Values.size() && reason.empty(); ++i) {
        // With 4096 devices, row M4090 and first column 0, the value at index 5 belongs to M4095
        // and the one at index 6 to M4096, which must be 0.
        const int64_t n = row.FirstDevice + file.FirstColumn + int64_t(i);
        if (n >= count && row.Values[i] != 0)
          reason = TranslateArgs("%1 is no device of the QZ %2",
                                 {std::string(1, letter) + std::to_string(n), ModelName(modelTag)});
      }
    }
    if (!reason.empty()) {
      if (fault) *fault = {row.Line, row.LineText, reason};
      return false;
    }
  }
  return true;
}
