// The main window as a user of each shipped language works with it: started
// in the language (QZ.ini), a new K7A project, the dialogs opened through
// their commands and answered on screen.
#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include <QMdiArea>
#include "../comm/peerprocess.h"
#include "../editors/modalanswers.h"
#include "../foundation/testdir.h"
#include "apppaths.h"
#include "childwindows.h"
#include "commandbars.h"
#include "comminfo.h"
#include "devnumcomm.h"
#include "formtexts.h"
#include "language.h"
#include "languageprogram.h"
#include "maindialogs.h"
#include "mainform.h"
#include "monitorforms.h"
#include "monitorthread.h"
#include "projectcommands.h"
#include "projectdialogs.h"
#include "projectinfo.h"
#include "projecttreeview.h"
#include "servoforms.h"
#include "showntexts.h"
#include "statusbar.h"
#include "syneditorform.h"
#include "toolsform.h"
#include "transferform.h"
#include "userdialogs.h"
#include "windowcommands.h"

namespace fs = std::filesystem;
using namespace languagetest;

namespace {

const fs::path Source = QZ_SOURCE_DIR;

}  // namespace

// ---------------------------------------------------------------- Add Servo Drive

TEST(LanguageWindows, AddServoDriveProposesTheFreeNodeIdInEveryLanguage) {
  for (const TShipped& language : Shipped) {
    SCOPED_TRACE(language.name);
    TProgram p(language.name);
    p.NewProject();
    // Add Servo Drive: the proposal read as the dialog shows it, an id typed
    // over it, OK.
    auto add = [&p](int id) {
      QString proposed;
      WhenShown<TForm_NewServoDrive>([&proposed, id](TForm_NewServoDrive& d) {
        proposed = d.cxComboBox_NodeId->currentText();
        if (id > 0) {
          QLineEdit* edit = d.cxComboBox_NodeId->lineEdit();
          edit->selectAll();
          QTest::keyClicks(edit, QString::number(id));
          QTest::mouseClick(d.cxButton_OK, Qt::LeftButton);
        } else {
          QTest::mouseClick(d.cxButton_Cancel, Qt::LeftButton);
        }
      });
      p.Act("dxBarLargeButton_AddServoDrive")->trigger();
      return proposed.toStdString();
    };
    EXPECT_EQ(add(3), "1");
    EXPECT_EQ(add(1), "1");
    EXPECT_EQ(add(2), "2");
    EXPECT_EQ(add(0), "4");  // 1, 2 and 3 taken
    p.W().Project().DeleteServoDrive(2);
    EXPECT_EQ(add(4), "3");  // 1 and 2 taken
    EXPECT_EQ(add(0), "3");  // 1, 2 and 4 taken
    EXPECT_TRUE(p.messages.empty()) << p.messages.front();
    std::vector<int> ids;
    for (const TServoDriveInfo& d : p.W().Project().ServoDrives) ids.push_back(d.NodeId);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 4}));
  }
}

// ---------------------------------------------------------------- switching language

TEST(LanguageWindows, ToolsOffersEachLanguageInItsOwnNameAndThePositionPanelFollowsTheSwitch) {
  TProgram p("Traditional Chinese");
  p.NewProject();
  p.Act("dxBarLargeButton_ViewIL")->trigger();
  QWidget* il = p.W().Children().FindILEditor();
  ASSERT_NE(il, nullptr);
  auto* editor = il->findChild<QsciScintilla*>("Editor");
  ASSERT_NE(editor, nullptr);
  p.W().Children().Area().setActiveSubWindow(p.W().Children().SubWindowOf(il));
  editor->setFocus();
  QTest::keyClicks(editor, "LD X0");
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::keyClicks(editor, "OUT Y0");
  auto position = [] { return Translate("Row: ") + "2" + Translate(" Col: ") + "7"; };
  EXPECT_TRUE(p.W().Status().Text(0).startsWith(QString::fromStdString(Translate("Row: "))));
  EXPECT_NE(Translate("Row: "), "Row: ");
  // In every language each entry names itself (in the order of the files).
  const std::vector<std::string> own = {"简体中文", "繁體中文", "English"};
  EXPECT_EQ(SwitchTo(p, "English"), own);
  EXPECT_EQ(p.W().Status().Text(0).toStdString(), "Row: 2 Col: 7");
  EXPECT_EQ(SwitchTo(p, "Simplified Chinese"), own);
  EXPECT_EQ(p.W().Status().Text(0).toStdString(), position());
  EXPECT_EQ(SwitchTo(p, "Traditional Chinese"), own);
  EXPECT_EQ(p.W().Language().currentLanguage, "Traditional Chinese");
}

// The main window of a Chinese user: a project with a node of each kind, the
// tree rebuilt by a compile, the menus, About and the parameter dialog.
TEST(LanguageWindows, TheMainWindowOfAChineseUserShowsNoEnglish) {
  for (const TShipped& language : Shipped) {
    if (!language.chinese) continue;
    SCOPED_TRACE(language.name);
    // Started in English, the language chosen in the Tools dialog.
    TProgram p("English");
    p.NewProject();
    SwitchTo(p, language.name);
    // A node of each kind: a monitor table, a servo drive, a CAM chart, an
    // opened ladder program.
    WhenShown<TForm_NewMonTable>([](TForm_NewMonTable& d) {
      d.cxTextEdit_MonTableName->setText(QString::fromUtf8("表"));
      QTest::mouseClick(d.cxButton_OK, Qt::LeftButton);
    });
    p.Act("dxBarLargeButton_addMon")->trigger();
    WhenShown<TForm_NewServoDrive>([](TForm_NewServoDrive& d) { QTest::mouseClick(d.cxButton_OK, Qt::LeftButton); });
    p.Act("dxBarLargeButton_AddServoDrive")->trigger();
    p.Act("dxBarLargeButton_AddCAMChart")->trigger();
    p.Act("dxBarLargeButton_ViewLadder")->trigger();
    p.Act("dxBarLargeButton_ViewIL")->trigger();
    p.Act("dxBarButton_Compile")->trigger();
    // The tree follows the project on a later round: the new table's node.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return !p.W()
                      .ProjectTreeControl()
                      ->findItems(QString::fromUtf8("表"), Qt::MatchRecursive | Qt::MatchContains)
                      .isEmpty();
        },
        60000));
    p.W().TreeView().Refresh();
    p.W().ProjectTreeControl()->expandAll();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(p.W().ProjectTreeControl()->topLevelItem(0)->text(0).toStdString(),
              p.W().Language().Translate("Program"));
    for (const std::string& left : EnglishOn(&p.W(), language.name)) ADD_FAILURE() << left;
    Grab(&p.W(), std::string("main_tree_") + language.suffix);
    auto* edit = p.W().findChild<QMenu*>("dxBarSubItemEdit");
    ASSERT_NE(edit, nullptr);
    edit->popup(p.W().mapToGlobal(QPoint(10, 10)));
    Grab(edit, std::string("main_editmenu_") + language.suffix);
    edit->hide();

    // Help > About.
    WhenShown<TAboutFrm>([&](TAboutFrm& d) {
      for (const std::string& left : EnglishOn(&d, language.name)) ADD_FAILURE() << left;
      Grab(&d, std::string("about_") + language.suffix);
      d.accept();
    });
    p.Act("actAbout")->trigger();

    // Options > Parameter: each page's heading names the axis in the language.
    WhenShown<QDialog>([&](QDialog& d) {
      int headings = 0;
      for (QLabel* heading : d.findChildren<QLabel*>(QRegularExpression("^cxLabel_\\w+Axis$")))
        if (heading->isVisible()) {
          ++headings;
          EXPECT_EQ(heading->text().toStdString(), TranslateArgs("%1 Axis", {"X"}))
              << heading->objectName().toStdString();
        }
      EXPECT_EQ(headings, 1);
      for (const std::string& left : EnglishOn(&d, language.name)) ADD_FAILURE() << left;
      Grab(&d, std::string("parameters_") + language.suffix);
      d.reject();
    });
    p.Act("dxBarLargeButton_Para")->trigger();
  }
}

// ---------------------------------------------------------------- child window titles

// The ladder's and the CAM charts' titles are the program's words and a
// name: shown in the language, following a switch, while the project file
// keeps them in English, so that a project saves to the same bytes in every
// language.
TEST(LanguageWindows, ChildWindowTitlesFollowTheLanguageAndTheProjectKeepsThemInEnglish) {
  const std::map<std::string, std::pair<std::string, std::string>> titles = {
      {"English", {"Ladder - O100", "CAM Chart - 0"}},
      {"Traditional Chinese", {"梯形圖 - O100", "CAM 圖表 - 0"}},
      {"Simplified Chinese", {"梯形图 - O100", "CAM 图表 - 0"}}};
  std::string savedInEnglish;
  for (const TShipped& language : Shipped) {
    SCOPED_TRACE(language.name);
    TProgram p(language.name);
    const fs::path example = p.dir.path() / "Start Stop.pqz";
    fs::copy_file(Source / "data/QZExamples/K7A Ladder Start Stop.pqz", example);
    ASSERT_TRUE(p.W().ProjectCommands().OpenProjectFile(example.string()));
    QWidget* ladder = p.W().Children().FindLadderForm();
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(ladder->windowTitle().toStdString(), titles.at(language.name).first);
    EXPECT_EQ(p.W().Children().ChildFormStat(ladder).Caption, "Ladder - O100");
    ASSERT_TRUE(p.W().ProjectCommands().SaveProject(false));
    const std::string saved = p.dir.read("Start Stop.pqz");
    EXPECT_NE(saved.find("MDIChildInfo=2,Ladder - O100,"), std::string::npos);
    if (savedInEnglish.empty())
      savedInEnglish = saved;
    else
      EXPECT_TRUE(saved == savedInEnglish) << "the project saved in " << language.name << " differs from English";

    // A CAM chart; both titles follow each switch of language.
    p.Act("dxBarLargeButton_AddCAMChart")->trigger();
    QWidget* chart = p.W().Children().FindChildOfKind(KindCamChart);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->windowTitle().toStdString(), titles.at(language.name).second);
    for (const TShipped& to : Shipped) {
      SwitchTo(p, to.name);
      EXPECT_EQ(ladder->windowTitle().toStdString(), titles.at(to.name).first) << to.name;
      EXPECT_EQ(chart->windowTitle().toStdString(), titles.at(to.name).second) << to.name;
      EXPECT_EQ(p.W().Children().ChildFormStat(ladder).Caption, "Ladder - O100") << to.name;
    }
    if (language.chinese) Grab(&p.W(), std::string("main_titles_") + language.suffix);
  }
}

// ---------------------------------------------------------------- monitoring

// The main window of a Chinese user monitoring the K7A simulator: the
// example downloaded, O100 started, monitoring on; the status bar's panels
// (the programs' states, the scan time, the active editor's) and everything
// else the window shows hold no English.
TEST(LanguageWindows, TheStatusBarWhileMonitoringReadsInChinese) {
  const SimulatorPortKept port;
  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
  for (const TShipped& language : Shipped) {
    if (!language.chinese) continue;
    SCOPED_TRACE(language.name);
    TProgram p(language.name);
    std::vector<std::string> jobMessages;
    p.W().JobDialogs().JobMessageHook = [&jobMessages](const QString& text) {
      jobMessages.push_back(text.toStdString());
    };
    const fs::path example = p.dir.path() / "Start Stop.pqz";
    fs::copy_file(Source / "data/QZExamples/K7A Ladder Start Stop.pqz", example);
    ASSERT_TRUE(p.W().ProjectCommands().OpenProjectFile(example.string()));
    p.W().Comm().ComPort = TCommInfo::SimulatorPort;
    p.W().Comm().TimeOutSec = 5;
    const auto idle = [&p] { return QTest::qWaitFor([&p] { return !p.W().Thread().AnyJobFlag(); }, 30000); };
    {
      // The download's questions answered (the transfer, and O100 stopped
      // when it runs still); the jobs' wait windows are left to their jobs.
      TModalAnswers answers([](QWidget* modal, int) {
        if (auto* transfer = qobject_cast<TForm_Transfer*>(modal))
          QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
        else if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->button(QMessageBox::Ok))
          box->button(QMessageBox::Ok)->click();
      });
      p.Act("dxBarLargeButton_Download")->trigger();
      ASSERT_TRUE(idle());
      ASSERT_EQ(jobMessages, std::vector<std::string>{Translate("Transfer Complete") + "\n" +
                                                      Translate("Sent to QZ: the program, its checksum confirmed")});
      p.Act("dxBarLargeButton_O100Run")->trigger();
      ASSERT_TRUE(idle());
    }
    // The ladder program shown, a change made in it, monitoring on.
    p.Act("dxBarLargeButton_ViewLadder")->trigger();
    QWidget* ladder = p.W().Children().FindLadderForm();
    ASSERT_NE(ladder, nullptr);
    p.W().Children().ShowChild(ladder);
    p.Act("dxBarLargeButton_STMonitoring")->trigger();
    TStatusPanels& status = p.W().Status();
    const QString run = QString::fromStdString(Translate("O100:Run"));
    const QString scan = QString::fromStdString(Translate("Scan Time:"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.Text(6) == run && status.Text(9).startsWith(scan); }, 60000))
        << status.Text(6).toStdString() << " / " << status.Text(9).toStdString();
    EXPECT_FALSE(status.Text(4).isEmpty());
    EXPECT_FALSE(status.Text(5).isEmpty());
    EXPECT_FALSE(status.Text(0).isEmpty());  // the ladder's network
    QCoreApplication::sendPostedEvents();
    for (int panel = 0; panel < TStatusPanels::PanelCount; ++panel) {
      const std::string english = EnglishLeft(status.Text(panel));
      EXPECT_TRUE(english.empty()) << "panel " << panel << " \"" << status.Text(panel).toStdString() << "\" ("
                                   << english << ")";
    }
    for (const std::string& left : EnglishOn(&p.W(), language.name)) ADD_FAILURE() << left;
    Grab(&p.W(), std::string("main_monitoring_") + language.suffix);

    p.Act("dxBarLargeButton_SPMonitoring")->trigger();
    ASSERT_TRUE(idle());
    EXPECT_EQ(jobMessages.size(), 1u) << ::testing::PrintToString(jobMessages);
  }
}

// ---------------------------------------------------------------- mnemonics

namespace {

// The failures of a menu whose items lack a mnemonic or share one; its
// sub-menus are walked too.
void ExpectMnemonics(QMenu* menu, const std::string& language, std::set<QMenu*>& walked) {
  if (!walked.insert(menu).second) return;
  emit menu->aboutToShow();  // a list fills itself as it opens
  std::map<QChar, std::string> taken;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    const QString text = a->text();
    const int amp = text.indexOf(QRegularExpression("&[^&]"));
    const std::string where = language + ": menu '" + menu->objectName().toStdString() + "' item '" +
                              a->objectName().toStdString() + "' \"" + text.toStdString() + "\"";
    if (amp < 0) {
      ADD_FAILURE() << where << " has no mnemonic";
    } else {
      const QChar key = text[amp + 1].toUpper();
      if (taken.count(key))
        ADD_FAILURE() << where << " repeats the mnemonic " << QString(key).toStdString() << " of " << taken[key];
      else
        taken[key] = a->objectName().isEmpty() ? text.toStdString() : a->objectName().toStdString();
    }
    if (a->menu()) ExpectMnemonics(a->menu(), language, walked);
  }
}

}  // namespace

// Every menu of the main window, its sub-menus, the recent files and the
// open windows listed, and the pop-ups of the ladder and the project tree:
// each item reached by a key of its own.
TEST(LanguageWindows, EveryMenuItemHasAMnemonicOfItsOwnInEveryLanguage) {
  for (const TShipped& language : Shipped) {
    SCOPED_TRACE(language.name);
    TProgram p(language.name);
    p.NewProject();
    // Two recent files (one with an "&" in its name) and the windows of
    // the program, the ladder and a CAM chart.
    p.W().ProjectCommands().AddRecentFile((p.dir.path() / "b&w.pqz").string());
    p.W().ProjectCommands().AddRecentFile((p.dir.path() / "second.pqz").string());
    p.Act("dxBarLargeButton_ViewIL")->trigger();
    p.Act("dxBarLargeButton_ViewLadder")->trigger();
    p.Act("dxBarLargeButton_AddCAMChart")->trigger();
    std::set<QMenu*> walked;
    for (QAction* a : p.W().menuBar()->actions())
      if (a->menu()) ExpectMnemonics(a->menu(), language.name, walked);
    for (TBarMenu popup : {TBarMenu::LadderPopup, TBarMenu::TreePopup, TBarMenu::Diagnosis})
      ExpectMnemonics(p.W().Bars().Menu(popup), language.name, walked);

    // The lists as the user reads them: numbered, an "&" of a name kept.
    QMenu* recent = p.W().ProjectCommands().dxBarMRUFiles;
    ASSERT_EQ(recent->actions().size(), 2);
    EXPECT_EQ(recent->actions()[1]->text().toStdString(), "&2 " + (p.dir.path() / "b&&w.pqz").string());
    QMenu* windows = p.W().WindowCommands().dxBarListWindows;
    ASSERT_GE(windows->actions().size(), 3);
    for (int i = 0; i < windows->actions().size(); ++i)
      EXPECT_TRUE(windows->actions()[i]->text().startsWith(QStringLiteral("&%1 ").arg(i + 1)))
          << windows->actions()[i]->text().toStdString();
    if (std::string(language.suffix) == "Cht") {
      auto* edit = p.W().findChild<QMenu*>("dxBarSubItemEdit");
      edit->popup(p.W().mapToGlobal(QPoint(10, 10)));
      Grab(edit, "main_editmenu_mnemonics_Cht");
      edit->hide();
    }
  }
}

// ---------------------------------------------------------------- memory transfer

// The bit memory view's transfer moves bits: in every language its dialog
// names them, where the register memory view's names registers.
TEST(LanguageWindows, TheBitMemoryViewsTransferNamesBitsAndTheRegisterViewsRegisters) {
  const std::map<std::string, std::string> registerWord = {
      {"English", "Register"}, {"Traditional Chinese", "暫存器"}, {"Simplified Chinese", "寄存器"}};
  const struct {
    const char* command;
    int kind;
    const char* transfer;
    bool registers;
  } views[] = {{"dxBarLargeButton_EditBitMem", KindBitView, "btn_Write", false},
               {"dxBarLargeButton_EditRegMem", KindWordView, "btn_Transfer", true}};
  for (const TShipped& language : Shipped) {
    SCOPED_TRACE(language.name);
    TProgram p(language.name);
    p.NewProject();
    for (const auto& v : views) {
      p.Act(v.command)->trigger();
      QWidget* view = p.W().Children().FindChildOfKind(v.kind);
      ASSERT_NE(view, nullptr) << v.command;
      auto* transfer = view->findChild<QPushButton*>(v.transfer);
      ASSERT_NE(transfer, nullptr) << v.transfer;
      std::vector<std::string> choices;
      WhenShown<TForm_DevNumComm>([&](TForm_DevNumComm& d) {
        choices = {d.ReadPlcReg_Rdo->text().toStdString(), d.WritePlcReg_Rdo->text().toStdString()};
        Grab(&d, std::string("transfer_") + (v.registers ? "registers_" : "bits_") + language.suffix);
        QTest::mouseClick(d.btn_Cancel, Qt::LeftButton);
      });
      QTest::mouseClick(transfer, Qt::LeftButton);
      ASSERT_EQ(choices.size(), 2u) << v.command;
      for (const std::string& choice : choices)
        EXPECT_EQ(choice.find(registerWord.at(language.name)) != std::string::npos, v.registers)
            << v.command << ": \"" << choice << "\"";
    }
  }
}
