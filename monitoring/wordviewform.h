#pragma once
// The register memory window ("Edit Register Memory"): an MDI child holding
// an offline copy of the controller's data registers D0-D9999, ten to a
// row, shown as 16-bit or 32-bit values in decimal, hexadecimal or binary.
// The user edits cells in place, zeroes a selection, clears everything,
// exports or imports a rectangle of cells through a text file, and through
// the transfer dialog reads chosen ranges from the controller or writes
// them into it. The copy is not refreshed by monitoring.
//
// The grid is either selecting (range selection, no cell editor; the
// start) or editing (one cell, a key opens its editor). Any key switches to
// editing (a typed character starts the new text); Enter while editing
// commits the cell and moves to the next row; a double click commits and
// goes back to selecting, as does a left click; moving to another cell
// commits the cell left.
//
// A thin view over TWordMemory; what it needs of the main window comes
// through TMemoryViewHost. A change of the registers, the length or the
// format (the block the project keeps) is told as a change of its kept
// content.
#include <QPointer>
#include <QWidget>

#include "colorstringgrid.h"
#include "devnumcomm.h"
#include "routededitcommands.h"
#include "wordmemory.h"

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class TForm_WordView;
class TMemoryViewHost;
class TProjectInfo;

// The register grid with the window's two modes.
class TWordViewGrid : public TColorStringGrid {
  Q_OBJECT
public:
  TWordViewGrid(TForm_WordView& form, QWidget* parent);
  bool IsEditingMode() const { return editing_; }
  bool IsEditorOpen() const { return state() == EditingState; }
  void SetEditingMode(bool on);
  // Commits the text of an open cell editor and closes it.
  void CommitOpenEditor();
  // Set by the cell editor: Enter ends the edit.
  void NoteEnter() { enterPending_ = true; }
  void NoteEditor(QWidget* editor) { editor_ = editor; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
  void MoveToNextRow();

  TForm_WordView& form_;
  QPointer<QWidget> editor_;
  bool editing_ = false;
  bool enterPending_ = false;
};

class TForm_WordView : public QWidget, public TMemoryTransferSource, public TRoutedEditCommands {
  Q_OBJECT
public:
  explicit TForm_WordView(TMemoryViewHost& host, QWidget* parent = nullptr);

  // No clipboard command reaches this window.
  bool HasSelection() const override { return false; }
  bool CanPaste() const override { return false; }

  QWidget* ActPanel = nullptr;
  QTabWidget* PgContrl = nullptr;
  QWidget* DDev = nullptr;
  QWidget* CDev = nullptr;
  QWidget* C32Dev = nullptr;
  QWidget* TDev = nullptr;
  QPushButton* btn_Transfer = nullptr;
  QPushButton* btn_ClearAll = nullptr;
  QPushButton* btn_FunTitle = nullptr;
  QGroupBox* DigLenGp = nullptr;
  QGroupBox* DigTypeGp = nullptr;
  QWidget* Panel1 = nullptr;
  TWordViewGrid* RegGrid = nullptr;
  QStatusBar* ViewStatus = nullptr;
  QMenu* PopMenu = nullptr;
  QAction* PopSelAll = nullptr;
  QAction* PopSetToZero = nullptr;
  QAction* PopExport = nullptr;
  QAction* PopImport = nullptr;

  TWordMemory& Memory() { return memory_; }
  const TWordMemory& Memory() const { return memory_; }
  // The D count for the project's model.
  int32_t DeviceCount() const;
  // The item indexes of the two choices (0 "16 bits", 1 "32 bits"; 0
  // "Decimal", 1 "Hexadecimal", 2 "Binary"); setting one lays the grid out
  // again as a click on it does.
  int DataLength() const;
  int DataFormat() const;
  void SetDataLength(int index);
  void SetDataFormat(int index);

  // ---- The project ----
  // The registers, length and format of the project's parked block (when
  // there is one) into this window; the parked text is emptied.
  void RestoreFromProject(TProjectInfo& project);
  std::string WordViewBlock() const;

  // ---- The service job's register read ----
  int32_t ActiveValueCount() const { return int32_t(memory_.Data.Registers.size()); }
  void StoreActiveValue(int32_t index, uint32_t value) { memory_.StoreValue(index, value); }

  // Every cell rewritten from the registers in the current length and
  // format; an open cell editor keeps the text being typed.
  void RefreshGrid();
  // Commits the text of the current cell's open editor; false, with the
  // input-error message coming, when it failed its check.
  bool CommitCurrentCell();
  // A cell's edited text (from its editor); see CommitCurrentCell.
  bool CellEdited(int row, int column, const std::string& text);

  // ---- TMemoryTransferSource ----
  TForm TransferForm() const override { return WordForm; }
  std::vector<TMemoryBlock> TransferBlocks(bool write, const std::vector<bool>& ranges) const override;

  // The designed size: the ten 16-bit columns and twelve rows under the
  // panel.
  QSize sizeHint() const override { return {720, 500}; }

public slots:
  void ListTypeGpClick();
  void PopSelAllClick();
  void PopSetToZeroClick();
  void PopExportClick();
  void PopImportClick();
  void btn_TransferClick();
  void btn_ClearAllClick();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void BuildGrid();
  void SetColumnWidths();
  void ShowLater(const std::string& text);
  // The registers, length and format compared with those last seen: a
  // difference is told as a change of the kept content unless `told` is
  // false (what the project gave).
  void NoteContentChange(bool told = true);

  TMemoryViewHost& host_;
  TWordMemory memory_;
  TWordViewData seen_;
  QButtonGroup* lengthButtons_ = nullptr;
  QButtonGroup* formatButtons_ = nullptr;
  bool lastCommitOk_ = true;
};
