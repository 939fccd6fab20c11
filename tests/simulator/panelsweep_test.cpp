// Every lamp of the simulator's face and every axis the XY chart offers, one
// table per model: a lamp is offered only where the simulated controller
// drives it, and each row drives it through the machine (a panel button
// held, an axis jogged by its jog word, a line of one axis run by a motion
// program, an output forced by a Modbus client)
// and waits for the lamp to light while the lamps of the other rows' sources
// stay as they were; the XY chart offers Z (its planes and jog buttons) only
// on a model that has a Z axis. Built for both models.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "firmware.h"
#include "hostlinkserver.h"
#include "lamps.h"
#include "modbuspeer.h"
#include "routingchartwindow.h"
#include "simtestutil.h"
#include "simulatorwindow.h"

namespace {

using sim::Lamp;

struct Row {
  std::string lamp;
  std::function<void(bool on)> drive;  // on, then off again
};

bool Lit(sim::SimulatorWindow& w, const std::string& lamp) {
  const Lamp* l = w.findChild<Lamp*>(QString::fromStdString(lamp));
  return l && l->Color() == Lamp::OnColor();
}

}  // namespace

TEST(SimulatorPanelSweep, EveryLampOfferedIsDrivenByTheController) {
  App();
  sim::SimulatorWindow window(0);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(SpinUntil([&] { return window.SimulationStarted() && window.Host().PoweredOn(); }));
  ModbusPeer peer(window.Server().Port());
  ASSERT_TRUE(peer.Ready()) << peer.Errors();

  const auto hold = [&](const char* button) {
    return [&window, button](bool on) {
      QWidget* b = window.findChild<QWidget*>(QLatin1String(button));
      ASSERT_NE(b, nullptr) << button;
      if (on)
        QTest::mousePress(b, Qt::LeftButton);
      else
        QTest::mouseRelease(b, Qt::LeftButton);
    };
  };
  // Jog word of an axis: 4 forward, 8 reverse.
  const auto jog = [&](int word, uint16_t bits) {
    return [&peer, word, bits](bool on) { ASSERT_TRUE(peer.SetD(word, on ? bits : 0)); };
  };
  std::vector<Row> rows;
  for (int i = 0; i < 8; ++i) {
    static const char* const inputs[8] = {"cxButton_X0", "cxButton_X1", "cxButton_X2", "cxButton_X3",
                                          "cxButton_X4", "cxButton_X5", "cxButton_X6", "cxButton_X7"};
    rows.push_back({"ShapeX" + std::to_string(i), hold(inputs[i])});
    rows.push_back({"ShapeY" + std::to_string(i), [&peer, i](bool on) {
                      ASSERT_TRUE(peer.Ok(QStringLiteral("c %1 %2").arg(0x0500 + i).arg(on ? 1 : 0)));
                    }});
  }
  rows.push_back({"ShapeXDOG", hold("cxButton_DOG0")});
  rows.push_back({"ShapeXLSP", hold("cxButton_LSP0")});
  rows.push_back({"ShapeXLSN", hold("cxButton_LSN0")});
  rows.push_back({"ShapeXPG", hold("cxButton_PG0")});
  rows.push_back({"ShapeYDOG", hold("cxButton_DOG1")});
  rows.push_back({"ShapeYLSP", hold("cxButton_LSp1")});
  rows.push_back({"ShapeYLSN", hold("cxButton_LSN1")});
  rows.push_back({"ShapeYPG", hold("cxButton_PG1")});
  rows.push_back({"ShapeXFP", jog(1846, 4)});
  rows.push_back({"ShapeXRP", jog(1846, 8)});
  rows.push_back({"ShapeYFP", jog(1926, 4)});
  rows.push_back({"ShapeYRP", jog(1926, 8)});
  // A line of one axis by the X axis's motion program, which drives the
  // pair X-Y (the other axis of the pair stands still while it runs): the
  // program is put into the controller, M1074 starts it, and its reset
  // stops it.
  QTemporaryDir programs;
  const auto line = [&window, &peer, &programs](const char* move) {
    return [&window, &peer, &programs, move](bool on) {
      if (on) {
        const QString file = programs.filePath(QStringLiteral("line.txt"));
        std::ofstream(file.toStdString(), std::ios::trunc) << "O100\nM102\nOX0\nG91\nG01 " << move << " F20000\nM2\n";
        window.EncodeFileDialog = [file] { return file; };
        window.EncodeProgramFile();
      }
      ASSERT_TRUE(peer.SetM(1074, on));
    };
  };
  rows.push_back({"ShapeXFP", line("X2000000")});
  rows.push_back({"ShapeXRP", line("X-2000000")});
  rows.push_back({"ShapeYFP", line("Y2000000")});
  rows.push_back({"ShapeYRP", line("Y-2000000")});
  if (fw::AxisCount > 2) {
    rows.push_back({"ShapeZDOG", hold("cxButton_DOG2")});
    rows.push_back({"ShapeZLSP", hold("cxButton_LSP2")});
    rows.push_back({"ShapeZLSN", hold("cxButton_LSN2")});
    rows.push_back({"ShapeZPG", hold("cxButton_PG2")});
    rows.push_back({"ShapeZFP", jog(2006, 4)});
    rows.push_back({"ShapeZRP", jog(2006, 8)});
  }

  // Every lamp on the face has a row, but the power lamp (lit while the
  // controller runs), the battery's (a battery never runs low here) and
  // the ready lamps (the status LEDs, blinking as the controller's do).
  const std::set<std::string> own = {"ShapePOW", "ShapeBAT", "ShapeXRDY", "ShapeYRDY"};
  std::set<std::string> covered;
  for (const Row& row : rows) covered.insert(row.lamp);
  for (const Lamp* lamp : window.findChildren<Lamp*>()) {
    const std::string name = lamp->objectName().toStdString();
    EXPECT_TRUE(covered.count(name) || own.count(name)) << name << " is offered but nothing drives it";
  }
  for (const sim::SourcedLamp& lamp : sim::SourcedLamps())
    EXPECT_TRUE(covered.count(lamp.name) || own.count(lamp.name)) << lamp.name;
  // Every button of an axis the model has comes with its axis's lamps.
  for (const char* button : {"cxButton_DOG2", "cxButton_LSP2", "cxButton_LSN2", "cxButton_PG2"})
    EXPECT_EQ(window.findChild<QWidget*>(QLatin1String(button))->isVisible(), fw::AxisCount > 2) << button;
  EXPECT_EQ(window.findChild<Lamp*>(QStringLiteral("ShapeZFP")) != nullptr, fw::AxisCount > 2);
  SaveGrab(window.grab().toImage(), fw::AxisCount > 2 ? "simulator_face_k7b.png" : "simulator_face_k7a.png");

  for (const Row& row : rows) {
    SCOPED_TRACE(row.lamp);
    ASSERT_NE(window.findChild<Lamp*>(QString::fromStdString(row.lamp)), nullptr);
    ASSERT_TRUE(SpinUntil([&] { return !Lit(window, row.lamp); }));
    // The other rows' lamps that are dark now must stay dark while this
    // row's source is on (a Y lamp lit by an X move, say).
    std::vector<std::string> dark;
    for (const Row& other : rows)
      if (other.lamp != row.lamp && !Lit(window, other.lamp)) dark.push_back(other.lamp);
    std::vector<std::string> litByIt;
    row.drive(true);
    EXPECT_TRUE(SpinUntil([&] {
      for (const std::string& d : dark)
        if (Lit(window, d) && std::find(litByIt.begin(), litByIt.end(), d) == litByIt.end()) litByIt.push_back(d);
      return Lit(window, row.lamp);
    }));
    row.drive(false);
    EXPECT_TRUE(SpinUntil([&] {
      for (const std::string& d : dark)
        if (Lit(window, d) && std::find(litByIt.begin(), litByIt.end(), d) == litByIt.end()) litByIt.push_back(d);
      return !Lit(window, row.lamp);
    }));
    EXPECT_TRUE(litByIt.empty()) << "also lit: " << ::testing::PrintToString(litByIt);
  }
  window.close();
}

TEST(SimulatorPanelSweep, TheXyChartOffersTheAxesOfTheModel) {
  App();
  sim::SimulatorWindow window(0);
  window.show();
  QTest::mouseClick(window.findChild<QPushButton*>("Button_ShowChart"), Qt::LeftButton);
  sim::TForm_RoutingChart& xy = window.RoutingChart();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&xy));
  const bool z = fw::AxisCount > 2;
  struct Row {
    const char* name;
    bool offered;
  };
  for (const Row& row :
       {Row{"RadioGroup_Plane_0", true}, Row{"RadioGroup_Plane_1", z}, Row{"RadioGroup_Plane_2", z},
        Row{"cxButton_XjogP", true}, Row{"cxButton_XjogN", true}, Row{"cxButton_YjogP", true},
        Row{"cxButton_YjogN", true}, Row{"cxButton_ZjogP", z}, Row{"cxButton_ZjogN", z}, Row{"cxLabel_JogZ", z}}) {
    QWidget* w = xy.findChild<QWidget*>(QLatin1String(row.name));
    ASSERT_NE(w, nullptr) << row.name;
    EXPECT_EQ(w->isVisible(), row.offered) << row.name;
  }
  SaveGrab(xy.grab().toImage(), z ? "xychart_panel_k7b.png" : "xychart_panel_k7a.png");
  xy.close();
  window.close();
}
