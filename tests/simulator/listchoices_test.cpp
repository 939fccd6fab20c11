// Every drop-down list of every simulator window offers only real choices:
// no entry without a text, which a user could pick (End, Enter) to leave a
// cell or a field with nothing in it. One row per window, each opened the way
// a user opens it (its button, a dialog through its real exec()), the lists
// of a table's cells opened by a double click on the cell. Built for both
// models.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "commsettings.h"
#include "motionchartwindow.h"
#include "opgl3dchart.h"
#include "passworddialog.h"
#include "routingchartwindow.h"
#include "simtestutil.h"
#include "simulatorwindow.h"
#include "strokesettingdialog.h"
#include "toolsdialog.h"

namespace {

// "<list's object name> item <n>": the list named by itself or by the
// nearest named parent.
std::string ListName(const QComboBox* list) {
  const QObject* named = list;
  while (named && named->objectName().isEmpty()) named = named->parent();
  return named ? named->objectName().toStdString() : std::string("(unnamed)");
}

// The entries of the window's lists that show no text.
std::vector<std::string> EmptyChoices(const QWidget* window) {
  std::vector<std::string> found;
  for (const QComboBox* list : window->findChildren<QComboBox*>())
    for (int i = 0; i < list->count(); ++i)
      if (list->itemText(i).trimmed().isEmpty()) found.push_back(ListName(list) + " item " + std::to_string(i));
  return found;
}

// The lists of a table's cells, each cell's editor opened in turn as a user
// opens it, and the entries of the lists open that show no text.
std::vector<std::string> EmptyCellChoices(QTableWidget* table, int rows, int& listsOpened) {
  std::vector<std::string> found;
  listsOpened = 0;
  for (int column = 0; column < table->columnCount(); ++column) {
    if (table->isColumnHidden(column)) continue;
    for (int row = 0; row < rows; ++row) {
      table->scrollToItem(table->item(row, column));
      const QRect cell = table->visualItemRect(table->item(row, column));
      QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
      QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
      listsOpened += int(table->findChildren<QComboBox*>().size());
      for (const std::string& entry : EmptyChoices(table))
        found.push_back("row " + std::to_string(row) + " column " + std::to_string(column) + ": " + entry);
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : table, Qt::Key_Escape);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  return found;
}

struct Shown {
  std::string window;
  std::vector<std::string> empty;
};

}  // namespace

TEST(SimulatorDropDownLists, EveryListOfEveryWindowOffersOnlyRealChoices) {
  App();
  sim::SimulatorWindow window(0);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  std::vector<Shown> shown;
  const auto look = [&shown](const std::string& name, const QWidget* w) { shown.push_back({name, EmptyChoices(w)}); };

  // One row per window: how a user opens it and looks at its lists.
  struct Row {
    const char* window;
    std::function<void()> openAndLook;
  };
  const std::vector<Row> rows = {
      {"simulator", [&] { look("simulator", &window); }},
      {"tools",
       [&] {
         bool seen = false;
         OnModal<sim::TForm_Tools>([&](sim::TForm_Tools* dialog) {
           look("tools", dialog);
           seen = true;
           QTest::mouseClick(dialog->findChild<QPushButton*>("cxButton_Cancel"), Qt::LeftButton);
         });
         QTest::mouseClick(window.findChild<QPushButton*>("Button_Tool"), Qt::LeftButton);
         EXPECT_TRUE(seen) << "tools";
       }},
      {"XY chart, password and communication setting",
       [&] {
         QTest::mouseClick(window.findChild<QPushButton*>("Button_ShowChart"), Qt::LeftButton);
         sim::TForm_RoutingChart& xy = window.RoutingChart();
         bool password = false;
         OnModal<sim::TForm_Psw>([&](sim::TForm_Psw* dialog) {
           look("password", dialog);
           password = true;
           QTest::keyClicks(dialog->findChild<QLineEdit*>("cxTextEdit_Psw"), "kelswarfig");
           QTest::mouseClick(dialog->findChild<QPushButton*>("cxButton_OK"), Qt::LeftButton);
         });
         QTest::mouseDClick(xy.findChild<QWidget*>("Panel1"), Qt::LeftButton, {}, QPoint(40, 540));
         EXPECT_TRUE(password);
         for (int page = 0; page < xy.findChild<QTabWidget*>("cxPageControl1")->count(); ++page) {
           xy.findChild<QTabWidget*>("cxPageControl1")->setCurrentIndex(page);
           look("XY chart page " + std::to_string(page), &xy);
         }
         QTest::mouseClick(xy.findChild<QPushButton*>("cxButton_Com"), Qt::LeftButton);
         look("communication setting", &window.CommSetting());
         window.CommSetting().close();
         xy.close();
       }},
      {"CAM chart and its stroke setting",
       [&] {
         window.findChild<QPushButton*>("Button_ShowCAM")->click();
         look("CAM chart", &window.MotionChart());
         bool stroke = false;
         OnModal<sim::TForm_StrokeSetting>([&](sim::TForm_StrokeSetting* dialog) {
           look("stroke setting", dialog);
           int lists = 0;
           shown.push_back({"stroke setting's cells",
                            EmptyCellChoices(dialog->findChild<QTableWidget*>("cxTreeList_StrokeTable"), 2, lists)});
           EXPECT_GE(lists, 2) << "the CAM Curve cells' lists were not opened";
           stroke = true;
           QTest::mouseClick(dialog->findChild<QPushButton*>("cxButton_Cancel"), Qt::LeftButton);
         });
         QTest::mouseClick(window.MotionChart().findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
         EXPECT_TRUE(stroke);
         window.MotionChart().close();
       }},
      {"3D chart",
       [&] {
         window.findChild<QPushButton*>("Button_3dChart")->click();
         look("3D chart", &window.Chart3d());
         window.Chart3d().close();
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.window);
    row.openAndLook();
  }
  ASSERT_FALSE(shown.empty());
  for (const Shown& s : shown)
    for (const std::string& entry : s.empty) ADD_FAILURE() << s.window << ": the list " << entry << " is empty";
  window.close();
}
