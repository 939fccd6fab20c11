#pragma once
// The comment clipboard block of the device comment window: the copied
// comments as records of one length, which keeps empty comments and the
// rows they came from.
//
// With n lines and L the length in bytes of the longest:
//   L x n bytes   line i at offset L x i, padded with NUL bytes to L
//   1 byte        NUL
//   variable      L in decimal, a blank, n in decimal
//   2 bytes       0xFF 0xFF
//   1 byte        NUL
// A reader knows the block by the two 0xFF bytes before its end. Anything
// else, and a block whose trailer does not fit the bytes it came with, is
// read as plain text: one line per row, up to the first NUL. Another
// program may put any bytes on the clipboard under the block's type, so the
// trailer's numbers are believed only as far as the block can hold them:
// the records must lie before the trailer, and their count may not pass
// MaxCommentRecords (empty records take no bytes at all).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The most records a block is read with: more rows than any page of the
// comment window has (every device of a controller together is fewer than
// 20,000), so no block the window writes comes near it.
inline constexpr size_t MaxCommentRecords = 65536;

// The block of the lines.
std::string EncodeCommentBlock(const std::vector<std::string>& lines);
// The lines of clipboard bytes: a comment block's records, else the text's
// lines split at CR LF, CR or LF (an empty text gives none). `wasBlock`
// (when given) says which it was.
std::vector<std::string> DecodeCommentClipboard(std::string_view bytes, bool* wasBlock = nullptr);
// The lines of plain text up to its first NUL, split at CR LF, CR or LF; a
// line break at the end starts no further line.
std::vector<std::string> SplitClipboardText(std::string_view text);
