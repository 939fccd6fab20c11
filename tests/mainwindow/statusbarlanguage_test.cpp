// Every part of the status bar that shows words follows a change of
// language at once: the program states monitoring shows and the one Run and
// Stop O100 leave, the scan time, the editors' position, the modified mark
// and the step count. The language is switched through the Tools dialog on
// screen; the panel is read right after, before any other event.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>

#include "../comm/peerprocess.h"
#include "comminfo.h"
#include "mainwindowtest.h"
#include "modalanswers.h"
#include "monitorthread.h"
#include "toolsform.h"

namespace {

using W = TEBarMDIDemoMainForm;

std::string Tr(const std::string& text) { return ::Translate(text); }

struct TPanelRow {
  const char* name;
  int panel;
  bool simulator;  // the row talks to a running simulator
  // Leaves the panel showing its words.
  std::function<void(W&)> show;
  // The panel's text in the current language, from the text it showed in
  // English.
  std::function<std::string(const std::string& english)> inLanguage;
  // The panel's value changes from round to round: only the words before
  // it are compared.
  bool valueChanges = false;
};

void PrintTo(const TPanelRow& row, std::ostream* os) { *os << row.name; }

QString PanelText(W& w, int panel) {
  auto* label = w.findChild<QLabel*>(QString("dxStatusBarPanel%1Text").arg(panel));
  return label ? label->text() : QString();
}

bool WaitForPanel(W& w, int panel, const QString& begin = {}) {
  return QTest::qWaitFor([&] { return !PanelText(w, panel).isEmpty() && PanelText(w, panel).startsWith(begin); },
                         60000);
}

void StartMonitoring(W& w) {
  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  ASSERT_TRUE(WaitForPanel(w, 9)) << "no monitoring round";
}

// The text is a key of the message file.
std::string Whole(const std::string& english) { return Tr(english); }

// The words before a value that changes from round to round.
std::string ScanTimeWords(const std::string&) { return Tr("Scan Time:"); }

const TPanelRow Rows[] = {
    {"IlPosition", 0, false, [](W& w) { Act(w, "dxBarLargeButton_ViewIL")->trigger(); },
     [](const std::string& english) {
       const auto m = QRegularExpression("^Row: ([0-9]+) Col: ([0-9]+)$").match(QString::fromStdString(english));
       EXPECT_TRUE(m.hasMatch()) << english;
       return Tr("Row: ") + m.captured(1).toStdString() + Tr(" Col: ") + m.captured(2).toStdString();
     }},
    {"IlInsertMode", 1, false, [](W& w) { Act(w, "dxBarLargeButton_ViewIL")->trigger(); }, Whole},
    {"LadderNetwork", 0, false, [](W& w) { Act(w, "dxBarLargeButton_ViewLadder")->trigger(); },
     [](const std::string& english) { return Tr("Net Id: ") + english.substr(8); }},
    {"Modified", 2, false,
     [](W& w) {
       mwtest::TypeILLines(w, {"O100", "LD X1", "OUT Y1", "M102"});
       ASSERT_TRUE(WaitForPanel(w, 2));
     },
     Whole},
    {"StepCountOfACompile", 10, false,
     [](W& w) {
       Act(w, "dxBarButton_Compile")->trigger();
       ASSERT_TRUE(WaitForPanel(w, 10));
     },
     [](const std::string& english) { return english.substr(0, english.find(' ')) + " " + Tr("Steps"); }},
    {"OxStateWhileMonitoring", 4, true, StartMonitoring, Whole},
    {"OyStateWhileMonitoring", 5, true, StartMonitoring, Whole},
    {"O100StateWhileMonitoring", 6, true, StartMonitoring, Whole},
    {"ScanTimeWhileMonitoring", 9, true, StartMonitoring, ScanTimeWords, true},
    {"O100StateAfterStopO100", 6, true,
     [](W& w) {
       Act(w, "dxBarLargeButton_O100Stop")->trigger();
       ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag() && !PanelText(w, 6).isEmpty(); }, 60000));
     },
     Whole},
};

class StatusBarLanguage : public mwtest::MainWindowTest, public ::testing::WithParamInterface<TPanelRow> {
protected:
  // The Tools dialog on screen, the language chosen by its entry and OK.
  static void SwitchLanguage(W& w, const char* entry) {
    bool chosen = false;
    QTimer::singleShot(0, &w, [&] {
      auto* d = qobject_cast<TForm_Tools*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      d->cxComboBox_Language->setCurrentIndex(d->cxComboBox_Language->findText(QString::fromUtf8(entry)));
      chosen = true;
      QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
    });
    Act(w, "dxBarLargeButton_Tools")->trigger();
    ASSERT_TRUE(chosen);
  }

private:
  SimulatorPortKept port_;
};

TEST_P(StatusBarLanguage, ThePanelFollowsALanguageSwitchAtOnce) {
  const TPanelRow& row = GetParam();
  std::filesystem::create_directories(dir.path() / "Language");
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QZ_SOURCE_DIR) / "data/Language"))
    std::filesystem::copy(entry.path(), dir.path() / "Language" / entry.path().filename(),
                          std::filesystem::copy_options::overwrite_existing);
  std::optional<Peer> sim;
  if (row.simulator) {
    sim.emplace(QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), QStringList{},
                QStringLiteral("Listening on 127.0.0.1:"));
    ASSERT_NE(sim->Port(), 0) << sim->Errors();
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim->Port()));
  }
  ShowStartStop();
  W& w = *form;
  w.Comm().ComPort = TCommInfo::SimulatorPort;
  w.Comm().TimeOutSec = 5;
  w.Dialogs().MessageHook = nullptr;
  mwtest::Answers answers;
  row.show(w);
  ASSERT_FALSE(HasFatalFailure());
  const std::string english = PanelText(w, row.panel).toStdString();
  ASSERT_FALSE(english.empty());

  for (const char* entry : {"繁體中文", "简体中文", "English"}) {
    SwitchLanguage(w, entry);
    // At once: before any other event could set the panel again.
    std::string shown = PanelText(w, row.panel).toStdString();
    const std::string expected = row.inLanguage(english);
    if (row.valueChanges) shown = shown.substr(0, expected.size());
    EXPECT_EQ(shown, expected) << entry;
    if (std::string(entry) != "English") EXPECT_NE(shown, english.substr(0, shown.size())) << entry;
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/statusbar-" + row.name + "-" + entry + ".png");
  }
  if (w.Thread().IsMonitoring()) {
    Act(w, "dxBarLargeButton_STMonitoring")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag(); }, 60000));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPartOfTheStatusBar, StatusBarLanguage, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TPanelRow>& info) { return info.param.name; });

}  // namespace
