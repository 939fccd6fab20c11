#pragma once
// The decoder interface: a program's code text (four hexadecimal digits per
// 16-bit code word, as the compiler writes it and as an upload reads it back)
// turned into instruction-list text, one instruction per line.
//
// One implementation per controller model (K7A, K7B, K7AC). The main window
// holds the decoder of the project's model next to that model's compiler and
// hands it the compiler's own line table, so that after a decode the table
// describes the decoded program.
#include <deque>
#include <string>

class TLineNoTable;

class TDecodeBase {
public:
  virtual ~TDecodeBase() = default;

  // Decodes the code text into the text returned by GetText, one line per
  // instruction, each ended by CR LF, and refills the line table with one
  // entry per line. Reports nothing: words it does not know give empty lines.
  virtual void Decode(const std::string& code) = 0;
  // The text of the last Decode (empty before the first).
  virtual const std::string& GetText() const = 0;
  // Appends the lines of the text (without their CR LF) to the decoder's line
  // list. The list is not emptied first.
  virtual void SplitLines() = 0;
  // Empties the decoder's line list.
  virtual void ClearLines() = 0;
  // The line table that Decode fills; not owned. Null: no table is filled.
  virtual void SetLineNoTable(TLineNoTable* table) = 0;
  // The decoder's line list: each decoder keeps its own.
  virtual const std::deque<std::string>& GetLines() const = 0;
};
