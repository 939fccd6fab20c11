// Every button of the simulator's window, one row each, on a controller just
// powered on without a program: an enabled button ends with something the
// user sees (its lamp, the button held down, a window, a message, another
// button's state), and a button with nothing to do is disabled. The panel's
// momentary buttons are held with the mouse and let go; the others are
// clicked, and what they open is answered through its real exec() or
// closed. Built for both models: the three-axis one has Z's buttons too.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>
#include <string>
#include <vector>

#include "firmware.h"
#include "iopanel.h"
#include "lamps.h"
#include "simtestutil.h"
#include "simulatorwindow.h"

namespace {

// What the user sees of the simulator: its lamps, its buttons, its status
// line and its other windows.
std::map<std::string, std::string> Seen(sim::SimulatorWindow& window) {
  std::map<std::string, std::string> look;
  for (const sim::Lamp* lamp : window.findChildren<sim::Lamp*>())
    look[lamp->objectName().toStdString()] = lamp->Color().name().toStdString();
  for (const QPushButton* b : window.findChildren<QPushButton*>())
    look[b->objectName().toStdString()] =
        std::to_string(b->isVisible()) + std::to_string(b->isEnabled()) + std::to_string(b->isDown());
  if (const QLabel* status = window.findChild<QLabel*>("Panel_Status")) look["status"] = status->text().toStdString();
  for (const QWidget* top : QApplication::topLevelWidgets())
    if (top != &window && top->isVisible()) look["window " + top->objectName().toStdString()] = "shown";
  return look;
}

// The buttons a user can reach: shown, and inside the window's picture.
std::vector<QPushButton*> ReachableButtons(sim::SimulatorWindow& window) {
  std::vector<QPushButton*> buttons;
  for (QPushButton* b : window.findChildren<QPushButton*>())
    if (b->isVisible() && b->window() == &window &&
        window.rect().contains(QRect(b->mapTo(&window, QPoint(0, 0)), b->size())))
      buttons.push_back(b);
  return buttons;
}

}  // namespace

TEST(SimulatorButtons, EveryEnabledButtonEndsWithSomethingTheUserSees) {
  App();
  sim::SimulatorWindow window(0);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(SpinUntil([&] { return window.SimulationStarted(); }));

  // The dialogs a button opens, answered as they come: a message box by
  // OK, any other dialog by Esc; the windows it shows are closed after.
  std::vector<std::string> opened;
  QTimer answerer;
  answerer.setInterval(10);
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal || !modal->isVisible()) return;
    opened.push_back(modal->objectName().toStdString());
    if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->button(QMessageBox::Ok))
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    else
      QTest::keyClick(modal, Qt::Key_Escape);
  });
  answerer.start();

  std::vector<std::string> silent;
  int rows = 0;
  for (QPushButton* button : ReachableButtons(window)) {
    const std::string name = button->objectName().toStdString();
    if (!button->isEnabled()) continue;
    ++rows;
    opened.clear();
    const auto before = Seen(window);
    bool seen = false;
    if (auto* panel = qobject_cast<sim::PanelButton*>(button)) {
      // Held: what it does shows while it is down.
      QTest::mousePress(panel, Qt::LeftButton);
      seen = SpinUntil([&] { return Seen(window) != before; }, 60000);
      QTest::mouseRelease(panel, Qt::LeftButton);
      EXPECT_TRUE(SpinUntil([&] { return Seen(window) == before; })) << name << " let go";
    } else {
      QTest::mouseClick(button, Qt::LeftButton);
      seen = SpinUntil([&] { return !opened.empty() || Seen(window) != before; }, 60000);
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &window && top->isVisible() && !QApplication::activeModalWidget()) top->close();
      ASSERT_TRUE(SpinUntil([&] { return !QApplication::activeModalWidget(); })) << name;
    }
    if (!seen) silent.push_back(name);
  }
  EXPECT_GE(rows, 8 + 4 * fw::AxisCount + 3);
  EXPECT_TRUE(silent.empty()) << ::testing::PrintToString(silent);
  window.close();
}
