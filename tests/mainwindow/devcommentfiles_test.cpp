// Export and Import of the device comment window in the main window, from
// its right-click menu: each tells the user the file it wrote or read, in the
// user's language. The message boxes are answered through their real exec().
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <filesystem>

#include "devcmtpages.h"
#include "devcomform.h"
#include "faultproxy.h"
#include "mainwindowtest.h"
#include "projectinfo.h"

namespace {

struct LanguageCase {
  const char* suffix;    // of the shipped language files
  const char* exported;  // the messages, %1 the file
  const char* imported;
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.suffix; }

std::string WithFile(const char* text, const std::string& file) {
  return QString::fromUtf8(text).arg(QString::fromStdString(file)).toStdString();
}

class DeviceCommentFiles : public mwtest::MainWindowTest, public ::testing::WithParamInterface<LanguageCase> {
protected:
  // The example "Start Stop" open in the language, its comment window
  // active.
  TForm_DevCom* OpenComments(const std::string& suffix) {
    std::filesystem::create_directories(dir.path() / "Language");
    for (const std::string kind : {"Data_", "Message_", "DataBase_"})
      std::filesystem::copy(std::filesystem::path(QZ_SOURCE_DIR) / "data" / "Language" / (kind + suffix + ".txt"),
                            dir.path() / "Language" / (kind + suffix + ".txt"),
                            std::filesystem::copy_options::overwrite_existing);
    CopyShippedEnglish();
    const std::string path = WriteStartStopExample();
    TEBarMDIDemoMainForm& w = MakeForm();
    EXPECT_TRUE(w.Language().ChangeLanguage("Data_" + suffix + ".txt"));
    EXPECT_TRUE(w.Language().LoadMessageFile("Message_" + suffix + ".txt"));
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.ProjectCommands().OpenProjectFile(path));
    Act(w, "dxBarLargeButton_DevCmtTable")->trigger();
    return qobject_cast<TForm_DevCom*>(w.Children().ActiveChild());
  }

  // Right-clicks the comment grid's row and picks the menu's item.
  static void PickFromMenu(TForm_DevCom& comments, const char* item) {
    TDevCmtGrid* grid = comments.CommentGrid;
    grid->SetSelectionMode();
    const QRect row = grid->visualRect(grid->model()->index(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, row.center());
    QMenu* popup = comments.dxBarPopupMenu1;
    ASSERT_TRUE(popup->isVisible());
    QAction* action = nullptr;
    for (QAction* a : popup->actions())
      if (a->objectName() == item) action = a;
    ASSERT_NE(action, nullptr) << item;
    ASSERT_TRUE(action->isEnabled()) << item;
    // Picked as a click on the item does: the menu closes, then the item runs.
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(action).center());
  }
};

TEST_P(DeviceCommentFiles, ExportAndImportNameTheirFile) {
  const LanguageCase c = GetParam();
  TForm_DevCom* comments = OpenComments(c.suffix);
  ASSERT_NE(comments, nullptr);
  TEBarMDIDemoMainForm& w = *form;
  const std::string file = WritablePath(DevCmtExportFile);
  ASSERT_FALSE(std::filesystem::exists(file));

  BoxAnswerer boxes;
  PickFromMenu(*comments, "dxBarLargeButton_Export");
  ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() == 1 && !QApplication::activeModalWidget(); }, 30000));
  EXPECT_EQ(boxes.texts[0], WithFile(c.exported, file));
  EXPECT_EQ(boxes.owners[0].data(), comments);
  ASSERT_TRUE(std::filesystem::exists(file));
  const std::string written = dir.read(std::filesystem::relative(file, dir.path()).string());
  EXPECT_NE(written.find("X0=Start button"), std::string::npos) << written;

  // Another comment in the file: the import brings it and says from where.
  dir.write(std::filesystem::relative(file, dir.path()).string(), "[ExportDevCmt]\r\nM5=Lamp\r\n");
  PickFromMenu(*comments, "dxBarLargeButton_Import");
  ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() == 2 && !QApplication::activeModalWidget(); }, 30000));
  EXPECT_EQ(boxes.texts[1], WithFile(c.imported, file));
  std::string comment;
  EXPECT_TRUE(w.Project().GetDevComment("M5", comment));
  EXPECT_EQ(comment, "Lamp");
  GrabScreenFor(QStringLiteral("device comments imported %1").arg(c.suffix));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, DeviceCommentFiles,
    ::testing::Values(
        LanguageCase{"Eng", "The device comments were exported to %1",
                     "The device comments were replaced by those of %1: 1 in all. "
                     "Undo brings back the ones before."},
        LanguageCase{"Cht", "元件註解已匯出到 %1", "元件註解已由 %1 中的註解取代: 共 1 筆。復原可取回之前的註解。"},
        LanguageCase{"Chs", "元件注释已导出到 %1", "元件注释已由 %1 中的注释替换: 共 1 条。撤销可恢复之前的注释。"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.suffix); });

}  // namespace
