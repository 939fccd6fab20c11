// The person and the command server's clients take turns at QZ: a remote
// command owns QZ from its first step to its answer, and a job the person
// gives meanwhile (from the tool bar, a menu, a dialog's OK, a question's
// answer, the close) waits until the command has answered, then runs; a
// client's read changes nothing the person sees or can do. Each row with a
// main window, a server, a link and a K7A simulator of its own; the person's
// windows come up for real and are answered through their exec(); judged by
// what QZ holds (pymodbus), the client's answer and what the person was told.
#include <QCheckBox>
#include <QMenuBar>
#include <QRadioButton>

#include "commsettingform.h"
#include "devnumcomm.h"
#include "passwordforms.h"
#include "serverwindowtest.h"
#include "wordviewform.h"

using namespace servertest;

namespace {

// A window the person meets: which it is, and how the person answers it
// once `when` holds (no `act`: it closes by itself). `shown` runs once, as
// it comes up.
struct PersonStep {
  const char* what;
  std::function<bool(QWidget*)> is;
  std::function<void(QWidget*)> act;
  std::function<bool()> when = nullptr;
  std::function<void()> shown = nullptr;
};

// The windows the person meets, expected in the order of the steps. A window
// no step expects fails the row at once with its words, and is closed.
class PersonWindows {
public:
  explicit PersonWindows(std::vector<PersonStep> steps) : steps_(std::move(steps)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start(5);
  }
  bool Done() const { return steps_.empty(); }
  bool Failed() const { return failed_; }
  // The window the row waits for.
  std::string Waiting() const { return steps_.empty() ? "(none)" : steps_.front().what; }

private:
  static std::string Words(QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    return w->objectName().toStdString() + ": " + (box ? box->text() : w->windowTitle()).toStdString();
  }
  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    // A window met before (one under the window it opened) is on top again.
    if (!modal || !modal->isVisible() || modal == refused_ ||
        std::find(met_.begin(), met_.end(), modal) != met_.end())
      return;
    if (steps_.empty() || !steps_.front().is(modal)) {
      ADD_FAILURE() << "a window the row does not expect (it waits for " << Waiting() << "): " << Words(modal);
      failed_ = true;
      refused_ = modal;
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->close();
      return;
    }
    PersonStep& step = steps_.front();
    if (shown_ != modal) {
      shown_ = modal;
      if (step.shown) step.shown();
    }
    if (step.when && !step.when()) return;
    met_.push_back(modal);
    const auto act = step.act;
    steps_.erase(steps_.begin());
    // From a turn of its own: the answer may run a modal loop (a job given
    // that waits), in which this watch goes on looking.
    if (act)
      QMetaObject::invokeMethod(
          &timer_,
          [act, window = QPointer<QWidget>(modal)] {
            if (window) act(window);
          },
          Qt::QueuedConnection);
  }
  std::vector<PersonStep> steps_;
  QTimer timer_;
  std::vector<QPointer<QWidget>> met_;
  QPointer<QWidget> refused_, shown_;
  bool failed_ = false;
};

std::function<bool(QWidget*)> BoxStartingWith(std::string text) {
  return [text](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    return box && box->text().toStdString().starts_with(text);
  };
}

std::function<bool(QWidget*)> ObjectNamed(QString name) {
  return [name](QWidget* w) { return w->objectName() == name; };
}

template <class T>
bool Is(QWidget* w) {
  return qobject_cast<T*>(w) != nullptr;
}

void Click(QWidget* box, QMessageBox::StandardButton button) {
  QAbstractButton* b = qobject_cast<QMessageBox*>(box)->button(button);
  ASSERT_NE(b, nullptr) << qobject_cast<QMessageBox*>(box)->text().toStdString();
  QTest::mouseClick(b, Qt::LeftButton);
}

// The ways a job of the person's can be given while a remote command owns
// QZ.
enum class Way {
  DownloadClickedInAGap,             // Download on the tool bar between the command's jobs, OK'd during the write
  TransferSetupOpenedInAGap,         // a register view's Transfer opened between the jobs, OK'd during the write
  UploadQuestionAnsweredInTheWrite,  // Upload's save question answered No during the write
  PasswordSettingFromTheMenu,        // Options > Password Setting clicked between the jobs
  CommunicationSettingOkdInTheWrite, // Communication Setting opened between the jobs, OK'd during the write
  ExitQuestionAnsweredInTheWrite,    // File > Exit's save question, up as the request came, answered in the write
};

struct TurnRow {
  const char* id;
  Way way;
};

void PrintTo(const TurnRow& row, std::ostream* os) { *os << row.id; }

const TurnRow TurnRows[] = {
    {"DownloadClickedInAGap", Way::DownloadClickedInAGap},
    {"TransferSetupOpenedInAGap", Way::TransferSetupOpenedInAGap},
    {"UploadQuestionAnsweredInTheWrite", Way::UploadQuestionAnsweredInTheWrite},
    {"PasswordSettingFromTheMenu", Way::PasswordSettingFromTheMenu},
    {"CommunicationSettingOkdInTheWrite", Way::CommunicationSettingOkdInTheWrite},
    {"ExitQuestionAnsweredInTheWrite", Way::ExitQuestionAnsweredInTheWrite},
};

constexpr const char* ClientCommand = "<CMD_C> 1 1 </CMD_C>";
constexpr const char* ClientDone = "<CMD_S> 1 1 </CMD_S>";
// QZ's D1826 before, and as the Parameter dialog holds it (the person's
// download sends it).
constexpr int ParameterBefore = 1234;
constexpr int ParameterOfTheDialog = 5000;

class ServerTakesTurns : public ServerRoadInMainWindow, public ::testing::WithParamInterface<TurnRow> {
protected:
  // The item of a menu of the menu bar clicked as the person clicks it: the
  // menu's title, then the item.
  static void ClickMenuItem(TEBarMDIDemoMainForm& w, const char* name) {
    QAction* item = Act(w, name);
    QMenuBar* bar = w.menuBar();
    for (QAction* title : bar->actions()) {
      QMenu* menu = title->menu();
      if (!menu || !menu->actions().contains(item)) continue;
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
      ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 10000)) << name;
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
      return;
    }
    ADD_FAILURE() << "no menu holds " << name;
  }
  // The server's log is at the step (its line, not yet ended).
  bool At(const char* step) {
    const auto& log = ServerForm(*form).Server().Model().LogLines();
    return !log.empty() && log.back() == step;
  }
  // QZ runs the client's program: O100 on, Y5 lit.
  void ExpectClientsProgramRuns(const char* when) {
    const auto ops = Ops({"rc:" + A("M1072") + ":1", "rc:" + A("Y5") + ":1"});
    ASSERT_EQ(ops.size(), 2u) << when;
    EXPECT_EQ(OpValues(ops[0]), std::vector<int>{1}) << when << ": M1072";
    EXPECT_EQ(OpValues(ops[1]), std::vector<int>{1}) << when << ": Y5";
  }
  // The notice the person's job waits behind: it names the client's command
  // and the job, comes before the client's answer and closes by itself.
  static PersonStep WaitsForTheCommand(const std::string& job, ServerClient& client) {
    return {"the notice that the job waits for the remote command",
            [](QWidget* w) { return w->objectName() == "RemoteCommandWait"; }, nullptr, nullptr,
            [job, &client] {
              auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
              const std::string text = box->text().toStdString();
              EXPECT_NE(text.find(ClientCommand), std::string::npos) << text;
              EXPECT_NE(text.find("\"" + job + "\""), std::string::npos) << text;
              EXPECT_FALSE(client.Answered()) << "the notice came after the client's answer";
              if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
                box->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/remote-command-wait.png");
            }};
  }
};

}  // namespace

// A job of the person's given while a remote command owns QZ is done after
// the command has answered, never beside it nor in its place: the client's
// answer is true of what QZ holds (its program, running, as the person's job
// starts), and the person's job then does what they asked, its words to the
// person and none to the server's log.
TEST_P(ServerTakesTurns, APersonsJobWaitsForTheRemoteCommandAndIsDoneAfterIt) {
  const TurnRow& row = GetParam();
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = StartWithBoxes();
  // The client's program takes a while in QZ's check: the person acts while
  // it is written.
  static_cast<TDownloadJob*>(w.Thread().Job(DownloadJobNo))->SetCodeSizePause(1500);
  OpenNewProject(w);
  ILInFront(w, "O100\nLD M1000\nOUT Y6\nM102");
  TForm_TestServer& server = ServerForm(w);
  const quint16 port = ListeningPort(w);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Ops({"w:" + A("D1826") + ":" + QString::number(ParameterBefore), "w:" + A("D5") + ":4321"}).empty());
  ServerClient client(port);
  const QString request = RequestOf(ServerCommand::DownloadAndRun, "Y5");

  // The person's move, once the command is at a step.
  std::function<void()> move;
  const char* moveAt = "Stop Program";
  QTimer mover;
  QObject::connect(&mover, &QTimer::timeout, [&] {
    if (move && At(moveAt)) std::exchange(move, nullptr)();
  });
  mover.start(1);
  const auto inTheWrite = [this] { return At("Writing program to QZ"); };
  // The client's answer has come (it goes out as the notice closes).
  const auto answered = [&client] { return client.Answered(); };

  std::vector<PersonStep> steps;
  TForm_WordView* words = nullptr;
  switch (row.way) {
    case Way::DownloadClickedInAGap:
      move = [&w] { Act(w, "dxBarLargeButton_Download")->trigger(); };
      steps = {{"Data Transfer, OK'd during the write", Is<TForm_Transfer>,
                [](QWidget* d) { Choose(*qobject_cast<TForm_Transfer*>(d), true, true); }, inTheWrite},
               WaitsForTheCommand("Download Program", client),
               {"the compile's wait window", ObjectNamed("Form_Wait"), nullptr},
               {"the download's progress window", ObjectNamed("ProgressForm"), nullptr},
               {"the person's download asks to stop QZ", BoxStartingWith("Currently program O100 is running."),
                [&](QWidget* box) {
                  ExpectClientsProgramRuns("as the person's download starts");
                  Click(box, QMessageBox::Ok);
                },
                answered},
               {"Transfer Complete", BoxStartingWith("Transfer Complete"),
                [](QWidget* box) { Click(box, QMessageBox::Ok); }}};
      break;
    case Way::TransferSetupOpenedInAGap:
      Act(w, "dxBarLargeButton_EditRegMem")->trigger();
      words = qobject_cast<TForm_WordView*>(w.Children().ActiveChild());
      ASSERT_NE(words, nullptr);
      move = [&words] { QTest::mouseClick(words->btn_Transfer, Qt::LeftButton); };
      steps = {{"Transfer Setup, Read D0-D999, OK'd during the write", Is<TForm_DevNumComm>,
                [](QWidget* d) {
                  auto* transfer = qobject_cast<TForm_DevNumComm*>(d);
                  QTest::mouseClick(transfer->ReadPlcReg_Rdo, Qt::LeftButton);
                  for (QCheckBox* box : {transfer->CheckBox_D1000, transfer->CheckBox_D3000, transfer->CheckBox_D4096})
                    if (box->isChecked()) QTest::mouseClick(box, Qt::LeftButton);
                  if (!transfer->CheckBox_D0->isChecked()) QTest::mouseClick(transfer->CheckBox_D0, Qt::LeftButton);
                  QTest::mouseClick(transfer->btn_OK, Qt::LeftButton);
                },
                inTheWrite},
               WaitsForTheCommand("Read from QZ Device Register", client),
               {"the read's wait window", ObjectNamed("Form_Wait"), nullptr},
               {"Reading complete!", BoxStartingWith("Reading complete!"), [&](QWidget* box) {
                  ExpectClientsProgramRuns("as the person's read ends");
                  Click(box, QMessageBox::Ok);
                },
                answered}};
      break;
    case Way::UploadQuestionAnsweredInTheWrite:
      // The project has changed: the upload asks to save it first.
      ASSERT_NE(mwtest::TypeILLines(w, {"O100", "LD M1000", "OUT Y6", "M102"}), nullptr);
      ASSERT_TRUE(w.ProjectCommands().IsProjectModified());
      moveAt = "Checking QZ";
      move = [&w] { Act(w, "dxBarLargeButton_Upload")->trigger(); };
      steps = {{"Data Transfer of the upload", Is<TForm_Transfer>,
                [](QWidget* d) { Choose(*qobject_cast<TForm_Transfer*>(d), true, false); }},
               {"the save question, answered No during the write", BoxStartingWith("Do you want to save"),
                [](QWidget* box) { Click(box, QMessageBox::No); }, inTheWrite},
               WaitsForTheCommand("Upload Program", client),
               {"the upload's progress window", ObjectNamed("ProgressForm"), nullptr},
               {"the upload's end", BoxStartingWith(UploadComplete), [&](QWidget* box) {
                  ExpectClientsProgramRuns("as the person's upload ends");
                  Click(box, QMessageBox::Ok);
                },
                answered}};
      break;
    case Way::PasswordSettingFromTheMenu:
      move = [&w] { ClickMenuItem(w, "dxBarButton_PSW"); };
      steps = {WaitsForTheCommand("Password Setting", client),
               {"QZ Password Setting, cancelled", Is<TPasswordSetup>, [&](QWidget* d) {
                  ExpectClientsProgramRuns("as the password setting asks");
                  QTest::mouseClick(qobject_cast<TPasswordSetup*>(d)->cxButton2, Qt::LeftButton);
                },
                answered}};
      break;
    case Way::CommunicationSettingOkdInTheWrite:
      move = [&w] { Act(w, "dxBarLargeButton_CommSetting")->trigger(); };
      steps = {{"Communication Setting, OK'd during the write", Is<TCommForm>,
                [](QWidget* d) { QTest::mouseClick(qobject_cast<TCommForm*>(d)->cxButton_OK, Qt::LeftButton); },
                inTheWrite},
               WaitsForTheCommand("Communication Setting", client),
               {"the settings' job says the link works", BoxStartingWith("The simulator is running and connected."),
                [&](QWidget* box) {
                  ExpectClientsProgramRuns("as the settings' job ends");
                  Click(box, QMessageBox::Ok);
                },
                answered}};
      break;
    case Way::ExitQuestionAnsweredInTheWrite:
      ASSERT_NE(mwtest::TypeILLines(w, {"O100", "LD M1000", "OUT Y6", "M102"}), nullptr);
      steps = {{"Exit's save question, answered No during the write", BoxStartingWith("Do you want to save"),
                [](QWidget* box) { Click(box, QMessageBox::No); }, inTheWrite,
                // The client asks while the question is up.
                [&client, &request] { client.Send(request); }}};
      break;
  }
  PersonWindows person(std::move(steps));
  if (row.way == Way::ExitQuestionAnsweredInTheWrite)
    Act(w, "dxBarButtonExit")->trigger();
  else
    client.Send(request);

  // Everything the person meets, then the client's answer; the person's job
  // has ended (or NewArvane has closed).
  const auto over = [&] {
    if (!person.Done() || !client.Answered()) return false;
    if (row.way == Way::ExitQuestionAnsweredInTheWrite) return !w.isVisible();
    return !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return person.Failed() || over(); }, 120000))
      << "waits for " << person.Waiting() << "; the client got: " << client.received;
  ASSERT_FALSE(person.Failed());
  mover.stop();
  EXPECT_FALSE(move) << "the person's move never came";

  // The client's command was done whole, and its answer says so.
  EXPECT_EQ(client.received, ClientDone);
  const std::vector<std::string>& log = server.Server().Model().LogLines();
  const std::string all = ::testing::PrintToString(log);
  for (const char* line : {"Writing program to QZ..........Done", "Run Program..........Done", "Process Complete"})
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line << " in " << all;
  // Nothing of the person's went to the server's log.
  for (const char* words : {"Transfer Complete", "Reading complete!", "password", "Error"})
    EXPECT_EQ(all.find(words), std::string::npos) << words << " in " << all;

  // What the person's job did, after the client's.
  switch (row.way) {
    case Way::DownloadClickedInAGap: {
      // QZ holds the person's program and the dialog's parameters: O100
      // started lights Y6.
      const auto ops = Ops({"r:" + A("D1826") + ":1", "c:" + A("M1072") + ":1", "wait:" + A("Y6") + ":1:5000"});
      ASSERT_EQ(ops.size(), 2u);
      EXPECT_EQ(OpValues(ops[0]), std::vector<int>{ParameterOfTheDialog});
      EXPECT_TRUE(ops[1].starts_with("wait ")) << ops[1];
      break;
    }
    case Way::TransferSetupOpenedInAGap:
      EXPECT_EQ(words->Memory().Data.Registers[5], 4321);
      break;
    case Way::UploadQuestionAnsweredInTheWrite:
      ASSERT_NE(w.Children().ILEditorForm(), nullptr);
      EXPECT_NE(w.Children().ILEditorForm()->GetILText().find("OUT Y5"), std::string::npos)
          << w.Children().ILEditorForm()->GetILText();
      break;
    case Way::PasswordSettingFromTheMenu:
    case Way::CommunicationSettingOkdInTheWrite:
      break;
    case Way::ExitQuestionAnsweredInTheWrite:
      // NewArvane closed once the command had answered, QZ running the
      // client's program.
      ExpectClientsProgramRuns("after NewArvane closed");
      form.reset();
      return;
  }
  EXPECT_EQ(w.Project().Model, "VK7A");
  EXPECT_TRUE(messages.empty()) << messages.front();
}

INSTANTIATE_TEST_SUITE_P(Rows, ServerTakesTurns, ::testing::ValuesIn(TurnRows),
                         [](const ::testing::TestParamInfo<TurnRow>& info) { return info.param.id; });

namespace {

class ServerReadsBesideTyping : public ServerRoadInMainWindow {};

}  // namespace

// A client reading twice a second while the person types into the IL
// window changes nothing the person sees or can do: every key lands, no box
// comes, the Monitoring button stays up and no monitoring runs; every read
// is answered with what QZ holds.
TEST_F(ServerReadsBesideTyping, EveryKeyLandsAndEveryReadIsAnswered) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = StartWithBoxes();
  OpenNewProject(w);
  TForm_TestServer& server = ServerForm(w);
  const quint16 port = ListeningPort(w);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Ops({"w:" + A("D200") + ":7"}).empty());
  QsciScintilla* editor = mwtest::TypeILLines(w, {"O100"});
  ASSERT_NE(editor, nullptr);

  bool monitored = false;
  QObject::connect(&w.Thread(), &TMonitorThread::JobFlagChanged, &w, [&monitored](int job, bool on) {
    if (job == MonitorJobNo && on) monitored = true;
  });
  QAction* monitoring = Act(w, "dxBarLargeButton_STMonitoring");
  bool pressed = false;
  QObject::connect(monitoring, &QAction::toggled, [&pressed](bool on) { pressed = pressed || on; });
  PersonWindows person({});

  // A read every 500 ms, as a client polls: each on a connection of its
  // own, closed once answered, the next once the last has been answered (a
  // busy machine answers later, and the server takes 16 connections at once).
  std::vector<std::unique_ptr<ServerClient>> reads;
  QTimer reader;
  QObject::connect(&reader, &QTimer::timeout, [&] {
    if (!reads.empty()) {
      if (!reads.back()->Answered()) return;
      reads.back()->socket.disconnectFromHost();
    }
    reads.push_back(std::make_unique<ServerClient>(port));
    reads.back()->Send(RequestOf(ServerCommand::Read));
  });
  reader.start(500);

  // 58 characters at a typing pace (40 ms a key), over the reads.
  const QString typed = "\nLD X0\nOUT Y0\nLD X1\nMOV K1234 D100\nLD X2\nOUT Y7\nLD X3\nM102";
  ASSERT_EQ(typed.size(), 58);
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  for (const QChar c : typed) {
    if (c == '\n')
      QTest::keyClick(editor, Qt::Key_Return, Qt::NoModifier, 40);
    else
      QTest::keyClicks(editor, QString(c), Qt::NoModifier, 40);
    if (person.Failed()) break;
  }
  reader.stop();
  ASSERT_FALSE(person.Failed());
  // The reads queued behind each other are answered one after another: a
  // busy machine answers each later, but none stays unanswered while the
  // others go on.
  auto answered = [&] {
    return size_t(std::count_if(reads.begin(), reads.end(), [](const auto& r) { return r->Answered(); }));
  };
  for (size_t before = answered(); !person.Failed() && before < reads.size();) {
    // Longer than a read may take before the server gives it up.
    QTest::qWaitFor([&] { return person.Failed() || answered() > before; }, 45000);
    const size_t now = answered();
    if (now == before) {
      std::string log;
      for (const std::string& line : server.Server().Model().LogLines()) log += line + "\n";
      FAIL() << now << " of " << reads.size() << " reads answered, none for 45 s; the server's log:\n" << log;
    }
    before = now;
  }
  ASSERT_FALSE(person.Failed());

  // Every key landed: the text is what was typed.
  EXPECT_EQ(QString::fromStdString(w.Children().ILEditorForm()->GetILText()).remove('\r'), "O100" + typed);
  // The reads came while the person typed, and each got what QZ holds.
  EXPECT_GE(reads.size(), 4u);
  for (const auto& r : reads) EXPECT_EQ(r->received, "<Data_S>\r\nD200 7 2\r\n</Data_S>\r\n");
  EXPECT_FALSE(monitored);
  EXPECT_FALSE(pressed);
  EXPECT_FALSE(monitoring->isChecked());
  EXPECT_TRUE(w.ProjectCommands().IsProjectModified());
  const std::string all = ::testing::PrintToString(server.Server().Model().LogLines());
  EXPECT_EQ(all.find("busy"), std::string::npos) << all;
  EXPECT_TRUE(messages.empty()) << messages.front();
}
