// The application wizard's window through its real modal loop: a page
// chosen by its tab, an instruction typed, kinds chosen with the keyboard,
// the grids painted, an entry refused with its message box, OK.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cctype>
#include <functional>

#include "atomicfile.h"
#include "commanddb.h"
#include "commandhelp.h"
#include "language.h"
#include "updown.h"
#include "wizardtestutil.h"
#include "wzdapiform.h"

namespace {

void ChooseKind(QComboBox* box, const QString& kind) {
  box->setFocus();
  const int target = box->findText(kind);
  ASSERT_GE(target, 0) << kind.toStdString();
  QTest::keyClick(box, Qt::Key_Home);
  for (int i = 0; i < target; ++i) QTest::keyClick(box, Qt::Key_Down);
  ASSERT_EQ(box->currentText(), kind);
}

void TypeNumber(QLineEdit* edit, const char* text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

class WzdApiForm : public ::testing::Test {
protected:
  void SetUp() override { OpenBuiltDatabase(); }
  QObject timers;  // the answers' timers
};

TEST_F(WzdApiForm, BuildsALineThroughItsControls) {
  TForm_WzdApi form(nullptr, WzdApiConfigK7A());
  std::string line;
  QImage grab;
  WhenModal<TForm_WzdApi>(timers, [&](TForm_WzdApi* f) {
    QTabBar* tabs = f->cxPageControl_Api_Form->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(9).center());
    EXPECT_EQ(f->cxPageControl_Api_Form->currentIndex(), 9);
    EXPECT_GE(f->cxComboBox_SelectApiCmd->findText("ZCP"), 0);
    EXPECT_LT(f->cxComboBox_SelectApiCmd->findText("MOV"), 0);
    f->cxComboBox_SelectApiCmd->lineEdit()->setFocus();
    QTest::keyClicks(f->cxComboBox_SelectApiCmd->lineEdit(), "ZCP");
    EXPECT_EQ(f->cxComboBox_SelectApiNum->currentText(), "49");
    EXPECT_EQ(f->Panel_op->height(), 140);
    EXPECT_TRUE(f->DBGrid_Top->isVisible());
    EXPECT_EQ(f->height(), f->Model().Layout().formHeight);
    EXPECT_EQ(f->Rows[0].op->text(), "S1");

    ChooseKind(f->Rows[0].kind, "K");
    TypeNumber(f->Rows[0].dev, "-5");
    ChooseKind(f->Rows[1].kind, "H");
    TypeNumber(f->Rows[1].dev, "ff");
    ChooseKind(f->Rows[2].kind, "KnM");
    EXPECT_TRUE(f->Rows[2].kn->isVisible());
    QTest::mouseClick(f->Rows[2].knArrows->findChild<QWidget*>("Up"), Qt::LeftButton);
    EXPECT_EQ(f->Rows[2].kn->text(), "2");
    ChooseKind(f->Rows[2].index, "V3");
    ChooseKind(f->Rows[3].kind, "Y");
    QTest::mouseClick(f->Rows[3].devArrows->findChild<QWidget*>("Down"), Qt::LeftButton);
    EXPECT_EQ(f->Rows[3].dev->text(), "375");  // ZCP's result: three bits end at Y377
    grab = f->grab().toImage();
    QTest::mouseClick(f->cxButton_ok, Qt::LeftButton);
  });
  ASSERT_EQ(form.exec(), QDialog::Accepted);
  line = form.GetInstructionText();
  EXPECT_EQ(line, "ZCP K-5 Hff K2M0V3 Y375");

  // The kind grid: "@" cells green, "N" cells blank.
  grab.save(QZ_BIN_DIR "/../tests/wizards_wzdapi.png");
  const QPoint origin = form.DBGrid_Top->mapTo(&form, QPoint(0, 0)) * grab.devicePixelRatio();
  const QRect kCell = form.DBGrid_Top->visualItemRect(form.DBGrid_Top->item(0, KindColumn("K") + 1));
  const QRect xCell = form.DBGrid_Top->visualItemRect(form.DBGrid_Top->item(0, KindColumn("X") + 1));
  const QPoint viewport = form.DBGrid_Top->viewport()->mapTo(form.DBGrid_Top, QPoint(0, 0));
  const QColor green = grab.pixelColor(origin + viewport + kCell.topLeft() + QPoint(3, 3));
  const QColor blank = grab.pixelColor(origin + viewport + xCell.topLeft() + QPoint(3, 3));
  EXPECT_EQ(green, QColor(Qt::green));
  EXPECT_EQ(blank, form.DBGrid_Top->palette().color(QPalette::Base));
}

TEST_F(WzdApiForm, RefusedEntryShowsItsMessageAndKeepsTheFocus) {
  TForm_WzdApi form(nullptr, WzdApiConfigK7A());
  form.GetInstructionText() = "LD X0";
  form.ParseInstruction();
  std::string message, caption;
  bool focusBack = false;
  int okMessages = 0;
  WhenModal<TForm_WzdApi>(timers, [&](TForm_WzdApi* f) {
    // Leaving an edit needs the focus in the dialog: it is active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    WhenModal<QMessageBox>(timers, [&](QMessageBox* box) {
      message = box->text().toStdString();
      caption = box->windowTitle().toStdString();
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    // The focus moves only inside the active window: wait for it.
    EXPECT_TRUE(QTest::qWaitForWindowActive(f));
    TypeNumber(f->Rows[0].dev, "8");
    QTest::keyClick(f->Rows[0].dev, Qt::Key_Tab);
    // (offscreen, no window is active again after the message box: the
    // dialog's focus widget tells where the focus is.)
    focusBack = QTest::qWaitFor([f] { return f->focusWidget() == f->Rows[0].dev; }, 30000);
    f->activateWindow();
    // OK with the refused entry checks it again and stays.
    WhenModal<QMessageBox>(timers, [&](QMessageBox* box) {
      ++okMessages;
      box->accept();
    });
    QTest::mouseClick(f->cxButton_ok, Qt::LeftButton);
    EXPECT_TRUE(f->isVisible());
    TypeNumber(f->Rows[0].dev, "7");
    QTest::mouseClick(f->cxButton_ok, Qt::LeftButton);
  });
  ASSERT_EQ(form.exec(), QDialog::Accepted);
  EXPECT_EQ(message, "Data Number is Octal");
  EXPECT_EQ(caption, "X");
  EXPECT_TRUE(focusBack);
  EXPECT_EQ(okMessages, 1);
  EXPECT_EQ(form.GetInstructionText(), "LD X7");
}

// OK with a name typed into "Application Instruction" that is no
// application instruction (a basic one, or none of the table), or with
// nothing chosen, says so in a message box; the wizard stays open.
TEST_F(WzdApiForm, OkWithoutAKnownInstructionSaysSoAndStays) {
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"M102", "M102 is not an application instruction: choose one from the list."},
      {"Cmpx", "Cmpx is not an application instruction: choose one from the list."},
      {"", "Choose an application instruction first."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TForm_WzdApi form(nullptr, WzdApiConfigK7A());
    std::string message, caption;
    bool stayed = false;
    WhenModal<TForm_WzdApi>(timers, [&](TForm_WzdApi* f) {
      QLineEdit* name = f->cxComboBox_SelectApiCmd->lineEdit();
      name->setFocus();
      // Typed as on the keyboard: capitals with Shift.
      for (const char ch : std::string(c.typed))
        QTest::keyClick(name, ch, std::isupper(static_cast<unsigned char>(ch)) ? Qt::ShiftModifier : Qt::NoModifier);
      EXPECT_EQ(f->cxComboBox_SelectApiCmd->currentText(), c.typed);
      WhenModal<QMessageBox>(timers, [&](QMessageBox* box) {
        message = box->text().toStdString();
        caption = box->windowTitle().toStdString();
        box->grab().save(QString(QZ_BIN_DIR "/../tests/wizards_wzdapi_ok_%1.png").arg(*c.typed ? c.typed : "none"));
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      });
      QTest::mouseClick(f->cxButton_ok, Qt::LeftButton);
      stayed = f->isVisible();
      f->grab().save(QString(QZ_BIN_DIR "/../tests/wizards_wzdapi_stays_%1.png").arg(*c.typed ? c.typed : "none"));
      QTest::mouseClick(f->cxButton_cancel, Qt::LeftButton);
    });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(caption, "Select Api Number");
    EXPECT_TRUE(stayed);
  }
}

TEST_F(WzdApiForm, MotionPageSizesPerModel) {
  for (const auto& [config, height] :
       {std::pair{WzdApiConfigK7A(), 24 + 365 + 40}, std::pair{WzdApiConfigK7B(), 24 + 390 + 35}}) {
    TForm_WzdApi form(nullptr, config);
    EXPECT_EQ(form.objectName().toStdString(), config.formName);
    form.cxPageControl_Api_Form->setCurrentIndex(MotionPage);
    EXPECT_EQ(form.height(), height);
    EXPECT_EQ(form.Panel1->height(), config.motionPanelHeight);
    EXPECT_FALSE(form.Panel1->isHidden());
    EXPECT_TRUE(form.Panel_op->isHidden());
  }
}

// Every instruction's description shows whole in the function panel, in
// each language the help ships: a long one (how ADD's sum folds out of
// range) wraps to a second line in a smaller font, never cut off.
class WzdApiDescriptions : public ::testing::TestWithParam<const char*> {
protected:
  QObject timers;
};

TEST_P(WzdApiDescriptions, EveryInstructionsDescriptionShowsWhole) {
  // (The catalogue's first read opens the database afresh: before the
  // language's texts go in.)
  const TApiCatalog& catalogue = BuiltCatalogue();
  OpenBuiltDatabase();
  TLanguageSetup setup;
  setup.languageDir = QZ_SOURCE_DIR "/data/Language";
  setup.settingsFile = "";
  TLanguage language(setup);
  ASSERT_TRUE(LoadCommandDataBase(language, std::string("DataBase_") + GetParam() + ".txt").ok);
  std::string helpText;
  ASSERT_TRUE(ReadWholeFile(std::string(QZ_SOURCE_DIR "/data/Language/DataBase_") + GetParam() + ".txt", helpText));
  const TCommandHelpTexts help = ParseCommandHelpText(helpText);
  ASSERT_EQ(help.comments.size(), catalogue.rows.size());

  TForm_WzdApi form(nullptr, WzdApiConfigK7A());
  std::vector<std::string> cut;
  int checked = 0;
  QImage add;
  WhenModal<TForm_WzdApi>(timers, [&](TForm_WzdApi* f) {
    std::string last;
    for (size_t i = 0; i < catalogue.rows.size(); ++i) {
      const TCmdRow& row = catalogue.rows[i];
      if (row.cmdClass != "API" || row.cmd == last) continue;
      last = row.cmd;
      f->cxComboBox_SelectApiCmd->lineEdit()->setFocus();
      f->cxComboBox_SelectApiCmd->lineEdit()->selectAll();
      QTest::keyClicks(f->cxComboBox_SelectApiCmd->lineEdit(), QString::fromStdString(row.cmd));
      QLabel* panel = f->Panel_Function;
      const QString text = panel->text();
      if (text.toStdString() != help.comments[i]) {
        cut.push_back(row.cmd + ": shows \"" + text.toStdString() + "\"");
        continue;
      }
      const QRect room = panel->contentsRect();
      const QRect needed = QFontMetrics(panel->font())
                               .boundingRect(QRect(0, 0, room.width(), 1000),
                                             panel->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine, text);
      if (needed.width() > room.width() || needed.height() > room.height())
        cut.push_back(row.cmd + ": " + std::to_string(needed.width()) + "x" + std::to_string(needed.height()) + " in " +
                      std::to_string(room.width()) + "x" + std::to_string(room.height()));
      // Nothing below it is covered.
      if (panel->geometry().bottom() >= f->Panel_op->geometry().top()) cut.push_back(row.cmd + ": over the operands");
      if (row.cmd == "DADDP") add = f->grab().toImage();
      ++checked;
    }
    f->reject();
  });
  form.exec();
  EXPECT_GT(checked, 150);
  EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
  if (const QByteArray dir = qgetenv("QZ_GRAB_DIR"); !dir.isEmpty())
    add.save(QString::fromLocal8Bit(dir) + "/wzdapi_daddp_" + GetParam() + ".png");
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, WzdApiDescriptions, ::testing::Values("Eng", "Cht", "Chs"));

}  // namespace
