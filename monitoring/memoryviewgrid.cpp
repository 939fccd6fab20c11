/*
 * Lays out a device grid, fills its cells, reads its selection back as a rectangle, and runs the
 * export, import and clear commands around it. No state is kept between calls: the cell texts, the
 * exported text, the import and the clearing come in as callbacks, and messages go out through the
 * host. A grid must be laid out before it is filled, because filling takes its row count from the
 * grid.
 */
#include "memoryviewgrid.h"

#include <QMenu>
#include <QStringList>
#include <filesystem>

#include "apppaths.h"
#include "atomicfile.h"
#include "colorstringgrid.h"
#include "language.h"
#include "memoryviewhost.h"
#include "textcodec.h"

void LayOutMemoryGrid(TColorStringGrid& grid, int32_t count, const char* letter) {
  // Rounds up so that a partly used last row is still shown: 25 devices give (25 + 9) / 10 = 3
  // rows. A count of zero or less gives no rows.
  const int rows = (std::max(count, 0) + MemoryColumns - 1) / MemoryColumns;
  grid.setColumnCount(MemoryColumns);
  grid.setRowCount(rows);
  QStringList columns;
  for (int c = 0; c < MemoryColumns; ++c) columns << QStringLiteral("+%1").arg(c);
  grid.setHorizontalHeaderLabels(columns);
  QStringList labels;
  for (int r = 0; r < rows; ++r) labels << QString::fromLatin1(letter) + QString::number(r * MemoryColumns);
  grid.setVerticalHeaderLabels(labels);
}

void FillMemoryGrid(TColorStringGrid& grid, const std::function<std::string(int32_t)>& text) {
  // The last row is filled to its end even when the count stops inside it. With 25 devices, `text`
  // is also called for 25 to 29, so it must cope with numbers past the count.
  for (int r = 0; r < grid.rowCount(); ++r)
    for (int c = 0; c < MemoryColumns; ++c) grid.SetCell(c, r, QString::fromStdString(text(r * MemoryColumns + c)));
}

bool MemoryGridSelection(const TColorStringGrid& grid, TCellRange& range) {
  const QList<QTableWidgetSelectionRange> ranges = grid.selectedRanges();
  if (!ranges.isEmpty()) {  // one rectangle: the grids select contiguous ranges
    range = {ranges[0].topRow(), ranges[0].leftColumn(), ranges[0].bottomRow(), ranges[0].rightColumn()};
    return true;
  }
  if (grid.currentRow() < 0 || grid.currentColumn() < 0) return false;
  range = {grid.currentRow(), grid.currentColumn(), grid.currentRow(), grid.currentColumn()};
  return true;
}

QAction* AddMenuAction(QMenu& menu, const char* name, const char* caption) {
  QAction* action = menu.addAction(caption);
  action->setObjectName(name);
  return action;
}

void ExportMemorySelection(const TColorStringGrid& grid, const char* file,
                           const std::function<std::string(const TCellRange&)>& exportText, TMemoryViewHost& host) {
  TCellRange range;
  // With neither a selection nor a current cell the command ends here, without a file or a
  // message.
  if (!MemoryGridSelection(grid, range)) return;
  const std::string path = WritablePath(file);
  std::string error;
  if (!WriteFileAtomic(path, exportText(range), &error)) {
    host.ShowMessage(TranslateArgs("The selected devices could not be exported to %1 (%2)", {path, error}));
    return;
  }
  host.ShowMessage(TranslateArgs("The selected devices were exported to %1", {path}));
}

void ImportMemoryFile(const char* file, const std::function<TImportStatus(const std::string&, TImportFault*)>& apply,
                      const std::function<void()>& refresh, TMemoryViewHost& host) {
  const std::string path = ReadablePath(file);
  std::string bytes, text, error;
  const bool read = ReadWholeFile(path, bytes, &error);
  TImportFault fault;
  // Read as text first (UTF-8, or the code page of the language in use).
  TTextFileFault undecoded;
  const bool decoded = read && TextFileToUtf8(bytes, text, &undecoded);
  // A decoding fault takes the same form as a refusal by `apply`, so the last branch below can
  // report either one.
  if (read && !decoded) fault = {undecoded.Line, undecoded.LineText, undecoded.Why};
  const TImportStatus status = decoded ? apply(text, &fault) : TImportStatus::Failed;
  // Comes before the messages because they are modal: the grid already shows the outcome while the
  // box is open.
  refresh();
  // The overload with an error code does not throw; if the check itself fails it returns false,
  // and the file is reported as not found.
  std::error_code missing;
  if (!read && !std::filesystem::exists(path, missing)) {
    // No export was written yet: where Export writes it.
    const std::filesystem::path expected(WritablePath(file));
    host.ShowMessage(TranslateArgs("Import fail! The file %1 was not found in the folder %2",
                                   {expected.filename().string(), expected.parent_path().string()}));
  } else if (!read) {
    host.ShowMessage(Translate("Import fail!") + " " + path + (error.empty() ? std::string() : "\n" + error));
  } else if (status != TImportStatus::Read) {
    // Another window's export, or a line that does not read: which one and why.
    host.ShowMessage(RefusedFileText(Translate("Import fail!"), path, fault.Line, fault.LineText, fault.Why));
  }
}

void ClearAllAfterQuestion(const std::function<void()>& clear, TMemoryViewHost& host) {
  if (!host.AskYesNo(Translate("Are you sure to clear all?"), Translate("Confirm"))) return;
  clear();
  host.ShowMessage(Translate("Clearing completed!!"));
}
