#pragma once
// The text the model's compiler gets from the IL editor, and the statements
// of an IL text as a compile sees them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "language.h"

// The error of an IL text that ends inside a "/*" comment: the compile
// refuses it at the line where that comment opens, as everything after it
// would be left out without a word.
inline constexpr uint16_t ErrCommentLeftOpen = TrCode(0xC40A);

// The compiler input of an IL text: the text's lines (split at LF, a CR
// before it dropped; a final line break gives an empty last line, as the
// editor shows it), a UTF-8 byte-order mark before the first line dropped,
// every "/*" ... "*/" comment removed (also across lines; line i stays line
// i, trimmed), ";" after every line and CR LF between the lines. Line n of
// the input is line n of the editor, so compile errors point at the editor's
// lines.
std::string BuildCompilerInput(const std::string& ilText);
// The same into `input`, whose room is kept: a caller that compiles again and
// again hands the same string and allocates nothing once it is large enough.
// `commentLeftOpen`, when given, gets the line (from 0) where the comment
// that the text ends inside opens, -1 when the text ends outside comments.
void BuildCompilerInput(std::string_view ilText, std::string& input, int* commentLeftOpen = nullptr);

// The statements of an IL text as a compile sees them, for telling whether
// two texts hold the same program: comments and empty statements left out,
// blanks between words made one, upper case, one statement a line.
std::string ComparableILText(const std::string& ilText);
// The same statement of each line of the text (line i of the text, as the
// compiler input counts its lines), empty for a line that holds none.
std::vector<std::string> ComparableILLines(const std::string& ilText);
