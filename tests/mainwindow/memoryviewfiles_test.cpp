// Export and Import of the bit and register memory windows from their
// right-click menu in the main window: the message names the file written
// with its folder, or, when it cannot be written, the file and why; an
// Import without the file names the file and the folder it is looked for in.
// The message boxes are answered through their real exec().
#include <QAction>
#include <QMenu>
#include <QTest>
#include <filesystem>

#include "apppaths.h"
#include "bitviewform.h"
#include "faultproxy.h"
#include "mainwindowtest.h"
#include "wordviewform.h"

namespace {

struct ViewCase {
  const char* name;
  const char* command;  // the main window's command that opens the window
  const char* file;     // below the writable root
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class MemoryViewFiles : public mwtest::MainWindowTest, public ::testing::WithParamInterface<ViewCase> {
protected:
  // The window of the case opened in a shown main window whose messages
  // are real message boxes; its grid.
  QTableWidget* OpenView(const ViewCase& c) {
    CopyShippedEnglish();
    form = std::make_unique<TEBarMDIDemoMainForm>();
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(form->ProjectCommands().OpenProjectFile(WriteStartStopExample()));
    Act(*form, c.command)->trigger();
    QWidget* child = form->Children().ActiveChild();
    if (auto* words = qobject_cast<TForm_WordView*>(child)) return words->RegGrid;
    if (auto* bits = qobject_cast<TForm_BitView*>(child)) return bits->BitGrid;
    ADD_FAILURE() << "no memory window";
    return nullptr;
  }
  // Cells selected by the mouse, then an item (Export) of the grid's
  // right-click menu.
  static void ExportFromMenu(QTableWidget* grid, const char* name = "PopExport") {
    const QPoint from = grid->visualRect(grid->model()->index(1, 2)).center();
    const QPoint to = grid->visualRect(grid->model()->index(2, 4)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, to);
    QContextMenuEvent event(QContextMenuEvent::Mouse, to, grid->viewport()->mapToGlobal(to));
    QApplication::sendEvent(grid->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
      if (a->objectName() == name) item = a;
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  }
};

TEST_P(MemoryViewFiles, ExportNamesTheFileItWroteOrWhyItCouldNot) {
  const ViewCase c = GetParam();
  QTableWidget* grid = OpenView(c);
  ASSERT_NE(grid, nullptr);
  const std::string file = WritablePath(c.file);

  BoxAnswerer boxes;
  ExportFromMenu(grid);
  ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() == 1 && !QApplication::activeModalWidget(); }, 30000));
  EXPECT_EQ(boxes.texts[0], "The selected devices were exported to " + file);
  ASSERT_TRUE(std::filesystem::is_regular_file(file));

  // A folder in the file's place: nothing is written, and the message says
  // where and why.
  std::filesystem::remove(file);
  std::filesystem::create_directories(file);
  ExportFromMenu(grid);
  ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() == 2 && !QApplication::activeModalWidget(); }, 30000));
  EXPECT_EQ(boxes.texts[1].rfind("The selected devices could not be exported to " + file + " (", 0), 0u)
      << boxes.texts[1];
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_P(MemoryViewFiles, ImportOfAMissingFileNamesItAndTheFolderItIsLookedFor) {
  const ViewCase c = GetParam();
  QTableWidget* grid = OpenView(c);
  ASSERT_NE(grid, nullptr);
  const std::filesystem::path file(WritablePath(c.file));
  std::filesystem::remove(file);

  BoxAnswerer boxes;
  ExportFromMenu(grid, "PopImport");
  ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() == 1 && !QApplication::activeModalWidget(); }, 30000));
  EXPECT_EQ(boxes.texts[0], "Import fail! The file " + file.filename().string() + " was not found in the folder " +
                                file.parent_path().string());
}

INSTANTIATE_TEST_SUITE_P(
    Views, MemoryViewFiles,
    ::testing::Values(ViewCase{"Registers", "dxBarLargeButton_EditRegMem", "EditDevData/WordDevData.txt"},
                      ViewCase{"Relays", "dxBarLargeButton_EditBitMem", "EditDevData/BitDevData.txt"}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

}  // namespace
