// The monitor tables with their dialogs, the device go-to dialog, the device
// comments and the memory views.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "../monitoring/devcomfixture.h"
#include "../monitoring/memoryhost.h"
#include "../monitoring/tablehost.h"
#include "apppaths.h"
#include "catalogthread.h"
#include "devcomform.h"
#include "devnamegoto.h"
#include "devnumcomm.h"
#include "monitortabledialogs.h"
#include "monitortableform.h"
#include "windowcatalog.h"

namespace {

// A table's host that shows its messages as the main window does: a box
// over the table, run to its end.
struct TShowingTableHost : TestTableHost {
  void ShowMessage(const std::string& text) override {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(GetApplicationTitle()), QString::fromStdString(text),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
  }
};

struct Hosts {
  Hosts() {
    table.monitoring = [] { return true; };  // a typed value goes to the controller
  }
  TestMemoryHost memory;
  TShowingTableHost table;
  TestDevComHost devCom;
};

// A text typed into a cell of the table through its editor, ended with Enter.
void TypeInto(TForm1& table, int row, int column, const char* text) {
  table.activateWindow();  // back from a message box
  ASSERT_TRUE(QTest::qWaitForWindowActive(&table));
  QTableView* grid = table.cxTreeList1;
  const QModelIndex cell = grid->model()->index(row, column);
  grid->setCurrentIndex(cell);
  ASSERT_TRUE(QMetaObject::invokeMethod(grid, "edit", Q_ARG(QModelIndex, cell)));
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr) << "row " << row << ", column " << column;
  editor->selectAll();
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();  // the message after the edit
}

// While monitoring: a value the display format refuses, and an X input the
// controller does not let be forced; then the list of the first row's
// format left open.
void TypeRefusedValues(QWidget& window) {
  auto& table = static_cast<TForm1&>(window);
  TypeInto(table, 0, DeviceColumn, "D0");
  TypeInto(table, 0, ValueColumn, "xyz");
  TypeInto(table, 1, DeviceColumn, "X0");
  TypeInto(table, 1, ValueColumn, "1");
  table.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&table));
  QTableView* grid = table.cxTreeList1;
  const QModelIndex format = grid->model()->index(0, RadixColumn);
  grid->setCurrentIndex(format);
  ASSERT_TRUE(QMetaObject::invokeMethod(grid, "edit", Q_ARG(QModelIndex, format)));
  ASSERT_NE(grid->indexWidget(format), nullptr);
}

}  // namespace

void AddMonitoringWindows(TCatalogList& list) {
  auto h = std::make_shared<Hosts>();
  h->memory.thread = &CatalogThread().thread;
  auto add = [&list](std::string name, std::function<TWindowPtr()> make) {
    list.push_back({std::move(name), std::move(make)});
  };
  list.push_back(
      {"Monitor table", [h] { return OwnWindow(std::make_unique<TForm1>(h->table), h); }, TypeRefusedValues, 2});
  add("Insert devices", [h] {
    auto table = std::make_shared<TForm1>(h->table);
    return OwnWindow(std::make_unique<TInsertDevForm>(*table), table);
  });
  add("Change radix", [h] {
    auto table = std::make_shared<TForm1>(h->table);
    return OwnWindow(std::make_unique<TForm_ChangeRadix>(*table), table);
  });
  add("Device go-to", [] { return OwnWindow(std::make_unique<TForm_DevNameGoto>()); });
  add("Device comments", [h] { return OwnWindow(std::make_unique<TForm_DevCom>(h->devCom), h); });
  add("Bit memory", [h] { return OwnWindow(std::make_unique<TForm_BitView>(h->memory), h); });
  add("Word memory", [h] { return OwnWindow(std::make_unique<TForm_WordView>(h->memory), h); });
  add("Memory transfer (bits)", [h] {
    auto view = std::make_shared<TForm_BitView>(h->memory);
    return OwnWindow(std::make_unique<TForm_DevNumComm>(*view, h->memory), view);
  });
  add("Memory transfer (words)", [h] {
    auto view = std::make_shared<TForm_WordView>(h->memory);
    return OwnWindow(std::make_unique<TForm_DevNumComm>(*view, h->memory), view);
  });
}
