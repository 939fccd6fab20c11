// The Motion page: pulse output format, stop mode, rotation, coordinates,
// acceleration curve, electronic gear and the two reference positions.
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "axisparameterwords.h"
#include "language.h"
#include "paramviews.h"

// Shows and edits the motion choices of one axis. The constructor builds five radio groups and
// four edits. A click on a radio button stores its id in the motion cache of the axis selected at
// that moment, and ShowAxis goes the other way, from the cache of a given axis to the buttons,
// edits and unit labels. The button ids are the axisword constants themselves, so storing and
// showing share one numbering with no table in between.
TMotionPageView::TMotionPageView(TParameterModel& model, TMessageSink messages, QWidget* parent)
    : TParameterPageView(model, std::move(messages), QStringLiteral("Motion"), QStringLiteral("cxLabel_MotionAxis"),
                         parent) {
  setObjectName(QStringLiteral("cxTabSheet_Motion"));
  // A function, not a reference taken once: Axis() is asked again at each click, so the choice
  // lands in the axis selected then. The handlers below copy this lambda with [=], because they
  // are used after the constructor has returned and its locals are gone.
  auto motion = [this]() -> TMotionCache& { return model_.Pages(Axis()).motion; };
  auto value = [](int id) { return static_cast<uint8_t>(id); };

  // Each choice stands for the value the controller gives its meaning.
  auto* groups = new QGridLayout;
  // Spans two of the three columns, so that five groups fill two rows: this one and the stop mode
  // above, the three others below.
  groups->addWidget(
      RadioGroup(QStringLiteral("cxRadioGroup_PulseFormat"), QStringLiteral("Pulse Output Format"),
                 {{QStringLiteral("Forward and Reverse  Rotation Pulses"), axisword::PulsesForwardReverse},
                  {QStringLiteral("Rotation Pulses and Direction  "), axisword::PulsesWithDirection},
                  {QStringLiteral("A/B Phase Pulses"), axisword::PulsesAB}},
                 PulseFormatButtons, [=](int id) { motion().pulseFormat = value(id); }),
      0, 0, 1, 2);
  // Stores the id as it comes, without the narrowing to a byte that the other four groups use.
  groups->addWidget(RadioGroup(QStringLiteral("cxRadioGroup_StopMode"), QStringLiteral("Stop Mode"),
                               {{QStringLiteral("Complete Remaining Distance"), axisword::RestartResume},
                                {QStringLiteral("Start from the Next Step"), axisword::RestartAfterInstruction},
                                {QStringLiteral("Start"), axisword::RestartFromBeginning}},
                               StopModeButtons, [=](int id) { motion().stopMode = id; }),
                    0, 2);
  groups->addWidget(RadioGroup(QStringLiteral("cxRadioGroup_Rotation"), QStringLiteral("Rotation Direction"),
                               {{QStringLiteral("Increases"), axisword::ForwardIncreases},
                                {QStringLiteral("Decreases"), axisword::ForwardDecreases}},
                               RotationButtons, [=](int id) { motion().rotation = value(id); }),
                    1, 0);
  groups->addWidget(RadioGroup(QStringLiteral("cxRadioGroup_Coordinate"), QStringLiteral("Coordinate System"),
                               {{QStringLiteral("Absolute System "), axisword::CoordinatesAbsolute},
                                {QStringLiteral("Incremental System "), axisword::CoordinatesIncremental}},
                               CoordinateButtons, [=](int id) { motion().coordinate = value(id); }),
                    1, 1);
  groups->addWidget(
      RadioGroup(QStringLiteral("cxRadioGroup_AccCurve"), QStringLiteral("Selection of Acceleration Curve"),
                 {{QStringLiteral("Trapezoid Type Curve"), axisword::CurveTrapezoid},
                  {QStringLiteral("S Type Curve"), axisword::CurveS}},
                 AccCurveButtons, [=](int id) { motion().accCurve = value(id); }),
      1, 2);
  PageLayout()->addLayout(groups);

  cxMaskEdit_ElerGear_Num = AddEdit(QStringLiteral("cxMaskEdit_ElerGear_Num"), TPageEdit::GearNumerator);
  cxMaskEdit_ElerGear_Deno = AddEdit(QStringLiteral("cxMaskEdit_ElerGear_Deno"), TPageEdit::GearDenominator);
  cxMaskEdit_HomePost = AddEdit(QStringLiteral("cxMaskEdit_HomePost"), TPageEdit::HomePosition);
  cxMaskEdit_ElerZpAddr = AddEdit(QStringLiteral("cxMaskEdit_ElerZpAddr"), TPageEdit::ElecZeroAddress);
  // Created empty: the unit depends on the axis, so ShowAxis fills in this label and the next one.
  cxLabel_HomePost = Label(QStringLiteral("cxLabel_HomePost"), QString(), this);
  cxLabel_ElerZpAddrUnit = Label(QStringLiteral("cxLabel_ElerZpAddrUnit"), QString(), this);
  // The two gear rows pass nullptr for the unit label, since numerator and denominator form a
  // plain ratio.
  QGridLayout* edits =
      EditGrid({{"cxLabel_GearNum", "Electrical Gear Numerator", cxMaskEdit_ElerGear_Num, nullptr},
                {"cxLabel_GearDeno", "Electrical Gear Denominator", cxMaskEdit_ElerGear_Deno, nullptr},
                {"cxLabel_HomePosition", "Home Position", cxMaskEdit_HomePost, cxLabel_HomePost},
                {"cxLabel_ElerZpAddr", "Electrical zero point address", cxMaskEdit_ElerZpAddr, cxLabel_ElerZpAddrUnit}},
               110);
  PageLayout()->addLayout(edits);
  // Takes the spare height, which keeps the groups and edits together at the top of the page.
  PageLayout()->addStretch(1);
}

// Works on the axis passed in, not on Axis(), and only reads the cache. The two mappings below
// therefore change what is shown and not what is stored: a pulse format of PulsesAB + 1 checks the
// A/B button, yet the cache keeps PulsesAB + 1.
void TMotionPageView::ShowAxis(int axis) {
  const TMotionCache& m = model_.Pages(axis).motion;
  // The fourth format is A/B as well.
  Check(PulseFormatButtons, std::min<int>(m.pulseFormat, axisword::PulsesAB));
  // Every value but those of the two other choices starts the program again.
  const bool other = m.stopMode == axisword::RestartResume || m.stopMode == axisword::RestartAfterInstruction;
  // The cast gives both branches a plain int. A stop mode that matches none of the three ids
  // checks "Start".
  Check(StopModeButtons, other ? m.stopMode : static_cast<int>(axisword::RestartFromBeginning));
  // Rotation, coordinate system and curve are passed on unmapped, so a button matches only if the
  // cache holds one of the ids given to its group in the constructor.
  Check(RotationButtons, m.rotation);
  Check(CoordinateButtons, m.coordinate);
  Check(AccCurveButtons, m.accCurve);
  ShowEdits(axis);
  ShowUnit(cxLabel_HomePost, RowHomePosition, axis);
  ShowUnit(cxLabel_ElerZpAddrUnit, RowElecZeroAddress, axis);
  // DRVR returns the first two axes only: a third has no place to return to.
  const bool returned = axis < axisword::AxesDrvrReturns;
  // Set on every call, in both directions, so the edit comes back when the user goes from a third
  // axis to the first. Axes count from 0: with two axes returned, axis 1 gives 1 < 2 and stays
  // enabled, axis 2 gives 2 < 2 and is disabled.
  cxMaskEdit_ElerZpAddr->setEnabled(returned);
  // The empty string removes the tip left by an axis shown before. The text is translated at each
  // call, so it follows the language in use then.
  cxMaskEdit_ElerZpAddr->setToolTip(returned ? QString()
                                             : QString::fromStdString(Translate("DRVR returns the X and Y axes only")));
}
