// The CAM chart with its stroke table, and the command server.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <QTreeView>

#include "../charts/charttesthost.h"
#include "../server/serverfakes.h"
#include "motionchartform.h"
#include "strokesettingform.h"
#include "testserverform.h"
#include "windowcatalog.h"

namespace {

// A curve chosen for the first section through its cell's list, the list of
// the second section's cell left open.
void ChooseCurves(QWidget& window) {
  auto& dialog = static_cast<TForm_StrokeSetting&>(window);
  QTreeView* view = dialog.TableView();
  view->setFocus();
  for (int row : {0, 1}) {
    const QModelIndex curve = view->model()->index(row, TStrokeTable::ColCurve);
    view->setCurrentIndex(curve);
    view->edit(curve);
    auto* list = qobject_cast<QComboBox*>(view->indexWidget(curve));
    ASSERT_NE(list, nullptr) << "row " << row;
    if (row == 1) return;
    list->setCurrentIndex(3);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Table().Cell(row, TStrokeTable::ColCurve).empty(); }, 60000));
    // Enter went on to the next cell with its editor open: left with Esc.
    if (QWidget* next = view->indexWidget(view->currentIndex())) QTest::keyClick(next, Qt::Key_Escape);
  }
}

}  // namespace

void AddCamChartWindows(TCatalogList& list) {
  auto host = std::make_shared<ChartTestHost>();
  list.push_back({"CAM chart", [host] { return OwnWindow(std::make_unique<TForm_MotionChart>(*host), host); }});
  list.push_back(
      {"Stroke table", [host] { return OwnWindow(std::make_unique<TForm_StrokeSetting>(*host), host); }, ChooseCurves});
}

void AddServerWindows(TCatalogList& list) {
  auto host = std::make_shared<FakeHost>();
  list.push_back({"Command server",
                  [host] { return OwnWindow(std::make_unique<TForm_TestServer>(*host, TServerSettings{}), host); }});
}
