/*
 * Answers questions about instruction rows already held in memory: which numbers and mnemonics a
 * page lists, and where an instruction's rows stand. Pages are tied to rows by one table of
 * Cmd_Type texts, which also serves the look-ups from page to type and back. The searches walk the
 * rows in table order and return indexes or pointers into `rows`, which hold only until that
 * vector changes.
 */
#include "apicatalog.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::array<const char*, PageCount> PageTypes = {"",      "Basic", "Loop",   "Transfer", "Math", "Set-Show",
                                                          "Float", "Data",  "Norvik", "Compare",  ""};

// Page 0 is decided before the table is read, because its entry is the empty string. `page` is not
// range-checked here, so it must be a valid index of PageTypes.
bool RowOnPage(const TCmdRow& row, int page) {
  if (row.cmdClass != ApiClass) return false;
  return page == AllApiPage || row.cmdType == PageTypes[static_cast<size_t>(page)];
}

}  // namespace

int KindColumn(const std::string& kind) {
  for (int i = 0; i < KindCount; ++i)
    if (kind == KindColumnNames[static_cast<size_t>(i)]) return i;
  return -1;
}

bool IsBitGroupKind(const std::string& kind) {
  return kind == "KnX" || kind == "KnY" || kind == "KnM" || kind == "KnS";
}

bool IsOctalKind(const std::string& kind) { return kind == "X" || kind == "Y" || kind == "KnX" || kind == "KnY"; }

bool IsKindOffered(const std::string& cell) { return cell == KindOffered || cell == KindIndexable; }

const char* PageCmdType(int page) { return page >= 0 && page < PageCount ? PageTypes[static_cast<size_t>(page)] : ""; }

int PageOfCmdType(const std::string& cmdType) {
  // Starting at 1 and stopping before the motion page skips the two empty entries, so an empty
  // Cmd_Type gives -1 instead of a page.
  for (int page = 1; page < MotionPage; ++page)
    if (cmdType == PageTypes[static_cast<size_t>(page)]) return page;
  return -1;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  // toupper is undefined for negative values, so a char above 127 must become unsigned first.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) < std::toupper(static_cast<unsigned char>(y));
  });
}

std::vector<int> TApiCatalog::PageNumbers(int page) const {
  std::vector<int> numbers;
  int last = 0;  // rows of number 0 at the head of the walk add no entry
  for (const TCmdRow& row : rows) {
    // Only neighbouring repeats are dropped: 10, 10, 12, 10 gives 10, 12, 10 and, once sorted, 10,
    // 10, 12.
    if (!RowOnPage(row, page) || row.cmdNum == last) continue;
    numbers.push_back(row.cmdNum);
    last = row.cmdNum;
  }
  std::stable_sort(numbers.begin(), numbers.end());
  return numbers;
}

std::vector<std::string> TApiCatalog::PageMnemonics(int page) const {
  std::vector<std::string> mnemonics;
  std::string last;
  for (const TCmdRow& row : rows) {
    if (!RowOnPage(row, page) || row.cmd == last) continue;
    mnemonics.push_back(row.cmd);
    last = row.cmd;
  }
  // Mnemonics that differ only in case compare equal, and the stable sort leaves them in table
  // order.
  std::stable_sort(mnemonics.begin(), mnemonics.end(), LessIgnoringCase);
  return mnemonics;
}

int TApiCatalog::FindApiMnemonic(const std::string& mnemonic) const {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].cmdClass == ApiClass && rows[i].cmd == mnemonic) return static_cast<int>(i);
  return -1;
}

int TApiCatalog::FindApiNumber(int number) const {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].cmdClass == ApiClass && rows[i].cmdNum == number) return static_cast<int>(i);
  return -1;
}

int TApiCatalog::FindAnyMnemonic(const std::string& mnemonic) const {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].cmd == mnemonic) return static_cast<int>(i);
  return -1;
}

std::vector<const TCmdRow*> TApiCatalog::ApiRows(const std::string& mnemonic) const {
  std::vector<const TCmdRow*> out;
  for (const TCmdRow& row : rows)
    if (row.cmdClass == ApiClass && row.cmd == mnemonic) out.push_back(&row);
  return out;
}
