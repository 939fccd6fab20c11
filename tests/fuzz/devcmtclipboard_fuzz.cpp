// The device comment window's clipboard reader on any bytes, as another
// program may put them under the comment block's type: a block is read, or
// the bytes as plain text, never more lines than the bytes or the block's
// limit allow; the lines read copy and paste back unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devcmtclipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bool wasBlock = false;
  const std::vector<std::string> lines = DecodeCommentClipboard(bytes, &wasBlock);
  if (lines.size() > (wasBlock ? MaxCommentRecords : size)) __builtin_trap();
  size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  if (longest * lines.size() <= (size_t(1) << 20)) {
    bool again = false;
    if (DecodeCommentClipboard(EncodeCommentBlock(lines), &again) != lines || !again) __builtin_trap();
  }
  return 0;
}
