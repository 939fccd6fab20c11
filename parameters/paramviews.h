#pragma once
// The pages of the parameter dialog as thin views over the parameter model:
// each of the five form pages shows the page cache of the selected axis and
// writes every change of its controls into it; "Show ALL" shows the two trees.
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "parametermodel.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeView;
class QVBoxLayout;
class TParamTreeModel;

// Shows message boxes, one after the other.
using TMessageSink = std::function<void(const std::vector<TParamMessage>&)>;

// An up-down button pair beside an edit (the wizards have one of their own).
class TParamUpDown : public QWidget {
  Q_OBJECT
public:
  TParamUpDown(const QString& name, QWidget* parent);
  QToolButton* Up;
  QToolButton* Down;
signals:
  void Stepped(bool up);
};

class TParameterPageView : public QWidget {
  Q_OBJECT
public:
  // `buttonPart` names the Select buttons ("cxButton_" + part + letter +
  // "axis"), `labelName` the axis label.
  TParameterPageView(TParameterModel& model, TMessageSink messages, const QString& buttonPart, const QString& labelName,
                     QWidget* parent);

  // The page was loaded from the trees: the first axis goes on screen.
  virtual void PageLoaded();
  // The words the page writes itself (its axis heading, a picture's
  // titles) in the current language: the dialog is built before the
  // program's language is loaded, and outlives a change of language.
  virtual void Retranslate();
  // A Select button: label, default button, selected axis, its cache on screen.
  void SelectAxis(int axis);
  QPushButton* SelectButton(int axis) const { return selectButtons_[static_cast<size_t>(axis)]; }
  QLabel* AxisLabel() const { return axisLabel_; }
  // The check of an edit as it loses the focus (also for tests of a page
  // whose window cannot take the focus).
  void CheckEdit(QLineEdit* edit);

protected:
  virtual void ShowAxis(int axis) = 0;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Retranslate, as the page comes on screen.
  void showEvent(QShowEvent* event) override;

  int Axis() const { return model_.SelectedAxis(); }
  QVBoxLayout* PageLayout() const { return layout_; }
  // An edit whose text goes into the cache of the selected axis; checked when
  // it loses the focus. `digitsOnly` accepts digits only.
  QLineEdit* AddEdit(const QString& name, TPageEdit edit, bool digitsOnly = true);
  // The up-down buttons of a stepped edit.
  TParamUpDown* AddUpDown(const QString& name, QLineEdit* edit);
  // The bound edits from the cache of `axis`.
  void ShowEdits(int axis);
  static QLabel* Label(const QString& name, const QString& text, QWidget* parent);
  // One row of an edit grid: caption label, edit and unit label (or none).
  struct TEditRow {
    const char* labelName;
    const char* caption;
    QLineEdit* edit;
    QLabel* unit;
  };
  // The rows in a grid whose unit labels are at least `unitWidth` wide.
  QGridLayout* EditGrid(const std::vector<TEditRow>& rows, int unitWidth);
  // A unit label shows the unit column of a row for the axis.
  void ShowUnit(QLabel* label, int row, int axis) const;
  // One radio button of a group: its text and the value it stands for (the
  // button's id), in the order shown.
  struct TChoice {
    QString text;
    int value;
  };
  // A group of radio buttons; `chosen` gets the value of the one the user clicks.
  QGroupBox* RadioGroup(const QString& name, const QString& title, const std::vector<TChoice>& items,
                        QButtonGroup*& buttons, std::function<void(int)> chosen);
  // Checks the button that stands for `value`.
  static void Check(QButtonGroup* buttons, int value);
  void ShowMessages(const std::vector<TParamMessage>& messages) const { messages_(messages); }

  TParameterModel& model_;

private:
  TMessageSink messages_;
  QVBoxLayout* layout_;
  QLabel* axisLabel_;
  std::vector<QPushButton*> selectButtons_;
  std::map<QLineEdit*, TPageEdit> edits_;
  bool checking_ = false;
  int shownAxis_ = -1;  // the axis the label names
};

class TUnitsPageView : public TParameterPageView {
  Q_OBJECT
public:
  TUnitsPageView(TParameterModel& model, TMessageSink messages, QWidget* parent);
  void PageLoaded() override;
  void Retranslate() override;

  QButtonGroup* SystemButtons;
  QButtonGroup* KindButtons;
  QComboBox* cxComboBox_Scale;
  QLineEdit* cxMaskEdit_Pulse;
  QLineEdit* cxMaskEdit_Feed;
  QLabel* cxLabel_PulseUnit;
  QLabel* cxLabel_FeedUnit;

protected:
  void ShowAxis(int axis) override;

private:
  // A radio button of the system of units or the unit kind.
  void SetUnitSystem();
  // Scale list, enabled controls and unit labels of the axis's choice.
  void ShowUnits(int axis);
  // The unit labels of the axis's choice, in the language: in motor units,
  // where the two rates are not used, what they count in mechanical units.
  void ShowUnitTexts(int axis);
  bool showing_ = false;
  int unitsAxis_ = -1;  // the axis whose units the labels show
};

class TSpeedPageView : public TParameterPageView {
  Q_OBJECT
public:
  TSpeedPageView(TParameterModel& model, TMessageSink messages, QWidget* parent);
  void PageLoaded() override;
  // The trapezoid of the edits' texts on Image1.
  void DrawSpeedProfile();

  QLineEdit* cxMaskEdit_JogSp;
  QLineEdit* cxMaskEdit_Backlash;
  QLineEdit* cxMaskEdit_MaxSp;
  QLineEdit* cxMaskEdit_BiasSp;
  QLineEdit* cxMaskEdit_Acctime;
  QLineEdit* cxMaskEdit_Dectime;
  QLabel* cxLabel_MaxSp;
  QLabel* cxLabel_BiasSp;
  QLabel* cxLabel_JogUnit;
  QLabel* Image1;
  QPushButton* cxButton_Draw;

  void Retranslate() override;

protected:
  void ShowAxis(int axis) override;
};

class TZeroPageView : public TParameterPageView {
  Q_OBJECT
public:
  TZeroPageView(TParameterModel& model, TMessageSink messages, std::string sysDir, QWidget* parent);

  QButtonGroup* PLimitButtons;
  QButtonGroup* NLimitButtons;
  QButtonGroup* DogButtons;
  QButtonGroup* DirectionButtons;
  QButtonGroup* GoZeroModeButtons;
  QButtonGroup* DogOptionButtons;
  QLineEdit* cxMaskEdit_ZeroReturnSp;
  QLineEdit* cxMaskEdit_CreepSp;
  QLineEdit* cxMaskEdit_Count;
  QLineEdit* cxMaskEdit_ZeroPtAddr;
  QLabel* cxLabel_ZeroReturnSpUnit;
  QLabel* cxLabel_CreepSpUnit;
  QLabel* cxLabel_ZeroPtAddrUnit;
  QLabel* cxImage_Zero;

protected:
  void ShowAxis(int axis) override;

private:
  void ShowPicture(int axis);
  std::string sysDir_;
};

class TMotionPageView : public TParameterPageView {
  Q_OBJECT
public:
  TMotionPageView(TParameterModel& model, TMessageSink messages, QWidget* parent);

  QButtonGroup* PulseFormatButtons;
  QButtonGroup* StopModeButtons;
  QButtonGroup* RotationButtons;
  QButtonGroup* CoordinateButtons;
  QButtonGroup* AccCurveButtons;
  QLineEdit* cxMaskEdit_ElerGear_Num;
  QLineEdit* cxMaskEdit_ElerGear_Deno;
  QLineEdit* cxMaskEdit_HomePost;
  QLineEdit* cxMaskEdit_ElerZpAddr;
  QLabel* cxLabel_HomePost;
  QLabel* cxLabel_ElerZpAddrUnit;

protected:
  void ShowAxis(int axis) override;
};

class TOthersPageView : public TParameterPageView {
  Q_OBJECT
public:
  TOthersPageView(TParameterModel& model, TMessageSink messages, QWidget* parent);

  QButtonGroup* ProgramNumberButtons;
  QLineEdit* cxMaskEdit_ProNum;
  TParamUpDown* UpDown_ProNum;
  QCheckBox* cxCheckBox_Ready;
  QLineEdit* cxMaskEdit_YDevNum;
  TParamUpDown* UpDown_YDevNum;
  QCheckBox* cxCheckBox_Mcode;
  QLineEdit* cxMaskEdit_McodeYout;
  TParamUpDown* UpDown_McodeYout;
  // By the bit of their function (JOG+, JOG--, MPG, ZRN): the order of
  // their inputs from the X device number on.
  std::vector<QCheckBox*> ManualBoxes;
  QLineEdit* cxMaskEdit_XinNum;
  TParamUpDown* UpDown_XinNum;
  QLineEdit* cxMaskEdit_respon;

protected:
  void ShowAxis(int axis) override;

private:
  void EnableControls(int axis);
};

class TShowAllPageView : public QWidget {
  Q_OBJECT
public:
  // `edited` runs for every value cell of the axis tree the user changes,
  // with the cell's text before the change.
  TShowAllPageView(TParameterModel& model, std::function<void(int row, int column, const std::string&)> edited,
                   QWidget* parent);

  QTreeView* cxTreeList1;
  QTreeView* cxTreeList2;
  TParamTreeModel* AxisModel;
  TParamTreeModel* CommonModel;
};
