#pragma once
// The print preview: the document of an editor window (a TPrintSource: the
// IL text, the ladder; none for windows that print only the title and page
// number) cut into pages on the printer's paper, one page shown at a time at
// a chosen zoom, with an optional title and page number; a range of pages
// goes to the printer. Paper, orientation, margins and the other settings
// are edited in the page-setup dialog; the preview keeps them in its hidden
// controls.
//
// Pages are drawn directly, for the screen and for the printer alike: the
// page's margins, the part of the document the page shows (the source draws
// only what meets it), then the title and page number.
#include <QDialog>
#include <QRectF>
#include <vector>

#include "pagelayout.h"
#include "printersetup.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QToolButton;
class TPrintSource;

class TForm_PrintPreview : public QDialog {
  Q_OBJECT
public:
  // `source` may be null (title and page number only); it must outlive the
  // preview.
  TForm_PrintPreview(QWidget* parent, TPrintSource* source);
  ~TForm_PrintPreview() override;

  // A printer not chosen yet becomes the default one before the preview
  // shows (see TakeTheDefaultPrinter).
  int exec() override;

  // The title text until the user types one (in the user's language).
  static constexpr const char* PresetTitle = "Key In Your Title Here.";

  QPushButton* cxButton_FirstPage = nullptr;
  QPushButton* cxButton_PreviousPage = nullptr;
  QPushButton* cxButton_NextPage = nullptr;
  QPushButton* cxButton_LastPage = nullptr;
  QPushButton* cxButton_Print = nullptr;
  QPushButton* cxButton_Setup = nullptr;
  QPushButton* cxButton_Close = nullptr;
  QToolButton* ToolButton3 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QLineEdit* Edit_Left = nullptr;
  QLineEdit* Edit_Top = nullptr;
  QLineEdit* Edit_Right = nullptr;
  QLineEdit* Edit_Bottom = nullptr;
  QCheckBox* CheckBox_PageNo = nullptr;
  QCheckBox* CheckBox_FitPage = nullptr;
  QLineEdit* Edit_Title = nullptr;
  QCheckBox* CheckBox_Title = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  QFrame* Panel_Back = nullptr;
  QFrame* Panel_Front = nullptr;
  QWidget* TreeView1 = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* StatusPanel0 = nullptr;  // zoom
  QLabel* StatusPanel1 = nullptr;  // page
  QAction* FirstCmd = nullptr;
  QAction* PrevCmd = nullptr;
  QAction* NextCmd = nullptr;
  QAction* LastCmd = nullptr;
  QAction* ZoomCmd = nullptr;
  QAction* PrintCmd = nullptr;
  QAction* CloseCmd = nullptr;
  // The print range, copies and collation (set in the page setup).
  TPrintRange PrintDialog1;

  // Page size, scale, margins, document size and page grid.
  TPageLayout Layout;
  int Zoom = ZoomPageWidth;
  int PageIndex = 0;
  bool PagePrinted = false;

  // The preview's first activation: margins from the edits, the first page,
  // page-width zoom, the print range over every page.
  void FormActivate();
  // Builds the current page, for the screen or onto the printer being
  // printed.
  void BuildPage(bool print);
  void UpdateZoom();
  // Draws page `page` into `target` (device coordinates of the painter).
  void DrawPage(QPainter& painter, const QRectF& target, int page);

  // Commands.
  void FirstCmdExecute();
  void PrevCmdExecute();
  void NextCmdExecute();
  void LastCmdExecute();
  void Fitto1Click(int zoom);
  void ToolButton3Click();
  void TreeView1MouseDown(Qt::MouseButton button);
  // Prints the range of PrintDialog1 on the current printer; false (and a
  // message) when the printer cannot be started or the print is cancelled.
  // A PDF file takes its name only when it is whole; the message then says
  // where it went. A failure is shown with the warning icon.
  bool ToolButtonPrintClick();
  void ToolButton_PrnSetClick();
  // What the Setup button hands the page setup before showing it: the page
  // settings (page number, title, fit page, margins) and the print range.
  void CopySettingsInto(TForm_PrinterSetup& setup) const;
  // The page settings the preview works with, and new ones taken (the page
  // built again).
  TPageSettings PageSettings() const;
  void TakePageSettings(const TPageSettings& settings);
  // Handlers of the hidden page settings.
  void Edit_LeftChange();
  void Edit_TopChange();
  void Edit_RightChange();
  void Edit_BottomChange();
  void Edit_TitleChange();
  void CheckBox_TitleClick();
  void CheckBox_PageNoClick();

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // Prints the pages in the order given, with the print's progress window
  // on screen; false when the user cancelled it. `printed`: the pages
  // printed.
  bool PrintPages(const std::vector<int>& order, int& printed);
  void MarginChanged(QLineEdit* edit, TPageLayout::TMarginSide side);
  void ReadPrinterPage();
  QFont OverlayFont() const;

  TPrintSource* source_;
  QPainter* printPainter_ = nullptr;
  bool activated_ = false;
};
