// The Tools dialog (language switch, diagnosis, recent files, start-up
// options), the manuals of the Help menu and the About box.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <cstring>
#include <filesystem>

#include "mainwindowtest.h"
#include "qzconst.h"
#include "toolsform.h"

namespace {

// Drives the Tools dialog, the manuals and the About box through the main form's own actions.
// Start lays down language files, makes the form and hands it a recording desktop, so a manual or
// page that is opened lands in `opened`, while texts for the user land in `messages`. RunTools
// answers the dialog through a hook, with no user input. Two tests leave those paths: one lets
// real message boxes come up, and the last runs the real modal dialog on the shipped language
// files and then restarts the form to see what was kept.
class ToolsCommands : public mwtest::MainWindowTest {
protected:
  // English and Traditional Chinese language files; the Chinese ones name
  // the Communication menu and the missing-file message.
  TEBarMDIDemoMainForm& Start() {
    // Written before MakeForm, so that the form finds the files whenever it first reads them.
    WriteEnglish();
    dir.write("Language/Data_Cht.txt",
              "[Native]\nLanguage=Traditional Chinese\nShortName=CHT\nFontSize=9\n"
              "[EBarMDIDemoMainForm]\nEBarMDIDemoMainForm.dxBarSubItemComm.Caption=通訊(&M)\n");
    // The key is the English message itself; %1 is where the manual's path goes, as the first
    // test's last check shows.
    dir.write("Language/Message_Cht.txt",
              "[Native]\nLanguage=Traditional Chinese\nShortName=CHT\n[Message]\n"
              "The manual does not exist: %1=手冊不存在: %1\n");
    dir.write("Language/DataBase_Cht.txt", "");
    TEBarMDIDemoMainForm& w = MakeForm();
    // The recorder belongs to one form, so a test that calls MakeForm directly does not have it.
    w.ToolsCommands().SetDesktop(desktop);
    return w;
  }
  // The Tools dialog answered by `answer` (which sets its controls).
  void RunTools(TEBarMDIDemoMainForm& w, const std::function<int(TForm_Tools&)>& answer) {
    // The hook runs inside trigger() below, and its return value serves as the dialog's result.
    // The cast is unchecked: no dialog but Tools may open while the hook is set.
    w.Dialogs().ModalHook = [&answer](QDialog& d) { return answer(static_cast<TForm_Tools&>(d)); };
    Act(w, "dxBarLargeButton_Tools")->trigger();
    // The hook refers to `answer`, usually a temporary lambda of the caller, so it must not
    // outlive this call.
    w.Dialogs().ModalHook = nullptr;
  }
  mwtest::RecordingDesktop desktop;
  // An alias, so clearing it empties the recorder itself. It must stay declared after `desktop`,
  // because members are initialised in declaration order.
  std::vector<std::string>& opened = desktop.urls;
};

}  // namespace

// Three visits to the dialog on one form, each building on the state the last one left: the recent
// files that survive Cancel are the ones the second visit clears.
TEST_F(ToolsCommands, TheLanguageSwitchesAtOnceAndCancelChangesNothing) {
  TEBarMDIDemoMainForm& w = Start();
  ASSERT_EQ(w.Language().currentLanguage, "English");
  w.Settings().RecentFiles = {"/p/a.pqz", "/p/b.pqz"};
  // The settings were filled directly, so the menu has to be rebuilt from them; otherwise the
  // later check that it is disabled could pass on a menu that never had entries.
  w.ProjectCommands().RefreshRecentFiles();

  // Cancel: every control changed, nothing taken.
  RunTools(w, [](TForm_Tools& d) {
    EXPECT_EQ(d.cxComboBox_Language->currentText(), "English");
    // Nothing is preselected, so a diagnosis message can only come from the index set below.
    EXPECT_EQ(d.DiagnosisIndex(), -1);
    d.cxComboBox_Language->setCurrentIndex(d.cxComboBox_Language->findText("Traditional Chinese"));
    d.cxCheckBox_MRUclr->setChecked(true);
    d.cxCheckBox_LoadDefaultLayout->setChecked(true);
    d.cxCheckBox_LoadPreviousPQZ->setChecked(true);
    d.SetDiagnosisIndex(3);
    return int(QDialog::Rejected);
  });
  EXPECT_EQ(w.Language().currentLanguage, "English");
  EXPECT_EQ(w.Settings().RecentFiles.size(), 2u);
  EXPECT_EQ(w.Settings().LoadDefaultLayout, 0);
  EXPECT_EQ(w.Settings().LoadPreviousProject, 0);
  // Index 3 was chosen here too; the same choice gives a message once the dialog is accepted.
  EXPECT_TRUE(messages.empty());

  // The same language: nothing reloads, the other choices still apply.
  RunTools(w, [](TForm_Tools& d) {
    d.cxCheckBox_MRUclr->setChecked(true);
    d.cxCheckBox_LoadDefaultLayout->setChecked(true);
    d.SetDiagnosisIndex(3);
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(w.Language().currentLanguage, "English");
  EXPECT_TRUE(w.Settings().RecentFiles.empty());
  EXPECT_FALSE(w.ProjectCommands().dxBarMRUFiles->menuAction()->isEnabled());
  EXPECT_EQ(w.Settings().LoadDefaultLayout, 1);
  // This box was ticked only in the cancelled dialog, so 0 also shows that a cancelled choice does
  // not leak into the next visit.
  EXPECT_EQ(w.Settings().LoadPreviousProject, 0);
  EXPECT_EQ(messages, std::vector<std::string>{"Start Monitoring First!"});

  // Traditional Chinese: the menu caption and the messages change at once.
  messages.clear();
  RunTools(w, [](TForm_Tools& d) {
    d.cxComboBox_Language->setCurrentIndex(d.cxComboBox_Language->findText("Traditional Chinese"));
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(w.Language().currentLanguage, "Traditional Chinese");
  EXPECT_EQ(w.Bars().FindMenu("dxBarSubItemComm")->title(), "通訊(&M)");
  // No manual was written in this test, so the command has to give the missing-file message, now
  // in Chinese and with the -TC file name.
  Act(w, "dxBarLargeButton_UserManual")->trigger();
  EXPECT_EQ(messages,
            std::vector<std::string>{"手冊不存在: " + dir.path().string() + "/UserManual/Arvane User Manual-TC.html"});
}

TEST_F(ToolsCommands, ManualsByLanguage) {
  TEBarMDIDemoMainForm& w = Start();
  dir.write("UserManual/Arvane User Manual-ENG.html", "<html></html>");
  dir.write("UserManual/Arvane User Manual-TC.html", "<html></html>");
  dir.write("UserManual/Arvane APP TC_V1.0.1.html", "<html></html>");
  const std::string folder = dir.path().string();

  Act(w, "dxBarLargeButton_UserManual")->trigger();
  EXPECT_TRUE(messages.empty());
  // The English instruction manual is missing: said with its path.
  Act(w, "dxBarLargeButton_InstructionManual")->trigger();
  // Only the user manual is here: a missing file is reported and never handed to the desktop.
  EXPECT_EQ(opened, std::vector<std::string>{folder + "/UserManual/Arvane User Manual-ENG.html"});
  EXPECT_EQ(messages, std::vector<std::string>{"The manual does not exist: " + folder +
                                               "/UserManual/Arvane APP ENG_V1.0.1.html"});
  messages.clear();

  // A language without manuals of its own gets the Traditional Chinese ones.
  opened.clear();
  // Set directly, not through the dialog: this changes which manual is picked but loads no
  // language file.
  w.Language().currentLanguage = "Klingon";
  Act(w, "dxBarLargeButton_UserManual")->trigger();
  Act(w, "dxBarLargeButton_InstructionManual")->trigger();
  EXPECT_EQ(opened, (std::vector<std::string>{folder + "/UserManual/Arvane User Manual-TC.html",
                                              folder + "/UserManual/Arvane APP TC_V1.0.1.html"}));

  // Simplified Chinese has no user manual here.
  opened.clear();
  w.Language().currentLanguage = "Simplified Chinese";
  Act(w, "dxBarLargeButton_UserManual")->trigger();
  EXPECT_TRUE(opened.empty());
  // Simplified Chinese does not fall back to the Traditional manual, though that file exists. The
  // message is still English because only the language's name was changed.
  EXPECT_EQ(messages, std::vector<std::string>{"The manual does not exist: " + folder +
                                               "/UserManual/Arvane User Manual-SC.html"});
}

// A desktop that cannot open the manuals (no browser): each Help command says
// so in a message box, with the manual's path to open it by hand.
TEST_F(ToolsCommands, AManualTheDesktopCannotOpenIsSaidWithItsPath) {
  TEBarMDIDemoMainForm& w = Start();
  // Without the hook the messages come up as real boxes, which `boxes` closes and whose texts it
  // keeps.
  w.Dialogs().MessageHook = nullptr;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.activateWindow();
  // F1 is sent to the window as a key, and a window's shortcuts work only while it is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  dir.write("UserManual/Arvane User Manual-ENG.html", "<html></html>");
  dir.write("UserManual/Arvane APP ENG_V1.0.1.html", "<html></html>");
  const std::string folder = dir.path().string();
  desktop.opens = false;
  mwtest::BoxCloser boxes;

  // F1, then the instruction manual from the Help menu.
  QTest::keyClick(&w, Qt::Key_F1);
  Act(w, "dxBarLargeButton_InstructionManual")->trigger();
  // The recorder notes an address even when it reports failure, so `opened` counts attempts.
  EXPECT_EQ(opened, (std::vector<std::string>{folder + "/UserManual/Arvane User Manual-ENG.html",
                                              folder + "/UserManual/Arvane APP ENG_V1.0.1.html"}));
  const std::string byHand = "The manual could not be opened. Please open it by hand: ";
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{byHand + folder + "/UserManual/Arvane User Manual-ENG.html",
                                                   byHand + folder + "/UserManual/Arvane APP ENG_V1.0.1.html"}));

  // A desktop that opens them says nothing.
  desktop.opens = true;
  // The message boxes may have taken the activation, which F1 needs again.
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, Qt::Key_F1);
  Act(w, "dxBarLargeButton_InstructionManual")->trigger();
  // Two failed attempts plus two that worked; the boxes stay at the two from the failures.
  EXPECT_EQ(opened.size(), 4u);
  EXPECT_EQ(boxes.texts.size(), 2u);
}

TEST_F(ToolsCommands, AboutBoxShowsTheVersionAndOpensTheMakersPage) {
  TEBarMDIDemoMainForm& w = Start();
  // Serves both commands below, so the object name check also proves that dxBarButton1 opens the
  // same About box as actAbout.
  w.Dialogs().ModalHook = [](QDialog& d) {
    auto& about = static_cast<TAboutFrm&>(d);
    EXPECT_EQ(about.objectName(), "AboutFrm");
    EXPECT_EQ(about.windowTitle(), "About Arvane");
    EXPECT_EQ(about.Label_Version->text().toStdString(), VersionText());
    EXPECT_TRUE(about.Label_Rights->text().contains(QString::fromStdString(BuildYearText())));
    // The hook stands in for the modal run, so the box must be shown here before it can be grabbed
    // and clicked.
    about.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&about));
    const QImage shot = about.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    QTest::mouseClick(about.CmpAddr_Lab, Qt::LeftButton);
    return int(QDialog::Accepted);
  };
  Act(w, "actAbout")->trigger();
  // The address depends on the language at the time of the click: the first visit is in English,
  // the second is not.
  w.Language().currentLanguage = "Traditional Chinese";
  Act(w, "dxBarButton1")->trigger();
  EXPECT_EQ(opened, (std::vector<std::string>{TAboutFrm::EnglishAddress, TAboutFrm::OtherAddress}));
}

TEST_F(ToolsCommands, ChoosingAnEntryByItsLabelSwitchesToExactlyThatLanguageAndTheNextStartIsInIt) {
  // The shipped files: the list is in file-name order (Simplified Chinese,
  // Traditional Chinese, English), each entry in its own language's name
  // whatever the current language.
  std::filesystem::create_directories(dir.path() / "Language");
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QZ_SOURCE_DIR) / "data/Language"))
    std::filesystem::copy(entry.path(), dir.path() / "Language" / entry.path().filename(),
                          std::filesystem::copy_options::overwrite_existing);
  const QStringList own = {QString::fromUtf8("简体中文"), QString::fromUtf8("繁體中文"), QStringLiteral("English")};
  // Includes choosing the language already in use, which must keep it and still be saved.
  const struct {
    const char* from;
    const char* label;  // the entry's text, the same in every language
    const char* to;
  } cases[] = {
      {"English", "繁體中文", "Traditional Chinese"}, {"English", "English", "English"},
      {"English", "简体中文", "Simplified Chinese"},  {"Simplified Chinese", "繁體中文", "Traditional Chinese"},
      {"Traditional Chinese", "English", "English"},  {"Traditional Chinese", "繁體中文", "Traditional Chinese"}};
  for (const auto& c : cases) {
    const std::string label = std::string(c.from) + " -> " + c.label;
    // Rewritten each round, replacing what the previous round's form saved, so every case starts
    // in its own `from` language.
    dir.write("Sys/QZ.ini", std::string("[MainForm]\nFirstRun=0\nLanguage=") + c.from + "\n");
    TEBarMDIDemoMainForm& w = MakeForm();
    ASSERT_EQ(w.Language().currentLanguage, c.from) << label;
    w.show();
    QStringList shown;
    // Queued before the trigger because the trigger blocks until the dialog closes; the timer
    // fires in the dialog's own event loop. The captured locals are still alive then.
    QTimer::singleShot(0, &w, [&] {
      auto* d = qobject_cast<TForm_Tools*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      QComboBox* box = d->cxComboBox_Language;
      for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
      box->setCurrentIndex(box->findText(QString::fromUtf8(c.label)));
      QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
    });
    Act(w, "dxBarLargeButton_Tools")->trigger();
    EXPECT_EQ(shown, own) << label << ": " << shown.join(", ").toStdString();
    EXPECT_EQ(w.Language().currentLanguage, c.to) << label;
    // The saved language is read only after the form has closed.
    ASSERT_TRUE(CloseForm());
    const std::string ini = dir.read("Sys/QZ.ini");
    const size_t key = ini.find(std::string("\nLanguage=") + c.to);
    ASSERT_NE(key, std::string::npos) << label;
    // 10 is the length of "\nLanguage=". For English the character looked at is key + 10 + 7, just
    // past the name; it must end the line, so a longer value that merely begins with the name
    // fails.
    EXPECT_TRUE(std::string("\r\n").find(ini[key + 10 + std::strlen(c.to)]) != std::string::npos) << label;
    // Ends the life of `w`; from here on only `next` may be used.
    form.reset();
    TEBarMDIDemoMainForm& next = MakeForm();
    EXPECT_EQ(next.Language().currentLanguage, c.to) << label;
    // Its messages and window texts.
    const std::string to = c.to;
    // This text differs in all three languages, so it tells the two Chinese ones apart, which the
    // window title below cannot: both have the same one.
    EXPECT_EQ(::Translate("Transfer Complete"), to == "English"               ? "Transfer Complete"
                                                : to == "Traditional Chinese" ? "傳輸完成"
                                                                              : "传送完成")
        << label;
    TForm_Tools tools;
    tools.show();
    EXPECT_EQ(tools.windowTitle().toStdString(), std::string(c.to) == "English" ? "Tools" : "工具") << label;
    form.reset();
    messages.clear();
  }
}
