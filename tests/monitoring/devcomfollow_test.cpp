// A comment typed in the device comment window reaches, at once and without
// the main window, the open ladder window (drawn under the contact) and the
// monitor table rows of the device; the project saves it; undo in the
// comment window takes it back everywhere.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "../editors/editorfakes.h"
#include "../project/projecttesthost.h"
#include "devcomfixture.h"
#include "devcomform.h"
#include "laddercanvas.h"
#include "ladderform.h"
#include "monitortableform.h"
#include "tablehost.h"

namespace {

int Count(const QImage& image, const QRect& area, const QColor& colour) {
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixelColor(x, y) == colour) ++n;
  return n;
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

TEST(CommentFollow, ATypedCommentShowsOnTheLadderAndInTheMonitorTableAtOnce) {
  QApplication& app = TestApp();
  (void)app;
  TestDevComHost host;  // its project installs its comments as the ladder's store
  OpenNewProject(host.project);
  TLDFormInfo& program = host.AddProgram({{"LD X0", "OUT Y0"}, {"LD X1", "OUT Y1"}});
  host.project.CollectUsedDevices();

  // The ladder window showing the program.
  TFakeEditorHost editorHost;
  editorHost.currentLadder = &program;
  editorHost.withValues = false;
  TForm_Ladder ladder;
  ladder.resize(600, 300);
  ladder.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ladder));
  program.AttachToForm(ladder);
  TLDNetwork& network = *program.ladder.NetworkAt(0);
  const TLDNode* x0 = nullptr;
  for (const TLDNode& node : network.input)
    if (node.operand == "X0") x0 = &node;
  ASSERT_NE(x0, nullptr);
  const QRect contact(x0->topLeft.x - ladder.GetHorzScrollPos(), x0->topLeft.y - ladder.GetVertScrollPos(),
                      x0->bottomRight.x - x0->topLeft.x, x0->bottomRight.y - x0->topLeft.y);
  const QRect under = contact.adjusted(0, contact.height() * 2 / 3, 0, 0);
  auto grab = [&ladder] { return ladder.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };

  // A monitor table with a row of X0 (and one of X1) on the same comments.
  TestTableHost tableHost;
  tableHost.commentStore = &host.project.CommentTables;
  TForm1 table(tableHost);
  table.Table().AddRow();
  table.Table().AddRow();
  ASSERT_TRUE(table.Table().EnterDevice(0, "X0", false, tableHost.commentStore));
  ASSERT_TRUE(table.Table().EnterDevice(1, "X1", false, tableHost.commentStore));
  table.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));

  // The comment window, typing into its grid.
  TForm_DevCom form(host);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.FormActivate();
  Settle();
  EXPECT_EQ(Count(grab(), under, LadderColor::Olive), 0);
  PaintCounter counter;
  ladder.viewport()->installEventFilter(&counter);

  QLineEdit* editor = form.CommentGrid->Editor();
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(form.CommentGrid->currentRow(), 0);  // X0
  QTest::keyClicks(editor, "Start button");
  QTest::keyClick(editor, Qt::Key_Return);
  // The monitor table row follows at once; the other row is left alone.
  EXPECT_EQ(table.Table().GetCellText(0, CommentColumn), "Start button");
  EXPECT_EQ(table.Table().GetCellText(1, CommentColumn), "");
  // The ladder window repaints by itself and draws it under X0.
  Settle();
  EXPECT_GT(counter.paints, 0);
  const QImage shown = grab();
  GrabForLook(&ladder, "devcom_follow_ladder");
  EXPECT_GT(Count(shown, under, LadderColor::Olive), 5);

  // Saved with the project and read back.
  TestDir dir;
  host.project.SaveToList();
  ASSERT_TRUE(host.project.SaveFile(dir.file("p.pqz")));
  {
    TProjectInfo reread;
    reread.DataDir = SourceDataDir();
    const TProjectReadResult read = reread.OpenProjectFile(dir.file("p.pqz"));
    ASSERT_TRUE(read.ok()) << read.reason << " at line " << read.line;
    std::string comment;
    EXPECT_TRUE(reread.GetDevComment("X0", comment));
    EXPECT_EQ(comment, "Start button");
  }
  SetDeviceCommentStore(&host.project.CommentTables);

  // Undo in the comment window brings the old text back everywhere.
  counter.paints = 0;
  form.Undo();
  std::string comment;
  EXPECT_FALSE(host.project.GetDevComment("X0", comment));
  EXPECT_EQ(table.Table().GetCellText(0, CommentColumn), "");
  Settle();
  EXPECT_GT(counter.paints, 0);
  EXPECT_EQ(Count(grab(), under, LadderColor::Olive), 0);
  EXPECT_EQ(form.CommentGrid->CommentAt(0), "");
  ladder.viewport()->removeEventFilter(&counter);
}

TEST(CommentFollow, TheMonitorTableFollowsEveryKindOfChange) {
  TestApp();
  TestTableHost tableHost;
  TForm1 table(tableHost);
  for (int i = 0; i < 3; ++i) table.Table().AddRow();
  table.Table().EnterDevice(0, "M5", false, tableHost.commentStore);
  table.Table().EnterDevice(1, "m5", false, tableHost.commentStore);
  table.Table().EnterDevice(2, "D0", false, tableHost.commentStore);
  TDeviceCommentTables& comments = tableHost.comments;
  auto cells = [&table] {
    return std::vector<std::string>{table.Table().GetCellText(0, CommentColumn),
                                    table.Table().GetCellText(1, CommentColumn),
                                    table.Table().GetCellText(2, CommentColumn)};
  };
  comments.MergeDeviceComment("M5", "lamp");
  EXPECT_EQ(cells(), (std::vector<std::string>{"lamp", "lamp", ""}));
  comments.InsertDefaultComment("D0", "speed");
  EXPECT_EQ(cells(), (std::vector<std::string>{"lamp", "lamp", "speed"}));
  comments.DeleteDeviceComment("M5");
  EXPECT_EQ(cells(), (std::vector<std::string>{"", "", "speed"}));
  comments.AssignUserComments({{"M5", "again"}, {"D0", "mine"}});
  EXPECT_EQ(cells(), (std::vector<std::string>{"again", "again", "mine"}));
  // A comment typed into one row reaches the other row of the device.
  table.Table().EnterComment(1, "typed", &comments);
  EXPECT_EQ(cells(), (std::vector<std::string>{"typed", "typed", "mine"}));
}

}  // namespace
