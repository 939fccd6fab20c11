#pragma once
// The ladder editor window: one ladder program drawn as a column of networks
// in cells, with the cursor and selection, the zoom steps, the in-place
// editors and live values while monitoring.
//
// The window is the model's ladder window (TLadderWindow): every view field
// the model and a program's saved view exchange lives there, under the
// editor's names (CursorNode(), SelectAnchorNode(), EditEnabled() ...). It
// installs itself as the model's view context while it lives, so the model
// lays out with its cell size, scroll bars and client area.
//
// Layout: TLadder::LayoutNetworks walks every network, so the window lays
// the ladder out once after each change and, per paint, only the networks
// that meet the client area. Whoever changes the ladder shown (an edit, undo,
// a program switch) calls Invalidate(), which lays out again and repaints;
// RefreshLiveValues() repaints without a new layout.
#include <QAbstractScrollArea>
#include <QFont>
#include <QFontMetrics>
#include <QPointer>
#include <cstdint>

#include "ladderwindow.h"

class QLineEdit;
class QPainter;
class QPlainTextEdit;
class TLadderCanvas;
class TLadderPainter;
struct TLadderPaintView;

class TForm_Ladder : public QAbstractScrollArea, public TLadderWindow {
  Q_OBJECT
public:
  // The kind of MDI child this window is (the main window finds it by it).
  static constexpr int Tag = 2;
  // Cell size of every ladder window, set from the zoom step.
  static int16_t CellWidth;
  static int16_t CellHeight;
  static constexpr int RailMargin = RailGap;

  explicit TForm_Ladder(QWidget* parent = nullptr);
  ~TForm_Ladder() override;

  // In-place operand editor, network comment editor, and the edit that pulls
  // the keyboard focus back to the window.
  QLineEdit* DevNameEdit = nullptr;
  QPlainTextEdit* cxMemo_Comment = nullptr;
  QLineEdit* cxTextEdit1 = nullptr;

  // Vertical scroll position at the end of the last paint; -1 after InitView.
  int LastPaintScrollY = -1;
  // The canvas the painters draw on while a paint or a page render runs.
  TLadderCanvas* DrawCanvas = nullptr;
  uint8_t EditKeyHandled = 0;
  uint8_t CellHeightDivisor = 1;
  uint8_t InsertMode = 1;
  uint8_t SkipMouseEvents = 0;
  uint8_t IsActive = 0;
  // The insert-tool pointer shown over the ladder (an index of
  // GetLadderCursor; 0 for the standard pointer).
  int CursorShape = 0;
  void SetCursorShape(int index);

  // View initialisation: the project's current ladder program, cursor on its
  // first network's start node, zoom step 3 (70 x 48, font size 8). A ladder
  // without networks gets one.
  void InitView();
  // Applies the zoom step the main window stored in zoomIndex (its combo's
  // item index plus 1): the step of that item, every network's height, a
  // full repaint. Item -1 (stored 0) leaves the cell and font size.
  void ApplyZoom();

  void GetVisibleNetworks(networkListItrType& first, networkListItrType& last) override;
  bool IsPointInNetwork(TLDPoint point, networkListItrType network);
  bool IsPointInFrame(TLDPoint point);
  bool IsPointOnOutputSide(TLDPoint point);

  // Window activation, as the main window reports it.
  void FormActivate();
  void FormDeactivate();

  // The page painter: every network, every row, no cursor and no selection
  // colours, at scroll position 0, on a page's painter (a print picture).
  void PaintAllNetworks(QPainter& page);
  // The same for the networks that meet `area` (ladder coordinates) only: a
  // printed page of a long ladder draws what it shows.
  void PaintNetworksIn(QPainter& page, const QRect& area);
  // Width and height of the whole ladder drawn on a page.
  void GetPrintSize(int& width, int& height);
  // Repaints with the values of the last monitoring round.
  void RefreshLiveValues();

  // The canvas font (name and size at the current zoom step).
  const QFont& CanvasFont() const { return canvasFont_; }

  // The model's view of the window.
  int GetCellWidth() const override { return CellWidth; }
  int GetCellHeight() const override { return CellHeight; }
  void SetCellWidth(int w) override { CellWidth = int16_t(w); }
  void SetCellHeight(int h) override { CellHeight = int16_t(h); }
  int TextWidth(const std::string& text) const override;
  int TextHeight(const std::string& text) const override;
  int GetHorzScrollPos() const override;
  int GetVertScrollPos() const override;
  void SetHorzScrollPos(int pos) override;
  void SetVertScrollPos(int pos) override;
  void SetHorzScrollRange(int range) override;
  void SetVertScrollRange(int range) override;
  int GetClientWidth() const override;
  TLDRect GetClientRect() const override;
  bool IsWholeDrawing() const override { return Printing() != 0; }
  int GetCommentEditorHeight() const override;
  void MarkModified() override;
  void MarkProgramChanged() override;
  void UpdateUndoButtons() override;
  void Invalidate() override;
  void SetCaption(const std::string& text) override;
  void SetCanvasFontName(const std::string& name) override;
  void InPlaceEditorChanged(TInPlaceEditor& editor) override;
  void ShowMessage(const std::string& englishText) override;
  std::string GetOperandDevice(const std::string& operand) const override;

  // The flags and scratch fields above are also read by const members.
  uint8_t Printing() const { return TLadderWindow::windowFlags[WindowFlag::Printing]; }
  using TLadderWindow::Printing;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void FormPaint();
  void DrawCursor(TLadderPainter& painter, int firstNumber, int lastNumber);
  void LayoutForPaint(networkListItrType& first, networkListItrType& last);
  TLadderPaintView PaintView() const;
  void ApplyScrollRanges();
  void ReportPaintError(const std::string& text);

  QFont canvasFont_;
  QFontMetrics mainMetrics_;
  bool layoutDirty_ = true;
  int laidOutCount_ = -1;
  bool errorShown_ = false;
  int wheelRemainder_ = 0;
};

// The ladder editor window, while one exists.
extern QPointer<TForm_Ladder> Form_Ladder;
