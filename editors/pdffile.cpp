/*
 * Decides whether a PDF file was written completely by following its own pointers from the end
 * back to its objects. PdfFileIsWhole finds the end mark, reads the offset before it, goes to the
 * cross-reference table there and tests each entry in use against the bytes it points to. The
 * small readers share one cursor, which they move past what they accept. WhyPdfFileIsNotWhole
 * feeds it the bytes read back from disk and turns a refusal into a reason.
 */
#include "pdffile.h"

#include <cctype>
#include <cstdint>

#include "atomicfile.h"
#include "language.h"

namespace {

bool IsPdfSpace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\0'; }

void SkipSpaces(std::string_view text, size_t& at) {
  while (at < text.size() && IsPdfSpace(text[at])) ++at;
}

// A decimal number at `at` (moved past it); false when there is none.
bool ReadNumber(std::string_view text, size_t& at, uint64_t& value) {
  const size_t from = at;
  value = 0;
  // Nineteen digits always fit in 64 bits, so the value can't wrap; further digits stay unread for
  // the caller to trip over.
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - from < 19)
    value = value * 10 + uint64_t(text[at++] - '0');
  return at > from;
}

bool ReadWord(std::string_view text, size_t& at, std::string_view word) {
  // The cursor must not be past the end of the text, or substr throws.
  if (text.substr(at, word.size()) != word) return false;
  at += word.size();
  return true;
}

// "<number> <generation> obj" at `offset`.
bool ObjectBeginsAt(std::string_view pdf, uint64_t offset, uint64_t number) {
  if (offset >= pdf.size()) return false;
  size_t at = size_t(offset);
  uint64_t read = 0, generation = 0;
  if (!ReadNumber(pdf, at, read) || read != number) return false;
  SkipSpaces(pdf, at);
  if (!ReadNumber(pdf, at, generation)) return false;
  SkipSpaces(pdf, at);
  return ReadWord(pdf, at, "obj");
}

}  // namespace

bool PdfFileIsWhole(std::string_view pdf) {
  if (pdf.substr(0, 5) != "%PDF-") return false;
  // The end: "startxref", the table's offset, "%%EOF".
  size_t end = pdf.size();
  while (end > 0 && IsPdfSpace(pdf[end - 1])) --end;
  const std::string_view body = pdf.substr(0, end);
  if (body.size() < 5 || body.substr(body.size() - 5) != "%%EOF") return false;
  // The last mark counts, since a PDF updated in place carries an earlier one for each older
  // table.
  const size_t start = body.rfind("startxref");
  if (start == std::string_view::npos) return false;
  size_t at = start + 9;
  SkipSpaces(body, at);
  uint64_t table = 0;
  if (!ReadNumber(body, at, table)) return false;
  SkipSpaces(body, at);
  // Nothing but blanks may stand between the offset and the end mark, and the table must lie
  // before its own pointer.
  if (at != body.size() - 5 || table >= start) return false;
  // The table: sections of "first count" and their entries of offset,
  // generation and "n" (in use) or "f" (free), up to "trailer".
  at = size_t(table);
  if (!ReadWord(body, at, "xref")) {
    // A cross-reference stream: an object where the offset says.
    uint64_t number = 0;
    size_t probe = size_t(table);
    return ReadNumber(body, probe, number) && ObjectBeginsAt(body, table, number);
  }
  bool any = false;
  for (;;) {
    SkipSpaces(body, at);
    // A table without a single object in use is refused.
    if (ReadWord(body, at, "trailer")) return any;
    uint64_t first = 0, count = 0;
    if (!ReadNumber(body, at, first)) return false;
    SkipSpaces(body, at);
    if (!ReadNumber(body, at, count)) return false;
    for (uint64_t i = 0; i < count; ++i) {
      uint64_t offset = 0, generation = 0;
      SkipSpaces(body, at);
      if (!ReadNumber(body, at, offset)) return false;
      SkipSpaces(body, at);
      if (!ReadNumber(body, at, generation)) return false;
      SkipSpaces(body, at);
      if (at >= body.size()) return false;
      const char kind = body[at++];
      if (kind == 'n') {
        // Entries number their objects from first: in a section "4 3" the second entry must point
        // to "5 <generation> obj", somewhere before the table.
        if (offset >= table || !ObjectBeginsAt(body, offset, first + i)) return false;
        any = true;
      } else if (kind != 'f') {
        return false;
      }
    }
  }
}

std::string WhyPdfFileIsNotWhole(const std::string& path) {
  std::string bytes;
  std::string error;
  // A failed flush or read is reported as it is, before the content is judged.
  if (!FlushAndReadBack(path, bytes, &error)) return error;
  if (PdfFileIsWhole(bytes)) return std::string();
  const std::string why = WhyFileTakesNoMoreBytes(path);
  return why.empty() ? Translate("the file is incomplete") : why;
}
