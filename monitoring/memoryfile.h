#pragma once
// What the bit and register memory views share: the device blocks a
// transfer moves, the rectangle of cells a command acts on, and the text
// file through which a rectangle of cells is exported and imported.
//
// Both views show their memory ten devices to a row: the cell in data row r
// (from 0) and column c (0 to 9) stands for device r * 10 + c.
//
// Export file (lines ended by CR LF):
//   <BV_IMPORT>                       (<WV_IMPORT> for registers)
//   TAB c1 TAB c2 ... TAB TAB         the exported columns 0 to 9
//   M20 TAB v TAB v ... TAB           one row per exported row: its label, a
//   ...                               value per exported column
//   </BV_IMPORT>
// An import reads the same layout, every value as a decimal integer.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One block of consecutive devices of a transfer: its Modbus address, the
// number of devices and, for a write, the words to send.
struct TMemoryBlock {
  uint16_t StartAddress = 0;
  uint16_t Count = 0;
  std::vector<uint32_t> Words;
  bool operator==(const TMemoryBlock&) const = default;
};

// One block of a memory's transfers: the range of the transfer dialog that
// moves it, its address and size, and where it starts in the memory (the
// first register, or the byte of the first relay).
struct TRangeBlock {
  int Range;
  uint16_t StartAddress;
  uint16_t Count;
  int32_t First;
};

// The transfer dialog's range marks (in the order of its check boxes) as
// a memory's set of ranges; missing marks are unchecked.
template <size_t N>
std::array<bool, N> RangeMarks(const std::vector<bool>& marks) {
  std::array<bool, N> chosen{};
  for (size_t i = 0; i < N && i < marks.size(); ++i) chosen[i] = marks[i];
  return chosen;
}

// A rectangle of data cells, corners included.
struct TCellRange {
  int32_t Top = 0;
  int32_t Left = 0;
  int32_t Bottom = 0;
  int32_t Right = 0;
};

inline constexpr int32_t MemoryColumns = 10;

// The lines of an export: the rows of `range` with the text of every cell.
// `label(row)` gives a row's label, `cell(row, column)` a cell's text.
template <class Label, class Cell>
std::string MemoryExportText(const char* openTag, const char* closeTag, const TCellRange& range, Label label,
                             Cell cell) {
  std::string out = std::string(openTag) + "\r\n\t";
  for (int32_t c = range.Left; c <= range.Right; ++c) out += std::to_string(c) + "\t";
  out += "\t\r\n";
  for (int32_t r = range.Top; r <= range.Bottom; ++r) {
    out += label(r) + "\t";
    for (int32_t c = range.Left; c <= range.Right; ++c) out += cell(r, c) + "\t";
    out += "\r\n";
  }
  return out + closeTag + "\r\n";
}

// One data row of an import file.
struct TImportRow {
  std::string Label;            // as written ("M20")
  int64_t FirstDevice = 0;      // device of the row's first column: (label number div 10) * 10
  std::vector<int32_t> Values;  // one per column from FirstColumn to LastColumn
  int Line = 0;                 // the row's line in the file (from 1)
  std::string LineText;         // that line as written
};

struct TImportFile {
  int32_t FirstColumn = 0;
  int32_t LastColumn = 0;
  std::vector<TImportRow> Rows;
};

enum class TImportStatus {
  Read,     // the rows are in the result
  Ignored,  // the first line is not the opening tag: no export of this window
  Failed,   // the file does not read as an export ("Import fail!")
};

// Where and why an import was refused: the line (from 1; 0 for the file as
// a whole), its text and the reason, translated.
struct TImportFault {
  int Line = 0;
  std::string LineText;
  std::string Why;
};

// Reads an export file's text. It fails on a header that does not name
// columns 0 <= first <= last <= 9, a row label without a number or with a
// negative one, a row whose value count differs from the header's columns
// (an export in binary splits its cells at the blanks), a value that is
// not a 32-bit decimal integer, and a file that ends before its closing tag
// (a file cut short). Lines without words are passed over; lines after the
// closing tag are ignored. `fault`, when given, receives where and why the
// file was refused.
TImportStatus ParseMemoryImport(const std::string& text, const char* openTag, const char* closeTag, TImportFile& file,
                                TImportFault* fault = nullptr);

// The checks a memory makes of a read file's rows before it stores any:
// every row labelled with `letter` and every device a value is given for
// below `count`, unless the value is 0 (an export writes the cells past
// the last device, "Unused", as 0). False, with the fault, at the first row
// that fails.
bool CheckImportRows(const TImportFile& file, char letter, int32_t count, const std::string& modelTag,
                     TImportFault* fault);
