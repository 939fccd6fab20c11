#pragma once
// The instruction catalogue of the application-instruction wizard: the rows
// of the instruction table (one per operand of an instruction, the rows of
// one instruction consecutive and in operand order) and of the device range
// table, with the lists and look-ups the wizard makes of them. Plain C++;
// catalogdb.h reads the tables from the "QZDB" database.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The 17 device kinds, in the order of the instruction table's kind columns.
inline constexpr int KindCount = 17;
inline constexpr std::array<const char*, KindCount> KindColumnNames = {
    "K", "H", "F", "KnX", "KnY", "KnM", "KnS", "D", "V", "Z", "P", "X", "Y", "M", "S", "T", "C"};
// Column index of a kind name, -1 for none.
int KindColumn(const std::string& kind);
bool IsBitGroupKind(const std::string& kind);  // KnX, KnY, KnM, KnS
bool IsOctalKind(const std::string& kind);     // X, Y, KnX, KnY

// Cell values of the kind columns: "*" and "@" offer the kind ("@" also marks
// the kind as indexable), "N" and "*b" do not.
inline constexpr const char* KindOffered = "*";
inline constexpr const char* KindIndexable = "@";
inline constexpr const char* KindNotOffered = "N";
bool IsKindOffered(const std::string& cell);

// The class of the wizard's instructions; rows of other classes are skipped.
inline constexpr const char* ApiClass = "API";

// The wizard's pages: index 0 lists every instruction, 1 to 9 one class
// (Cmd_Type) each, 10 hosts the motion wizard.
inline constexpr int AllApiPage = 0;
inline constexpr int MotionPage = 10;
inline constexpr int PageCount = 11;
// Cmd_Type listed by a page, empty for pages 0 and 10. Page 5 is captioned
// "Ext IO" and lists "Set-Show".
const char* PageCmdType(int page);
// Page of a Cmd_Type, -1 when no page lists it.
int PageOfCmdType(const std::string& cmdType);

struct TCmdRow {
  std::string cmdClass;                      // Cmd_Class
  std::string cmd;                           // Cmd: mnemonic, compared case-sensitively
  int cmdNum = 0;                            // Cmd_Num
  std::string cmdType;                       // Cmd_Type
  int opNum = 0;                             // OP_Num: operand count of the instruction
  std::string op;                            // OP: operand name
  bool bit32 = false;                        // Bit32: a 32-bit operand
  std::string comment;                       // Comment: the instruction's description
  std::string device;                        // Device: the operand's explanation
  std::array<std::string, KindCount> kinds;  // K ... C cells

  bool operator==(const TCmdRow&) const = default;
};

struct TDevRangeRow {
  std::string device;  // a kind name
  int64_t devMin = 0;
  int64_t devMax = 0;
  bool bit32 = false;  // the row is for 32-bit operands

  bool operator==(const TDevRangeRow&) const = default;
};

struct TApiCatalog {
  std::vector<TCmdRow> rows;         // table order
  std::vector<TDevRangeRow> ranges;  // table order

  // The number and mnemonic lists of a page (0 to 9): every API row of the
  // page's class (every API row on page 0), consecutive repeats dropped;
  // numbers ascending, mnemonics in case-insensitive alphabetical order.
  std::vector<int> PageNumbers(int page) const;
  std::vector<std::string> PageMnemonics(int page) const;
  // Index of the first API row with that mnemonic (case-sensitive) or
  // number, -1 when none.
  int FindApiMnemonic(const std::string& mnemonic) const;
  int FindApiNumber(int number) const;
  // Index of the first row with that mnemonic of any class, -1 when none.
  int FindAnyMnemonic(const std::string& mnemonic) const;
  // The API rows of a mnemonic, in table order.
  std::vector<const TCmdRow*> ApiRows(const std::string& mnemonic) const;
};

// Case-insensitive (ASCII) ordering of the mnemonic list.
bool LessIgnoringCase(const std::string& a, const std::string& b);
