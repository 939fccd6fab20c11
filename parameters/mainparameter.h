#pragma once
// The main parameter dialog ("Main Parameter") of a controller model: six
// pages over the model's parameter trees, "Default", "Generate Code", "OK"
// and "Cancel". Made once and kept for the whole run. The pages edit a
// working copy of the values; "OK" confirms it, Cancel drops it, and the
// next download sends the confirmed values.
//
// The dialog of the K7A (axes X and Y) is this class with the K7A layout; the
// dialogs of the other models are this class with their own layouts.
#include <deque>
#include <string>
#include <vector>

#include "parameterlayout.h"
#include "parametermodel.h"
#include "parawzdbase.h"

class QLabel;
class QPushButton;
class QTabWidget;
class TMotionPageView;
class TOthersPageView;
class TParameterPageView;
class TShowAllPageView;
class TSpeedPageView;
class TUnitsPageView;
class TZeroPageView;

class TForm_MainParameter : public TForm_ParaWzdBase {
  Q_OBJECT
public:
  // Reads the parameter table and the explanation file of `sysDir` (empty:
  // the Sys folder of the program); a missing one is reported through the
  // host and the dialog goes on with what it has. `host` may be null: no
  // code generation, no download from the dialog's own button.
  explicit TForm_MainParameter(TParameterDialogHost* host, QWidget* parent = nullptr, const std::string& sysDir = {});
  ~TForm_MainParameter() override;

  // ---- The base's operations ----
  std::deque<TCodeFormat*>& GetCodeRecords() override { return codeRecords_; }
  TParamTree* GetAxisTree() const override { return &model_.AxisTree(); }
  TParamTree* GetCommonTree() const override { return &model_.CommonTree(); }
  QTabWidget* GetParameterPages() const override { return cxPageControl_Parameter; }
  uint8_t* GetAxis1Units() override { return model_.UnitsByte(0); }
  uint8_t* GetAxis2Units() override { return model_.UnitsByte(1); }
  uint8_t* GetAxis1UnitKind() override { return model_.UnitKindByte(0); }
  uint8_t* GetAxis2UnitKind() override { return model_.UnitKindByte(1); }
  void LoadParameterPage(int page) override;
  void cxButton_DLClick(QObject* sender) override;
  void ReservedOperation() override {}

  // ---- What the upload writes ----
  // A value read back shows in the row's own range (a signed row as a
  // signed number).
  void SetAxisCell(int node, int column, const std::string& text) override;
  void SetCommonCell(int node, int column, const std::string& text) override;

  TParameterModel& Model() { return model_; }
  // Problems met while the dialog was made.
  const std::vector<std::string>& LoadErrors() const { return loadErrors_; }

  // ---- Table, explanations, saved copy ----
  // The trees from the table and the explanation file, read again.
  void LoadParameterTable();
  void saveUsrData() { model_.SaveUsrData(); }
  void loadUsrData() { model_.LoadUsrData(); }

  // ---- Handlers ----
  void cxPageControl_ParameterChange(int page);
  void cxButton_GenCodeClick();
  void cxButton_OKClick();
  void cxButton_CancelClick();
  void cxButton_DefaultClick();
  // The hidden "&Upload" button does nothing.
  void cxButton_ULClick() {}

  QTabWidget* cxPageControl_Parameter;
  TUnitsPageView* UnitsPage;
  TSpeedPageView* SpeedPage;
  TZeroPageView* ZeroPage;
  TMotionPageView* MotionPage;
  TOthersPageView* OthersPage;
  TShowAllPageView* ShowAllPage;
  QPushButton* cxButton_GenCode;
  // Why "Generate Code" is off on "Show ALL": it writes into the IL window only.
  QLabel* cxLabel_GenCodeNote;
  QPushButton* cxButton_Default;
  QPushButton* cxButton_OK;
  QPushButton* cxButton_Cancel;
  QPushButton* cxButton_DL;
  QPushButton* cxButton_UL;

protected:
  // The dialog of the model `layout` describes.
  TForm_MainParameter(TParameterDialogHost* host, QWidget* parent, const std::string& sysDir,
                      const TParameterLayout& layout);
  // FormShow.
  void showEvent(QShowEvent* event) override;
  // Cancel, Escape and the close box drop every edit made since the dialog
  // opened.
  void done(int result) override;

private:
  void BuildWindow();
  void FitSize();
  TParameterPageView* PageView(int page) const;
  // "Generate Code" is enabled on "Show ALL" with the IL editor active.
  void UpdateGenCodeButton();
  void ShowMessages(const std::vector<TParamMessage>& messages);
  void CellEdited(int row, int column, const std::string& previous);
  // Reads the table (and on the first read its limits) and the explanation
  // file; the problems found.
  std::vector<std::string> ReadTable(bool limits);

  TParameterDialogHost* host_;
  std::string sysDir_;
  // What the pages show and edit.
  mutable TParameterModel model_;
  // The values last confirmed with "OK" (or read from the controller): what
  // a download sends, and what a cancelled dialog goes back to.
  TParameterModel confirmed_;
  std::deque<TCodeFormat*> codeRecords_;
  std::vector<std::string> loadErrors_;
  bool comments_ = false;
};

// The dialog of the K7B: axes X, Y and Z, with a "Select Z Axis" button on
// each of the five pages and a second common word for Z's switch logic. The
// base's second axis is Y; Z is reached through the trees and the pages only.
class TForm_MainParameterK7B : public TForm_MainParameter {
  Q_OBJECT
public:
  explicit TForm_MainParameterK7B(TParameterDialogHost* host, QWidget* parent = nullptr,
                                  const std::string& sysDir = {});
};

// The dialog of the K7AC: axes X and Z. Showing it brings back the values of
// the last "OK"; an upload leaves it unchanged.
class TForm_MainParameterK7AC : public TForm_MainParameter {
  Q_OBJECT
public:
  explicit TForm_MainParameterK7AC(TParameterDialogHost* host, QWidget* parent = nullptr,
                                   const std::string& sysDir = {});
};
