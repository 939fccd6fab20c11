#pragma once
// The rows of a monitor table and the rules behind them, without a window.
//
// A row holds four cells: the device (as typed, upper-cased when accepted),
// its display format ("radix"), the value last shown or typed, and the
// comment. The table decides the default and the corrected radix of a
// device, checks and converts the value texts users type, builds the write
// requests a typed value sends to the controller, reads and writes the
// monitor-table clipboard file and the table's block of the project file.
//
// Plain C++, GUI thread only. The window over it (TForm1) listens through
// TMonitorTableListener so its grid follows every change.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TCodeFormat;
class TCodeGenerator;
class TDeviceCommentStore;
class TQueManager;

// The four columns, in this order.
enum TMonitorColumn : int { DeviceColumn = 0, RadixColumn = 1, ValueColumn = 2, CommentColumn = 3, MonitorColumns = 4 };

struct TMonitorTableCells {
  TMonitorTableCells() = default;
  TMonitorTableCells(std::string device, std::string radix, std::string value = {}, std::string comment = {})
      : Device(std::move(device)), Radix(std::move(radix)), Value(std::move(value)), Comment(std::move(comment)) {}
  std::string Device;
  std::string Radix;
  std::string Value;
  std::string Comment;
  bool operator==(const TMonitorTableCells&) const = default;
};

// Told before and after every change of the rows, so a view over the table
// stays in step with it.
class TMonitorTableListener {
public:
  virtual ~TMonitorTableListener() = default;
  virtual void RowsAboutToBeInserted(int first, int last) = 0;
  virtual void RowsInserted() = 0;
  virtual void RowsAboutToBeRemoved(int first, int last) = 0;
  virtual void RowsRemoved() = 0;
  virtual void CellChanged(int row, int column) = 0;
};

// What a typed value sends: the requests queued, the X inputs that could not
// be written because the controller does not allow it.
struct TValueEntry {
  bool Valid = false;      // the text suits the row's radix (the cell took it)
  int Queued = 0;          // requests appended to the monitor-write queue
  int RefusedXWrites = 0;  // X inputs refused while M1304 is OFF: a message each
};

// The controller side of a value entry.
struct TMonitorWriteTarget {
  TCodeGenerator& Generator;
  TQueManager& Queue;
  bool Monitoring = false;     // only a running monitoring sends writes
  bool XWriteAllowed = false;  // the controller lets X inputs be forced (M1304)
};

// One row read from a clipboard file or a table block.
struct TClipboardRow {
  std::string Device;
  std::string Radix;
  std::string Comment;
  bool HasComment = false;
};

// Where and why a clipboard file was refused: the line (from 1; 0 for the
// file as a whole), its text and the reason, translated.
struct TClipboardFault {
  int Line = 0;
  std::string LineText;
  std::string Why;
};

// The devices the insert dialog puts into a table.
struct TInsertPlan {
  enum TError { NoError, BadDevice, BadCount, BadRadix };
  TError Error = NoError;
  // One name per inserted row; rows from the first name that is no device
  // on stay empty.
  std::vector<std::string> Names;
};

class TMonitorTable {
public:
  // A new window shows ten empty rows.
  static constexpr int InitialRows = 10;
  // The insert dialog inserts at most this many rows at a time (the largest
  // device kind has 10000 devices).
  static constexpr int64_t MaxInsertCount = 10000;

  TMonitorTable();
  void SetListener(TMonitorTableListener* listener) { listener_ = listener; }

  // ---- Rows ----
  int GetRowCount() const { return static_cast<int>(rows_.size()); }
  // Empty text for a row or column out of range.
  std::string GetCellText(int row, int column) const;
  // False (nothing changes) for a row or column out of range. `notify`
  // false leaves telling the view to the caller (a monitoring round changes
  // many Value cells and refreshes once).
  bool SetCellText(int row, int column, const std::string& text, bool notify = true);
  const TMonitorTableCells& Row(int row) const { return rows_.at(static_cast<size_t>(row)); }
  std::vector<TMonitorTableCells> Rows() const { return rows_; }
  // An empty row before `row` (at the end when past it); its index.
  int InsertRow(int row);
  int AddRow();
  // Removes the rows (any order, duplicates ignored).
  void RemoveRows(std::vector<int> rows);
  // Empties all four cells of the rows; the rows stay.
  void ClearRows(const std::vector<int>& rows);
  void ClearValues();
  // Removes every row whose device is empty.
  void RefreshTable();
  // The rows of `other` replace these.
  void Assign(std::vector<TMonitorTableCells> rows);

  // ---- Rules ----
  // The radix a device gets when it is typed: X, Y, M, S "bit"; T and C
  // below 200, D and V "d16s"; C from 200 and Z "d32s". Empty for no device.
  static std::string DefaultRadix(const std::string& device);
  // The radix kept for a device: X, Y, M, S take only bit formats ("bit");
  // D and V no bit format ("d16u"); Z and C200-C255 no bit format and no
  // 16-bit format ("d32u", but C from 200 keeps its bit formats); T and
  // C below 200 take any. An empty device or radix keeps the radix.
  static std::string CorrectRadix(const std::string& device, const std::string& radix);
  // Index in the table of the 18 display formats; 18 when not among them.
  static int RadixIndex(const std::string& radix);
  // The name a display format is shown by in the current language (in
  // English the format's own name, "d16s"); a text that is no format stays
  // as it is.
  static std::string ShownRadix(const std::string& radix);
  // The format a shown name stands for, or a format's own name typed in
  // any language; other text as it is (the table refuses it).
  static std::string RadixOfShown(const std::string& shown);
  // The radix a row of `device` takes for a text chosen or pasted as its
  // display format: the format the text names (its own name in any case,
  // or its name in the language in use), corrected by the device; an empty
  // text keeps no format. Empty optional when the text is no format.
  static std::optional<std::string> EnteredRadix(const std::string& device, const std::string& text);
  // The text suits the radix (an empty text suits every radix).
  static bool IsValidValueText(const std::string& radix, const std::string& text);
  // The number a valid text stands for: 16-bit radixes keep the low 16
  // bits, "float" gives the single-precision bits. Empty for an empty or
  // invalid text and for the group radixes ("bit1k".."bit8k").
  static std::optional<uint32_t> ValueTextToNumber(const std::string& radix, const std::string& text);
  // The requests a value typed into a row sends, in sending order; the X
  // inputs among the written devices are counted in `xWrites` and left out
  // unless `xWriteAllowed`. `oldText` is the value shown before (group
  // radixes write only the changed digits). Empty when nothing is to be
  // written or a request could not be built (then nothing is written at
  // all). The caller owns the requests.
  static std::vector<TCodeFormat*> BuildValueWrites(const std::string& device, const std::string& radix,
                                                    const std::string& newText, const std::string& oldText,
                                                    bool xWriteAllowed, TCodeGenerator& generator, int& xWrites);

  // ---- Entries (a cell edited by the user) ----
  // A device typed into a row: false, cell unchanged, when it is no device
  // name. Otherwise the cell takes it upper-cased; an empty text empties the
  // radix; a device sets the default radix and, when `comments` has one,
  // its comment. With `appendRow` and a non-empty text in the last row an
  // empty row is appended.
  bool EnterDevice(int row, const std::string& text, bool appendRow, const TDeviceCommentStore* comments);
  // A radix chosen for a row: false, cell unchanged, when it is no display
  // format; else the row takes it, corrected by its device.
  bool EnterRadix(int row, const std::string& text);
  // A value typed into a row: the cell takes a valid text; while monitoring
  // runs the writes go to the target's monitor-write queue.
  TValueEntry EnterValue(int row, const std::string& text, const TMonitorWriteTarget& target);
  // A comment typed into a row: the cell takes it and it becomes the
  // project's comment of the row's device, unless the device shows it
  // already.
  void EnterComment(int row, const std::string& text, TDeviceCommentStore* comments);
  // The radix to every row of `rows` in order, corrected by each row's
  // device. False, nothing changed, when it is no display format (an empty
  // text is none either).
  bool ChangeRadixOfRows(const std::vector<int>& rows, const std::string& radix);
  // The Comment cells of the rows from `first` to `last` refilled from the
  // comments; a row whose device has none keeps its cell.
  void RefillComments(int first, int last, const TDeviceCommentStore* comments);
  // The comment of `device` changed in the project (empty: any device's):
  // the Comment cell of every row of that device shows the device's comment
  // now, or nothing when it has none any more.
  void FollowComment(const std::string& device, const TDeviceCommentStore& comments);

  // ---- Insert dialog ----
  // Checks the dialog's entries in order (device, count, radix) and names
  // the devices: the number advances by the interval, by 2 for a 32-bit
  // radix with interval 1 or 2; the counts are computed in 64 bits.
  static TInsertPlan PlanInsertDevices(const std::string& device, const std::string& intervalText,
                                       const std::string& countText, const std::string& radix);
  // Inserts the plan's rows before `row` and fills them with the names and
  // the radix, each with its device's comment; the index of the first
  // inserted row.
  int InsertDevices(int row, const TInsertPlan& plan, const std::string& radix,
                    const TDeviceCommentStore* comments = nullptr);

  // ---- Clipboard file and project block ----
  // The clipboard file of the rows (ascending): "<MON_FORM>", per row
  // device TAB radix, "/*", the comment's lines, "*/", then "</MON_FORM>";
  // CR LF after every line.
  std::string ClipboardText(std::vector<int> rows) const;
  // The rows of a clipboard file; none when its first line is not
  // "<MON_FORM>". Lines holding "FormTitle=" are skipped with `skipTitle`.
  static std::vector<TClipboardRow> ReadClipboardText(const std::string& text, bool skipTitle = false);
  // Whether a clipboard file reads whole: its first line "<MON_FORM>",
  // every row's device empty or a device name and its radix empty or a
  // display format (as typing takes them), every comment's "/*" closed by
  // "*/", and its last line "</MON_FORM>" (a file cut short lacks it).
  // False, with where and why, at the first fault; the words speak of the
  // text as a file, or as text on the system clipboard.
  enum class ClipboardTextSource { File, Clipboard };
  static bool CheckClipboardText(const std::string& text, TClipboardFault& fault,
                                 ClipboardTextSource source = ClipboardTextSource::File);
  // The clipboard rows inserted before `row` in file order (into an empty
  // table after one empty row made first), each as typing leaves it: the
  // device upper-cased, the radix the format it names corrected by the
  // device (a device without one gets its default radix), so that a value
  // typed into it writes what the row shows; each comment that is not empty
  // and not what its device shows becomes the project's comment of the
  // device. The index of the first inserted row.
  int PasteRows(int row, const std::vector<TClipboardRow>& rows, TDeviceCommentStore* comments);
  // The project block of the table ("<MON_FORM>", "FormTitle=" + caption,
  // the rows, "</MON_FORM>").
  std::string BlockText(const std::string& caption) const;
  // Replaces the rows by those of a project block (the empty rows go, the
  // block's rows are appended); comments of valid devices are added to the
  // project's where it has none (and the device does not show that text as
  // its default). The block's caption when it names one.
  std::optional<std::string> LoadBlock(const std::string& block, TDeviceCommentStore* comments);

private:
  bool InRange(int row) const { return row >= 0 && row < GetRowCount(); }
  void Changed(int row, int column);

  std::vector<TMonitorTableCells> rows_;
  TMonitorTableListener* listener_ = nullptr;
};
