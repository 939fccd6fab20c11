#include "memoryfile.h"

#include "projectblocks.h"
#include "projecttext.h"

TImportStatus ParseMemoryImport(const std::string& text, const char* openTag, const char* closeTag, TImportFile& file) {
  enum { Tag, NotExport, Header, Rows, Done, Failed } state = Tag;
  TImportFile read;
  ForEachTextLine(text, [&](std::string_view line) {
    switch (state) {
      case Tag:
        state = line == openTag ? Header : NotExport;
        return;
      case Header: {
        const std::vector<std::string> words = SplitFields(std::string(line));
        int32_t first = 0, last = 0;
        if (words.empty() || !ParseInt32(words.front(), first) || !ParseInt32(words.back(), last) || first < 0 ||
            first > last || last >= MemoryColumns) {
          state = Failed;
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
        int32_t number = 0;
        if (words[0].size() < 2 || !ParseInt32(std::string_view(words[0]).substr(1), number) || number < 0 ||
            words.size() - 1 != static_cast<size_t>(read.LastColumn - read.FirstColumn + 1)) {
          state = Failed;
          return;
        }
        row.Label = words[0];
        row.FirstDevice = int64_t(number) / MemoryColumns * MemoryColumns;
        for (size_t i = 1; i < words.size(); ++i) {
          int32_t value = 0;
          if (!ParseInt32(words[i], value)) {
            state = Failed;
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
  if (state == Failed) return TImportStatus::Failed;
  if (state == Tag || state == NotExport) return TImportStatus::Ignored;
  file = std::move(read);
  return TImportStatus::Read;
}
