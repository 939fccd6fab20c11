// The motion wizards' windows inside the application wizard, through the
// host's run and its real modal loop: a motion line opens the Motion page
// with its fields, the controls change it, OK gives the new line back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "commanddb.h"
#include "language.h"
#include "multirowtabbar.h"
#include "updown.h"
#include "wizardhost.h"
#include "wizardtestutil.h"
#include "wzdapiform.h"
#include "wzdmotionform.h"

namespace {

// Gives the open motion form, or null if there is none. The K7B and K7AC forms pass the cast as
// well, so their tests use it unchanged.
TForm_WzdMotion* Motion() { return qobject_cast<TForm_WzdMotion*>(Form_MotionBase.data()); }

// Clicks near the left edge, at half height, where the box itself is. A check box need not react
// over its full width, so a click in the middle could miss it.
void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(7, box->height() / 2)); }

// Replaces the text as a user would: everything is selected first, so the first key overwrites the
// old number, and the form gets the edit's signals key by key.
void Type(QLineEdit* edit, const char* text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

void SaveGrab(QWidget* window, const char* name) {
  window->grab().save(QString(QZ_BIN_DIR "/../tests/wizards_%1.png").arg(name));
}

// Runs the wizard host on the built database. models stands before host because host is built with
// it. Run returns only when the wizard is closed, so the tests first arm WhenModal with what to do
// in the window and then call Run; timers is the object those pending answers hang on.
class WzdMotionForm : public ::testing::Test {
protected:
  void SetUp() override { OpenBuiltDatabase(); }
  QObject timers;  // the answers' timers
  TModelWizardFactory models;
  TInstructionWizardHost host{models};
};

TEST_F(WzdMotionForm, FactoryMakesEachModelsForm) {
  const std::pair<const char*, const char*> forms[] = {
      {"VK7A", "TForm_WzdMotion"}, {"VK7B", "TForm_WzdMotionK7B"}, {"VK7AC", "TForm_WzdMotionK7AC"}};
  for (const auto& [tag, cls] : forms) {
    // className comes from each class's own meta-object, so this fails if a model gets another
    // model's form. The object name is the class name without its leading T, which mid(1) cuts
    // off.
    std::unique_ptr<TForm_MotionBase> form = models.CreateMotionWizard(tag, nullptr);
    ASSERT_NE(form, nullptr) << tag;
    EXPECT_STREQ(form->metaObject()->className(), cls);
    EXPECT_EQ(form->objectName(), QString(cls).mid(1));
  }
  EXPECT_EQ(models.CreateMotionWizard("VK9", nullptr), nullptr);
}

// K7A: the line read back into DRV; Y cleared, X changed, X speed stepped.
TEST_F(WzdMotionForm, K7AEditsADrvLine) {
  // Set inside the callback and checked after Run: a failed ASSERT only leaves the lambda, and a
  // callback that never ran reports nothing, so the flag staying false is what gives it away.
  bool onMotionPage = false;
  WhenModal<TForm_WzdApi>(timers, [&](TForm_WzdApi* app) {
    TForm_WzdMotion* m = Motion();
    ASSERT_NE(m, nullptr);
    onMotionPage =
        app->cxPageControl_Api_Form->currentIndex() == MotionPage && m->isVisible() && m->parentWidget() == app->Panel1;
    EXPECT_EQ(m->cxPageControl_MotionCmdChange->currentIndex(), PageDrv);
    EXPECT_EQ(m->Rows[DrvY].number->text(), "200");
    EXPECT_TRUE(m->Checks[ChkDrvY]->isChecked());
    // Clearing Y also takes its speed box out of use; both words must then be missing from the
    // line.
    Click(m->Checks[ChkDrvY]);
    EXPECT_FALSE(m->Rows[DrvY].number->isEnabled());
    EXPECT_FALSE(m->Checks[ChkDrvYSp]->isEnabled());
    Type(m->Rows[DrvX].number, "150");
    Click(m->Checks[ChkDrvXSp]);
    EXPECT_TRUE(m->Rows[DrvXSp].number->isEnabled());
    QTest::mouseClick(m->Rows[DrvXSp].arrows->UpButton(), Qt::LeftButton);
    EXPECT_EQ(m->Rows[DrvXSp].number->text(), "1");
    SaveGrab(app, "motion_k7a");
    QTest::mouseClick(app->cxButton_ok, Qt::LeftButton);
  });
  EXPECT_EQ(host.Run("VK7A", "DRV XK100 YK200", nullptr), "DRV XK150 FXK1");
  EXPECT_TRUE(onMotionPage);
}

// K7B: the line of the IL editor, Z changed.
TEST_F(WzdMotionForm, K7BChangesTheZAxis) {
  WhenModal<TForm_WzdApi>(timers, [&](TForm_WzdApi* app) {
    TForm_WzdMotion* m = Motion();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->objectName(), "Form_WzdMotionK7B");
    EXPECT_EQ(m->size(), QSize(450, 385));
    // Rows is indexed by the model's row names; the object name proves that DrvZ is tied to the Z
    // edit.
    EXPECT_EQ(m->Rows[DrvZ].number->objectName(), "cxTextEdit_DRV_ZaxisDevText");
    EXPECT_EQ(m->Rows[DrvZ].number->text(), "300");
    Type(m->Rows[DrvZ].number, "350");
    SaveGrab(app, "motion_k7b");
    QTest::mouseClick(app->cxButton_ok, Qt::LeftButton);
  });
  EXPECT_EQ(host.Run("VK7B", "DRV XK100 YK200 ZK300", nullptr), "DRV XK100 YK200 ZK350");
}

// K7AC: a circle switched to a radius; the second axis is Z behind the
// controls named Yaxis.
TEST_F(WzdMotionForm, K7ACCircleToRadius) {
  WhenModal<TForm_WzdApi>(timers, [&](TForm_WzdApi* app) {
    TForm_WzdMotion* m = Motion();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->cxPageControl_MotionCmdChange->currentIndex(), PageCircle);
    EXPECT_EQ(m->Checks[ChkCircleY]->objectName(), "cxCheckBox_CIR_UseYaxis");
    EXPECT_EQ(m->Checks[ChkCircleY]->text(), "Z-Axis");
    EXPECT_EQ(m->Checks[ChkCircleJ]->text(), "  K");
    EXPECT_TRUE(m->Checks[ChkCircleJ]->isChecked());
    EXPECT_EQ(m->Rows[CircleJ].number->text(), "20");
    // The one radius takes over the CircleI row, so the J row goes. The expected line shows the
    // effect: IK10 KK20, where the first K of KK20 is the vector and the second the kind, gives
    // way to RK50.
    QTest::mouseClick(m->Radios[RadioCircleMethod]->button(1), Qt::LeftButton);
    EXPECT_FALSE(m->Rows[CircleJ].number->isVisible());
    EXPECT_TRUE(m->cxLabel_CIR_R->isVisible());
    EXPECT_EQ(m->cxGroupBox_CIR_CenterOrRadius->title(), "Radius Setting");
    EXPECT_EQ(m->Rows[CircleI].kind->y(), 28);
    Type(m->Rows[CircleI].number, "50");
    SaveGrab(app, "motion_k7ac");
    QTest::mouseClick(app->cxButton_ok, Qt::LeftButton);
  });
  EXPECT_EQ(host.Run("VK7AC", "CW XK100 ZK200 IK10 KK20", nullptr), "CW XK100 ZK200 RK50");
}

// The pages through their tabs in two rows; CORRECT laid out by its items.
TEST_F(WzdMotionForm, TabsAndTheCorrectionPage) {
  TForm_WzdMotionK7B form(nullptr);
  form.show();
  TMultiRowTabBar* tabs = form.cxPageControl_MotionCmdChange->RowTabBar();
  // The current tab's row stands next to the pages.
  EXPECT_GT(tabs->RowTabRect(PageDrv).top(), tabs->RowTabRect(PageCorrect).top());
  // The rows swap places when a tab of the far row is chosen, so tab positions are asked for again
  // before each click.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->RowTabRect(PageCorrect).center());
  ASSERT_EQ(form.cxPageControl_MotionCmdChange->currentIndex(), PageCorrect);
  EXPECT_GT(tabs->RowTabRect(PageCorrect).top(), tabs->RowTabRect(PageDrv).top());
  EXPECT_EQ(form.Model().CommandPage(), PageCorrect);
  QTest::mouseClick(form.Radios[RadioCorrectItem]->button(2), Qt::LeftButton);
  EXPECT_EQ(form.cxLabel_CORRECT_Xaxis->text(), "       I");
  EXPECT_TRUE(form.cxLabel_CORRECT_J->isVisible());
  EXPECT_FALSE(form.Checks[ChkCorrectY]->isVisible());
  EXPECT_EQ(form.cxGroupBox_CORRECT_CorrectItem->title(), "Center Point Correction");
  SaveGrab(&form, "motion_k7b_correct");
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->RowTabRect(PageCircle).center());
  ASSERT_EQ(form.Model().CommandPage(), PageCircle);
  // At most two of the three vectors.
  for (TMotionCheck c : {ChkCircleI, ChkCircleJ, ChkCircleK}) Click(form.Checks[c]);
  // The boxes were clicked once each in the order I, J, K, so the third click found two vectors
  // taken and was undone, its row staying disabled.
  EXPECT_TRUE(form.Checks[ChkCircleI]->isChecked() && form.Checks[ChkCircleJ]->isChecked());
  EXPECT_FALSE(form.Checks[ChkCircleK]->isChecked());
  EXPECT_FALSE(form.Rows[CircleK].number->isEnabled());
  SaveGrab(&form, "motion_k7b_circle");
}

// A number out of range: its message when the edit is left, the focus back;
// OK with the edit still in it checks it and keeps the wizard open.
TEST_F(WzdMotionForm, RefusedNumberKeepsTheWizardOpen) {
  std::vector<std::pair<std::string, std::string>> shown;
  bool focusBack = false, stayed = false;
  // Arms the answer to one message box only, so it is called again before each step that brings
  // one up. It has to come first: the box runs its own loop and would hold the test until
  // something answers it.
  auto answer = [&] {
    WhenModal<QMessageBox>(timers, [&](QMessageBox* box) {
      shown.emplace_back(box->text().toStdString(), box->windowTitle().toStdString());
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
  };
  WhenModal<TForm_WzdApi>(timers, [&](TForm_WzdApi* app) {
    TForm_WzdMotion* m = Motion();
    ASSERT_NE(m, nullptr);
    // The edit loses its focus as it would for a user only in an active window; without the wait
    // the Tab below might bring no message.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app));
    answer();
    Type(m->Rows[DrvX].number, "40000");
    QTest::keyClick(m->Rows[DrvX].number, Qt::Key_Tab);
    // The focus comes back after the box is gone, not necessarily within the key press, hence the
    // wait of up to 30 seconds.
    focusBack = QTest::qWaitFor([&] { return app->focusWidget() == m->Rows[DrvX].number; }, 30000);
    app->activateWindow();
    answer();
    // The edit still holds 40000, so OK must run the same check again, show the same message and
    // not close.
    QTest::mouseClick(app->cxButton_ok, Qt::LeftButton);
    stayed = app->isVisible();
    Type(m->Rows[DrvX].number, "-5");
    QTest::mouseClick(app->cxButton_ok, Qt::LeftButton);
  });
  EXPECT_EQ(host.Run("VK7A", "DRV XK1", nullptr), "DRV XK-5");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], std::make_pair(std::string("Inputing data range -32768 ~ 32767"), std::string("K Device")));
  EXPECT_EQ(shown[1], shown[0]);
  EXPECT_TRUE(focusBack);
  EXPECT_TRUE(stayed);
}

// K7B's SETT with no axis: its message; the wizard stays, Cancel gives
// nothing.
TEST_F(WzdMotionForm, FailedCheckKeepsTheWizardOpen) {
  std::string message, caption;
  bool stayed = false;
  WhenModal<TForm_WzdApi>(timers, [&](TForm_WzdApi* app) {
    TForm_WzdMotion* m = Motion();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->cxPageControl_MotionCmdChange->currentIndex(), PageSett);
    for (TMotionCheck c : {ChkSettX, ChkSettY, ChkSettZ}) Click(m->Checks[c]);
    WhenModal<QMessageBox>(timers, [&](QMessageBox* box) {
      message = box->text().toStdString();
      caption = box->windowTitle().toStdString();
      box->accept();
    });
    QTest::mouseClick(app->cxButton_ok, Qt::LeftButton);
    stayed = app->isVisible() && m->isVisible();
    // Still open after the refusal, the wizard must be closed or Run would not return; Cancel
    // makes it return an empty line.
    QTest::mouseClick(app->cxButton_cancel, Qt::LeftButton);
  });
  EXPECT_EQ(host.Run("VK7B", "SETT XK1 YK2 ZK3", nullptr), "");
  EXPECT_EQ(message, "No setting anything");
  EXPECT_EQ(caption, "X-Axis,Y-Axis or Z-Axis Setting");
  EXPECT_TRUE(stayed);
}

// A line the motion wizard does not know opens the application page; the
// motion form stays on DRV, prepared.
TEST_F(WzdMotionForm, ApplicationLineLeavesTheMotionFormOnDrv) {
  // -1 is no page, so motionPage cannot pass the check below if the callback never runs.
  int page = -1, motionPage = -1;
  WhenModal<TForm_WzdApi>(timers, [&](TForm_WzdApi* app) {
    page = app->cxPageControl_Api_Form->currentIndex();
    motionPage = Motion()->Model().ActivePage();
    QTest::mouseClick(app->cxButton_ok, Qt::LeftButton);
  });
  EXPECT_EQ(host.Run("VK7AC", "CMP K10 D0 M0", nullptr), "CMP K10 D0 M0");
  EXPECT_NE(page, MotionPage);
  EXPECT_EQ(motionPage, PageDrv);
}

// The form's texts come from its own section; the captions its layouts set
// stay; its messages are translated, text and caption.
TEST_F(WzdMotionForm, LanguageTextsAndMessages) {
  TLanguage language{TLanguageSetup{}};
  language.AddDataText("Form_WzdMotionK7AC", "Form_WzdMotionK7AC.cxLabel_Function.Caption", "Funktion");
  // This label's caption depends on the chosen correction item, so the form's own text has to win
  // over the language's.
  language.AddDataText("Form_WzdMotionK7AC", "Form_WzdMotionK7AC.cxLabel_CORRECT_Xaxis.Caption", "design text");
  language.AddDataText("Form_WzdMotion", "Form_WzdMotion.cxLabel_Function.Caption", "another form's");
  language.AddMessageText("Target position no setting", "Kein Ziel");
  language.AddMessageText("X-Axis or Z-Axis Setting", "X oder Z");
  // Set before the form is made, and reset at the end because it points at a local object.
  SetCurrentLanguage(&language);
  TForm_WzdMotionK7AC form(nullptr);
  form.show();
  EXPECT_EQ(form.cxLabel_Function->text(), "Funktion");
  EXPECT_EQ(form.cxLabel_CORRECT_Xaxis->text(), "X-Axis");
  std::pair<std::string, std::string> shown;
  WhenModal<QMessageBox>(timers, [&](QMessageBox* box) {
    shown = {box->text().toStdString(), box->windowTitle().toStdString()};
    box->accept();
  });
  form.GetMotionText()->setText("DRV XK1");
  // Both target boxes start checked; one click each leaves DRV without a target, so OK has a
  // message to show. The second box is the Z axis here, as the caption says.
  Click(form.Checks[ChkDrvX]);
  Click(form.Checks[ChkDrvY]);
  EXPECT_FALSE(form.cxButton_OKClick(nullptr));
  EXPECT_EQ(shown, std::make_pair(std::string("Kein Ziel"), std::string("X oder Z")));
  EXPECT_EQ(form.GetMotionText()->text(), "DRV XK1");
  EXPECT_TRUE(form.isVisible());
  SetCurrentLanguage(nullptr);
}

// Without its table the wizard says so and takes no line.
TEST_F(WzdMotionForm, MissingTableIsReported) {
  // Closed before the form is made, whose reading needs the table; opened again at the end so that
  // later tests in the same run find it.
  CloseCommandDatabase();
  TForm_WzdMotion form(nullptr);
  form.GetMotionText()->setText("DRV XK1");
  std::pair<std::string, std::string> shown;
  WhenModal<QMessageBox>(timers, [&](QMessageBox* box) {
    shown = {box->text().toStdString(), box->windowTitle().toStdString()};
    box->accept();
  });
  EXPECT_FALSE(form.ParseMotionCommand());
  EXPECT_EQ(shown, std::make_pair(std::string("Inputing error"), std::string("Databas Name error")));
  EXPECT_EQ(form.Model().ActivePage(), PageDrv);
  OpenBuiltDatabase();
}

// The zero return's page says which axes DRVZ homes on the wizard's model
// and what ends it, and the dwell's page the unit of its time, in each
// language the help ships, wholly inside the page.
struct TPageTextRow {
  // Becomes the end of the test's name and part of the picture's file name, so it has to be unique
  // and made of letters and digits.
  const char* name;
  const char* model;  // the project's model tag
  const char* data;   // the language's window texts
  const char* axes;   // the axes DRVZ names, in order
};

// Lets GoogleTest print a failing row by its name; without it the struct would show up as raw
// bytes.
void PrintTo(const TPageTextRow& row, std::ostream* os) { *os << row.name; }

class WzdMotionPageTexts : public ::testing::TestWithParam<TPageTextRow> {
protected:
  void SetUp() override { OpenBuiltDatabase(); }
  TModelWizardFactory models;
};

TEST_P(WzdMotionPageTexts, DrvzNamesTheModelsAxesAndTimItsTimeUnit) {
  const TPageTextRow& row = GetParam();
  TLanguage language{TLanguageSetup{}};
  // The texts are loaded straight from the file, and the language is made current before the form
  // exists, so that its labels are filled from them.
  ASSERT_TRUE(language.LoadDataFile(std::string(QZ_SOURCE_DIR "/data/Language/") + row.data));
  SetCurrentLanguage(&language);
  std::unique_ptr<TForm_MotionBase> form = models.CreateMotionWizard(row.model, nullptr);
  ASSERT_NE(form, nullptr);
  form->show();
  // The texts as the pages show them, each wholly inside its page.
  const auto shown = [&](const char* name) {
    auto* label = form->findChild<QLabel*>(name);
    EXPECT_NE(label, nullptr) << name;
    // EXPECT does not stop the test, so a missing label leaves here before it is used.
    if (!label) return std::string();
    QWidget* page = label->parentWidget();
    // Measures the text in the label's real width with 1000 as ample height. Only a label that
    // wraps may break lines; otherwise a text too long shows up in the width check.
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1000),
                                                           label->wordWrap() ? Qt::TextWordWrap : 0, label->text());
    EXPECT_LE(needed.height(), label->height()) << name;
    EXPECT_LE(needed.width(), label->width()) << name;
    EXPECT_TRUE(page->rect().contains(label->geometry())) << name;
    return label->text().toStdString();
  };
  const std::string drvz = shown("cxLabel_DRVZ_Explain");
  const std::string tim = shown("cxLabel_TIM_Unit");
  std::string letters;
  // Picks the axis letters out in order, so a missing, extra or repeated axis changes the string:
  // XYZ for K7B, XZ for K7AC. "DOG" holds none of the three, and the bytes of Chinese characters
  // are outside ASCII and cannot match.
  for (const char c : drvz)
    if (c == 'X' || c == 'Y' || c == 'Z') letters += c;
  EXPECT_EQ(letters, row.axes) << drvz;
  EXPECT_NE(drvz.find("DOG"), std::string::npos) << drvz;
  EXPECT_NE(tim.find("10 ms"), std::string::npos) << tim;
  EXPECT_NE(tim.find("K30"), std::string::npos) << tim;
  // Pictures are made only when the variable is set, so a normal run writes none.
  if (const QByteArray dir = qgetenv("QZ_GRAB_DIR"); !dir.isEmpty()) {
    auto* pages = form->findChild<QTabWidget*>("cxPageControl_MotionCmdChange");
    for (const char* sheet : {"cxTabSheet_DRVZ", "cxTabSheet_TIM"}) {
      if (pages) pages->setCurrentWidget(form->findChild<QWidget*>(sheet));
      form->grab().save(QString::fromLocal8Bit(dir) + "/" + row.name + "_" + sheet + ".png");
    }
  }
  SetCurrentLanguage(nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryModelAndLanguage, WzdMotionPageTexts,
                         ::testing::Values(TPageTextRow{"K7AEnglish", "VK7A", "Data_Eng.txt", "XY"},
                                           TPageTextRow{"K7BEnglish", "VK7B", "Data_Eng.txt", "XYZ"},
                                           TPageTextRow{"K7ACEnglish", "VK7AC", "Data_Eng.txt", "XZ"},
                                           TPageTextRow{"K7ATraditionalChinese", "VK7A", "Data_Cht.txt", "XY"},
                                           TPageTextRow{"K7BTraditionalChinese", "VK7B", "Data_Cht.txt", "XYZ"},
                                           TPageTextRow{"K7ACTraditionalChinese", "VK7AC", "Data_Cht.txt", "XZ"},
                                           TPageTextRow{"K7ASimplifiedChinese", "VK7A", "Data_Chs.txt", "XY"},
                                           TPageTextRow{"K7BSimplifiedChinese", "VK7B", "Data_Chs.txt", "XYZ"},
                                           TPageTextRow{"K7ACSimplifiedChinese", "VK7AC", "Data_Chs.txt", "XZ"}),
                         [](const ::testing::TestParamInfo<TPageTextRow>& info) { return info.param.name; });

}  // namespace
