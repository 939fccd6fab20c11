// The Others page: program number selection, READY and M code outputs,
// manual functions and the MPG response.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "axisparameterwords.h"
#include "paramviews.h"

// Edits the program number, READY, M code and manual function settings of one axis. A click on a
// choice or check box first stores the new state in the axis's cached pages and then calls
// EnableControls, which derives from that state which number fields can be used. ShowAxis fills
// the widgets from the cache and ends with the same call. EnableControls takes the state of the
// MPG box from the widget itself, so the boxes must be set before it runs.
TOthersPageView::TOthersPageView(TParameterModel& model, TMessageSink messages, QWidget* parent)
    : TParameterPageView(model, std::move(messages), QStringLiteral("Others"), QStringLiteral("cxLabel_OthersAxis"),
                         parent) {
  setObjectName(QStringLiteral("cxTabSheet_Others"));
  // Looks the axis up at each call, so a handler that runs later writes to the axis selected then,
  // not to the one selected during construction.
  auto pages = [this]() -> TAxisPages& { return model_.Pages(Axis()); };

  cxMaskEdit_ProNum = AddEdit(QStringLiteral("cxMaskEdit_ProNum"), TPageEdit::ProgramNumber);
  // The up-down control is tied to the edit it is given, so the edit has to be created first. The
  // same holds for the three pairs below.
  UpDown_ProNum = AddUpDown(QStringLiteral("UpDown_ProNum"), cxMaskEdit_ProNum);
  QGroupBox* program =
      RadioGroup(QStringLiteral("cxRadioGroup_ProgramNumber"), QStringLiteral("Program Number"),
                 {{QStringLiteral("Fix Program Number No.0"), 0}, {QStringLiteral("SelectIng Program Number"), 1}},
                 ProgramNumberButtons, [=, this](int id) {
                   // The store has to come before EnableControls, which reads the selection back
                   // from the cache. In the reverse order the number field would follow the
                   // previous choice.
                   pages().progNum.selection = static_cast<uint8_t>(id != 0 ? 1 : 0);
                   EnableControls(Axis());
                 });
  auto* programEdit = new QHBoxLayout;
  programEdit->addWidget(cxMaskEdit_ProNum);
  programEdit->addWidget(UpDown_ProNum);
  programEdit->addStretch(1);
  // Puts the number field inside the group, under its radio buttons. The cast is not checked at
  // run time: it relies on RadioGroup giving its box a QVBoxLayout, so the two must change
  // together.
  static_cast<QVBoxLayout*>(program->layout())->addLayout(programEdit);

  auto box = [this](const char* name, const char* text) {
    auto* b = new QCheckBox(QLatin1String(text), this);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  cxCheckBox_Ready = box("cxCheckBox_Ready", "Output READY  to   Y");
  cxMaskEdit_YDevNum = AddEdit(QStringLiteral("cxMaskEdit_YDevNum"), TPageEdit::ReadyYNumber);
  UpDown_YDevNum = AddUpDown(QStringLiteral("UpDown_YDevNum"), cxMaskEdit_YDevNum);
  // Connected to clicked, not toggled: setChecked in ShowAxis does not emit clicked, so showing
  // another axis writes nothing back to the cache.
  connect(cxCheckBox_Ready, &QCheckBox::clicked, this, [=, this](bool on) {
    pages().progNum.readyEnable = on ? 1 : 0;
    EnableControls(Axis());
  });
  cxCheckBox_Mcode = box("cxCheckBox_Mcode", "Output M Code");
  cxMaskEdit_McodeYout = AddEdit(QStringLiteral("cxMaskEdit_McodeYout"), TPageEdit::McodeYNumber, false);
  UpDown_McodeYout = AddUpDown(QStringLiteral("UpDown_McodeYout"), cxMaskEdit_McodeYout);
  connect(cxCheckBox_Mcode, &QCheckBox::clicked, this, [=, this](bool on) {
    pages().mcode.enable = on ? 1 : 0;
    EnableControls(Axis());
  });
  auto* outputs = new QGridLayout;
  outputs->addWidget(cxCheckBox_Ready, 0, 0);
  outputs->addWidget(cxMaskEdit_YDevNum, 0, 1);
  outputs->addWidget(UpDown_YDevNum, 0, 2);
  outputs->addWidget(cxCheckBox_Mcode, 1, 0);
  outputs->addWidget(cxMaskEdit_McodeYout, 1, 1);
  outputs->addWidget(UpDown_McodeYout, 1, 2);
  // The empty fourth column takes the spare width, so each number stays next to its check box.
  outputs->setColumnStretch(3, 1);

  auto* manual = new QGroupBox(QStringLiteral("Manual Function"), this);
  manual->setObjectName(QStringLiteral("cxGroupBox_Manual"));
  auto* manualLayout = new QVBoxLayout(manual);
  auto* functions = new QHBoxLayout;
  // Function i is started by input X n + i: the boxes in that order.
  const char* const names[axisword::ManualFunctionCount] = {"cxCheckBox_JOGp", "cxCheckBox_JOGm", "cxCheckBox_MPG",
                                                            "cxCheckBox_ZRN"};
  const char* const texts[axisword::ManualFunctionCount] = {"JOG+", "JOG--", "MPG", "ZRN"};
  // The name and text arrays are indexed by function number. If the constants were renumbered, the
  // build would stop here instead of a box setting the bit of another function.
  static_assert(axisword::ManualJogForward == 0 && axisword::ManualJogReverse == 1 && axisword::ManualHandwheel == 2 &&
                axisword::ManualZeroReturn == 3);
  for (int bit = 0; bit < axisword::ManualFunctionCount; ++bit) {
    QCheckBox* b = box(names[bit], texts[bit]);
    // The helper makes the box a child of the page; this moves it into the group box.
    b->setParent(manual);
    // The bit number is captured by value, so each box keeps its own after the loop has moved on.
    // When clicked arrives the box already has its new state, which EnableControls relies on for
    // MPG.
    connect(b, &QCheckBox::clicked, this, [=, this](bool on) {
      model_.SetManualBit(Axis(), bit, on);
      EnableControls(Axis());
    });
    functions->addWidget(b);
    // Added in bit order, so that ManualBoxes[bit] is the box of that function for ShowAxis and
    // EnableControls.
    ManualBoxes.push_back(b);
  }
  functions->addStretch(1);
  manualLayout->addLayout(functions);
  cxMaskEdit_XinNum = AddEdit(QStringLiteral("cxMaskEdit_XinNum"), TPageEdit::ManualXNumber);
  UpDown_XinNum = AddUpDown(QStringLiteral("UpDown_XinNum"), cxMaskEdit_XinNum);
  cxMaskEdit_respon = AddEdit(QStringLiteral("cxMaskEdit_respon"), TPageEdit::MpgResponse);
  auto* numbers = new QGridLayout;
  numbers->addWidget(Label(QStringLiteral("cxLabel_XinNum"), QStringLiteral("X Device Number"), manual), 0, 0);
  numbers->addWidget(cxMaskEdit_XinNum, 0, 1);
  numbers->addWidget(UpDown_XinNum, 0, 2);
  numbers->addWidget(Label(QStringLiteral("cxLabel_respon"), QStringLiteral("MPG response"), manual), 1, 0);
  numbers->addWidget(cxMaskEdit_respon, 1, 1);
  numbers->setColumnStretch(3, 1);
  manualLayout->addLayout(numbers);
  // Moves the three fields from the page into the group box. The casts give the braced list a
  // single element type, without which the loop would not compile.
  for (QWidget* w : {static_cast<QWidget*>(cxMaskEdit_XinNum), static_cast<QWidget*>(UpDown_XinNum),
                     static_cast<QWidget*>(cxMaskEdit_respon)})
    w->setParent(manual);

  PageLayout()->addWidget(program);
  PageLayout()->addLayout(outputs);
  PageLayout()->addWidget(manual);
  PageLayout()->addStretch(1);
}

void TOthersPageView::ShowAxis(int axis) {
  const TAxisPages& p = model_.Pages(axis);
  Check(ProgramNumberButtons, p.progNum.selection != 0 ? 1 : 0);
  cxCheckBox_Ready->setChecked(p.progNum.readyEnable != 0);
  cxCheckBox_Mcode->setChecked(p.mcode.enable != 0);
  // Bit i stands for function i. With bits = 5 (binary 0101) the shifts give 1, 0, 1, 0: JOG+ and
  // MPG are checked, JOG-- and ZRN are not.
  for (int bit = 0; bit < axisword::ManualFunctionCount; ++bit)
    ManualBoxes[static_cast<size_t>(bit)]->setChecked((p.manual.bits >> bit) & 1);
  ShowEdits(axis);
  // Has to come after the loop above: it reads the MPG box, which until then shows the previous
  // axis.
  EnableControls(axis);
}

// Changes only what can be edited. Turning an option off leaves its number in the cache, so
// nothing has to be typed again when it is turned back on.
void TOthersPageView::EnableControls(int axis) {
  const TAxisPages& p = model_.Pages(axis);
  const bool program = p.progNum.selection != 0;
  cxMaskEdit_ProNum->setEnabled(program);
  UpDown_ProNum->setEnabled(program);
  cxMaskEdit_YDevNum->setEnabled(p.progNum.readyEnable != 0);
  UpDown_YDevNum->setEnabled(p.progNum.readyEnable != 0);
  cxMaskEdit_McodeYout->setEnabled(p.mcode.enable != 0);
  UpDown_McodeYout->setEnabled(p.mcode.enable != 0);
  // One X number serves all four functions, so it is needed as soon as any bit is set. With X
  // number 0, ZRN (function 3) is started by X3.
  cxMaskEdit_XinNum->setEnabled(p.manual.bits != 0);
  UpDown_XinNum->setEnabled(p.manual.bits != 0);
  // The response matters to MPG alone: with bits = 1 (JOG+ only) the X number is enabled and this
  // field is not; with bits = 4 both are.
  cxMaskEdit_respon->setEnabled(ManualBoxes[axisword::ManualHandwheel]->isChecked());
}
