/*
 * Holds the rows of a monitor table as text cells and applies the rules for what may be typed,
 * pasted, inserted, loaded and written to the controller. Typed text is checked against the device
 * and its display format before a cell takes it; a value entered while monitoring runs is also
 * turned into write codes, which go to the target's queue. Rows travel as tab-separated text with
 * comment blocks, or as a project block. Changes to rows_ are announced to the listener, if there
 * is one: row insertions and removals by a call before and one after, cell changes by one call
 * afterwards.
 */
#include "monitortable.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "codegenerator.h"
#include "devicecomments.h"
#include "deviceinfo.h"
#include "generalutils.h"
#include "language.h"
#include "projectblocks.h"
#include "projecttext.h"
#include "qbuffer.h"
#include "quemanager.h"
#include "qzconst.h"
#include "textutils.h"

namespace {

std::string Letters(const std::string& upperName) {
  std::string letters, number;
  TDeviceInfo::SplitDevName(upperName, letters, number);
  return letters;
}

// The device's number, or -1 when it has none that is a plain decimal.
int64_t Number(const std::string& upperName) {
  std::string letters, number;
  TDeviceInfo::SplitDevName(upperName, letters, number);
  // At most nine digits keeps the conversion far inside 64 bits, so std::stoll cannot throw for
  // range. A name without a usable number gives -1, which PlanInsertDevices refuses.
  if (number.empty() || number.size() > 9 ||
      !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  return std::stoll(number);
}

bool IsPlainBitDevice(const std::string& letters) {
  return letters == "X" || letters == "Y" || letters == "M" || letters == "S";
}

bool IsGroupRadix(const std::string& radix) {
  // Index 0 is the single "bit" and is left out: a group format shows several devices in one cell.
  // An unknown radix has the index one past the last name, so this test and the two below all
  // reject it.
  const int i = TMonitorTable::RadixIndex(radix);
  return i >= 1 && i <= LastBitFormat;
}

bool IsWordRadix(const std::string& radix) {
  const int i = TMonitorTable::RadixIndex(radix);
  return i >= FirstWordFormat && i <= LastWordFormat;
}

bool IsDWordRadix(const std::string& radix) {
  const int i = TMonitorTable::RadixIndex(radix);
  return i >= FirstDWordFormat && i <= LastDWordFormat;
}

// Binary digits without separators ("_" and white space).
std::string BinDigits(const std::string& text) { return TDeviceInfo::StripBinSeparators(text); }

// Decimal digits only, at most 10, not above 2^32 - 1.
std::optional<uint32_t> ParseUnsigned32(const std::string& text) {
  // Ten digits reach at most 9,999,999,999, which fits in 64 bits, so the loop cannot overflow and
  // the range can be checked once at the end. "4294967296" gets that far and is then refused.
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<uint32_t>(v);
}

// A row line of a clipboard file: the device up to the first TAB, the
// radix up to the next.
TClipboardRow RowOfLine(const std::string& line) {
  TClipboardRow row;
  const size_t tab = line.find('\t');
  // A line without a TAB is a device with an empty radix. In "D10 TAB d16s" the radix is "d16s";
  // whatever follows a second TAB is ignored.
  if (tab == std::string::npos) {
    row.Device = TrimBlanks(line);
  } else {
    row.Device = TrimBlanks(line.substr(0, tab));
    const size_t next = line.find('\t', tab + 1);
    row.Radix = TrimBlanks(line.substr(tab + 1, next == std::string::npos ? std::string::npos : next - tab - 1));
  }
  return row;
}

void AppendLine(std::string& out, std::string_view line) {
  out += line;
  out += CRLF;
}

// A comment line that would end the comment or the block early is written
// with a leading blank, so the file reads back whole.
void AppendCommentLines(std::string& out, const std::string& comment) {
  // An empty comment writes no line at all, so its start and end marks follow each other directly
  // and it reads back as empty.
  if (comment.empty()) return;
  ForEachFileLine(comment, [&out](std::string_view line) {
    if (line == CommentEnd || line == TagMonFormEnd) out += ' ';
    AppendLine(out, line);
  });
}

}  // namespace

TMonitorTable::TMonitorTable() : rows_(InitialRows) {}

// ---------------------------------------------------------------- rows

std::string TMonitorTable::GetCellText(int row, int column) const {
  // A row outside the table reads as empty text, the same as a blank cell; callers that must tell
  // the two apart check InRange first.
  if (!InRange(row)) return {};
  const TMonitorTableCells& r = rows_[static_cast<size_t>(row)];
  switch (column) {
    case DeviceColumn:
      return r.Device;
    case RadixColumn:
      return r.Radix;
    case ValueColumn:
      return r.Value;
    case CommentColumn:
      return r.Comment;
    default:
      return {};
  }
}

bool TMonitorTable::SetCellText(int row, int column, const std::string& text, bool notify) {
  if (!InRange(row) || column < 0 || column >= MonitorColumns) return false;
  TMonitorTableCells& r = rows_[static_cast<size_t>(row)];
  std::string* cell = column == DeviceColumn  ? &r.Device
                      : column == RadixColumn ? &r.Radix
                      : column == ValueColumn ? &r.Value
                                              : &r.Comment;
  // An unchanged text counts as success but is not announced, so setting the same value again
  // causes no listener call.
  if (*cell == text) return true;
  *cell = text;
  if (notify) Changed(row, column);
  return true;
}

void TMonitorTable::Changed(int row, int column) {
  if (listener_) listener_->CellChanged(row, column);
}

int TMonitorTable::InsertRow(int row) {
  // A position outside the table is moved to its nearest end, so callers must go on with the
  // returned index and not the one they passed.
  row = std::clamp(row, 0, GetRowCount());
  if (listener_) listener_->RowsAboutToBeInserted(row, row);
  rows_.insert(rows_.begin() + row, TMonitorTableCells{});
  if (listener_) listener_->RowsInserted();
  return row;
}

int TMonitorTable::AddRow() { return InsertRow(GetRowCount()); }

void TMonitorTable::RemoveRows(std::vector<int> rows) {
  // Highest row first, so that erasing one does not shift those still to go: for 2 and 5, row 5
  // goes first and 2 still names the same row. Duplicates are dropped because a second erase would
  // hit the row that moved up.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (int row : rows) {
    if (!InRange(row)) continue;
    if (listener_) listener_->RowsAboutToBeRemoved(row, row);
    rows_.erase(rows_.begin() + row);
    if (listener_) listener_->RowsRemoved();
  }
}

// The rows themselves stay, blank. Row numbers outside the table are passed over, since
// SetCellText refuses them.
void TMonitorTable::ClearRows(const std::vector<int>& rows) {
  for (int row : rows)
    for (int column = 0; column < MonitorColumns; ++column) SetCellText(row, column, {});
}

void TMonitorTable::ClearValues() {
  for (int row = 0; row < GetRowCount(); ++row) SetCellText(row, ValueColumn, {});
}

void TMonitorTable::RefreshTable() {
  // The blank rows are collected first and removed afterwards, because removing during the scan
  // would shift the indices being scanned.
  std::vector<int> empty;
  for (int row = 0; row < GetRowCount(); ++row)
    if (rows_[static_cast<size_t>(row)].Device.empty()) empty.push_back(row);
  RemoveRows(std::move(empty));
}

void TMonitorTable::Assign(std::vector<TMonitorTableCells> rows) {
  // The old rows go through RemoveRows, so the listener hears of each removal; the new rows then
  // arrive as one insertion into an empty table.
  RemoveRows([this] {
    std::vector<int> all(static_cast<size_t>(GetRowCount()));
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    return all;
  }());
  // With nothing to insert, the announced range would end at row -1, so the insertion is skipped.
  if (rows.empty()) return;
  if (listener_) listener_->RowsAboutToBeInserted(0, static_cast<int>(rows.size()) - 1);
  rows_ = std::move(rows);
  if (listener_) listener_->RowsInserted();
}

// ---------------------------------------------------------------- rules

int TMonitorTable::RadixIndex(const std::string& radix) {
  // The comparison is exact, including case. An unknown name gives the size of the list, which
  // callers test for with >=.
  for (size_t i = 0; i < DisplayFormatNames.size(); ++i)
    if (radix == DisplayFormatNames[i]) return static_cast<int>(i);
  return static_cast<int>(DisplayFormatNames.size());
}

namespace {

// The display formats' names as the language files give them, in the
// order of DisplayFormatNames.
constexpr std::array<const char*, DisplayFormatNames.size()> ShownRadixNames = {
    TrNoop("bit"),   TrNoop("bit1k"), TrNoop("bit2k"), TrNoop("bit3k"), TrNoop("bit4k"), TrNoop("bit5k"),
    TrNoop("bit6k"), TrNoop("bit7k"), TrNoop("bit8k"), TrNoop("b16"),   TrNoop("h16"),   TrNoop("d16u"),
    TrNoop("d16s"),  TrNoop("b32"),   TrNoop("h32"),   TrNoop("d32u"),  TrNoop("d32s"),  TrNoop("float")};

}  // namespace

std::string TMonitorTable::ShownRadix(const std::string& radix) {
  const int i = RadixIndex(radix);
  // A radix that is no known format is shown as it stands, so a row loaded with an odd radix still
  // displays it.
  return i < static_cast<int>(ShownRadixNames.size()) ? Translate(ShownRadixNames[static_cast<size_t>(i)]) : radix;
}

std::string TMonitorTable::RadixOfShown(const std::string& shown) {
  const std::string text = TrimBlanks(shown);
  for (size_t i = 0; i < ShownRadixNames.size(); ++i)
    if (text == Translate(ShownRadixNames[i])) return DisplayFormatNames[i];
  // A text that matches no translated name comes back trimmed. EnteredRadix relies on this to
  // accept the untranslated format names in any language.
  return text;
}

std::string TMonitorTable::DefaultRadix(const std::string& device) {
  const std::string name = UpperAscii(TrimBlanks(device));
  if (name.empty()) return {};
  // Plain bit devices are settled by their letter before the word and double-word tests. M0 gets
  // "bit"; a device that none of the tests recognises gets "d16s".
  if (IsPlainBitDevice(Letters(name))) return "bit";
  if (TDeviceInfo::IsWordDev(name)) return "d16s";
  if (TDeviceInfo::IsDWordDev(name)) return "d32s";
  return "d16s";
}

// Returns the radix unchanged exactly when it is accepted for the device; BuildValueWrites uses
// that as its test of whether the two fit together. An empty device or radix passes through as it
// is.
std::string TMonitorTable::CorrectRadix(const std::string& device, const std::string& radix) {
  const std::string name = UpperAscii(TrimBlanks(device));
  if (name.empty() || radix.empty()) return radix;
  const std::string letters = Letters(name);
  const bool bitRadix = TDeviceInfo::IsBitFormat(radix);
  if (IsPlainBitDevice(letters)) return bitRadix ? radix : "bit";
  // Must come before the general double-word test below: a double-word counter may keep a bit
  // format, while other double-word devices have it replaced by "d32u".
  if (letters == "C" && TDeviceInfo::IsDWordDev(name)) return IsWordRadix(radix) ? "d32u" : radix;
  if (letters == "T" || letters == "C") return radix;
  // The 32-bit formats are left alone on a word device, because BuildValueWrites then writes it
  // together with the next register.
  if (TDeviceInfo::IsWordDev(name)) return bitRadix ? "d16u" : radix;
  if (TDeviceInfo::IsDWordDev(name)) return bitRadix || IsWordRadix(radix) ? "d32u" : radix;
  return radix;
}

bool TMonitorTable::IsValidValueText(const std::string& radix, const std::string& text) {
  const std::string t = TrimBlanks(text);
  // Blank text is valid with any radix, so a Value cell can be emptied. EnterValue queues nothing
  // for it.
  if (t.empty()) return true;
  const int i = RadixIndex(radix);
  // "bit" accepts any unsigned 32-bit number, not just 0 and 1; BuildValueWrites turns every
  // non-zero value into 1.
  if (i == 0) return ParseUnsigned32(t).has_value();
  // Indices 1 to 4 are "bit1k" to "bit4k" and are checked against 16 binary digits; the larger
  // groups from "bit5k" on are checked against 32.
  if (i >= 1 && i <= 4) return TDeviceInfo::IsBinText(t, 16);
  if (i >= 5 && i <= LastBitFormat) return TDeviceInfo::IsBinText(t, 32);
  if (i >= static_cast<int>(DisplayFormatNames.size())) return false;
  bool ok = false;
  if (radix == "b16")
    ok = TDeviceInfo::IsBinText(t, 16);
  else if (radix == "h16")
    ok = TDeviceInfo::IsHex16Text(t);
  else if (radix == "d16u")
    ok = TDeviceInfo::IsUnsigned16Text(t);
  else if (radix == "d16s")
    ok = TDeviceInfo::IsSigned16Text(t);
  else if (radix == "b32")
    ok = TDeviceInfo::IsBinText(t, 32);
  else if (radix == "h32")
    ok = TDeviceInfo::IsHex32Text(t);
  else if (radix == "d32u")
    ok = TDeviceInfo::IsUnsigned32Text(t);
  else if (radix == "d32s")
    ok = TDeviceInfo::IsSigned32Text(t);
  else if (radix == "float")
    ok = TDeviceInfo::IsFloatText(t);
  // A text that passes the character checks but stands for no number ("-",
  // ".") is refused too.
  return ok && ValueTextToNumber(radix, t).has_value();
}

std::optional<uint32_t> TMonitorTable::ValueTextToNumber(const std::string& radix, const std::string& text) {
  const std::string t = TrimBlanks(text);
  if (t.empty()) return std::nullopt;
  if (radix == "bit") return ParseUnsigned32(t);
  // A bit group has no single number: its digits belong to separate devices, and BuildValueWrites
  // takes them one by one.
  if (IsGroupRadix(radix) || RadixIndex(radix) >= static_cast<int>(DisplayFormatNames.size())) return std::nullopt;
  if (radix == "b16" || radix == "b32") {
    const std::string digits = BinDigits(t);
    // A text made up of separators alone leaves no digits and so stands for no number.
    if (digits.empty()) return std::nullopt;
    return TGeneralUtils::DisplayTextToValue(radix, digits);
  }
  return TGeneralUtils::DisplayTextToValue(radix, t);
}

// Returns the codes that bring the device from the old text to the new one, or an empty list when
// there is nothing to write or something does not fit. The caller takes over the returned codes;
// EnterValue hands them to the queue. xWrites counts the writes to X that were held back because
// they are not allowed.
std::vector<TCodeFormat*> TMonitorTable::BuildValueWrites(const std::string& device, const std::string& radix,
                                                          const std::string& newText, const std::string& oldText,
                                                          bool xWriteAllowed, TCodeGenerator& generator, int& xWrites) {
  xWrites = 0;
  std::vector<TCodeFormat*> out;
  bool failed = false;
  // A null code does not stop the work at once but marks the whole entry as failed; the codes
  // collected so far are released at the end.
  auto add = [&](TCodeFormat* code) {
    if (code)
      out.push_back(code);
    else
      failed = true;
  };
  const std::string name = UpperAscii(TrimBlanks(device));
  if (name.empty() || !TDeviceInfo::CheckDevName(name) || TrimBlanks(newText).empty()) return out;
  // A radix that does not suit the device (a pasted row) would write other
  // devices than the row shows.
  if (CorrectRadix(name, radix) != radix) return out;
  const std::string letters = Letters(name);
  const bool isX = letters == "X";

  if (IsGroupRadix(radix)) {
    const std::vector<std::string> group = TQBuffer::BitGroupDevices(name, radix);
    // Separators are removed from both texts so that digits line up from the right. Going from
    // "0001" to "0101" changes only k = 2, so only the third device of the group is written.
    // Digits missing on the left of the new text write nothing.
    const std::string now = BinDigits(newText), before = BinDigits(oldText);
    // Digit k from the right belongs to the k-th device of the group; a
    // digit the old text lacks counts as changed.
    for (size_t k = 0; k < now.size() && k < group.size(); ++k) {
      const char digit = now[now.size() - 1 - k];
      const bool changed = k >= before.size() || before[before.size() - 1 - k] != digit;
      if (!changed) continue;
      // Each changed digit of an X group counts as one refused write; unchanged digits were
      // skipped above and do not count.
      if (isX && !xWriteAllowed) {
        ++xWrites;
        continue;
      }
      add(generator.GenWriteDevCode(group[k], digit == '1' ? 1 : 0, radix));
    }
  } else {
    const std::optional<uint32_t> value = ValueTextToNumber(radix, newText);
    if (!value) return out;
    if (isX && !xWriteAllowed) {
      xWrites = 1;
      return out;
    }
    if (radix == "bit") {
      add(generator.GenWriteDevCode(name, *value != 0 ? 1 : 0, radix));
    } else if (IsWordRadix(radix)) {
      // Just the low 16 bits go out, so a negative number is sent as its 16-bit pattern: -1
      // becomes 65535.
      add(generator.GenWriteDevCode(name, static_cast<int>(*value & 0xFFFF), radix));
    } else if (IsDWordRadix(radix)) {
      // Keeps the bits and changes only the type: 4294967295 in "d32u" is passed on as -1.
      const int32_t v = static_cast<int32_t>(*value);
      if (TDeviceInfo::IsDWordDev(name)) {
        // A counter C200-C255 takes one item of four bytes, Z two registers.
        add(generator.GenWriteValueCode(name, letters == "Z" ? 2 : 1, v));
      } else {
        // A register pair: the high word to the next register first.
        const std::string next = letters + std::to_string(Number(name) + 1);
        // The last register of a kind has no successor to take the high word. The entry then fails
        // as a whole, so that half a value is not written.
        if (!TDeviceInfo::CheckDevName(next)) {
          failed = true;
        } else {
          // For D10 and the value 0x00012345, D11 gets 1 and D10 gets 0x2345.
          add(generator.GenWriteValueCode(next, 1, static_cast<int32_t>(*value >> 16)));
          add(generator.GenWriteValueCode(name, 1, static_cast<int32_t>(*value & 0xFFFF)));
        }
      }
    }
  }
  // All or nothing: one missing code discards the others too. They have not been queued yet, so
  // they are given back to the generator that made them.
  if (failed) {
    for (TCodeFormat* code : out) generator.ReleaseCodeFormat(code);
    out.clear();
  }
  return out;
}

// ---------------------------------------------------------------- entries

bool TMonitorTable::EnterDevice(int row, const std::string& text, bool appendRow, const TDeviceCommentStore* comments) {
  // A refused name leaves the row as it was. The cell takes the name trimmed and in upper case,
  // whatever way it was typed.
  if (!InRange(row) || !TDeviceInfo::CheckDevName(text)) return false;
  const std::string name = UpperAscii(TrimBlanks(text));
  SetCellText(row, DeviceColumn, name);
  // The Comment cell shows the comment of the device the row holds now, or
  // nothing: never the comment of the device it held before.
  std::string comment;
  if (!name.empty() && comments && !comments->GetDeviceComment(name, comment)) comment.clear();
  // Emptying the device also empties the radix and the comment, and it does so before the append
  // below, so a blank last row does not grow another one.
  if (name.empty()) {
    SetCellText(row, RadixColumn, {});
    SetCellText(row, CommentColumn, {});
    return true;
  }
  // Typing into the last row adds a blank one after it, ready for the next device. The new row
  // goes to the end, so `row` still names the same row below.
  if (appendRow && row == GetRowCount() - 1) AddRow();
  SetCellText(row, RadixColumn, DefaultRadix(name));
  SetCellText(row, CommentColumn, comment);
  return true;
}

// Accepts the translated or the plain format name in any case and returns it fitted to the device:
// "D16U" on M0 gives "bit". An empty string means that the text was empty, which is allowed; no
// value means that the text names no format.
std::optional<std::string> TMonitorTable::EnteredRadix(const std::string& device, const std::string& text) {
  const std::string named = UpperAscii(RadixOfShown(text));
  if (named.empty()) return named;
  for (const char* format : DisplayFormatNames)
    if (UpperAscii(format) == named) return CorrectRadix(device, format);
  return std::nullopt;
}

bool TMonitorTable::EnterRadix(int row, const std::string& text) {
  if (!InRange(row)) return false;
  const std::optional<std::string> radix = EnteredRadix(GetCellText(row, DeviceColumn), text);
  if (!radix) return false;
  SetCellText(row, RadixColumn, *radix);
  return true;
}

// Valid tells whether the cell took the text, and Queued how many writes came of it. A valid entry
// can queue none, for example when monitoring is off or the value is unchanged in a bit group.
TValueEntry TMonitorTable::EnterValue(int row, const std::string& text, const TMonitorWriteTarget& target) {
  TValueEntry entry;
  if (!InRange(row)) return entry;
  const std::string radix = GetCellText(row, RadixColumn);
  if (!IsValidValueText(radix, text)) return entry;
  entry.Valid = true;
  // Has to be read before the cell is overwritten: BuildValueWrites compares it with the new text
  // to find the changed digits.
  const std::string before = GetCellText(row, ValueColumn);
  SetCellText(row, ValueColumn, text);
  if (TrimBlanks(text).empty() || !target.Monitoring) return entry;
  const std::vector<TCodeFormat*> writes =
      BuildValueWrites(GetCellText(row, DeviceColumn), radix, text, before, target.XWriteAllowed, target.Generator,
                       entry.RefusedXWrites);
  for (TCodeFormat* code : writes) target.Queue.PushMonitorWrite(code);
  entry.Queued = static_cast<int>(writes.size());
  return entry;
}

void TMonitorTable::EnterComment(int row, const std::string& text, TDeviceCommentStore* comments) {
  if (!InRange(row)) return;
  SetCellText(row, CommentColumn, text);
  const std::string device = GetCellText(row, DeviceColumn);
  // The comment the cell showed, closed unchanged, stays as it was (a default
  // stays a default).
  if (comments && !device.empty() && !comments->IsShownComment(device, text))
    comments->MergeDeviceComment(device, text);
}

// An unknown radix is refused before any row is touched. Otherwise each row gets the form that
// suits its own device: with "d16s" chosen, a D row takes "d16s" and an M row takes "bit".
bool TMonitorTable::ChangeRadixOfRows(const std::vector<int>& rows, const std::string& radix) {
  if (RadixIndex(radix) >= static_cast<int>(DisplayFormatNames.size())) return false;
  for (int row : rows)
    if (InRange(row)) SetCellText(row, RadixColumn, CorrectRadix(GetCellText(row, DeviceColumn), radix));
  return true;
}

// Both ends are clipped to the table, and `last` is included. A row whose device has no comment in
// the store keeps the text it shows.
void TMonitorTable::RefillComments(int first, int last, const TDeviceCommentStore* comments) {
  if (!comments) return;
  for (int row = std::max(first, 0); row <= last && row < GetRowCount(); ++row) {
    std::string comment;
    const std::string& device = rows_[static_cast<size_t>(row)].Device;
    if (!device.empty() && comments->GetDeviceComment(device, comment)) SetCellText(row, CommentColumn, comment);
  }
}

// `device` must be in the form DeviceCommentKey returns, or it matches no row; an empty one brings
// the comments of all rows with a device up to date.
void TMonitorTable::FollowComment(const std::string& device, const TDeviceCommentStore& comments) {
  for (int row = 0; row < GetRowCount(); ++row) {
    const std::string& name = rows_[static_cast<size_t>(row)].Device;
    if (name.empty()) continue;
    if (!device.empty() && DeviceCommentKey(name) != device) continue;
    std::string comment;
    comments.GetDeviceComment(name, comment);
    if (comment != rows_[static_cast<size_t>(row)].Comment) SetCellText(row, CommentColumn, comment);
  }
}

// ---------------------------------------------------------------- insert dialog

TInsertPlan TMonitorTable::PlanInsertDevices(const std::string& device, const std::string& intervalText,
                                             const std::string& countText, const std::string& radix) {
  // Works out the names without touching the table; InsertDevices then puts them in. The checks
  // run in the order device, numbers, radix, and the first that fails sets Error and ends the
  // planning.
  TInsertPlan plan;
  const std::string name = UpperAscii(TrimBlanks(device));
  if (name.empty() || !TDeviceInfo::CheckDevName(name)) {
    plan.Error = TInsertPlan::BadDevice;
    return plan;
  }
  // Start, interval and count in 64 bits; texts of more digits than any
  // table can take are refused before they are read.
  const std::string letters = Letters(name);
  const int64_t start = Number(name);
  auto digits = [](const std::string& t, int64_t& v) {
    const std::string s = TrimBlanks(t);
    if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    v = std::stoll(s);
    return true;
  };
  int64_t interval = 0, count = 0;
  if (start < 0 || !digits(intervalText, interval) || !digits(countText, count) || count > MaxInsertCount) {
    plan.Error = TInsertPlan::BadCount;
    return plan;
  }
  // The number of the last device asked for. X250 with interval 2 and count 4 gives 250 + 2 * 3 =
  // 256, which reaches the limit of 256 and is refused. A count of 0 checks the start alone.
  const int64_t last = start + interval * std::max<int64_t>(count - 1, 0);
  // Stays -1 for letters not listed below, which are then checked name by name in the loop at the
  // end.
  int64_t limit = -1;
  if (letters == "X" || letters == "Y" || letters == "P" || letters == "T" || letters == "C")
    limit = 256;
  else if (letters == "M")
    limit = 4096;
  else if (letters == "D")
    limit = 10000;
  else if (letters == "V")
    limit = 8;
  else if (letters == "Z")
    limit = 16;
  else if (letters == "S")
    limit = 1024;
  if (limit >= 0 && last >= limit) {
    plan.Error = TInsertPlan::BadCount;
    return plan;
  }
  const int index = RadixIndex(radix);
  const bool bitRadix = index >= 0 && index <= LastBitFormat;
  // Unlike typing, which replaces an unsuitable radix, the dialog refuses it. Devices that fit
  // none of the three kinds accept any radix.
  bool radixOk = true;
  if (TDeviceInfo::IsBitDevType(name))
    radixOk = bitRadix;
  else if (TDeviceInfo::IsWordDev(name))
    radixOk = !bitRadix;
  else if (TDeviceInfo::IsDWordDev(name))
    radixOk = index >= FirstDWordFormat;
  if (!radixOk) {
    plan.Error = TInsertPlan::BadRadix;
    return plan;
  }
  // A 32-bit format on a word device takes up two registers, so with interval 1 or 2 the names go
  // up by two: D0 with interval 1 and count 3 gives D0, D2, D4. Larger intervals stay as given,
  // and interval 0 repeats the same device.
  const int64_t step = IsDWordRadix(radix) && (interval == 1 || interval == 2) ? 2 : interval;
  int64_t number = start;
  bool stopped = false;
  for (int64_t j = 0; j < count; ++j, number += step) {
    const std::string next = letters + std::to_string(number);
    // After the first name that is no device, the remaining entries are left empty instead of
    // being dropped, so the plan still has `count` entries and the table gets that many rows.
    if (stopped || !TDeviceInfo::CheckDevName(next)) {
      stopped = true;
      plan.Names.emplace_back();
    } else {
      plan.Names.push_back(next);
    }
  }
  return plan;
}

int TMonitorTable::InsertDevices(int row, const TInsertPlan& plan, const std::string& radix,
                                 const TDeviceCommentStore* comments) {
  row = std::clamp(row, 0, GetRowCount());
  const int count = static_cast<int>(plan.Names.size());
  // An empty plan must not be announced, since its range would end before it starts.
  if (count == 0) return row;
  if (listener_) listener_->RowsAboutToBeInserted(row, row + count - 1);
  std::vector<TMonitorTableCells> cells(static_cast<size_t>(count));
  // An empty name leaves its cells blank, which gives a blank row at that place.
  for (int j = 0; j < count; ++j)
    if (const std::string& name = plan.Names[size_t(j)]; !name.empty()) {
      std::string comment;
      if (comments && !comments->GetDeviceComment(name, comment)) comment.clear();
      cells[static_cast<size_t>(j)] = {name, radix, {}, comment};
    }
  rows_.insert(rows_.begin() + row, cells.begin(), cells.end());
  if (listener_) listener_->RowsInserted();
  return row;
}

// ---------------------------------------------------------------- clipboard and block

std::string TMonitorTable::ClipboardText(std::vector<int> rows) const {
  // The rows are written in table order whatever order they were selected in, and a row named
  // twice is written once. Values are not part of the text.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::string out;
  AppendLine(out, TagMonForm);
  for (int row : rows) {
    if (!InRange(row)) continue;
    const TMonitorTableCells& r = rows_[static_cast<size_t>(row)];
    AppendLine(out, r.Device + "\t" + r.Radix);
    AppendLine(out, CommentStart);
    AppendCommentLines(out, r.Comment);
    AppendLine(out, CommentEnd);
  }
  AppendLine(out, TagMonFormEnd);
  return out;
}

// The tolerant reader: it takes what it can and reports no fault, so text from outside should pass
// CheckClipboardText first, which walks the lines with the same three states. A comment that is
// not closed is dropped, while its row stays.
std::vector<TClipboardRow> TMonitorTable::ReadClipboardText(const std::string& text, bool skipTitle) {
  std::vector<std::string> lines;
  ForEachTextLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
  std::vector<TClipboardRow> rows;
  if (lines.empty() || lines.front() != TagMonForm) return rows;
  enum { ExpectRow, AfterRow, InComment } state = ExpectRow;
  std::vector<std::string> commentLines;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (state == InComment) {
      if (line == CommentEnd) {
        std::string comment;
        // CRLF goes between the lines and not after the last, so a one-line comment comes back
        // without a line end. No lines at all give an empty comment, still marked by HasComment.
        for (size_t k = 0; k < commentLines.size(); ++k) comment += (k ? CRLF : "") + commentLines[k];
        rows.back().Comment = comment;
        rows.back().HasComment = true;
        state = ExpectRow;
      } else {
        commentLines.push_back(line);
      }
      continue;
    }
    // The start mark counts only directly after a row line; anywhere else the same text is read as
    // a row.
    if (state == AfterRow && line == CommentStart) {
      commentLines.clear();
      state = InComment;
      continue;
    }
    if (line == TagMonFormEnd) break;
    if (skipTitle && line.find(KeyFormTitle) != std::string::npos) continue;
    rows.push_back(RowOfLine(line));
    state = AfterRow;
  }
  return rows;
}

// The strict counterpart of ReadClipboardText: true requires the first line, the end mark, and a
// valid device and format on each row line before it. `fault` is set on refusal, with lines
// counted from 1 and 0 where no single line is to blame.
bool TMonitorTable::CheckClipboardText(const std::string& text, TClipboardFault& fault, ClipboardTextSource source) {
  const bool file = source == ClipboardTextSource::File;
  std::vector<std::string> lines;
  ForEachTextLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
  if (lines.empty() || lines.front() != TagMonForm) {
    fault = {lines.empty() ? 0 : 1, lines.empty() ? std::string() : lines.front(),
             TranslateArgs("The file is no copy of monitor table rows: its first line is not %1", {TagMonForm})};
    return false;
  }
  enum { ExpectRow, AfterRow, InComment } state = ExpectRow;
  size_t commentStart = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (state == InComment) {
      if (line == CommentEnd) state = ExpectRow;
      continue;
    }
    if (state == AfterRow && line == CommentStart) {
      commentStart = i;
      state = InComment;
      continue;
    }
    if (line == TagMonFormEnd) return true;
    const TClipboardRow row = RowOfLine(line);
    if (!TDeviceInfo::CheckDevName(row.Device)) {
      fault = {int(i) + 1, line, TranslateArgs("%1 is no device", {row.Device})};
      return false;
    }
    // An empty radix passes, because EnteredRadix returns an empty string for it and not a missing
    // value; PasteRows then fills in the default.
    if (!EnteredRadix(row.Device, row.Radix)) {
      fault = {int(i) + 1, line, TranslateArgs("%1 is no display format", {row.Radix})};
      return false;
    }
    state = AfterRow;
  }
  // An open comment swallows everything after it, the end mark included, so the line where it
  // began is named and not the end of the text.
  if (state == InComment)
    fault = {int(commentStart) + 1, lines[commentStart],
             TranslateArgs(file ? "The comment begun on this line is not closed by %1: the file was cut short"
                                : "The comment begun on this line is not closed by %1: the text was cut short",
                           {CommentEnd})};
  else
    fault = {0,
             {},
             TranslateArgs(file ? "The file ends before its last line %1: it was cut short"
                                : "The text ends before its last line %1: it was cut short",
                           {TagMonFormEnd})};
  return false;
}

int TMonitorTable::PasteRows(int row, const std::vector<TClipboardRow>& rows, TDeviceCommentStore* comments) {
  // A table without rows gets a blank one first, even when there is nothing to paste.
  if (GetRowCount() == 0) AddRow();
  row = std::clamp(row, 0, GetRowCount());
  if (rows.empty()) return row;
  // The new cells are built in full before the listener is told. Each given comment goes to the
  // store before its row is made, so the lookup that follows already sees it.
  std::vector<TMonitorTableCells> cells;
  for (const TClipboardRow& r : rows) {
    // An empty comment would hide the device's default comment; the comment
    // a copied row showed is no comment of its own.
    if (comments && r.HasComment) comments->StoreGivenComment(r.Device, r.Comment);
    // The row shows its device's comment as the project holds it now.
    std::string shown;
    if (!comments || r.Device.empty() || !comments->GetDeviceComment(r.Device, shown)) shown = r.Comment;
    // As typing leaves the row (a checked text holds only formats; any
    // other radix stays as it is).
    const std::string device = UpperAscii(r.Device);
    // An unknown radix is kept as it was copied; BuildValueWrites later finds that it does not fit
    // the device and writes nothing for such a row.
    std::string radix = EnteredRadix(device, r.Radix).value_or(r.Radix);
    if (radix.empty()) radix = DefaultRadix(device);
    cells.push_back({device, radix, {}, shown});
  }
  if (listener_) listener_->RowsAboutToBeInserted(row, row + static_cast<int>(cells.size()) - 1);
  rows_.insert(rows_.begin() + row, cells.begin(), cells.end());
  if (listener_) listener_->RowsInserted();
  return row;
}

std::string TMonitorTable::BlockText(const std::string& caption) const {
  std::vector<TMonitorRow> rows;
  rows.reserve(rows_.size());
  // Device, radix and comment are saved; the value is left out because it belongs to the running
  // controller and not to the project.
  for (const TMonitorTableCells& r : rows_) rows.push_back({r.Device, r.Radix, r.Comment});
  return SaveMonitorForm(caption, rows);
}

// Returns the caption when the project's reader accepts the block. No value means that the rows
// came from the tolerant reader, which yields no caption; whatever rows it found are loaded all
// the same.
std::optional<std::string> TMonitorTable::LoadBlock(const std::string& block, TDeviceCommentStore* comments) {
  std::string caption;
  std::vector<TMonitorRow> blockRows;
  std::vector<TMonitorTableCells> cells;
  std::optional<std::string> title;
  if (ReadMonitorBlock(block, caption, blockRows)) {
    for (const TMonitorRow& r : blockRows) cells.push_back({r.Device, r.Radix, {}, r.Comment});
    title = caption;
  } else {
    // A block the project's reader refuses still gives what it holds.
    for (const TClipboardRow& r : ReadClipboardText(block, true)) cells.push_back({r.Device, r.Radix, {}, r.Comment});
  }
  // Only comments that differ from what the store already shows are written to it, so a default
  // comment does not turn into one of the device's own. A row with an invalid device name is still
  // loaded, but its comment stays out of the store.
  if (comments)
    for (const TMonitorTableCells& r : cells)
      if (!r.Device.empty() && !r.Comment.empty() && TDeviceInfo::CheckDevName(r.Device) &&
          !comments->IsShownComment(r.Device, r.Comment))
        comments->SetDeviceComment(r.Device, r.Comment);
  // Clears away blank rows, such as those of a new table, so the loaded rows do not start below
  // them. Rows that already hold a device stay, and the block is added after them.
  RefreshTable();
  if (!cells.empty()) {
    const int first = GetRowCount();
    if (listener_) listener_->RowsAboutToBeInserted(first, first + static_cast<int>(cells.size()) - 1);
    rows_.insert(rows_.end(), cells.begin(), cells.end());
    if (listener_) listener_->RowsInserted();
  }
  return title;
}
