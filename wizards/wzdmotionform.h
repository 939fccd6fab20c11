#pragma once
// The motion-command wizard "Motion Command": a thin view over
// TWzdMotionModel, embedded in the application wizard's Motion page.
// TForm_WzdMotion serves K7A; TForm_WzdMotionK7B and TForm_WzdMotionK7AC are
// the same form in their models' configurations (object names
// Form_WzdMotion, Form_WzdMotionK7B and Form_WzdMotionK7AC). The controls
// keep the names of the K7A form also where they serve another axis (on K7AC
// the rows named Yaxis hold Z, those named J_ the K vector).
#include <array>
#include <memory>

#include "wizardbase.h"
#include "wzdmotionmodel.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMultiRowTabWidget;
class TUpDown;

class TForm_WzdMotion : public TForm_MotionBase, private TWizardMessages {
  Q_OBJECT
public:
  TForm_WzdMotion(QWidget* owner, TWzdMotionConfig config = WzdMotionConfigK7A());
  ~TForm_WzdMotion() override;

  // TForm_MotionBase
  QLineEdit* GetMotionText() override { return cxTextEdit_MotionDisplay; }
  bool ParseMotionCommand() override;
  bool cxButton_OKClick(QObject* sender) override;
  QWidget* GetForm() override { return this; }

  const TWzdMotionModel& Model() const { return *model_; }

  TMultiRowTabWidget* cxPageControl_MotionCmdChange = nullptr;
  QLabel* cxLabel_Function = nullptr;
  QPushButton* cxButton_OK = nullptr;
  QPushButton* cxButton_Cancel = nullptr;
  QLineEdit* cxTextEdit_MotionDisplay = nullptr;
  QLineEdit* cxTextEdit_Comment = nullptr;
  QGroupBox* cxGroupBox_CIR_CenterOrRadius = nullptr;
  QGroupBox* cxGroupBox_CORRECT_CorrectItem = nullptr;
  QLabel* cxLabel_CIR_R = nullptr;
  QLabel* cxLabel_CORRECT_Xaxis = nullptr;
  QLabel* cxLabel_CORRECT_J = nullptr;

  // The controls of an operand row (null for a row the model lacks).
  struct TRowControls {
    QComboBox* kind = nullptr;     // cxComboBox_<page>_<row>OP
    QLabel* devLabel = nullptr;    // cxLabel_<page>_<row>DevValue
    QLineEdit* number = nullptr;   // cxTextEdit_<page>_<row>DevText
    TUpDown* arrows = nullptr;     // UpDown_<page>_<row>Dev
    QLabel* indexLabel = nullptr;  // cxLabel_<page>_<row>Index
    QComboBox* index = nullptr;    // cxComboBox_<page>_<row>VZ
  };
  std::array<TRowControls, MotionRowCount> Rows{};
  std::array<QCheckBox*, MotionCheckCount> Checks{};
  std::array<QButtonGroup*, MotionRadioCount> Radios{};
  struct TMcodeControls {
    QCheckBox* check = nullptr;  // cxCheckBox_<page>_Mcode
    QLineEdit* value = nullptr;  // cxMaskEdit_<page>_McodeValue
    TUpDown* arrows = nullptr;   // UpDown_<page>_McodeValue
  };
  std::array<TMcodeControls, MotionPageCount> Mcodes{};
  std::array<QLineEdit*, MotionPageCount> PageComments{};  // cxTextEdit_<page>_Comment

  void cxButton_CancelClick();

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Build();
  QWidget* BuildPage(int page);
  void BuildRow(QWidget* parent, TMotionRow row, int top, const QString& caption);
  QGroupBox* BuildRadio(QWidget* parent, TMotionRadio radio, const char* name, const char* caption,
                        const QStringList& items, QRect geometry, bool vertical);
  void PlaceRowControls(TMotionRow row, int top);
  // Shows the model's state in the controls (their signals blocked).
  void Sync();
  void ShowMessage(const std::string& text, const std::string& caption) override;
  // Leaving a number or M-code edit; false when its entry was refused.
  bool LeaveEdit(QObject* edit);

  TWzdMotionConfig config_;
  std::unique_ptr<TWzdMotionModel> model_;
  bool syncing_ = false;
};

class TForm_WzdMotionK7B : public TForm_WzdMotion {
  Q_OBJECT
public:
  explicit TForm_WzdMotionK7B(QWidget* owner) : TForm_WzdMotion(owner, WzdMotionConfigK7B()) {}
};

class TForm_WzdMotionK7AC : public TForm_WzdMotion {
  Q_OBJECT
public:
  explicit TForm_WzdMotionK7AC(QWidget* owner) : TForm_WzdMotion(owner, WzdMotionConfigK7AC()) {}
};
