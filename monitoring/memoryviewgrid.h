#pragma once
// What the two memory windows share: their grid, ten devices to a row with
// the columns headed "+0" to "+9" and the rows labelled with their first
// device ("M0", "M10", ... or "D0", ...), data cell (row r, column c) being
// device r * 10 + c; and their menu commands on files and "Clear All".
#include <cstdint>
#include <functional>
#include <string>

#include "memoryfile.h"

class QAction;
class QMenu;
class TColorStringGrid;
class TMemoryViewHost;

// Lays the grid out for `count` devices of the letter's kind.
void LayOutMemoryGrid(TColorStringGrid& grid, int32_t count, const char* letter);

// Sets the text of every data cell from `text(device)`.
void FillMemoryGrid(TColorStringGrid& grid, const std::function<std::string(int32_t)>& text);

// The selected rectangle (the current cell when nothing is selected); false
// when the grid has no current cell either.
bool MemoryGridSelection(const TColorStringGrid& grid, TCellRange& range);

// A pop-up menu item with its object name.
QAction* AddMenuAction(QMenu& menu, const char* name, const char* caption);

// "Export": the selected cells' export written whole to the file (below the
// writable root); the message names the file written, or says why it was not.
void ExportMemorySelection(const TColorStringGrid& grid, const char* file,
                           const std::function<std::string(const TCellRange&)>& exportText, TMemoryViewHost& host);
// "Import": `apply` takes the file's text and, on a refusal, says where
// and why; the grid is refreshed whatever happened. A missing file is then
// named with the folder it was looked for in (where Export writes it); an
// unreadable one with the system's reason; a file `apply` refused (another
// window's export, a line that does not read, a device the model does not
// have) with its line and why, nothing having changed.
void ImportMemoryFile(const char* file, const std::function<TImportStatus(const std::string&, TImportFault*)>& apply,
                      const std::function<void()>& refresh, TMemoryViewHost& host);
// "Clear All": asks first; on Yes `clear` runs and "Clearing completed!!"
// is shown.
void ClearAllAfterQuestion(const std::function<void()>& clear, TMemoryViewHost& host);
