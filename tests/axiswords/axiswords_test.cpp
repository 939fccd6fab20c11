// What the parameter dialog's words say the machine does, and what it does.
// The kind: a choice or a value on a page of the parameter dialog that the
// controller acts on (directions, the logic of the limit and DOG switches,
// the rotation direction, the coordinate system, the acceleration curve, the
// units and the multiplier, the speeds) must make the axis move as the
// dialog's words say. One row per model, page, field and choice: chosen in
// the real dialog (its exec(), clicks and typing on its object names), OK,
// downloaded with "Parameter" ticked to the model's simulator and run there:
// a short program started by the simulator's X0, X1 or X2 switch, the DOG
// and limit switches pressed on its panel, the axis's position, speed,
// status and error read back.
//
// The simulator is the real simulator window with its firmware and host
// link, in this process so that its panel's buttons can be pressed; NewArvane
// reaches it over TCP as it reaches the simulator program. The K7AC has no
// simulator: its rows check that the words the dialog makes for the
// controller carry the meaning of the definition the firmware reads.
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <memory>

#include "../mainwindow/insimulatorfolder.h"
#include "../mainwindow/pluggedwindows.h"
#include "../mainwindow/usertyping.h"
#include "axisparameterwords.h"
#include "fwstate.h"
#include "hostlinkserver.h"
#include "mainparameter.h"
#include "parametercommands.h"
#include "parameterunits.h"
#include "paramviews.h"
#include "simulatorwindow.h"

namespace {

using plugged::WhenModal;

enum class Kind {
  Direction,        // MacZero: the zero return's direction
  PLimit,           // MacZero: the logic of the limit and DOG switches
  NLimit,           //
  DogLogic,         //
  Rotation,         // Motion
  Coordinates,      //
  Curve,            //
  System,           // Units: the system of units (kind mm)
  UnitKind,         // Units: the unit kind, mechanical units
  Scale,            // Units: the multiplier (motor units)
  ScaleMetric,      // Units: the multiplier (mechanical units, mm)
  Jog,              // Speed
  MaxSpeed,         //
  BiasSpeed,        //
  AccTime,          //
  DecTime,          //
  ZeroReturnSpeed,  // MacZero
  CreepSpeed,       //
  PNumber,          // MacZero: the zero return's offset
  HomePosition,     // Motion: where a zero return leaves the axis
  ElecZero,         // Motion: where DRVR returns the axis
  StopMode,         // Motion: what a start does after a stop
  Manual,           // Others: the manual functions and their inputs
  ReadyOutput,      // Others: the READY output's Y number
  McodeOutput,      // Others: the first Y of the M code
  SpeedTitle,       // Speed: the title of the speed picture
  // A speed the controller refuses against another (a JOG, VRT or VCR not
  // above the bias speed and up to the maximum speed, VCR above VRT): the
  // dialog says so as the field is left, and the JOG or zero return it
  // would start stops at once with the error `error`.
  RefusedSpeed,
};

struct TRow {
  std::string name;
  int model;  // 0 K7A, 1 K7B, 2 K7AC
  int axis;
  Kind kind;
  const char* choice;  // a radio button's or the scale box's text, or the value typed
  // The system of units (and the scale) chosen on the Units page before the
  // row's choice, or after it when `unitsAfter`.
  const char* units = nullptr;
  const char* scale = nullptr;
  bool unitsAfter = false;
  // What the dialog says of the row's entry as its field is left.
  std::vector<std::string> said = {};
  // RefusedSpeed: the field ("JOG", "VRT", "VCR", "Max", "Bias") and the
  // axis error the controller stops with.
  const char* field = nullptr;
  uint16_t error = 0;
};
void PrintTo(const TRow& row, std::ostream* os) { *os << row.name; }

#if defined(QZ_ROAD_MODEL_K7B)
constexpr int RoadModel = 1;
#else
constexpr int RoadModel = 0;
#endif

const char* const ModelNames[] = {"K7A", "K7B", "K7AC"};

// The letter of an axis of a model: the K7AC's second axis is Z.
std::string AxisLetter(int model, int axis) { return model == 2 && axis == 1 ? "Z" : std::string(1, "XYZ"[axis]); }

// The rows of a model: every kind, on one of its axes, the directions on
// each axis.
std::vector<TRow> RowsOf(int model) {
  std::vector<TRow> rows;
  const int axes = model == 1 ? 3 : 2;
  const int last = axes - 1;  // Y; Z of the K7B and the K7AC
  auto add = [&](const std::string& name, int axis, Kind kind, const char* choice) {
    rows.push_back({name, model, axis, kind, choice});
  };
  auto addIn = [&](const std::string& name, int axis, Kind kind, const char* choice, const char* units,
                   const char* scale, bool unitsAfter = false) {
    rows.push_back({name, model, axis, kind, choice, units, scale, unitsAfter});
  };
  auto named = [&](int axis, const std::string& what) { return AxisLetter(model, axis) + "_" + what; };
  for (int axis = 0; axis < axes; ++axis) {
    add(named(axis, "MacZero_Direction_Increasing"), axis, Kind::Direction, "Increasing");
    add(named(axis, "MacZero_Direction_Decreasing"), axis, Kind::Direction, "Decreasing");
  }
  // The switch logic of the last axis: the high byte of D1799, or D1804's
  // low byte for the K7B's Z.
  for (const char* choice : {"Normally Open", "Normally Closed"}) {
    const std::string tail = std::string(choice) == "Normally Open" ? "NormallyOpen" : "NormallyClosed";
    add(named(last, "MacZero_pLimit_" + tail), last, Kind::PLimit, choice);
    add(named(0, "MacZero_nLimit_" + tail), 0, Kind::NLimit, choice);
    add(named(last, "MacZero_DOG_" + tail), last, Kind::DogLogic, choice);
  }
  add(named(0, "Motion_Rotation_Increases"), 0, Kind::Rotation, "Increases");
  add(named(last, "Motion_Rotation_Decreases"), last, Kind::Rotation, "Decreases");
  add(named(last, "Motion_Coordinates_Absolute"), last, Kind::Coordinates, "Absolute System ");
  add(named(0, "Motion_Coordinates_Incremental"), 0, Kind::Coordinates, "Incremental System ");
  add(named(0, "Motion_Curve_Trapezoid"), 0, Kind::Curve, "Trapezoid Type Curve");
  add(named(last, "Motion_Curve_S"), last, Kind::Curve, "S Type Curve");
  add(named(0, "Units_System_Motor"), 0, Kind::System, "Motor");
  add(named(last, "Units_System_Mechanical"), last, Kind::System, "Mechanical");
  add(named(0, "Units_System_Compound"), 0, Kind::System, "Compound");
  add(named(0, "Units_Kind_mm"), 0, Kind::UnitKind, "mm");
  add(named(last, "Units_Kind_deg"), last, Kind::UnitKind, "deg");
  add(named(0, "Units_Kind_inch"), 0, Kind::UnitKind, "inch");
  add(named(0, "Units_Scale_1"), 0, Kind::Scale, "1");
  add(named(last, "Units_Scale_10"), last, Kind::Scale, "10");
  add(named(0, "Units_Scale_100"), 0, Kind::Scale, "100");
  add(named(last, "Units_Scale_1000"), last, Kind::Scale, "1000");
  add(named(last, "Units_Scale_0_001mm"), last, Kind::ScaleMetric, "0.001");
  add(named(0, "Units_Scale_0_01mm"), 0, Kind::ScaleMetric, "0.01");
  add(named(last, "Units_Scale_0_1mm"), last, Kind::ScaleMetric, "0.1");
  add(named(0, "Units_Scale_1mm"), 0, Kind::ScaleMetric, "1");
  const auto zeroReturn = [](const std::string& speed, const std::string& value, const std::string& bias,
                             const std::string& max) {
    return speed + " " + value + " is not above the Bias Speed " + bias + " and up to the Max Speed " + max +
           ": the controller stops the zero return at once with an error";
  };
  const auto jog = [](const std::string& value, const std::string& bias, const std::string& max) {
    return "JOG Speed " + value + " is not above the Bias Speed " + bias + " and up to the Max Speed " + max +
           ": the controller stops a JOG of the axis at once with an error";
  };
  add(named(0, "Speed_Jog"), 0, Kind::Jog, "3000");
  add(named(last, "Speed_Max"), last, Kind::MaxSpeed, "20000");
  // Below the table's VRT of 50000: said.
  rows.back().said = {zeroReturn("VRT", "50000", "0", "20000")};
  add(named(0, "Speed_Bias"), 0, Kind::BiasSpeed, "100000");
  // Above the table's JOG, VRT and VCR: said.
  rows.back().said = {jog("5000", "100000", "500000"), zeroReturn("VRT", "50000", "100000", "500000"),
                      zeroReturn("VCR", "1000", "100000", "500000")};
  // The speeds the controller refuses against another, each entered and then
  // tried: the JOG or the zero return stops at once with its error.
  auto refused = [&](const std::string& name, int axis, const char* field, const char* value, uint16_t error,
                     std::vector<std::string> said) {
    add(named(axis, name), axis, Kind::RefusedSpeed, value);
    rows.back().field = field;
    rows.back().error = error;
    rows.back().said = std::move(said);
  };
  refused("Refused_VRT_Zero", last, "VRT", "0", 0x23,
          {zeroReturn("VRT", "0", "0", "500000"),
           "VCR 1000 is above VRT 0: the controller stops the zero return at once with an error"});
  refused("Refused_VCR_AboveVRT", 0, "VCR", "60000", 0x24,
          {"VCR 60000 is above VRT 50000: the controller stops the zero return at once with an error"});
  refused("Refused_VCR_AboveVRTAndTheCeiling", last, "VCR", "600000", 0x24,
          {"VCR 600000 is above VRT 50000: the controller stops the zero return at once with an error"});
  refused("Refused_JOG_Zero", 0, "JOG", "0", 0x21, {jog("0", "0", "500000")});
  refused("Refused_Max_BelowJOG", last, "Max", "4000", 0x21,
          {jog("5000", "0", "4000"), zeroReturn("VRT", "50000", "0", "4000")});
  refused("Refused_Max_BelowVRT", 0, "Max", "40000", 0x23, {zeroReturn("VRT", "50000", "0", "40000")});
  refused("Refused_Bias_AboveVCR", last, "Bias", "2000", 0x24, {zeroReturn("VCR", "1000", "2000", "500000")});
  add(named(last, "Speed_AccTime"), last, Kind::AccTime, "200");
  add(named(0, "Speed_DecTime"), 0, Kind::DecTime, "300");
  add(named(last, "MacZero_ZeroReturnSpeed"), last, Kind::ZeroReturnSpeed, "30000");
  add(named(0, "MacZero_CreepSpeed"), 0, Kind::CreepSpeed, "2000");
  // The positions the controller takes from the parameters, in the unit
  // the dialog names beside them; typed before or after a change of units.
  addIn(named(0, "MacZero_PNumber_Motor_Scale_10"), 0, Kind::PNumber, "-50", "Motor", "10");
  addIn(named(last, "MacZero_PNumber_Mechanical_0_001mm"), last, Kind::PNumber, "-100", "Mechanical", "0.001");
  addIn(named(0, "MacZero_PNumber_ThenMechanical"), 0, Kind::PNumber, "-500", "Mechanical", nullptr, true);
  add(named(0, "Motion_HomePosition_Motor"), 0, Kind::HomePosition, "1000");
  addIn(named(last, "Motion_HomePosition_Mechanical"), last, Kind::HomePosition, "1000", "Mechanical", nullptr);
  addIn(named(0, "Motion_HomePosition_ThenMechanical"), 0, Kind::HomePosition, "1000", "Mechanical", nullptr, true);
  // DRVR returns the first two axes.
  add(named(0, "Motion_ElecZero_Motor"), 0, Kind::ElecZero, "1000");
  addIn(named(0, "Motion_ElecZero_Motor_Scale_100"), 0, Kind::ElecZero, "7", "Motor", "100");
  addIn(named(1, "Motion_ElecZero_Mechanical_0_001mm"), 1, Kind::ElecZero, "100", "Mechanical", "0.001");
  addIn(named(1, "Motion_ElecZero_ThenMechanical"), 1, Kind::ElecZero, "1000", "Mechanical", nullptr, true);
  if (model == 1) add(named(2, "Motion_ElecZero"), 2, Kind::ElecZero, "1000");
  // The axis program is the first axis's.
  add(named(0, "Motion_StopMode_CompleteRemainingDistance"), 0, Kind::StopMode, "Complete Remaining Distance");
  add(named(0, "Motion_StopMode_StartFromTheNextStep"), 0, Kind::StopMode, "Start from the Next Step");
  add(named(0, "Motion_StopMode_Start"), 0, Kind::StopMode, "Start");
  add(named(0, "Others_Manual_JOGp"), 0, Kind::Manual, "JOG+");
  add(named(0, "Others_Manual_JOGm"), 0, Kind::Manual, "JOG--");
  add(named(0, "Others_Manual_MPG"), 0, Kind::Manual, "MPG");
  add(named(last, "Others_Manual_ZRN"), last, Kind::Manual, "ZRN");
  add(named(0, "Others_Ready_Y17"), 0, Kind::ReadyOutput, "17");
  add(named(0, "Others_Mcode_Y20"), 0, Kind::McodeOutput, "20");
  addIn(named(0, "Speed_Picture_Motor"), 0, Kind::SpeedTitle, "mm", "Motor", nullptr);
  addIn(named(last, "Speed_Picture_Mechanical_mm"), last, Kind::SpeedTitle, "mm", "Mechanical", nullptr);
  addIn(named(0, "Speed_Picture_Mechanical_deg"), 0, Kind::SpeedTitle, "deg", "Mechanical", nullptr);
  addIn(named(0, "Speed_Picture_Compound_inch"), 0, Kind::SpeedTitle, "inch", "Compound", nullptr);
  return rows;
}

std::vector<TRow> Rows() {
  std::vector<TRow> rows = RowsOf(RoadModel);
  if (RoadModel == 0) {
    const std::vector<TRow> k7ac = RowsOf(2);
    rows.insert(rows.end(), k7ac.begin(), k7ac.end());
  }
  return rows;
}

// The register of word k of an axis's block.
int AxisRegister(int axis, int k) { return 1816 + 80 * axis + k; }
std::string D(int n) { return "D" + std::to_string(n); }

// The program of every row: X0's rising edge starts OX0 (its motion line
// runs once), X1 jogs the axis forward while it is held, X2 in reverse, X3
// stops OX0 (X4 to X7 are left to the manual functions).
std::string Program(int axis, const std::string& motion) {
  const std::string command = D(AxisRegister(axis, 30));
  const std::vector<std::string> lines = {"O100",
                                          "LDP X0",
                                          "MOV H1000 D1846",
                                          "LDP X1",
                                          "MOV K4 " + command,
                                          "LDF X1",
                                          "MOV K0 " + command,
                                          "LDP X2",
                                          "MOV K8 " + command,
                                          "LDF X2",
                                          "MOV K0 " + command,
                                          "LDP X3",
                                          "MOV K0 D1846",
                                          "M102",
                                          "OX0"};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text + motion + "M2\r\n";
}

class AxisWords : public plugged::PluggedTest, public ::testing::WithParamInterface<TRow> {
protected:
  void TearDown() override {
    if (simulator) {
      InSimulatorFolder folder(dir.path());
      simulator->close();
      simulator.reset();
    }
    plugged::PluggedTest::TearDown();
  }

  // The model's simulator, shown and running, and NewArvane's link to it.
  void StartSimulator(TEBarMDIDemoMainForm& w) {
    {
      InSimulatorFolder folder(dir.path());
      simulator = std::make_unique<sim::SimulatorWindow>(0);
    }
    simulator->show();
    ASSERT_TRUE(simulator->SimulationStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return simulator->Server().Port() != 0; }, 30000));
    Connect(w, simulator->Server().Port());
  }

  // ---- the dialog ----

  static TForm_MainParameter* Dialog(TEBarMDIDemoMainForm& w) {
    return dynamic_cast<TForm_MainParameter*>(w.FindGroup<TParameterCommands>()->CurrentDialog());
  }
  static void ClickTab(TForm_MainParameter* d, int page) {
    QTabBar* bar = d->cxPageControl_Parameter->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
  }
  // The radio button of a group with the text, clicked on its circle.
  static void Choose(QButtonGroup* group, const char* text) {
    for (QAbstractButton* b : group->buttons())
      if (b->text().trimmed() == QLatin1String(text).trimmed()) {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(7, b->height() / 2));
        EXPECT_TRUE(b->isChecked()) << text;
        return;
      }
    ADD_FAILURE() << "no choice " << text;
  }
  // A value typed over an edit: clicked into, everything selected, typed.
  static void TypeOver(QLineEdit* edit, const char* text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    usertyping::Press(edit, Qt::Key_A, Qt::ControlModifier);
    usertyping::Type(edit, QString::fromLatin1(text));
    EXPECT_EQ(edit->text(), QLatin1String(text));
  }
  // An entry of the scale box chosen with its arrow keys.
  static void ChooseScale(QComboBox* combo, const char* text) {
    combo->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 4; ++i) usertyping::Press(combo, Qt::Key_Up);
    for (int i = 0; i < 4 && combo->currentText() != QLatin1String(text); ++i) usertyping::Press(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), QLatin1String(text));
  }

  // Whether the homing picture, as grabbed, marks the search towards higher
  // positions: its direction arrow (the longest line of its colour) with
  // the "+" (the sign with a vertical stroke) at the arrow's head, not at
  // its tail.
  static bool PictureSearchesUp(QWidget* picture) {
    const QImage image = picture->grab().toImage();
    auto marked = [&](int x, int y) { return image.pixelColor(x, y) == QColor(Qt::darkMagenta); };
    int lineRow = -1, lineFrom = 0, lineTo = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0, run = 0; x < image.width(); ++x) {
        run = marked(x, y) ? run + 1 : 0;
        if (run > lineTo - lineFrom + 1) lineRow = y, lineFrom = x - run + 1, lineTo = x;
      }
    EXPECT_GE(lineTo - lineFrom, 20) << "no direction arrow";
    int plus = -1;
    for (int x = 0; x < image.width(); ++x) {
      int stroke = 0;
      for (int y = std::max(0, lineRow - 8); y < std::min(image.height(), lineRow + 9); ++y)
        stroke += y != lineRow && marked(x, y);
      if (stroke >= 4) plus = x;
    }
    EXPECT_TRUE(plus > lineTo || (plus >= 0 && plus < lineFrom)) << plus << " " << lineFrom << "-" << lineTo;
    return plus > lineTo;
  }

  // The speed picture's title names the unit of the speeds beside it: its
  // words, and its ink on the grabbed picture as wide as those words.
  static void CheckSpeedTitle(TSpeedPageView* s) {
    const QString title = QStringLiteral("Speed(%1)").arg(s->cxLabel_MaxSp->text());
    EXPECT_EQ(s->Image1->accessibleName().section(QStringLiteral(" / "), 0, 0).toStdString(), title.toStdString());
    const QImage image = s->Image1->grab().toImage();
    const QColor background = image.pixelColor(image.width() - 1, 1);
    QFont font = QGuiApplication::font();
    font.setPointSize(6);
    const QFontMetrics metrics(font);
    int right = -1;
    for (int y = 12; y < 12 + metrics.height() && y < image.height(); ++y)
      for (int x = 42; x < image.width(); ++x)
        if (image.pixelColor(x, y) != background) right = std::max(right, x);
    EXPECT_NEAR(right + 1 - 42, metrics.horizontalAdvance(title), 3) << title.toStdString();
  }

  // The row's choice made on its page for its axis, and OK.
  void SetThroughTheDialog(TEBarMDIDemoMainForm& w, const TRow& row) {
    bool shown = false;
    WhenModal<TForm_MainParameter>(timers, [&](TForm_MainParameter* d) {
      shown = true;
      auto axis = [&](TParameterPageView* page) { QTest::mouseClick(page->SelectButton(row.axis), Qt::LeftButton); };
      // The row's system of units (and scale) on the Units page.
      auto units = [&] {
        ClickTab(d, PageUnits);
        TUnitsPageView* u = d->UnitsPage;
        axis(u);
        Choose(u->SystemButtons, row.units);
        if (row.kind == Kind::SpeedTitle && std::string(row.units) != "Motor") Choose(u->KindButtons, row.choice);
        if (row.scale) ChooseScale(u->cxComboBox_Scale, row.scale);
      };
      if (row.units && !row.unitsAfter) units();
      switch (row.kind) {
        case Kind::Direction:
        case Kind::PLimit:
        case Kind::NLimit:
        case Kind::DogLogic:
        case Kind::ZeroReturnSpeed:
        case Kind::CreepSpeed: {
          ClickTab(d, PageMacZero);
          TZeroPageView* z = d->ZeroPage;
          axis(z);
          if (row.kind == Kind::Direction) Choose(z->DirectionButtons, row.choice);
          if (row.kind == Kind::PLimit) Choose(z->PLimitButtons, row.choice);
          if (row.kind == Kind::NLimit) Choose(z->NLimitButtons, row.choice);
          if (row.kind == Kind::DogLogic) Choose(z->DogButtons, row.choice);
          if (row.kind == Kind::ZeroReturnSpeed) TypeOver(z->cxMaskEdit_ZeroReturnSp, row.choice);
          if (row.kind == Kind::CreepSpeed) {
            TypeOver(z->cxMaskEdit_CreepSp, row.choice);
            TypeOver(z->cxMaskEdit_Count, "1");  // one zero pulse after the DOG: the axis creeps to it
          }
          if (row.kind == Kind::Direction) {
            EXPECT_EQ(PictureSearchesUp(z->cxImage_Zero), std::string(row.choice) == "Increasing");
            if (row.axis == 0)
              d->grab().save(QStringLiteral(QZ_BIN_DIR "/../tests/axiswords_maczero_%1_%2.png")
                                 .arg(ModelNames[row.model], row.choice));
          }
          break;
        }
        case Kind::Rotation:
        case Kind::Coordinates:
        case Kind::Curve: {
          ClickTab(d, PageMotion);
          TMotionPageView* m = d->MotionPage;
          axis(m);
          Choose(row.kind == Kind::Rotation      ? m->RotationButtons
                 : row.kind == Kind::Coordinates ? m->CoordinateButtons
                                                 : m->AccCurveButtons,
                 row.choice);
          break;
        }
        case Kind::System:
        case Kind::UnitKind:
        case Kind::Scale:
        case Kind::ScaleMetric: {
          ClickTab(d, PageUnits);
          TUnitsPageView* u = d->UnitsPage;
          axis(u);
          if (row.kind == Kind::System) Choose(u->SystemButtons, row.choice);
          if (row.kind == Kind::UnitKind || row.kind == Kind::ScaleMetric) Choose(u->SystemButtons, "Mechanical");
          if (row.kind == Kind::UnitKind) Choose(u->KindButtons, row.choice);
          if (row.kind == Kind::Scale || row.kind == Kind::ScaleMetric) ChooseScale(u->cxComboBox_Scale, row.choice);
          break;
        }
        case Kind::Jog:
        case Kind::MaxSpeed:
        case Kind::BiasSpeed:
        case Kind::AccTime:
        case Kind::DecTime: {
          ClickTab(d, PageSpeed);
          TSpeedPageView* s = d->SpeedPage;
          axis(s);
          TypeOver(row.kind == Kind::Jog         ? s->cxMaskEdit_JogSp
                   : row.kind == Kind::MaxSpeed  ? s->cxMaskEdit_MaxSp
                   : row.kind == Kind::BiasSpeed ? s->cxMaskEdit_BiasSp
                   : row.kind == Kind::AccTime   ? s->cxMaskEdit_Acctime
                                                 : s->cxMaskEdit_Dectime,
                   row.choice);
          // Left with Tab, as a user goes on: the entry is checked.
          usertyping::Press(QApplication::focusWidget(), Qt::Key_Tab);
          EXPECT_TRUE(QTest::qWaitFor([&] { return said.size() >= row.said.size(); }, 30000));
          break;
        }
        case Kind::PNumber: {
          ClickTab(d, PageMacZero);
          axis(d->ZeroPage);
          TypeOver(d->ZeroPage->cxMaskEdit_ZeroPtAddr, row.choice);
          if (!row.unitsAfter)
            d->grab().save(QStringLiteral(QZ_BIN_DIR "/../tests/axiswords_pnumber_%1_%2.png")
                               .arg(ModelNames[row.model], QString::fromLatin1(row.units)));
          break;
        }
        case Kind::HomePosition:
        case Kind::ElecZero:
        case Kind::StopMode: {
          ClickTab(d, PageMotion);
          TMotionPageView* m = d->MotionPage;
          axis(m);
          if (row.kind == Kind::HomePosition) TypeOver(m->cxMaskEdit_HomePost, row.choice);
          if (row.kind == Kind::ElecZero) {
            // An edit the dialog offers says where DRVR returns the axis.
            elecZeroOffered = m->cxMaskEdit_ElerZpAddr->isEnabled();
            if (elecZeroOffered) TypeOver(m->cxMaskEdit_ElerZpAddr, row.choice);
            if ((row.units && !row.unitsAfter) || !elecZeroOffered)
              d->grab().save(QStringLiteral(QZ_BIN_DIR "/../tests/axiswords_motion_%1_%2_%3.png")
                                 .arg(ModelNames[row.model], QString::fromStdString(AxisLetter(row.model, row.axis)),
                                      QString::fromLatin1(row.units ? row.units : "Motor")));
          }
          if (row.kind == Kind::StopMode && (stopModeNow || row.model == 2)) Choose(m->StopModeButtons, row.choice);
          break;
        }
        case Kind::Manual:
        case Kind::ReadyOutput:
        case Kind::McodeOutput: {
          ClickTab(d, PageOthers);
          TOthersPageView* o = d->OthersPage;
          axis(o);
          if (row.kind == Kind::ReadyOutput) {
            QTest::mouseClick(o->cxCheckBox_Ready, Qt::LeftButton, {}, QPoint(7, o->cxCheckBox_Ready->height() / 2));
            TypeOver(o->cxMaskEdit_YDevNum, row.choice);
          }
          if (row.kind == Kind::McodeOutput) {
            QTest::mouseClick(o->cxCheckBox_Mcode, Qt::LeftButton, {}, QPoint(7, o->cxCheckBox_Mcode->height() / 2));
            TypeOver(o->cxMaskEdit_McodeYout, row.choice);
          }
          if (row.kind == Kind::Manual) {
            // The function's box, and its input: the boxes stand in the
            // order of their inputs from the X device number on.
            std::vector<QCheckBox*> boxes = o->ManualBoxes;
            std::sort(boxes.begin(), boxes.end(), [](QCheckBox* a, QCheckBox* b) {
              return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
            });
            QCheckBox* box = nullptr;
            for (size_t i = 0; i < boxes.size(); ++i)
              if (boxes[i]->text() == QLatin1String(row.choice)) box = boxes[i], manualInput = 4 + int(i);
            ASSERT_NE(box, nullptr) << row.choice;
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(7, box->height() / 2));
            EXPECT_TRUE(box->isChecked());
            TypeOver(o->cxMaskEdit_XinNum, "4");
            d->grab().save(QStringLiteral(QZ_BIN_DIR "/../tests/axiswords_others_%1.png").arg(ModelNames[row.model]));
          }
          break;
        }
        case Kind::RefusedSpeed: {
          const std::string field = row.field;
          const bool zero = field == "VRT" || field == "VCR";
          ClickTab(d, zero ? PageMacZero : PageSpeed);
          QLineEdit* edit = nullptr;
          if (zero) {
            axis(d->ZeroPage);
            edit = field == "VRT" ? d->ZeroPage->cxMaskEdit_ZeroReturnSp : d->ZeroPage->cxMaskEdit_CreepSp;
          } else {
            axis(d->SpeedPage);
            edit = field == "JOG"   ? d->SpeedPage->cxMaskEdit_JogSp
                   : field == "Max" ? d->SpeedPage->cxMaskEdit_MaxSp
                                    : d->SpeedPage->cxMaskEdit_BiasSp;
          }
          TypeOver(edit, row.choice);
          // Left with Tab: the dialog says what the controller would do, and
          // the value stays.
          usertyping::Press(edit, Qt::Key_Tab);
          EXPECT_TRUE(QTest::qWaitFor([&] { return said.size() >= row.said.size(); }, 30000));
          EXPECT_EQ(edit->text().toStdString(), row.choice);
          if (row.name.find("Refused_Max_BelowVRT") != std::string::npos)
            d->grab().save(QStringLiteral(QZ_BIN_DIR "/../tests/axiswords_refused_%1.png").arg(ModelNames[row.model]));
          break;
        }
        case Kind::SpeedTitle: {
          ClickTab(d, PageSpeed);
          TSpeedPageView* s = d->SpeedPage;
          axis(s);
          CheckSpeedTitle(s);
          d->grab().save(
              QStringLiteral(QZ_BIN_DIR "/../tests/axiswords_speed_%1_%2_%3.png")
                  .arg(ModelNames[row.model], QString::fromLatin1(row.units), QString::fromLatin1(row.choice)));
          break;
        }
      }
      if (row.units && row.unitsAfter) units();
      QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
    });
    // The dialog's message boxes read and answered OK.
    said.clear();
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible() || !qobject_cast<TForm_MainParameter*>(box->parentWidget())) return;
      said.push_back(box->text().toStdString());
      box->done(QMessageBox::Ok);
    });
    boxes.start(10);
    Act(w, "dxBarLargeButton_Para")->trigger();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(messages.empty()) << messages.front();
    // A value the controller refuses or stops a move at is said as it is
    // left, and again at OK, all in one question whose OK keeps them.
    std::vector<std::string> asked;
    if (!row.said.empty() && said.size() == row.said.size() + 1) {
      asked.push_back(said.back());
      said.pop_back();
    }
    EXPECT_EQ(said, row.said);
    if (!row.said.empty()) {
      ASSERT_EQ(asked.size(), 1u);
      const std::string& text = asked.front();
      EXPECT_EQ(text.rfind("Some values of the parameters are out of range, or make the controller stop a move with an "
                           "error:\n\n",
                           0),
                0u)
          << text;
      for (const std::string& each : row.said) EXPECT_NE(text.find(": " + each + "\n\n"), std::string::npos) << text;
      EXPECT_TRUE(text.ends_with("\n\nKeep these values? Cancel goes back to the parameters.")) << text;
    }
  }
  std::vector<std::string> said;  // what the dialog's message boxes said

  // ---- what the dialog says, from the values it shows ----

  std::string Cell(TEBarMDIDemoMainForm& w, int row, int axis, bool unit = false) {
    TForm_MainParameter* d = Dialog(w);
    const TAxisColumns& columns = d->Model().Layout().axisColumns[size_t(axis)];
    return d->Model().AxisTree().Cell(row, unit ? columns.unit : columns.value);
  }
  double Number(TEBarMDIDemoMainForm& w, int row, int axis) { return std::stod(Cell(w, row, axis)); }
  // Pulses per second of a speed in the unit the dialog shows beside it: Hz,
  // or 10000 of the feed rate's unit a minute (cm/min of micrometres, 10
  // deg/min of millidegrees, inch/min of tenths of a milli-inch).
  double PulsesPerSecond(TEBarMDIDemoMainForm& w, int row, int axis) {
    const std::string unit = Cell(w, row, axis, true);
    const double value = Number(w, row, axis);
    if (unit == "Hz") return value;
    EXPECT_TRUE(unit == "cm/min" || unit == "10 deg/min" || unit == "inch/min") << unit;
    return value * 10000.0 / 60.0 * Number(w, RowPulseRate, axis) / Number(w, RowFeedRate, axis);
  }
  // The scale the Units page names for the axis's units word: what one
  // step of a position is, in pulses (motor units) or in mm, deg or inch.
  double Scale(TEBarMDIDemoMainForm& w, int axis) {
    const uint32_t word = std::stoul(Cell(w, RowUnitsWord, axis));
    const uint8_t kind = *Dialog(w)->Model().UnitKindByte(axis);
    return std::stod(ScaleTexts(uint8_t(axisword::UnitSystem.Get(word)), kind)[axisword::Multiplier.Get(word)]);
  }
  // A position of `value` steps of the scale in the feed rate's unit
  // (micrometres, millidegrees, tenths of a milli-inch); in pulses for motor units.
  double FeedUnits(TEBarMDIDemoMainForm& w, int axis, double value) {
    const uint32_t word = std::stoul(Cell(w, RowUnitsWord, axis));
    if (axisword::UnitSystem.Get(word) == axisword::UnitsMotor) return value * Scale(w, axis);
    return value * Scale(w, axis) * (*Dialog(w)->Model().UnitKindByte(axis) == KindInch ? 10000 : 1000);
  }
  // The same position in pulses: pulse rate pulses per feed rate.
  double PositionPulses(TEBarMDIDemoMainForm& w, int axis, double value) {
    const uint32_t word = std::stoul(Cell(w, RowUnitsWord, axis));
    if (axisword::UnitSystem.Get(word) == axisword::UnitsMotor) return FeedUnits(w, axis, value);
    return FeedUnits(w, axis, value) * Number(w, RowPulseRate, axis) / Number(w, RowFeedRate, axis);
  }

  // Pulses of a position in the unit the dialog names beside it: pulses
  // ("pls") or the feed rate's unit ("micro m", "mdeg", "minch/10"), with
  // the steps of the scale before it ("x10 pls").
  double PulsesOf(TEBarMDIDemoMainForm& w, int axis, double value, std::string unit) {
    double steps = 1;
    if (unit.size() > 1 && unit[0] == 'x') {
      const size_t blank = unit.find(' ');
      steps = std::stod(unit.substr(1, blank - 1));
      unit = unit.substr(blank + 1);
    }
    if (unit == "pls") return value * steps;
    EXPECT_TRUE(unit == "micro m" || unit == "mdeg" || unit == "minch/10") << unit;
    return value * steps * Number(w, RowPulseRate, axis) / Number(w, RowFeedRate, axis);
  }
  // The same in the unit the controller shows the axis's position in
  // (words 36-37): the feed rate's unit, pulses for motor units.
  double ShownPosition(TEBarMDIDemoMainForm& w, int axis, double pulses) {
    const uint32_t word = std::stoul(Cell(w, RowUnitsWord, axis));
    if (axisword::UnitSystem.Get(word) == axisword::UnitsMotor) return pulses;
    return pulses * Number(w, RowFeedRate, axis) / Number(w, RowPulseRate, axis);
  }

  // ---- the simulator ----

  // The samples of each 10 ms tick taken since the last call, kept.
  void Drain() {
    for (const sim::AxisSample& s : simulator->Host().TakeAxisSamples()) samples.push_back(s);
  }
  bool Output(int bit) {
    return simulator->Host().Run([&] { return fw::GetBit(fw::BitY(bit)); });
  }

  int32_t Word32(int axis, int k) {
    return simulator->Host().Run([&] { return int32_t(fw::AxisWord32(axis, k)); });
  }
  uint16_t Word(int axis, int k) {
    return simulator->Host().Run([&] { return fw::AxisWord(axis, k); });
  }
  uint16_t Register(int n) {
    return simulator->Host().Run([&] { return fw::DReg(n); });
  }
  int32_t Position(int axis) { return Word32(axis, 32); }
  int32_t Speed(int axis) { return Word32(axis, 34); }
  uint16_t Status(int axis) { return Word(axis, 40); }
  bool Busy(int axis) { return Status(axis) & 4; }
  bool AxesIdle() {
    for (int a = 0; a < fw::AxisCount; ++a)
      if (Busy(a)) return false;
    return !simulator->Host().Run([] { return fw::M(1074); });  // OX0 is not running
  }

  // The axes' positions and status words and whether OX0 runs, for a failure.
  std::string Report() {
    std::string r = "OX0 running " + std::to_string(simulator->Host().Run([] { return fw::M(1074); }));
    for (int a = 0; a < fw::AxisCount; ++a)
      r += "; axis " + std::to_string(a) + " at " + std::to_string(Position(a)) + " status " +
           std::to_string(Status(a)) + " error " + std::to_string(Word(a, 41));
    return r;
  }

  QWidget* PanelButton(const char* name) {
    QWidget* b = simulator->findChild<QWidget*>(QLatin1String(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
  }
  void Press(const char* name) { QTest::mousePress(PanelButton(name), Qt::LeftButton); }
  void Release(const char* name) { QTest::mouseRelease(PanelButton(name), Qt::LeftButton); }
  void Click(const char* name) {
    Press(name);
    Release(name);
  }
  static const char* Switch(int n) {
    static const char* const names[] = {"cxButton_X0", "cxButton_X1", "cxButton_X2", "cxButton_X3",
                                        "cxButton_X4", "cxButton_X5", "cxButton_X6", "cxButton_X7"};
    return names[n];
  }
  static const char* Dog(int axis) {
    static const char* const names[] = {"cxButton_DOG0", "cxButton_DOG1", "cxButton_DOG2"};
    return names[axis];
  }
  static const char* Lsp(int axis) {
    static const char* const names[] = {"cxButton_LSP0", "cxButton_LSp1", "cxButton_LSP2"};
    return names[axis];
  }
  static const char* Lsn(int axis) {
    static const char* const names[] = {"cxButton_LSN0", "cxButton_LSN1", "cxButton_LSN2"};
    return names[axis];
  }
  static const char* Pg(int axis) {
    static const char* const names[] = {"cxButton_PG0", "cxButton_PG1", "cxButton_PG2"};
    return names[axis];
  }

  // Every axis's DOG pressed: the zero return of each ends where its home
  // position puts it, and OX0 with it (the position is set once the clear
  // signal has run its course).
  void PressEveryDogAndWaitForHome(TEBarMDIDemoMainForm& w) {
    for (int a = 0; a < fw::AxisCount; ++a) Click(Dog(a));
    auto home = [&] {
      for (int a = 0; a < fw::AxisCount; ++a)
        if (Position(a) != int32_t(Number(w, RowHomePosition, a))) return false;
      return true;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return AxesIdle() && home(); }, 30000)) << Report();
    for (int a = 0; a < fw::AxisCount; ++a)
      EXPECT_EQ(Position(a), int32_t(Number(w, RowHomePosition, a))) << "axis " << a;
  }
  // The axis moving one way, far enough to be sure of it: its status says
  // so and its position has gone past `beyond` pulses that way.
  bool Moving(int axis, bool up, int32_t from = 0, int32_t beyond = 100) {
    return QTest::qWaitFor(
        [&] {
          const uint16_t s = Status(axis);
          const int32_t p = Position(axis);
          return (s & 4) && (s & (up ? 1 : 2)) && (up ? p > from + beyond : p < from - beyond);
        },
        30000);
  }
  // A switch X0-X2 of the panel turned on or off: held until the
  // controller's inputs show it.
  void SwitchOn(int n) {
    Press(Switch(n));
    EXPECT_TRUE(QTest::qWaitFor([&] { return simulator->Host().Snapshot().inputs & (1u << n); }, 30000));
  }
  void SwitchOff(int n) {
    Release(Switch(n));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(simulator->Host().Snapshot().inputs & (1u << n)); }, 30000));
  }
  // OX0 started by X0; with `axis`, run until that axis has moved and OX0 has ended.
  void StartOX0() {
    SwitchOn(0);
    SwitchOff(0);
  }
  void RunOX0(int axis) {
    StartOX0();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Position(axis) != 0; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return AxesIdle(); }, 60000));
  }
  // The axis's samples of each 10 ms tick while OX0 moves it: its speed in
  // pulses per second (motor units).
  std::vector<int32_t> SpeedsOfMove(int axis) {
    simulator->Host().TakeAxisSamples();
    simulator->Host().SetAxisSampling(true);
    StartOX0();
    std::vector<int32_t> speeds;
    bool moved = false;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (const sim::AxisSample& s : simulator->Host().TakeAxisSamples()) speeds.push_back(s.speed[axis]);
          moved = moved || Position(axis) != 0;
          return moved && AxesIdle();
        },
        60000));
    for (const sim::AxisSample& s : simulator->Host().TakeAxisSamples()) speeds.push_back(s.speed[axis]);
    simulator->Host().SetAxisSampling(false);
    // The move: from its first tick with a speed to its last.
    const auto first = std::find_if(speeds.begin(), speeds.end(), [](int32_t v) { return v != 0; });
    const auto last = std::find_if(speeds.rbegin(), speeds.rend(), [](int32_t v) { return v != 0; }).base();
    return first < last ? std::vector<int32_t>(first, last) : std::vector<int32_t>{};
  }

  void RunOnTheSimulator(TEBarMDIDemoMainForm& w, const TRow& row);
  void CheckTheWords(TEBarMDIDemoMainForm& w, const TRow& row);

  std::unique_ptr<sim::SimulatorWindow> simulator;
  bool elecZeroOffered = true;  // the Motion page offers the axis's electrical zero point
  int manualInput = -1;         // the input of the row's manual function
  bool stopModeNow = false;     // the stop mode is chosen once OX0 has been stopped
  std::vector<sim::AxisSample> samples;
};

// The motion line of a row's OX0.
std::string MotionOf(const TRow& row, const std::string& l) {
  switch (row.kind) {
    case Kind::Coordinates:
      return "DRV " + l + "K1000\r\nDRV " + l + "K1000\r\n";
    case Kind::Curve:
    case Kind::BiasSpeed:
    case Kind::AccTime:
    case Kind::DecTime:
      return "DRV " + l + "KK900000\r\n";
    case Kind::MaxSpeed:
      return "DRV " + l + "K30000\r\n";
    case Kind::System:
    case Kind::UnitKind:
      return "DRV " + l + "K1000\r\n";
    case Kind::Scale:
    case Kind::ScaleMetric:
      return "DRV " + l + "K10\r\n";
    case Kind::ElecZero:
      // The third axis first moves away: DRVR returns the others.
      return row.axis == 2 ? "DRV ZK500\r\nDRVR\r\n" : "DRVR\r\n";
    case Kind::StopMode:
      // A short move, a long one that X3 stops, a last one.
      return "DRV " + l + "K1000\r\nDRV " + l + "KK9000000\r\nDRV " + l + "K-3000\r\n";
    case Kind::McodeOutput:
      // M10 after a move: OX0 waits on it.
      return "DRV " + l + "K1000\r\nM10\r\n";
    default:
      return "DRVZ\r\n";
  }
}

void AxisWords::RunOnTheSimulator(TEBarMDIDemoMainForm& w, const TRow& row) {
  const int a = row.axis;
  const std::string choice = row.choice;
  switch (row.kind) {
    case Kind::Direction: {
      // DRVZ: the axis searches its DOG the way the dialog says.
      StartOX0();
      EXPECT_TRUE(Moving(a, choice == "Increasing")) << Position(a) << " status " << Status(a);
      PressEveryDogAndWaitForHome(w);
      break;
    }
    case Kind::PLimit:
    case Kind::NLimit: {
      // The switch's logic in the word the controller holds, where the
      // definition puts it; the switch stops the jog towards it.
      const int input = row.kind == Kind::PLimit ? axisword::InputLsp : axisword::InputLsn;
      const uint16_t logic = Register(axisword::SwitchLogicRegisters[axisword::SwitchLogicWord(a)]);
      EXPECT_EQ(axisword::SwitchLogic(a, input).Get(logic),
                choice == "Normally Open" ? axisword::SwitchNormallyOpen : axisword::SwitchNormallyClosed);
      const bool up = row.kind == Kind::PLimit;
      const int jog = up ? 1 : 2;
      SwitchOn(jog);
      EXPECT_TRUE(Moving(a, up));
      Click(up ? Lsp(a) : Lsn(a));
      EXPECT_TRUE(QTest::qWaitFor([&] { return !Busy(a); }, 30000));
      const int32_t stopped = Position(a);
      SwitchOff(jog);
      EXPECT_TRUE(QTest::qWaitFor([&] { return AxesIdle(); }, 30000));
      EXPECT_EQ(Position(a), stopped);
      break;
    }
    case Kind::DogLogic: {
      const uint16_t logic = Register(axisword::SwitchLogicRegisters[axisword::SwitchLogicWord(a)]);
      EXPECT_EQ(axisword::SwitchLogic(a, axisword::InputDog).Get(logic),
                choice == "Normally Open" ? axisword::SwitchNormallyOpen : axisword::SwitchNormallyClosed);
      // The DOG ends the zero return.
      StartOX0();
      EXPECT_TRUE(QTest::qWaitFor([&] { return Busy(a) && Position(a) != 0; }, 30000));
      PressEveryDogAndWaitForHome(w);
      break;
    }
    case Kind::Rotation: {
      // A jog to higher positions runs towards the limit switch the motor
      // turns to: refused while that switch is on, free with the other on.
      const bool increases = choice == "Increases";
      const char* ahead = increases ? Lsp(a) : Lsn(a);
      const char* behind = increases ? Lsn(a) : Lsp(a);
      Press(ahead);
      SwitchOn(1);
      EXPECT_TRUE(QTest::qWaitFor([&] { return Word(a, 41) == (increases ? 0x31 : 0x32); }, 30000)) << Word(a, 41);
      EXPECT_EQ(Position(a), 0);
      EXPECT_FALSE(Busy(a));
      SwitchOff(1);
      Release(ahead);
      Press(behind);
      SwitchOn(1);
      EXPECT_TRUE(Moving(a, true));
      EXPECT_EQ(Word(a, 41), 0);
      SwitchOff(1);
      Release(behind);
      EXPECT_TRUE(QTest::qWaitFor([&] { return AxesIdle(); }, 30000));
      break;
    }
    case Kind::Coordinates: {
      // Two moves to 1000: absolute targets end at 1000, distances at 2000.
      RunOX0(a);
      EXPECT_EQ(Position(a), choice == "Absolute System " ? 1000 : 2000);
      break;
    }
    case Kind::Curve: {
      // The speed of each tick of the ramp to the maximum speed: a straight
      // line for the trapezoid; an S, at a quarter of the ramp an eighth of
      // the way up, for the S curve.
      const std::vector<int32_t> speeds = SpeedsOfMove(a);
      ASSERT_FALSE(speeds.empty());
      const int32_t top = *std::max_element(speeds.begin(), speeds.end());
      const auto reached = std::find(speeds.begin(), speeds.end(), top);
      const size_t ramp = size_t(reached - speeds.begin());
      ASSERT_GT(ramp, 20u) << ::testing::PrintToString(speeds);
      const double quarter = double(speeds[ramp / 4]) / top;
      if (choice == "S Type Curve")
        EXPECT_LT(quarter, 0.18) << ::testing::PrintToString(speeds);
      else
        EXPECT_GT(quarter, 0.2) << ::testing::PrintToString(speeds);
      break;
    }
    case Kind::System:
    case Kind::UnitKind: {
      // A move of 1000 in the position unit the dialog names and a jog at
      // the JOG speed in the unit it names.
      RunOX0(a);
      EXPECT_NEAR(Position(a), PositionPulses(w, a, 1000), 0.5);
      EXPECT_NEAR(Word32(a, 36), FeedUnits(w, a, 1000), 0.5);  // the position in the feed rate's unit
      const double pps = PulsesPerSecond(w, RowJogSpeed, a);
      SwitchOn(1);
      EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(Speed(a) - pps) <= pps * 0.01; }, 30000))
          << Speed(a) << " for " << Cell(w, RowJogSpeed, a) << " " << Cell(w, RowJogSpeed, a, true);
      SwitchOff(1);
      EXPECT_TRUE(QTest::qWaitFor([&] { return AxesIdle(); }, 30000));
      break;
    }
    case Kind::Scale:
    case Kind::ScaleMetric: {
      // A move of 10: ten steps of the scale chosen, in pulses or in millimetres.
      EXPECT_EQ(Scale(w, a), std::stod(choice));
      RunOX0(a);
      const double scale = std::stod(choice);
      const double pulses = row.kind == Kind::Scale
                                ? 10 * scale
                                : 10 * scale * 1000 * Number(w, RowPulseRate, a) / Number(w, RowFeedRate, a);
      EXPECT_NEAR(Position(a), pulses, 0.5);
      break;
    }
    case Kind::Jog: {
      SwitchOn(1);
      EXPECT_TRUE(QTest::qWaitFor([&] { return Speed(a) == std::stoi(choice); }, 30000)) << Speed(a);
      SwitchOff(1);
      EXPECT_TRUE(QTest::qWaitFor([&] { return AxesIdle(); }, 30000));
      break;
    }
    case Kind::MaxSpeed: {
      // A move without a speed runs at the maximum speed.
      const std::vector<int32_t> speeds = SpeedsOfMove(a);
      ASSERT_FALSE(speeds.empty());
      EXPECT_EQ(*std::max_element(speeds.begin(), speeds.end()), std::stoi(choice));
      break;
    }
    case Kind::BiasSpeed:
    case Kind::AccTime:
    case Kind::DecTime: {
      // The ramps of a move at the maximum speed: they start and end at the
      // bias speed and take the acceleration and deceleration times.
      const double max = Number(w, RowMaxSpeed, a), bias = Number(w, RowBiasSpeed, a);
      const double acc = Number(w, RowAccTime, a), dec = Number(w, RowDecTime, a);
      const std::vector<int32_t> speeds = SpeedsOfMove(a);
      ASSERT_GT(speeds.size(), 3u);
      const auto up = std::find(speeds.begin(), speeds.end(), int32_t(max));
      const auto down = std::find(speeds.rbegin(), speeds.rend(), int32_t(max)).base();
      ASSERT_TRUE(up != speeds.end()) << ::testing::PrintToString(speeds);
      if (row.kind == Kind::BiasSpeed) {
        // The first tick planned: the bias speed and one tick of the ramp.
        EXPECT_GE(speeds.front(), bias);
        EXPECT_LE(speeds.front(), bias + (max - bias) / acc * 10 + 1) << ::testing::PrintToString(speeds);
        EXPECT_GE(speeds.back(), bias);
      }
      // Ticks of 10 ms on each ramp.
      const double upTicks = double(up - speeds.begin()), downTicks = double(speeds.end() - down);
      if (row.kind == Kind::AccTime) {
        EXPECT_NEAR(upTicks, acc / 10, 2) << ::testing::PrintToString(speeds);
      }
      if (row.kind == Kind::DecTime) {
        EXPECT_NEAR(downTicks, dec / 10, 2) << ::testing::PrintToString(speeds);
      }
      break;
    }
    case Kind::ZeroReturnSpeed: {
      StartOX0();
      EXPECT_TRUE(
          QTest::qWaitFor([&] { return Speed(a) == int32_t(PulsesPerSecond(w, RowZeroReturnSpeed, a)); }, 30000))
          << Speed(a);
      PressEveryDogAndWaitForHome(w);
      break;
    }
    case Kind::RefusedSpeed: {
      // The JOG (X1 held) or the zero return (OX0's DRVZ) the entry spoils:
      // refused at once with the error, the axis standing.
      if (row.error == 0x21) {
        SwitchOn(1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Word(a, 41) == row.error; }, 30000)) << Report();
        SwitchOff(1);
      } else {
        StartOX0();
        EXPECT_TRUE(QTest::qWaitFor([&] { return Word(a, 41) == row.error; }, 30000)) << Report();
      }
      EXPECT_EQ(Position(a), 0);
      EXPECT_FALSE(Busy(a));
      break;
    }
    case Kind::HomePosition: {
      // The zero return ends where the dialog says, in its unit.
      EXPECT_EQ(Cell(w, RowHomePosition, a), choice);  // the home position as typed
      StartOX0();
      EXPECT_TRUE(QTest::qWaitFor([&] { return Busy(a) && Position(a) != 0; }, 30000));
      PressEveryDogAndWaitForHome(w);
      const std::string unit = Cell(w, RowHomePosition, a, true);
      EXPECT_NEAR(Position(a), PulsesOf(w, a, Number(w, RowHomePosition, a), unit), 0.5) << unit;
      EXPECT_NEAR(Word32(a, 36), ShownPosition(w, a, Position(a)), 0.5);
      break;
    }
    case Kind::ElecZero: {
      // DRVR returns the axis where the dialog says, in its unit; an axis
      // it does not return is offered no such place.
      const std::string unit = Cell(w, RowElecZeroAddress, a, true);
      const double target =
          elecZeroOffered ? PulsesOf(w, a, Number(w, RowElecZeroAddress, a), unit) : 500;  // its DRV in OX0
      if (row.unitsAfter) {
        EXPECT_NEAR(target, std::stod(choice), 1.0) << "the place typed in pulses";
      }
      StartOX0();
      EXPECT_TRUE(QTest::qWaitFor([&] { return Position(a) != 0; }, 30000)) << unit;
      EXPECT_TRUE(QTest::qWaitFor([&] { return AxesIdle(); }, 60000));
      EXPECT_NEAR(Position(a), target, 0.5) << unit << " offered " << elecZeroOffered;
      break;
    }
    case Kind::PNumber: {
      // A negative P number: after the search the axis moves the offset
      // back, then takes its home position. The offset's length from the
      // samples: the search's far end, and where the axis rests before it
      // takes its home position.
      simulator->Host().TakeAxisSamples();
      simulator->Host().SetAxisSampling(true);
      StartOX0();
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            Drain();
            return Busy(a) && Position(a) < -2000;
          },
          30000));
      for (int axis = 0; axis < fw::AxisCount; ++axis) Click(Dog(axis));
      // Done when the axis has taken its home position.
      const double home = ShownPosition(w, a, Number(w, RowHomePosition, a));
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            Drain();
            return AxesIdle() && !samples.empty() && samples.back().position[a] == home;
          },
          60000))
          << Report();
      simulator->Host().SetAxisSampling(false);
      std::vector<int32_t> at;
      for (const sim::AxisSample& s : samples) at.push_back(s.position[a]);
      ASSERT_FALSE(at.empty());
      const auto far = std::min_element(at.begin(), at.end());
      int32_t rest = *far;
      for (auto p = far; p != at.end(); ++p)
        if (*p != home) rest = *p;
      const std::string unit = Cell(w, RowPNumber, a, true);
      const double offset = PulsesOf(w, a, std::abs(Number(w, RowPNumber, a)), unit);
      EXPECT_NEAR(rest - *far, ShownPosition(w, a, offset), 1.0) << unit << " " << ::testing::PrintToString(at);
      if (row.unitsAfter) {
        EXPECT_NEAR(offset, std::abs(std::stod(choice)), 1.0) << "the offset typed in pulses";
      }
      break;
    }
    case Kind::StopMode: {
      // OX0 stopped in its long move; the stop mode then chosen and
      // downloaded with the parameters alone (a controller whose stop mode
      // goes on after the interrupted instruction has none to go on after
      // at its first start); OX0 started again: it completes the move (on
      // up), goes on after it (down to -3000, its last move), or starts from
      // its first move (down to 1000, then up again).
      StartOX0();
      EXPECT_TRUE(Moving(a, true, 1000, 4000));
      SwitchOn(3);
      SwitchOff(3);
      EXPECT_TRUE(QTest::qWaitFor([&] { return AxesIdle(); }, 30000)) << Report();
      const int32_t stopped = Position(a);
      stopModeNow = true;
      SetThroughTheDialog(w, row);
      Transfer(w, "dxBarLargeButton_Download", false, true);
      ASSERT_FALSE(jobMessages.empty());
      EXPECT_EQ(jobMessages.back(), "Transfer Complete\nSent to QZ: the axis parameters");
      Act(w, "dxBarLargeButton_O100Run")->trigger();
      ASSERT_TRUE(Idle(w));
      ASSERT_TRUE(QTest::qWaitFor([&] { return simulator->Host().Snapshot().running; }, 30000));
      EXPECT_EQ(Position(a), stopped);
      StartOX0();
      if (choice == "Complete Remaining Distance") {
        // On up from where it stopped, never back first.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Position(a) != stopped; }, 30000)) << Report();
        EXPECT_GT(Position(a), stopped);
        EXPECT_TRUE(Moving(a, true, stopped)) << Report();
      } else if (choice == "Start") {
        EXPECT_TRUE(Moving(a, false, stopped)) << Report();
        EXPECT_TRUE(Moving(a, true, 1000)) << Report();
      } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Position(a) == -3000 && AxesIdle(); }, 30000)) << Report();
      }
      SwitchOn(3);
      SwitchOff(3);
      EXPECT_TRUE(QTest::qWaitFor([&] { return AxesIdle(); }, 60000)) << Report();
      break;
    }
    case Kind::Manual: {
      // The function's input held: the controller's command for the axis
      // is the function the box names.
      const int command = choice == "JOG+" ? 0x04 : choice == "JOG--" ? 0x08 : choice == "MPG" ? 0x20 : 0x40;
      SwitchOn(manualInput);
      EXPECT_TRUE(QTest::qWaitFor([&] { return Word(a, 30) == command; }, 30000)) << Word(a, 30);
      if (command == 0x04) {
        EXPECT_TRUE(Moving(a, true));
      }
      if (command == 0x08) {
        EXPECT_TRUE(Moving(a, false));
      }
      if (command == 0x20) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Busy(a); }, 30000));
      }
      if (command == 0x40) {
        EXPECT_TRUE(Moving(a, false));  // the zero return searches down
        PressEveryDogAndWaitForHome(w);
      }
      SwitchOff(manualInput);
      EXPECT_TRUE(QTest::qWaitFor([&] { return AxesIdle(); }, 30000)) << Report();
      break;
    }
    case Kind::ReadyOutput: {
      // Y17 is on while the axis program does not run, and no other.
      const int y = std::stoi(choice, nullptr, 8);
      EXPECT_TRUE(QTest::qWaitFor([&] { return Output(y); }, 30000));
      for (int bit = 0; bit < 64; ++bit)
        if (bit != y) {
          EXPECT_FALSE(Output(bit)) << "Y" << std::oct << bit;
        }
      break;
    }
    case Kind::McodeOutput: {
      // M10 of OX0 on Y20-Y27: Y21 and Y23; X3 then stops OX0.
      const int y = std::stoi(choice, nullptr, 8);
      StartOX0();
      EXPECT_TRUE(QTest::qWaitFor([&] { return Output(y + 1) && Output(y + 3); }, 30000));
      for (int bit = 0; bit < 64; ++bit)
        if (bit != y + 1 && bit != y + 3) {
          EXPECT_FALSE(Output(bit)) << "Y" << std::oct << bit;
        }
      SwitchOn(3);
      SwitchOff(3);
      EXPECT_TRUE(QTest::qWaitFor([&] { return AxesIdle(); }, 60000)) << Report();
      break;
    }
    case Kind::SpeedTitle:
      break;
    case Kind::CreepSpeed: {
      // After the DOG the axis creeps to its zero pulse.
      StartOX0();
      EXPECT_TRUE(
          QTest::qWaitFor([&] { return Speed(a) == int32_t(PulsesPerSecond(w, RowZeroReturnSpeed, a)); }, 30000));
      Click(Dog(a));
      EXPECT_TRUE(QTest::qWaitFor([&] { return Speed(a) == int32_t(PulsesPerSecond(w, RowCreepSpeed, a)); }, 30000))
          << Speed(a);
      Click(Pg(a));  // the one zero pulse counted
      Click(Pg(a));  // the zero signal
      PressEveryDogAndWaitForHome(w);
      break;
    }
  }
}

// The K7AC: the word the dialog makes for the controller holds the choice
// with the definition's meaning.
void AxisWords::CheckTheWords(TEBarMDIDemoMainForm& w, const TRow& row) {
  TForm_MainParameter* d = Dialog(w);
  const uint32_t units = std::stoul(Cell(w, RowUnitsWord, row.axis));
  const uint32_t logic = std::stoul(d->Model().CommonTree().Cell(axisword::SwitchLogicWord(row.axis), 2));
  const std::string choice = row.choice;
  const unsigned normally = choice == "Normally Open" ? axisword::SwitchNormallyOpen : axisword::SwitchNormallyClosed;
  switch (row.kind) {
    case Kind::Direction:
      EXPECT_EQ(axisword::HomingDirection.Get(units),
                choice == "Increasing" ? axisword::HomingIncreasing : axisword::HomingDecreasing);
      break;
    case Kind::PLimit:
      EXPECT_EQ(axisword::SwitchLogic(row.axis, axisword::InputLsp).Get(logic), normally);
      break;
    case Kind::NLimit:
      EXPECT_EQ(axisword::SwitchLogic(row.axis, axisword::InputLsn).Get(logic), normally);
      break;
    case Kind::DogLogic:
      EXPECT_EQ(axisword::SwitchLogic(row.axis, axisword::InputDog).Get(logic), normally);
      break;
    case Kind::Rotation:
      EXPECT_EQ(axisword::Rotation.Get(units),
                choice == "Increases" ? axisword::ForwardIncreases : axisword::ForwardDecreases);
      break;
    case Kind::Coordinates:
      EXPECT_EQ(axisword::Coordinates.Get(units),
                choice == "Absolute System " ? axisword::CoordinatesAbsolute : axisword::CoordinatesIncremental);
      break;
    case Kind::Curve:
      EXPECT_EQ(axisword::AccelerationCurve.Get(units),
                choice == "S Type Curve" ? axisword::CurveS : axisword::CurveTrapezoid);
      break;
    case Kind::System:
      EXPECT_EQ(axisword::UnitSystem.Get(units), choice == "Motor"        ? axisword::UnitsMotor
                                                 : choice == "Mechanical" ? axisword::UnitsMechanical
                                                                          : axisword::UnitsCompound);
      break;
    case Kind::UnitKind:
      EXPECT_EQ(axisword::UnitSystem.Get(units), axisword::UnitsMechanical);
      break;
    case Kind::Scale:
    case Kind::ScaleMetric: {
      // Scale "1" of motor units and "0.001" (mm) of mechanical ones are x1.
      const double base = row.kind == Kind::Scale ? 1 : 0.001;
      EXPECT_EQ(axisword::MultiplierFactor(axisword::Multiplier.Get(units)),
                int32_t(std::lround(std::stod(choice) / base)));
      break;
    }
    case Kind::PNumber:
    case Kind::HomePosition:
    case Kind::ElecZero: {
      // The position the words give the controller, in pulses: the home
      // position as it stands, the others in the unit of the units word.
      const int r = row.kind == Kind::PNumber        ? RowPNumber
                    : row.kind == Kind::HomePosition ? RowHomePosition
                                                     : RowElecZeroAddress;
      const double raw = std::abs(Number(w, r, row.axis));
      double pulses = raw;
      if (row.kind != Kind::HomePosition) {
        pulses *= axisword::MultiplierFactor(axisword::Multiplier.Get(units));
        if (axisword::UnitSystem.Get(units) != axisword::UnitsMotor)
          pulses *= Number(w, RowPulseRate, row.axis) / Number(w, RowFeedRate, row.axis);
      }
      const std::string unit = Cell(w, r, row.axis, true);
      EXPECT_NEAR(PulsesOf(w, row.axis, raw, unit), pulses, 0.5) << unit;
      if (row.unitsAfter || row.kind == Kind::HomePosition) {
        EXPECT_NEAR(pulses, std::abs(std::stod(choice)), 1.0);
      }
      if (row.kind == Kind::ElecZero) {
        const TAxisColumns& columns = d->Model().Layout().axisColumns[size_t(row.axis)];
        EXPECT_EQ(d->Model().AxisTree().Cell(RowElecZeroAddress, columns.reg),
                  D(AxisRegister(row.axis, axisword::StoredPositionWordTwoAxes)));
      }
      break;
    }
    case Kind::StopMode:
      EXPECT_EQ(std::stoul(Cell(w, RowStopMode, row.axis)), choice == "Complete Remaining Distance"
                                                                ? axisword::RestartResume
                                                            : choice == "Start" ? axisword::RestartFromBeginning
                                                                                : axisword::RestartAfterInstruction);
      break;
    case Kind::Manual: {
      const uint32_t word = std::stoul(Cell(w, RowManualFunction, row.axis));
      const int function = choice == "JOG+"    ? axisword::ManualJogForward
                           : choice == "JOG--" ? axisword::ManualJogReverse
                           : choice == "MPG"   ? axisword::ManualHandwheel
                                               : axisword::ManualZeroReturn;
      EXPECT_EQ(axisword::ManualFunctions.Get(word), 1u << function);
      EXPECT_EQ(axisword::DeviceNumber(axisword::ManualFirstInput.Get(word)) + function, manualInput);
      break;
    }
    case Kind::ReadyOutput:
    case Kind::McodeOutput: {
      const uint32_t word =
          std::stoul(Cell(w, row.kind == Kind::ReadyOutput ? RowReadyOutput : RowMcodeOutput, row.axis));
      EXPECT_NE(axisword::OutputEnable.Get(word), 0u);
      EXPECT_EQ(axisword::DeviceNumber(axisword::OutputNumber.Get(word)), std::stoi(choice, nullptr, 8));
      break;
    }
    case Kind::SpeedTitle:
      break;
    case Kind::RefusedSpeed: {
      // The value entered stands in the words downloaded.
      const std::string field = row.field;
      const int speedRow = field == "JOG"   ? RowJogSpeed
                           : field == "VRT" ? RowZeroReturnSpeed
                           : field == "VCR" ? RowCreepSpeed
                           : field == "Max" ? RowMaxSpeed
                                            : RowBiasSpeed;
      EXPECT_EQ(Cell(w, speedRow, row.axis), choice);
      break;
    }
    default: {
      // A speed or a time: its register gets the value as typed.
      const int rows[] = {RowJogSpeed, RowMaxSpeed,        RowBiasSpeed, RowAccTime,
                          RowDecTime,  RowZeroReturnSpeed, RowCreepSpeed};
      const int row_ = rows[int(row.kind) - int(Kind::Jog)];
      EXPECT_EQ(Cell(w, row_, row.axis), choice);
      break;
    }
  }
}

}  // namespace

TEST_P(AxisWords, TheMachineDoesWhatTheDialogSays) {
  const TRow row = GetParam();
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w, row.model);
  ASSERT_EQ(w.Project().Model, std::string("V") + ModelNames[row.model]);
  // The speed picture's title is the dialog's own.
  const bool onTheSimulator = row.model != 2 && row.kind != Kind::SpeedTitle;
  if (onTheSimulator) {
    StartSimulator(w);
    IL(w, Program(row.axis, MotionOf(row, AxisLetter(row.model, row.axis))));
  }
  SetThroughTheDialog(w, row);
  if (!onTheSimulator) {
    CheckTheWords(w, row);
    return;
  }

  // Downloaded with the program and the parameters, the program run.
  Transfer(w, "dxBarLargeButton_Download", true, true);
  ASSERT_EQ(jobMessages, std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum "
                                                  "confirmed\nSent to QZ: the axis parameters"});
  Act(w, "dxBarLargeButton_O100Run")->trigger();
  ASSERT_TRUE(Idle(w));
  ASSERT_TRUE(QTest::qWaitFor([&] { return simulator->Host().Snapshot().running; }, 30000));
  RunOnTheSimulator(w, row);
  EXPECT_EQ(Register(1802), 0);  // no program error
  EXPECT_TRUE(messages.empty()) << messages.front();
}

INSTANTIATE_TEST_SUITE_P(Rows, AxisWords, ::testing::ValuesIn(Rows()), [](const auto& info) {
  return std::string(ModelNames[info.param.model]) + "_" + info.param.name;
});
