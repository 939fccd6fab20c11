// A device comment the ladder cuts to its cell is read whole in the tool tip
// over the cell; a comment the cell shows whole gets none. In English and in
// Chinese, with the ladder window normal and maximised. The ladder still
// draws each comment under its own cell.
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolTip>
#include <filesystem>

#include "devcomform.h"
#include "ladder.h"
#include "laddercanvas.h"
#include "ladderform.h"
#include "mainwindowtest.h"
#include "projectfiletext.h"

namespace {

using W = TEBarMDIDemoMainForm;

// Start and stop of a motor; M1's comment is of two lines. X1's comment, in
// Chinese, is typed in the device comment window.
const char* const IL = "O100\r\nLD X0\r\nOR Y0\r\nAND M1\r\nOUT Y0\r\nLD X1\r\nOUT M1\r\nM102\r\n";
const char* const Comments =
    "<DEV_CMT_TABLE>\r\nX0\r\n/*\r\nStart\r\n*/\r\nY0\r\n/*\r\nMotor contactor\r\n*/\r\n"
    "M1\r\n/*\r\nStop latch\r\nreset by X1\r\n*/\r\n</DEV_CMT_TABLE>\r\n";
const QString Chinese = QString::fromUtf8("主軸馬達接觸器的線圈");

struct TTipRow {
  const char* name;
  const char* language;  // as QZ.ini names it
  bool maximised;
};

void PrintTo(const TTipRow& row, std::ostream* os) { *os << row.name; }

class CommentTips : public mwtest::MainWindowTest, public ::testing::WithParamInterface<TTipRow> {
protected:
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // The cell of the first element of `device` in the ladder window's
  // viewport (empty when the ladder has none).
  static QRect CellOf(TForm_Ladder& ladder, const std::string& device, bool output) {
    for (TLDNetwork& network : ladder.ladder->networkList) {
      std::vector<TLDNode*> nodes;
      if (output)
        for (TLDNode& e : network.output) nodes.push_back(&e);
      else
        network.CollectNodes(nodes);
      for (const TLDNode* e : nodes)
        if (e->operand == device)
          return QRect(e->topLeft.x - ladder.GetHorzScrollPos(), e->topLeft.y - ladder.GetVertScrollPos(),
                       TForm_Ladder::CellWidth, TForm_Ladder::CellHeight);
    }
    return {};
  }
  // The tool tip shown over a point of the ladder, as the mouse resting
  // there asks for it ("" when none comes).
  static QString TipAt(TForm_Ladder& ladder, QPoint at) {
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 30000));
    QHelpEvent help(QEvent::ToolTip, at, ladder.viewport()->mapToGlobal(at));
    QApplication::sendEvent(ladder.viewport(), &help);
    // A tip is shown while the event is handled.
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }
  // The tool tip's label on screen.
  static QLabel* TipLabel() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* label = qobject_cast<QLabel*>(widget); label && label->inherits("QTipLabel") && label->isVisible())
        return label;
    return nullptr;
  }
  // Pixels of a colour in a rectangle of an image.
  static int Count(const QImage& image, const QRect& area, const QColor& colour) {
    int n = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
      for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
        if (image.pixelColor(x, y) == colour) ++n;
    return n;
  }
};

}  // namespace

TEST_P(CommentTips, ACommentTheCellCutsIsReadWholeInTheToolTip) {
  const TTipRow& row = GetParam();
  std::filesystem::create_directories(dir.path() / "Language");
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(QZ_SOURCE_DIR) / "data" / "Language"))
    std::filesystem::copy(entry.path(), dir.path() / "Language" / entry.path().filename(),
                          std::filesystem::copy_options::overwrite_existing);
  dir.write("Sys/QZ.ini", std::string("[MainForm]\nFirstRun=0\nLanguage=") + row.language + "\n");
  const std::string path = dir.write("Project/Motor.pqz", mwtest::ProjectFileText("VK7A", IL, Comments));
  W& w = MakeForm();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_EQ(w.Language().currentLanguage, row.language);
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));

  // X1's comment typed in the device comment window (its second row).
  Act(w, "dxBarLargeButton_DevCmtTable")->trigger();
  Settle();
  auto* comments = qobject_cast<TForm_DevCom*>(w.Children().ActiveChild());
  ASSERT_NE(comments, nullptr);
  TDevCmtGrid* grid = comments->CommentGrid;
  ASSERT_EQ(grid->Text(grid->NameColumn, 1), "X1");
  const QPoint x1 = grid->visualRect(grid->model()->index(1, grid->CommentColumn)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, x1);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, x1);
  QLineEdit* editor = grid->Editor();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  // As an input method commits what was typed.
  QInputMethodEvent typedText;
  typedText.setCommitString(Chinese);
  QApplication::sendEvent(editor, &typedText);
  QTest::keyClick(editor, Qt::Key_Return);
  Settle();
  std::string typed;
  ASSERT_TRUE(w.Project().CommentTables.GetDeviceComment("X1", typed));
  ASSERT_EQ(QString::fromStdString(typed), Chinese);

  Act(w, "dxBarLargeButton_ViewLadder")->trigger();
  Settle();
  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().ActiveChild());
  ASSERT_NE(ladder, nullptr);
  QMdiSubWindow* frame = w.Children().SubWindowOf(ladder);
  if (row.maximised) frame->showMaximized();
  Settle();
  ASSERT_EQ(frame->isMaximized(), row.maximised);
  ladder->viewport()->repaint();

  const struct {
    const char* device;
    bool output;
    QString whole;  // the tool tip; empty: the cell shows the comment whole
  } cells[] = {
      {"Y0", true, "Motor contactor"},   // the coil
      {"Y0", false, "Motor contactor"},  // a contact of it
      {"M1", false, "Stop latch\nreset by X1"}, {"X1", false, Chinese}, {"X0", false, ""},
  };
  const QImage drawn = ladder->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (const auto& c : cells) {
    SCOPED_TRACE(std::string(c.device) + (c.output ? " coil" : " contact"));
    const QRect cell = CellOf(*ladder, c.device, c.output);
    ASSERT_FALSE(cell.isEmpty());
    ASSERT_TRUE(ladder->viewport()->rect().contains(cell));
    // The comment is drawn under its cell, in the cell's lower band.
    const QRect band(cell.left(), cell.top() + (cell.height() / 16) * 11 + 1, cell.width(),
                     cell.height() - (cell.height() / 16) * 11 - 1);
    EXPECT_GT(Count(drawn, band, LadderColor::Olive), 0);

    for (const QPoint at : {band.center(), cell.topLeft() + QPoint(2, 2)}) {
      const QString tip = TipAt(*ladder, at);
      EXPECT_EQ(tip, c.whole) << "at " << at.x() << "," << at.y();
      if (c.whole.isEmpty()) continue;
      // The whole text in the tip, every line of it inside the label.
      QLabel* label = TipLabel();
      ASSERT_NE(label, nullptr);
      const QImage tipImage = label->grab().toImage();
      EXPECT_FALSE(tipImage.isNull());
      for (const QString& line : c.whole.split('\n'))
        EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width()) << line.toStdString();
      EXPECT_GE(label->height(), label->fontMetrics().height() * int(c.whole.count('\n') + 1));
      if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
        tipImage.save(qEnvironmentVariable("QZ_GRAB_DIR") + "/tip-" + row.name + "-" + c.device + ".png");
    }
  }
  // Off every cell: none.
  EXPECT_EQ(TipAt(*ladder, QPoint(2, ladder->viewport()->height() - 3)), "");
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/tips-" + row.name + ".png");
  QToolTip::hideText();
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndStates, CommentTips,
                         ::testing::Values(TTipRow{"EnglishNormal", "English", false},
                                           TTipRow{"EnglishMaximised", "English", true},
                                           TTipRow{"ChineseNormal", "Traditional Chinese", false},
                                           TTipRow{"ChineseMaximised", "Traditional Chinese", true}),
                         [](const auto& info) { return std::string(info.param.name); });
