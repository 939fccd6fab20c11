#pragma once
// The device comment window "Device Comments": an MDI child in which the
// user reads and edits the comments of the controller's devices, one device
// kind at a time on the "View/Edit" page, or the devices the ladder programs
// use on the "Used Device Comment" page; with delete, cut, copy, paste,
// go-to, export, import, undo and redo.
//
// The window owns no comments: every comment lives in the open project,
// which the window reaches through TDevComHost. It is a thin view: the rows
// of its pages, the order of used names, the go-to search and the export
// file are those of devcmtpages.h, its history is TDevCmtUnReDo and its
// clipboard block that of devcmtclipboard.h.
//
// Each grid is in one of two modes: selection mode (rows of comments are
// selected, nothing is edited) or edit mode (one comment cell is edited in
// place). A comment typed into a cell is stored in the project when the
// cell editor commits it.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "colorstringgrid.h"
#include "devcmtpages.h"
#include "devcmtunredo.h"
#include "routededitcommands.h"

class QAction;
class QLineEdit;
class QMenu;
class QTabBar;
class QTabWidget;
class TDevComHost;
class TForm_DevCom;
class TProjectInfo;

// A grid of the window: a column of device names and a column of comments,
// the only column that is edited (and, on "View/Edit", a column marking the
// devices the ladder programs use).
//
// The grid's texts are kept in lists of the page's rows, which its delegate
// draws: a page of 10,000 devices is filled without an item per cell (the
// item a commit of the cell editor makes goes into the row's text at once).
class TDevCmtGrid : public TColorStringGrid {
  Q_OBJECT
public:
  TDevCmtGrid(TForm_DevCom& form, int columns, int nameColumn, QWidget* parent);

  const int NameColumn;
  const int CommentColumn;
  using TColorStringGrid::edit;

  bool Editing() const { return editing_; }
  // Selection mode: the cell editor committed and closed, rows selectable.
  void SetSelectionMode();
  // Edit mode; `openEditor` opens the cell editor on the current row's
  // comment (`selectText`: with its whole text selected).
  void SetEditMode(bool openEditor, bool selectText = false);
  // The cell editor while one is open.
  QLineEdit* Editor() const;
  bool IsEditorActive() const { return Editor() != nullptr; }
  // Commits the open cell editor's text and closes it (nothing when none
  // is open).
  void FinishEdit();
  // The rows of the selection, top to bottom (the current row when nothing
  // is selected).
  std::vector<int> SelectedRows() const;
  // The rows of a page: the row count and every row's texts.
  void SetRows(std::vector<TDevCmtRow> rows);
  // The text of a cell ("*" or nothing for the use mark); empty outside the
  // rows.
  QString Text(int column, int row) const;
  // A row's comment cell shows `text`.
  void SetComment(int row, const QString& text);
  QString CommentAt(int row) const { return Text(CommentColumn, row); }
  std::string NameAt(int row) const {
    return row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)].Name : std::string();
  }
  // The device names of the rows in order.
  std::vector<std::string> Names() const;
  // Makes `row` the top visible row.
  void ScrollRowToTop(int row);
  // Selects the comment cell of one row and makes it current.
  void SelectCommentCell(int row);

protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void commitData(QWidget* editor) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* object, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  void LeaveEditOnClick();
  // Runs a routed edit command for a standard key sequence; false for none.
  bool RunEditKey(QKeyEvent* event);

  TForm_DevCom& form_;
  std::vector<TDevCmtRow> rows_;
  bool editing_ = true;
  QPointer<QLineEdit> editor_;
  QPersistentModelIndex editIndex_;
  QString textBeforeEdit_;
};

class TForm_DevCom : public QWidget, public TRoutedEditCommands, private TDevCmtViewState {
  Q_OBJECT
public:
  // The kind of MDI child this window is.
  static constexpr int Tag = KindDeviceComments;
  // The clipboard type that carries the comment block exactly (plain text
  // goes beside it for other programs).
  static constexpr const char* ClipboardMimeType = "application/x-qz-devcomment";

  explicit TForm_DevCom(TDevComHost& host, QWidget* parent = nullptr);
  ~TForm_DevCom() override;

  QTabWidget* DevCmtPgCtrl = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QTabBar* DevPg = nullptr;
  TDevCmtGrid* CommentGrid = nullptr;
  TDevCmtGrid* CommentUsedGrid = nullptr;
  QMenu* CommentPop = nullptr;
  QAction* PopUndo = nullptr;
  QAction* PopRedo = nullptr;
  QAction* PopDel = nullptr;
  QAction* PopCut = nullptr;
  QAction* PopCopy = nullptr;
  QAction* PopPaste = nullptr;
  QAction* PopSelAll = nullptr;
  QMenu* dxBarPopupMenu1 = nullptr;

  // The lines last copied or pasted.
  std::vector<std::string> ClipLines;
  std::unique_ptr<TDevCmtUnReDo> UnReDo;
  // The go-to dialog's result.
  std::string GotoDevName;
  bool GotoAccepted = false;

  TDevComHost& Host() const { return host_; }
  // The grid of the page shown.
  TDevCmtGrid* ActiveGrid() const;
  bool UsedPageShown() const;

  // ---- Pages ----
  // The device kind of the DevPg tab, every device with its use mark and
  // comment.
  void FillDevicePage();
  // The devices the ladder programs use, in their page order.
  void FillUsedPage();
  // The page shown, refilled.
  void RefillActivePage();
  // The headings in the current language, and the page shown refilled
  // (after a change of the language).
  void LanguageChanged();

  // ---- Commands ----
  void DeleteSelection();
  void CutSelection();
  void CopySelection();
  void PasteFromClipboard();
  // The go-to dialog, then the search on the page shown.
  void JumpToDevice() override;
  // The search on the page shown for a typed name: the row found becomes
  // current (and the top row while the rows below fill the view). False,
  // after the message "There is no device that you want to edit", when no
  // row matches.
  bool JumpToName(const std::string& typed);
  // DevCmtData.txt below the writable root: written from the project's
  // table, or read whole and, when it is an export, put in place of the
  // project's table (a step of the history). False, after a message, when
  // nothing was written or read.
  bool ExportToFile();
  bool ImportFromFile();
  void UpdateUndoButtons();

  // ---- Routed edit commands ----
  void Undo() override;
  void Redo() override;
  void Cut() override { CutSelection(); }
  void Copy() override { CopySelection(); }
  void Paste() override { PasteFromClipboard(); }
  void Delete() override { DeleteSelection(); }
  void SelectAll() override;
  // Comments in the selection (or characters selected in the comment being
  // edited) to cut, copy or delete; comments on the clipboard to paste.
  bool HasSelection() const override;
  bool CanPaste() const override;
  void ExportComments() override { ExportToFile(); }
  void ImportComments() override { ImportFromFile(); }
  void FormActivate() override;
  void FormDeactivate() override;

  // ---- Used by the grids ----
  // A comment the user typed into a row: stored as the device's comment
  // (an empty one deletes the device's comment: from the project's table on
  // "View/Edit", from both tables on "Used Device Comment"); a step of the
  // history.
  void CommentTyped(TDevCmtGrid& grid, int row, const std::string& text);
  // The right-click menu at a global position.
  void ShowCommentMenu(const QPoint& globalPos);
  void EditStarted();
  void EditEnded();

  // The designed size.
  QSize sizeHint() const override { return {420, 480}; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  // ---- TDevCmtViewState ----
  TDevCmtView SaveView() const override;
  void RestoreView(const TDevCmtView& view) override;

  void DevPgChange(int index);
  void DevCmtPgCtrlChange(int index);
  void ApplyHeadings();
  void ShowWarning(const std::string& text);
  TProjectInfo& Project() const;

  TDevComHost& host_;
  bool shownOnce_ = false;
  // A step of the history is being restored: what it commits is no new step.
  bool inHistoryStep_ = false;
};
