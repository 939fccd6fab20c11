#pragma once
// The bit memory window ("Edit Bit Memory"): an MDI child holding an offline
// copy of the controller's M relays as a grid of "ON"/"OFF" cells, ten to a
// row. The user sets and clears relays, clears them all, exports or imports
// a rectangle of cells through a text file, and through the transfer dialog
// reads the controller's relays into the copy or writes the copy into the
// controller. The copy is not refreshed by monitoring.
//
// A thin view over TBitMemory; what it needs of the main window comes
// through TMemoryViewHost. The window also carries an S page whose tab is
// hidden; every command acts on the page shown. A change of the M relays
// (the block the project keeps) is told as a change of its kept content.
#include <QWidget>

#include "bitmemory.h"
#include "devnumcomm.h"
#include "routededitcommands.h"

class QAction;
class QMenu;
class QPushButton;
class QTabWidget;
class TColorStringGrid;
class TMemoryViewHost;
class TProjectInfo;

class TForm_BitView : public QWidget, public TMemoryTransferSource, public TRoutedEditCommands {
  Q_OBJECT
public:
  explicit TForm_BitView(TMemoryViewHost& host, QWidget* parent = nullptr);

  QWidget* BitPal = nullptr;
  QTabWidget* BitPgCtrl = nullptr;
  QWidget* M_Sheet = nullptr;
  QWidget* S_Sheet = nullptr;
  QPushButton* btn_Write = nullptr;  // "Transfer"
  QPushButton* btn_Read = nullptr;   // "Clear All"
  TColorStringGrid* BitGrid = nullptr;
  QMenu* PopupMenu = nullptr;
  QAction* PopSetOn = nullptr;
  QAction* PopSetOff = nullptr;
  QAction* PopExport = nullptr;
  QAction* PopImport = nullptr;

  TBitMemory& Memory() { return memory_; }
  const TBitMemory& Memory() const { return memory_; }
  TBitMemory::TPage ActivePage() const;
  // The device count of the page shown, for the project's model.
  int32_t DeviceCount() const;

  // ---- The project ----
  // The relays of the project's parked block (when there is one) into this
  // window; the parked text is emptied.
  void RestoreFromProject(TProjectInfo& project);
  // The block the project keeps of this window.
  std::string BitViewBlock() const;

  // ---- The service job's bit read ----
  // The memory of the page shown: its size in bytes and one byte's bits
  // under `mask` replaced.
  int32_t ActiveByteCount() const { return TBitMemory::ByteCount(ActivePage()); }
  void StoreActiveByte(int32_t index, uint8_t value, uint8_t mask);

  // Every data cell of the page shown rewritten from its memory.
  void RefreshGrid();
  // The relays of the selected cells below the count set or cleared.
  void SetSelectedBits(bool on);

  // ---- TMemoryTransferSource ----
  TForm TransferForm() const override { return BitForm; }
  // No clipboard command reaches this window.
  bool HasSelection() const override { return false; }
  bool CanPaste() const override { return false; }
  std::vector<TMemoryBlock> TransferBlocks(bool write, const std::vector<bool>& ranges) const override;

  // The designed size: the ten columns and sixteen rows.
  QSize sizeHint() const override { return {720, 450}; }

public slots:
  void BitPgCtrlChange();
  void BitGridDblClick();
  void PopSetOnClick();
  void PopSetOffClick();
  void PopExportClick();
  void PopImportClick();
  void btn_WriteClick();
  void btn_ReadClick();

protected:
  bool eventFilter(QObject* object, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void GridMouseDown(const QPoint& pos);
  // The M relays compared with those last seen: a difference is told as a
  // change of the kept content unless `told` is false (the relays the
  // project gave).
  void NoteContentChange(bool told = true);

  TMemoryViewHost& host_;
  TBitMemory memory_;
  TBitViewData seen_;
};
