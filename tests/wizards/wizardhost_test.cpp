// The wizard host's run: first with fake wizards through the real modal
// loop, then with the application wizard itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "wizardbase.h"
#include "wizardhost.h"
#include "wizardtestutil.h"
#include "wzdapiform.h"

namespace {

// The timers that answer the modal dialogs of one test.
QObject* answers = nullptr;

// Runs `act` on the modal dialog once it is shown.
void WhenModal(std::function<void(QWidget*)> act) {
  // Call this before Run, which blocks in the modal loop until the dialog closes. The timer
  // belongs to the fixture's object, so one that never found its dialog dies with the test instead
  // of firing in the next.
  auto* timer = new QTimer(answers);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    QWidget* modal = QApplication::activeModalWidget();
    // Returning without a stop leaves the timer repeating, so it looks again every 5 ms until the
    // dialog is up.
    if (!modal || !modal->isVisible()) return;
    // Stopped before the action, which may itself run events; a second tick would otherwise act on
    // the dialog again.
    timer->stop();
    act(modal);
  });
  timer->start(5);
}

// Shared by all fakes, and emptied in SetUp because it outlives a single test.
std::vector<std::string> events;  // creations, calls and destructions in order

// Stands in for the application wizard and logs its life and its parsing. Pages and panel are its
// Qt children and go with it.
class TFakeApp : public TForm_WizardBase {
public:
  explicit TFakeApp(QWidget* owner) : TForm_WizardBase(owner) {
    pages = new QTabWidget(this);
    // One tab for each page, so that any page index the host selects exists.
    for (int i = 0; i < PageCount; ++i) pages->addTab(new QWidget, QString::number(i));
    panel = new QWidget(this);
    new QVBoxLayout(panel);
    events.push_back("app created");
  }
  ~TFakeApp() override { events.push_back("app freed"); }
  std::string& GetInstructionText() override { return text; }
  QTabWidget* GetWizardPages() override { return pages; }
  QWidget* GetMotionHost() override { return panel; }
  // Accepts whatever it is given, motion lines too, so the page a run opens on in these tests
  // follows from the motion wizard's answer.
  bool ParseInstruction() override {
    events.push_back("app parses '" + text + "'");
    return true;
  }
  QDialog* GetForm() override { return this; }

  std::string text;
  QTabWidget* pages;
  QWidget* panel;
};

// Takes a line for a motion command when it starts with "DRV". On OK it writes one fixed line, or
// refuses and leaves the display as it was while complete is false.
class TFakeMotion : public TForm_MotionBase {
public:
  explicit TFakeMotion(QWidget* owner) : TForm_MotionBase(owner), display(new QLineEdit(this)) {
    events.push_back("motion created");
  }
  ~TFakeMotion() override { events.push_back("motion freed"); }
  QLineEdit* GetMotionText() override { return display; }
  bool ParseMotionCommand() override {
    events.push_back("motion parses '" + display->text().toStdString() + "'");
    return display->text().startsWith("DRV");
  }
  bool cxButton_OKClick(QObject*) override {
    if (!complete) return false;
    display->setText("DRV XK1 YK2");
    return true;
  }
  void AfterEmbed() override { events.push_back("motion embedded"); }
  QWidget* GetForm() override { return this; }

  QLineEdit* display;
  bool complete = true;
};

// Fake pairs, or the real application wizard with a fake motion wizard.
class TFakeFactory : public TWizardFactory {
public:
  // "REAL" puts the real application wizard beside the fake motion wizard, so its Motion page can
  // be tested with an answer the test controls. An unknown tag gives null.
  std::unique_ptr<TForm_WizardBase> CreateApplicationWizard(const std::string& tag, QWidget* owner) override {
    if (tag != "VK7A" && tag != "REAL") return nullptr;
    if (tag == "REAL") return std::make_unique<TForm_WzdApi>(owner, WzdApiConfigK7A());
    return std::make_unique<TFakeApp>(owner);
  }
  std::unique_ptr<TForm_MotionBase> CreateMotionWizard(const std::string&, QWidget* owner) override {
    auto motion = std::make_unique<TFakeMotion>(owner);
    // Copied when the wizard is created, so a test sets motionComplete before Run and afterwards
    // changes the wizard itself.
    motion->complete = motionComplete;
    return motion;
  }
  bool motionComplete = true;
};

class WizardHost : public ::testing::Test {
protected:
  void SetUp() override {
    events.clear();
    answers = &timers;
    OpenBuiltDatabase();
  }
  // The timers die with the fixture, so the global pointer is cleared before it can dangle.
  void TearDown() override { answers = nullptr; }
  QObject timers;
  TFakeFactory factory;
  // Declared after the factory it refers to, and therefore destroyed before it.
  TInstructionWizardHost host{factory};
};

TEST_F(WizardHost, CancelOrTheCloseBoxGiveTheEmptyText) {
  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(host.Run("VK7A", "MOV K1 D0", nullptr), "");
  WhenModal([](QWidget* w) { w->close(); });
  EXPECT_EQ(host.Run("VK7A", "MOV K1 D0", nullptr), "");
  // The pair is freed, the motion wizard first, and the references cleared.
  EXPECT_EQ(events.back(), "app freed");
  // Once embedded, the motion wizard is a Qt child of the application wizard's panel, and freeing
  // the application wizard first would delete it too.
  EXPECT_EQ(events[events.size() - 2], "motion freed");
  EXPECT_TRUE(Form_WizardBase.isNull());
  EXPECT_TRUE(Form_MotionBase.isNull());
}

// The empty line is accepted by the fake application wizard and refused by the motion wizard, so
// the run opens on the page AllApiPage. The text set at OK is what Run returns.
TEST_F(WizardHost, StepsInOrderAndOkOnAnApplicationPage) {
  int page = -1;
  bool embedded = false;
  WhenModal([&](QWidget* w) {
    auto* app = static_cast<TFakeApp*>(w);
    page = app->pages->currentIndex();
    // Read while the dialog is still open, since both wizards are gone once Run returns.
    embedded = Form_MotionBase && Form_MotionBase->parentWidget() == app->panel && Form_MotionBase->isVisible();
    app->text = "MOV K2 D0";
    app->accept();
  });
  EXPECT_EQ(host.Run("VK7A", "", nullptr), "MOV K2 D0");
  EXPECT_EQ(page, AllApiPage);
  EXPECT_TRUE(embedded);
  // Both wizards exist before either parses, and embedding comes after both have parsed.
  const std::vector<std::string> expected = {"app created",     "motion created", "app parses ''", "motion parses ''",
                                             "motion embedded", "motion freed",   "app freed"};
  EXPECT_EQ(events, expected);
}

TEST_F(WizardHost, MotionLineOpensTheMotionPageAndGivesTheMotionText) {
  int page = -1;
  WhenModal([&](QWidget* w) {
    auto* app = static_cast<TFakeApp*>(w);
    page = app->pages->currentIndex();
    // Only the motion display changes here; the application text is left alone, so "DRV XK5" can
    // only have come from the motion wizard.
    Form_MotionBase->GetMotionText()->setText("DRV XK5");
    app->accept();
  });
  EXPECT_EQ(host.Run("VK7A", "DRV XK100", nullptr), "DRV XK5");
  EXPECT_EQ(page, MotionPage);

  // Another page at OK gives the application line, though the run began on
  // the Motion page.
  WhenModal([&](QWidget* w) {
    auto* app = static_cast<TFakeApp*>(w);
    app->pages->setCurrentIndex(2);
    app->text = "CJ P1";
    app->accept();
  });
  EXPECT_EQ(host.Run("VK7A", "DRV XK100", nullptr), "CJ P1");
}

TEST_F(WizardHost, ModelWithoutWizardsShowsNothing) {
  EXPECT_EQ(host.Run("VK9", "MOV K1 D0", nullptr), "");
  // No creation was logged, so the run ended before either fake was made.
  EXPECT_TRUE(events.empty());
  TModelWizardFactory models;
  EXPECT_EQ(models.CreateApplicationWizard("VK9", nullptr), nullptr);
}

// The real application wizard: the line it was handed, one operand changed
// through its controls, OK.
TEST_F(WizardHost, RealWizardEditsAnOperand) {
  TModelWizardFactory models;
  TInstructionWizardHost real(models);
  std::string shownCommand;
  WhenModal([&](QWidget* w) {
    auto* form = qobject_cast<TForm_WzdApi*>(w);
    ASSERT_NE(form, nullptr);
    shownCommand = form->cxComboBox_SelectApiCmd->currentText().toStdString();
    // Rows count from 0, so this is the second operand, D0.
    QLineEdit* number = form->Rows[1].dev;
    number->setFocus();
    // Selected so that the typing replaces the 0 instead of adding to it.
    number->selectAll();
    QTest::keyClicks(number, "25");
    QTest::mouseClick(form->cxButton_ok, Qt::LeftButton);
  });
  EXPECT_EQ(real.Run("VK7A", "CMP K10 D0 M0", nullptr), "CMP K10 D25 M0");
  EXPECT_EQ(shownCommand, "CMP");

  // OK with nothing touched parses the line and builds it again, which is why the lower-case text
  // returns in capitals.
  for (const char* tag : {"VK7B", "VK7AC"}) {
    WhenModal([](QWidget* w) { QTest::mouseClick(qobject_cast<TForm_WzdApi*>(w)->cxButton_ok, Qt::LeftButton); });
    EXPECT_EQ(real.Run(tag, "cmp k10 d0 m0", nullptr), "CMP K10 D0 M0") << tag;
  }
  WhenModal([](QWidget* w) { QTest::mouseClick(qobject_cast<TForm_WzdApi*>(w)->cxButton_cancel, Qt::LeftButton); });
  EXPECT_EQ(real.Run("VK7A", "CMP K10 D0 M0", nullptr), "");
}

// OK on the real wizard's Motion page asks the motion wizard; an incomplete
// command keeps the dialog open.
TEST_F(WizardHost, RealWizardMotionPageOk) {
  factory.motionComplete = false;
  bool stayed = false;
  WhenModal([&](QWidget* w) {
    auto* form = qobject_cast<TForm_WzdApi*>(w);
    ASSERT_EQ(form->cxPageControl_Api_Form->currentIndex(), MotionPage);
    EXPECT_TRUE(form->Panel1->isVisible());
    EXPECT_EQ(Form_MotionBase->parentWidget(), form->Panel1);
    QTest::mouseClick(form->cxButton_ok, Qt::LeftButton);
    // The first OK is refused, so the dialog must still be showing here, before the second click
    // closes it.
    stayed = form->isVisible();
    // The same click now succeeds, and Run returns the fake's fixed line instead of the "DRV
    // XK100" handed in.
    static_cast<TFakeMotion*>(Form_MotionBase.data())->complete = true;
    QTest::mouseClick(form->cxButton_ok, Qt::LeftButton);
  });
  EXPECT_EQ(host.Run("REAL", "DRV XK100", nullptr), "DRV XK1 YK2");
  EXPECT_TRUE(stayed);
}

}  // namespace
