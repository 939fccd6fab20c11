#pragma once
// The application-instruction wizard "Application Instruction": a thin view
// over TWzdApiModel. One class serves the three models through their
// configurations (object names Form_WzdApi, Form_WzdApiK7B and
// Form_WzdApiK7AC). Its eleventh page hosts the motion wizard.
#include <array>
#include <memory>

#include "apicatalog.h"
#include "wizardbase.h"
#include "wzdapimodel.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TUpDown;

class TForm_WzdApi : public TForm_WizardBase, private TWizardMessages {
  Q_OBJECT
public:
  // Reads the instruction catalogue from the "QZDB" database (a message
  // when it cannot; the lists are then empty).
  TForm_WzdApi(QWidget* owner, TWzdApiConfig config = {});
  // With a catalogue of the caller's.
  TForm_WzdApi(QWidget* owner, TWzdApiConfig config, TApiCatalog catalog);
  ~TForm_WzdApi() override;

  // TForm_WizardBase
  std::string& GetInstructionText() override { return model_->InstructionText; }
  QTabWidget* GetWizardPages() override { return cxPageControl_Api_Form; }
  QWidget* GetMotionHost() override;
  bool ParseInstruction() override;
  QDialog* GetForm() override { return this; }

  const TWzdApiModel& Model() const { return *model_; }

  QTabWidget* cxPageControl_Api_Form = nullptr;
  QLabel* cxLabel_ApiNo = nullptr;
  QComboBox* cxComboBox_SelectApiNum = nullptr;
  QLabel* cxLabel_ApiCmd = nullptr;
  QComboBox* cxComboBox_SelectApiCmd = nullptr;
  QLabel* cxLabel_Function = nullptr;
  QLabel* Panel_Function = nullptr;
  QPushButton* cxButton_ok = nullptr;
  QPushButton* cxButton_cancel = nullptr;
  QFrame* Panel_op = nullptr;
  QTableWidget* DBGrid_Top = nullptr;
  QTableWidget* DBGrid_Op = nullptr;
  QFrame* Panel1 = nullptr;

  // Operand row i (index i - 1).
  struct TRowControls {
    QLabel* op = nullptr;          // cxLabel_op<i>
    QComboBox* kind = nullptr;     // cxComboBox_op<i>
    QLabel* n = nullptr;           // cxLabel_n<i>
    QLineEdit* kn = nullptr;       // cxMaskEdit_Kn<i>
    TUpDown* knArrows = nullptr;   // UpDown_kn<i>
    QLabel* devLabel = nullptr;    // cxLabel_DevValue<i>
    QLineEdit* dev = nullptr;      // cxTextEdit_DevValue<i>
    TUpDown* devArrows = nullptr;  // UpDown_DevValue<i>
    QLabel* indexLabel = nullptr;  // cxLabel_Index<i>
    QComboBox* index = nullptr;    // cxComboBox_Index<i>
  };
  std::array<TRowControls, TWzdApiModel::RowCount> Rows;

  void cxButton_okClick();
  void cxButton_cancelClick();

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Build();
  // The description in the function panel, wrapped and made smaller
  // when one line cannot hold it.
  void FitFunctionText();
  // Shows the model's state in the controls (their signals blocked).
  void Sync();
  void ShowMessage(const std::string& text, const std::string& caption) override;
  // Leaving an operand edit; false when its entry was refused.
  bool LeaveEdit(QObject* edit);

  TWzdApiConfig config_;
  TApiCatalog catalog_;
  std::unique_ptr<TWzdApiModel> model_;
  bool syncing_ = false;
};
