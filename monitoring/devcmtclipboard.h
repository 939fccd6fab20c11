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
// read as plain text: one line per row, up to the first NUL.
#include <string>
#include <string_view>
#include <vector>

// The block of the lines.
std::string EncodeCommentBlock(const std::vector<std::string>& lines);
// The lines of clipboard bytes: a comment block's records, else the text's
// lines split at CR LF, CR or LF (an empty text gives none). `wasBlock`
// (when given) says which it was.
std::vector<std::string> DecodeCommentClipboard(std::string_view bytes, bool* wasBlock = nullptr);
// The lines of plain text up to its first NUL, split at CR LF, CR or LF; a
// line break at the end starts no further line.
std::vector<std::string> SplitClipboardText(std::string_view text);
