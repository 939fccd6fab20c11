#pragma once
// The monitor table window: an MDI child listing devices one per row with a
// radix, the live value and the comment. While monitoring runs its visible
// rows are read every round and a value typed into a row is written to the
// controller; the rows are kept in the project as the table's block.
//
// The window is a thin view over TMonitorTable (the rows and their rules);
// what it needs of the main window comes through TMonitorTableHost.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>
#include <string>
#include <vector>

#include "clickeditview.h"
#include "devicecomments.h"
#include "monitoredview.h"
#include "monitortable.h"
#include "routededitcommands.h"

class QAction;
class QKeyEvent;
class QMenu;
class TForm1;
class TMonitorTableHost;
struct TmonInfo;

// The rows of a TMonitorTable as a Qt table model. Edits go to the window,
// which checks them and applies them through the table's entry rules.
class TMonitorTableItemModel : public QAbstractTableModel, public TMonitorTableListener {
  Q_OBJECT
public:
  TMonitorTableItemModel(TMonitorTable& table, TForm1& form, QObject* parent = nullptr);
  ~TMonitorTableItemModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The Value cells of the rows from `first` to `last` repainted.
  void ValuesChanged(int first, int last);

  // ---- TMonitorTableListener ----
  void RowsAboutToBeInserted(int first, int last) override;
  void RowsInserted() override;
  void RowsAboutToBeRemoved(int first, int last) override;
  void RowsRemoved() override;
  void CellChanged(int row, int column) override;

private:
  TMonitorTable& table_;
  TForm1& form_;
};

// The cell editors: text for Device No. and Value, the radix list, and a
// memo of several lines that drops below the Comment cell (Enter ends its
// edit as in the other cells; Shift+Enter or Ctrl+Enter starts a line). An
// editor takes its cell's text as it opens and keeps what the user types
// while the monitoring rounds change the cells (FirstEditorLoad).
class TMonitorTableDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TMonitorTableDelegate(TForm1& form);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

protected:
  bool eventFilter(QObject* object, QEvent* event) override;

private:
  TForm1& form_;
};

// The table control: notes the start and end of a cell edit and moves on
// to the next row after an edit ended with Enter.
class TMonitorTableGrid : public TClickEditView<QTableView> {
  Q_OBJECT
public:
  TMonitorTableGrid(TForm1& form, QWidget* parent);
  using QTableView::edit;
  bool IsEditing() const { return state() == EditingState; }

protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
  TForm1& form_;
};

class TForm1 : public QWidget, public TRoutedEditCommands {
  Q_OBJECT
public:
  // The kind of MDI child this window is.
  static constexpr int Tag = 0;
  // The clipboard file below the writable root.
  static constexpr const char* ClipboardFile = "\\Temp\\MTClipboard.txt";

  explicit TForm1(TMonitorTableHost& host, QWidget* parent = nullptr);
  ~TForm1() override;

  // A new table window captioned with the table's name.
  static TForm1* CreateNew(TMonitorTableHost& host, const QString& name, QWidget* parent = nullptr);

  TMonitorTableGrid* cxTreeList1 = nullptr;
  QMenu* PopupMenu1 = nullptr;

  TMonitorTable& Table() { return table_; }
  const TMonitorTable& Table() const { return table_; }
  TMonitorTableHost& Host() const { return host_; }

  // ---- The project's record ----
  // Binds the window to the record, takes its title as caption and fills
  // the rows from its block.
  void LoadFromText(TmonInfo& info);
  // Binds a new table's window to its record without loading anything (its
  // rows stay as they are).
  void SetMonInfo(TmonInfo& info) { monInfo_ = &info; }
  TmonInfo* MonInfo() const { return monInfo_; }
  // The table's block for the project ("<MON_FORM>" ... "</MON_FORM>").
  std::string MonitorBlock() const;

  // ---- Rows and cells ----
  int GetRowCount() const { return table_.GetRowCount(); }
  int GetColumnCount() const { return MonitorColumns; }
  // The focused row (-1 when none) and column (-1 when none).
  int GetFocusedRow() const;
  int GetFocusedColumn() const;
  std::string GetFocusedCellText() const;
  // An out-of-range column shows the translated "colIndex out of bound!!"
  // (GetCellText) or "SetCellText Index out of bound!!" (SetCellText); an
  // out-of-range row gives an empty text or changes nothing.
  std::string GetCellText(int row, int column) const;
  void SetCellText(int row, int column, const std::string& text);
  std::string GetRowDevice(int row) const { return GetCellText(row, DeviceColumn); }
  std::string GetRowRadix(int row) const { return GetCellText(row, RadixColumn); }
  // The radix of that index in the table of display formats.
  void SetRowRadix(int row, int radixIndex);
  // An empty row before the focused row (at the end without one); its index.
  int InsertRowAtFocus();
  int AddRow();
  void DeleteSelectedRows();
  void SelectAllRows();
  void ClearSelectedRows();
  void RefreshTable();
  // The selected rows in the order they were selected.
  std::vector<int> SelectedRows() const;
  // Applies a radix to the selected rows, each corrected by its device;
  // false (nothing changed) when it is no display format.
  bool ChangeRadixOfSelection(const std::string& radix);
  // The radix Change Radix proposes: the focused row's when it is selected
  // (or nothing is), else the first selected row's; empty when that row
  // has none.
  std::string ProposedRadix() const;
  bool IsEditing() const;

  // ---- Clipboard file ----
  // Copy writes the selected rows to the clipboard file (nothing without a
  // selection); Cut also empties and removes them once the file is written;
  // Paste inserts the file's rows before the focused row. False, with a
  // message shown and the table unchanged, when the file cannot be written
  // or read.
  bool CopyRowsToFile();
  bool CutRowsToFile();
  bool PasteRowsFromFile();
  // Line i of the clipboard file last written or read; empty past its end.
  std::string GetClipboardLine(int i) const;

  // ---- Monitoring ----
  // The rows from the top visible row on, as many as are visible.
  std::vector<TMonitorTableRow> VisibleRows() const;
  int TopRow() const;
  int VisibleRowCount() const;
  // The Value cells of the visible rows repainted after a round.
  void RefreshValues();
  int GridStyle() const { return gridStyle_; }

  // ---- Routed edit commands ----
  // Cut, Copy, Paste and Select All act on the cell editor while a cell is
  // being edited; Delete empties the selected rows unless one is.
  void Cut() override;
  void Copy() override;
  void Paste() override;
  void Delete() override;
  void SelectAll() override;
  // Rows selected, or a cell being edited.
  bool HasSelection() const override;
  // Rows or text: a paste of nothing adds nothing and says nothing wrong.
  bool CanPaste() const override { return true; }
  void InsertRow() override { InsertRowAtFocus(); }
  void InsertMultipleDevices() override;
  void FormActivate() override;
  void FormDeactivate() override;

  // ---- Used by the grid's parts ----
  // A cell edit to be applied; false when it was refused (the cell keeps
  // its text; the message follows once the editor has closed).
  bool CellEdited(int row, int column, const std::string& text);
  // The table's rows changed (column -1: rows came or went): an edit of the
  // table is told as a change of what the project keeps of it; a Value cell
  // and the comments that follow the project's are not.
  void TableChanged(int column);
  void EditStarted();
  void EditEnded(bool byEnter);
  void NoteKey(int key) { lastKey_ = key; }
  int LastKey() const { return lastKey_; }

  // The designed size: the four columns at their first widths, ten rows.
  QSize sizeHint() const override;

public slots:
  // The table's look: 0 flat, 1 standard, 2 ultra flat (stopped), 3 the
  // monitoring look; other kinds are ignored.
  void SetGridStyle(int kind);
  // Empties the Value cells (the monitoring has ended).
  void ClearValues();

protected:
  bool eventFilter(QObject* object, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  // While one lives the table follows the project (its block read, the
  // comments refilled, the values emptied): no edit of the user's.
  class TFollowing {
  public:
    explicit TFollowing(TForm1& form) : form_(form) { ++form_.following_; }
    ~TFollowing() { --form_.following_; }
    TFollowing(const TFollowing&) = delete;
    TFollowing& operator=(const TFollowing&) = delete;

  private:
    TForm1& form_;
  };

  // The message, in the current language, once the cell edit has ended.
  void ShowLater(const std::string& englishText);
  void RefillVisibleComments();
  // Follows the comments of the project the host gives (rows of a device
  // whose comment changes show the new one at once).
  void FollowComments();
  void FitColumns();
  bool ShowsTableMenu(const QPoint& globalPos);
  // The enabled item of the table's pop-up menu whose key this is; null
  // while a cell is being edited.
  QAction* MenuItemOfKey(const QKeyEvent& key) const;

  TMonitorTableHost& host_;
  TMonitorTable table_;
  TMonitorTableItemModel* model_ = nullptr;
  TmonInfo* monInfo_ = nullptr;
  std::vector<std::string> clipboardLines_;
  int lastKey_ = 0;
  int gridStyle_ = 2;
  int lastTopRow_ = -1;
  int following_ = 0;
  TDeviceCommentFollower commentFollower_;
};
