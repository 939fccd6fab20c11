#pragma once
// The stroke table dialog: a CAM curve typed as rows (angle, stroke, cam law,
// resolution per section) for one chart, opened modally by the chart's
// "Data Setting...". "OK" and "Draw" check the rows and hand the chart its
// three section lists, which it draws, and the rows themselves, which its
// setting lines keep; Cancel drops the edits the chart has not taken. Every
// closing clears the table.
//
// A thin view over TStrokeTable; what it needs of the main window comes
// through TCamChartHost. The main window's Cut, Copy, Paste, Delete and
// Insert a Row reach the table through TRoutedEditCommands.
#include <QAbstractTableModel>
#include <QDialog>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <optional>
#include <string>
#include <vector>

#include "clickeditview.h"
#include "routededitcommands.h"
#include "stroketable.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;
class TCamChartHost;
class TForm_MotionChart;
class TForm_StrokeSetting;

// The rows of a TStrokeTable as a Qt table model. The header shows the
// starting point: angle "0" and the initial stroke.
class TStrokeTableItemModel : public QAbstractTableModel {
  Q_OBJECT
public:
  TStrokeTableItemModel(TStrokeTable& table, QObject* parent = nullptr);
  ~TStrokeTableItemModel() override;

  // Whole-chart B-spline mode: the curve column is read-only and it and the
  // resolution column are grey.
  void SetBSplineMode(bool on);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
  TStrokeTable& table_;
  bool bspline_ = false;
};

// The cell editors: masked texts for the angle, stroke and resolution, the
// curve list. An angle beyond the chart's X maximum is refused.
class TStrokeTableDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TStrokeTableDelegate(TForm_StrokeSetting& form);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
  bool eventFilter(QObject* object, QEvent* event) override;

private:
  TForm_StrokeSetting& form_;
};

// The table control: the edit keys when no cell is being edited, Enter to
// the next cell with its editor open, Tab to the next cell, the keypad minus
// opening the editor with "-", the pop-up menu.
class TStrokeTableView : public TClickEditView<QTreeView> {
  Q_OBJECT
public:
  TStrokeTableView(TForm_StrokeSetting& form, QWidget* parent);
  using QTreeView::edit;

  // The cell after (or before) `index` along its row, then on to the next
  // (previous) row: hidden and read-only columns are passed over. Invalid
  // past the table's end.
  QModelIndex NextCell(const QModelIndex& index, bool forward) const;

protected:
  // Tab and Shift+Tab, with or without an open cell editor, go along the
  // row as Enter does (a tree view's "next" would be the row below).
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
  TForm_StrokeSetting& form_;
};

class TForm_StrokeSetting : public QDialog, public TRoutedEditCommands {
  Q_OBJECT
public:
  explicit TForm_StrokeSetting(TCamChartHost& host, QWidget* parent = nullptr);
  ~TForm_StrokeSetting() override;

  TStrokeTable& Table() { return table_; }
  TStrokeTableView* TableView() const { return cxTreeList_StrokeTable; }
  // The chart the dialog is open for (null while it is closed).
  TForm_MotionChart* Chart() const { return chart_; }
  TCamChartHost& Host() const { return host_; }

  // "Data Setting..." of a chart: the table cleared and filled from the
  // chart's setting lines (its resolutions emptied when the chart's total
  // resolution changed since), the columns set for the chart's mode, the
  // dialog shown modally. The dialog's result.
  int Execute(TForm_MotionChart& chart);

  // ---- Buttons ----
  void cxButton_SettingCompletedClick();  // "OK"
  void cxButton_DrawClick();              // "Draw"
  void cxButton_SaveClick();              // StrokeTable.txt written
  void cxButton_LoadClick();              // StrokeTable.txt read
  void cxButton_ClearClick();
  void cxButton_ResoultAutoSetupClick();

  // ---- Clipboard rows and rows (the main window's commands) ----
  void CutSelection();
  void CopySelection();
  void Paste() override;
  void DeleteSelection();
  void InsertRow() override;

  // ---- TRoutedEditCommands ----
  // The focused row is the selection; a paste of no rows says so.
  bool HasSelection() const override { return true; }
  bool CanPaste() const override { return true; }
  void Cut() override { CutSelection(); }
  void Copy() override { CopySelection(); }
  void Delete() override { DeleteSelection(); }
  void FormActivate() override;

  // A message translated and shown.
  void Message(const std::string& text);
  // The chart's X maximum: typed angles above it are refused.
  double AngleLimit() const;

  // The selected rows, ascending; the focused row (0 when none).
  std::vector<int> SelectedRows() const;
  int FocusedRow() const;

protected:
  void done(int result) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

private:
  // The checks, the sections built and handed to the chart; false when a
  // check failed.
  bool CheckAndBuild(bool close);
  // The initial stroke edit holds a number; otherwise "Please input the
  // initial stroke" and the edit takes the focus.
  bool CheckInitialStroke();
  // The chart takes the rows and the initial stroke as they stand.
  void TakeRows();

  TCamChartHost& host_;
  TStrokeTable table_;
  TStrokeTableItemModel model_;
  TForm_MotionChart* chart_ = nullptr;
  std::vector<std::string> clipboard_;

  QTreeWidget* cxTreeList1 = nullptr;
  TStrokeTableView* cxTreeList_StrokeTable = nullptr;
  QLineEdit* cxMaskEdit_InitStroke = nullptr;
  QPushButton* cxButton_Cancel = nullptr;
};
