// The servo drive and network module commands of the project tree's pop-up:
// the drive list edits, the operations handed to the service job, the
// information dialog's two panels, the "Scanning..." window and CommTimer.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "commjob.h"
#include "dialoganswers.h"
#include "maindialogs.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "projecttree.h"
#include "servoforms.h"

namespace {

// A service job that records the operation it starts with and ends.
class OperationJob : public TCommJob {
public:
  // The log is kept by reference, so the vector must still exist whenever the job runs.
  OperationJob(TMonitorThread& thread, std::vector<int>& log) : TCommJob(thread, ServiceJobNo), log_(log) {}

protected:
  // Notes the operation in its first step and ends at once without sending a request, so the test
  // sees which operation a command chose and needs no device. The state number plays no part.
  bool RunState(int) override {
    log_.push_back(Thread().JobOperation);
    // The tests wait for AnyJobFlag to drop after a command. Without this call that wait would run
    // into its time-out.
    EndJob();
    return true;
  }
  // RunState asks nothing, so no answer is expected here; one that came would be released unread.
  void Reply(int, TCodeFormat& answer) override { Release(answer); }

private:
  std::vector<int>& log_;
};

// Runs the commands through their bar actions on a real main form, then checks the project's drive
// list and the tree separately, since a command has to change both.
class ServoCommands : public mwtest::MainWindowTest {
protected:
  // Builds the form after the language file is written and adds the drives straight to the
  // project. That bypasses the Add command, so the tree has to be rebuilt by hand, and the bar
  // group is switched on because no project is opened by command.
  TEBarMDIDemoMainForm& Start(const std::vector<int>& drives) {
    WriteEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    BuildProjectTree(w.Project().Tree);
    for (int id : drives) w.Project().AddServoDrive(id);
    w.ServoCommands().RebuildServoDriveTree();
    SetBarGroup(w, "dxBarGroup_PrjClose", true);
    w.show();
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
    // returning a reference cannot do.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return w;
  }
  // Selects the tree item of a text under the network module (or the module).
  static QTreeWidgetItem* Select(TEBarMDIDemoMainForm& w, const QString& text) {
    w.TreeView().Refresh();
    for (QTreeWidgetItem* item : w.ProjectTreeControl()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive)) {
      // A drive's text is just its number, such as "2", and the search covers the whole tree. A
      // match counts when it hangs directly under the module node or is that node itself.
      const bool underModule = item->parent() && item->parent()->text(0) == "ZRK-FQZC";
      if (underModule || item->text(0) == "ZRK-FQZC") {
        w.ProjectTreeControl()->setCurrentItem(item);
        return item;
      }
    }
    // Marks the test as failed but lets it go on; the callers here don't look at the returned
    // pointer.
    ADD_FAILURE() << text.toStdString();
    return nullptr;
  }
  // Gives the texts in tree order, so comparing them checks the sorting too. The list is empty
  // both for a module without drives and when the module node is not found.
  static std::vector<std::string> DriveItems(TEBarMDIDemoMainForm& w) {
    std::vector<std::string> texts;
    w.TreeView().Refresh();
    const auto found = w.ProjectTreeControl()->findItems("ZRK-FQZC", Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return texts;
    EXPECT_TRUE(found[0]->isExpanded());
    for (int i = 0; i < found[0]->childCount(); ++i) texts.push_back(found[0]->child(i)->text(0).toStdString());
    return texts;
  }
  // Ids in the order the project stores them, unsorted, so that a wrong order shows up in the
  // comparison.
  static std::vector<int> Ids(const TEBarMDIDemoMainForm& w) {
    std::vector<int> ids;
    for (const TServoDriveInfo& d : w.Project().ServoDrives) ids.push_back(d.NodeId);
    return ids;
  }
};

// Types a text into the dialog's id box and presses Enter there.
int TypeId(QDialog& d, const QString& text) {
  // The cast is unchecked: this may run only while the New Servo Drive dialog is the one handed to
  // the hook.
  auto& form = static_cast<TForm_NewServoDrive&>(d);
  form.show();
  // The box already holds the proposed id. Selecting it makes the typed text replace it; otherwise
  // typing 2 over a proposed 3 would leave both digits in the box.
  form.cxComboBox_NodeId->lineEdit()->selectAll();
  QTest::keyClicks(form.cxComboBox_NodeId->lineEdit(), text);
  QTest::keyClick(form.cxComboBox_NodeId->lineEdit(), Qt::Key_Return);
  // Enter either closes the form, and its result counts, or is refused and leaves it visible. The
  // -1 differs from both Accepted (1) and Rejected (0).
  const int result = form.isVisible() ? -1 : form.result();
  form.hide();
  return result;
}

}  // namespace

TEST_F(ServoCommands, AddServoDriveProposesTheFreeIdAndRefusesTakenAndForeignIds) {
  TEBarMDIDemoMainForm& w = Start({1, 2, 4});
  std::vector<std::string> proposed;
  struct Case {
    const char* typed;
    int result;  // -1: the dialog stays open
    std::vector<std::string> messages;
  } cases[] = {
      {"2", -1, {"The Servo Id 2 is already existed"}},
      {"7", -1, {"Servo drive node ID must be 1 to 4!!"}},
      {"x", -1, {"Servo drive node ID must be 1 to 4!!"}},
      {"3", QDialog::Accepted, {}},
  };
  for (const Case& c : cases) {
    // The fixture's messages pile up over the rounds, so they are emptied for the comparison below
    // to see this round's alone.
    messages.clear();
    int result = 0;
    w.Dialogs().ModalHook = [&](QDialog& d) {
      proposed.push_back(static_cast<TForm_NewServoDrive&>(d).cxComboBox_NodeId->currentText().toStdString());
      result = TypeId(d, c.typed);
      return result;
    };
    Act(w, "dxBarLargeButton_AddServoDrive")->trigger();
    EXPECT_EQ(result, c.result) << c.typed;
    EXPECT_EQ(messages, c.messages) << c.typed;
  }
  // Ids 1, 2 and 4 are taken, so 3 is proposed. The three refused entries add nothing, which is
  // why the proposal is the same in all four rounds.
  EXPECT_EQ(proposed, (std::vector<std::string>{"3", "3", "3", "3"}));
  // Drive 3 was added last yet stands between 2 and 4: the list is kept in id order, not in the
  // order of adding.
  EXPECT_EQ(Ids(w), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(DriveItems(w), (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(ServoCommands, CancelAddsNothingAndDeleteKeepsTheOthersInIdOrder) {
  TEBarMDIDemoMainForm& w = Start({});
  w.Dialogs().ModalHook = [](QDialog& d) {
    EXPECT_EQ(static_cast<TForm_NewServoDrive&>(d).cxComboBox_NodeId->currentText(), "1");
    static_cast<TForm_NewServoDrive&>(d).cxButton_Cancel->click();
    return d.result();
  };
  Act(w, "dxBarLargeButton_AddServoDrive")->trigger();
  EXPECT_TRUE(Ids(w).empty());
  EXPECT_TRUE(DriveItems(w).empty());

  // Added as 3, 1, 2 on purpose: once 2 is deleted, the expected 1, 3 also proves the sorting.
  w.Project().AddServoDrive(3);
  w.Project().AddServoDrive(1);
  w.Project().AddServoDrive(2);
  w.ServoCommands().RebuildServoDriveTree();
  Select(w, "2");
  mwtest::DialogAnswers boxes;
  // The answer is lined up before the trigger, because the command does not return until its
  // question box is answered.
  boxes.Box(QMessageBox::Yes);
  Act(w, "dxBarLargeButton_DelServoDrive")->trigger();
  EXPECT_EQ(Ids(w), (std::vector<int>{1, 3}));
  EXPECT_EQ(DriveItems(w), (std::vector<std::string>{"1", "3"}));
}

// Del Servo Drive first says on screen which drive it deletes: Enter (No is
// the default) keeps it, Yes deletes it.
TEST_F(ServoCommands, DelServoDriveAsksFirstWithNoTheDefault) {
  TEBarMDIDemoMainForm& w = Start({1, 2, 4});
  mwtest::DialogAnswers boxes;
  Select(w, "4");
  boxes.BoxKey(Qt::Key_Return);
  Act(w, "dxBarLargeButton_DelServoDrive")->trigger();
  EXPECT_EQ(Ids(w), (std::vector<int>{1, 2, 4}));
  Select(w, "4");
  boxes.Box(QMessageBox::Yes);
  Act(w, "dxBarLargeButton_DelServoDrive")->trigger();
  EXPECT_EQ(Ids(w), (std::vector<int>{1, 2}));
  EXPECT_EQ(DriveItems(w), (std::vector<std::string>{"1", "2"}));
  const std::string question = "Delete the servo drive of node id 4 from the project?";
  EXPECT_EQ(boxes.boxes, (std::vector<std::string>{question, question}));
  // Both prepared answers were used up, so the question came up for the refused and for the
  // confirmed delete.
  EXPECT_TRUE(boxes.Done());
}

TEST_F(ServoCommands, OperationsGoToTheServiceJob) {
  TEBarMDIDemoMainForm& w = Start({1, 2});
  std::vector<int> operations;
  // Takes the place of the real service job. The thread gets ownership, while the operations
  // vector stays with the test.
  w.Thread().InstallJob(std::make_unique<OperationJob>(w.Thread(), operations));
  Select(w, "2");
  const std::pair<const char*, int> cases[] = {
      {"dxBarLargeButton_AllStart", 17}, {"dxBarLargeButton_AllStop", 18},        {"dxBarLargeButton_AllReset", 19},
      {"dxBarLargeButton_AllScan", 14},  {"dxBarLargeButton_Start", 20},          {"dxBarLargeButton_Stop", 21},
      {"dxBarLargeButton_Reset", 22},    {"dxBarLargeButton_ServoDriveInfo", 16},
  };
  for (const auto& [item, operation] : cases) {
    operations.clear();
    Act(w, item)->trigger();
    // The trigger only hands the operation over; the job runs later, while this wait handles
    // events.
    ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, 30000)) << item;
    EXPECT_EQ(operations, std::vector<int>{operation}) << item;
  }
  // The drive the operations act on, and the module node's information.
  EXPECT_EQ(w.Thread().NodeRegisterBase(), 240);
  // The same command depends on the selection: with a drive selected it gave operation 16, with
  // the module node it gives 15.
  Select(w, "ZRK-FQZC");
  operations.clear();
  Act(w, "dxBarLargeButton_ServoDriveInfo")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, 30000));
  EXPECT_EQ(operations, std::vector<int>{15});
}

TEST_F(ServoCommands, InformationPanelsAndTheScanningWindow) {
  TEBarMDIDemoMainForm& w = Start({1});
  auto& dialogs = static_cast<TMainJobDialogs&>(w.JobDialogs());
  QString title, ip, vendor;
  QSize size;
  // Copies the texts and the size while the dialog is up, since the checks run after it has been
  // hidden. Showing it first gives it its real size.
  w.Dialogs().ModalHook = [&](QDialog& d) {
    d.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto& info = static_cast<TForm_ServoDriveInfo&>(d);
    title = d.windowTitle();
    size = d.size();
    ip = info.FQZC_IP->text();
    vendor = info.Vender->text();
    d.hide();
    return int(QDialog::Accepted);
  };
  Select(w, "ZRK-FQZC");
  dialogs.ShowServoModuleInfo(0, "192.168.1.5", 502);
  EXPECT_EQ(title, "FQZC Information");
  EXPECT_EQ(size, QSize(233, 209));
  EXPECT_EQ(ip, "192.168.1.5");
  // The flag has to be down once the module's panel is closed; the drive call further on then gets
  // its own title and size.
  EXPECT_FALSE(dialogs.ServoDriveInfoForm().ShowModuleInfo);

  Select(w, "1");
  TServoDriveInfo drive;
  drive.NodeId = 1;
  // Shown as eight hex digits, so 0xABCD comes out with four leading zeros.
  drive.VendorId = 0xABCD;
  dialogs.ShowServoDriveInfo(drive);
  EXPECT_EQ(title, "Servo Drive Information");
  EXPECT_EQ(size, QSize(273, 273));
  EXPECT_EQ(vendor, "H'0000ABCD");

  // "Scanning...": the main window takes no input until it closes.
  dialogs.ShowWaitForProcess();
  // Fatal on purpose: without the window, activeModalWidget on the next line could be null.
  ASSERT_TRUE(dialogs.IsWaitForProcessShown());
  EXPECT_EQ(QApplication::activeModalWidget()->windowTitle(), "Scanning...");
  dialogs.CloseWaitWindows();
  EXPECT_FALSE(dialogs.IsWaitForProcessShown());
}

TEST_F(ServoCommands, CommTimerFiresOnceAfterItsStart) {
  TEBarMDIDemoMainForm& w = Start({});
  EXPECT_TRUE(w.CommTimer()->isActive());
  EXPECT_EQ(w.CommTimer()->interval(), 5000);
  int fired = 0;
  QObject::connect(w.CommTimer(), &QTimer::timeout, [&fired] { ++fired; });
  // Shortens the designed five seconds to 10 ms so that the test need not wait them out; the start
  // below begins the count anew.
  w.CommTimer()->setInterval(10);
  w.CommTimer()->start();
  ASSERT_TRUE(QTest::qWaitFor([&fired] { return fired > 0; }, 30000));
  // A single shot: stopped once it has fired, so it fires no more.
  EXPECT_FALSE(w.CommTimer()->isActive());
  // Five times the interval: a repeating timer would have fired again by now.
  QTest::qWait(50);
  EXPECT_EQ(fired, 1);
}
