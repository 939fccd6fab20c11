// Requests given up with their frame in flight. However a job ends while its
// request's answer is still on the way (the progress window's Cancel or
// Escape, the information window closed, the command server's time-out,
// or Communication Setting's Cancel while a client's write runs, which gives
// nothing up (its OK waits for the write's answer: the server's own tests
// show that); QZ's refusal of the download's model or password taken
// from a copy of the request sent again while the first copy's answer is on
// its way), over a serial line and over TCP (through a gateway, which hands
// a late answer to whichever connection is up), the answer then arrives
// just as the next command sends its first request (or a second after the
// job ended, whichever comes first); the next command (download, upload,
// monitoring, QZ Information, a stop) gets its own answers only: it ends as
// over a clean link, and QZ and the windows hold what they hold after a
// clean link (QZ's port settings too: the settings' own job writes them).
// Each way, medium and next command is a test of its own, with its own
// window, simulator and link.
#include "linksweep.h"
#include "modelcodes.h"
#include "passwordforms.h"

namespace {

using namespace linksweep;

class GivenUp;

// How a job ends with its frame in flight: on the row's relay, the job is
// started, the answer of one of its requests (a read of one register, as
// the next command's first request is) held, the job given up, and the
// held answer let go at the next request or a second later.
struct Way {
  const char* name;
  int timeOutSec;  // the link's time-out for the row
  std::function<void(GivenUp&, LR&)> giveUp;
  // Over a serial line only: over TCP a request is never sent twice, so a
  // refusal leaves nothing of its job on the way.
  bool serialOnly = false;
};

// The command after it, and what it leaves over a clean link.
struct Next {
  const char* name;
  std::function<void(GivenUp&)> prepare;  // over a clean link, before the job is given up
  std::function<std::vector<std::string>(GivenUp&)> run;
  std::vector<std::string> completed;
  std::function<void(GivenUp&)> check;
};

struct Row {
  const Way* way;
  Medium medium;
  const Next* next;
};

void PrintTo(const Row& r, std::ostream* os) {
  *os << r.way->name << ' ' << MediumName(r.medium) << ' ' << r.next->name;
}

// How long after the give-up the held answer comes at the latest: within
// the guard a given-up frame holds the next request behind.
constexpr int ReleaseMs = 1000;

class GivenUp : public LinkSweep, public ::testing::WithParamInterface<Row> {
public:
  // Held, and then given up by `giveUp`: the held answer let go.
  void GiveUpHeld(LR& relay, const std::function<void()>& giveUp) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return relay.HeldFrames() > 0; }, 60000));
    giveUp();
    relay.ReleaseAtNextRequestOrAfter(ReleaseMs);
  }

  std::vector<std::string> reference, referenceLabels;
  std::string referenceText;
};

// The held request: a read of one register, as the next command's first.
std::function<bool(const QByteArray&)> Picks(const QByteArray& start) {
  return [start](const QByteArray& r) { return r.startsWith(start); };
}
const LR::Schedule HoldAnswer{LR::ToArvane, LR::Held, 1};

// The first request of every job: a read of one register. (A job that has
// unlocked QZ's password locks it again before it ends, after the request
// in flight: a cancel there gives nothing up.)
const QByteArray FirstRead = "0103BA120001";

void CancelDownload(GivenUp& t, LR& relay, bool escape) {
  relay.Arm(HoldAnswer, Picks(FirstRead));
  bool gaveUp = false;
  User user;
  user.progress = [&](TProgressForm& p) {
    if (gaveUp || relay.HeldFrames() == 0) return;
    gaveUp = true;
    if (escape)
      QTest::keyClick(&p, Qt::Key_Escape);
    else
      QTest::mouseClick(p.cxButton1, Qt::LeftButton);
    relay.ReleaseAtNextRequestOrAfter(ReleaseMs);
  };
  EXPECT_EQ(t.Command("dxBarLargeButton_Download", user),
            std::vector<std::string>{"Transfer cancelled: nothing was sent to QZ"});
  EXPECT_TRUE(gaveUp);
}

// A client's write of D100 through the command server: a job of the
// server's, no window of its own.
const QString ServerWrite = QStringLiteral("<CMD_C> 3 </CMD_C>\r\n<Data_C>\r\nD100 5 2\r\n</Data_C>\r\n");

// QZ refuses through the copy of `request` sent again after the time-out:
// the first copy's answer is held, the copy sent again answered with
// `refusal` (whole frame), and the held answer let go at the next request
// or a second later. True once the copy sent again has been refused.
std::shared_ptr<bool> RefuseTheCopySentAgain(LR& relay, const QByteArray& request, const QByteArray& refusal) {
  auto refused = std::make_shared<bool>(false);
  relay.Arm(HoldAnswer, Picks(request));
  relay.OnRequest = [&relay, request, refusal, refused](const QByteArray& r) {
    if (*refused || relay.HeldFrames() == 0 || !r.startsWith(request)) return;
    *refused = true;
    relay.AnswerInstead(Picks(request), [refusal](const QByteArray&) { return refusal; });
    // Once this request has passed: the give-up comes with its answer.
    QTimer::singleShot(0, &relay, [&relay] { relay.ReleaseAtNextRequestOrAfter(ReleaseMs); });
  };
  return refused;
}

// An answer of one register holding `value`.
QByteArray OneRegister(uint16_t value) {
  return LR::AnswerFrame(QByteArray("\x01\x03\x02", 3) + char(value >> 8) + char(value & 0xFF));
}

const Way Ways[] = {
    {"DownloadCancelled", 2, [](GivenUp& t, LR& relay) { CancelDownload(t, relay, false); }},
    {"DownloadEscaped", 2, [](GivenUp& t, LR& relay) { CancelDownload(t, relay, true); }},
    {"InformationClosed", 2,
     [](GivenUp& t, LR& relay) {
       // Its third request, a read of one register.
       relay.Arm(HoldAnswer, [n = 0](const QByteArray&) mutable { return ++n == 3; });
       bool gaveUp = false;
       User user;
       // Closed once that request is held: its job ends with it in flight.
       user.info = [&](TForm_QZInfo& info) {
         if (gaveUp || relay.HeldFrames() == 0) return false;
         gaveUp = true;
         QTest::mouseClick(info.cxButton1, Qt::LeftButton);
         relay.ReleaseAtNextRequestOrAfter(ReleaseMs);
         return true;
       };
       EXPECT_TRUE(t.Command("dxBarLargeButton_QZinfo", user).empty());
       EXPECT_TRUE(gaveUp);
       EXPECT_TRUE(relay.ArmedAt().startsWith("0103") && relay.ArmedAt().mid(8, 4) == "0001") << relay.ArmedAt().data();
     }},
    {"ServerTimedOut", 3,
     [](GivenUp& t, LR& relay) {
       t.StartServer();
       ASSERT_FALSE(t.HasFatalFailure());
       // The server gives up its write before the link's time-out.
       t.Host().Timeouts.Write = 1000;
       relay.Arm(HoldAnswer, Picks(FirstRead));
       t.Ask(ServerWrite);
       t.GiveUpHeld(relay, [&] {
         // The server gives up: every job ends.
         EXPECT_TRUE(QTest::qWaitFor([&] { return t.Idle(); }, 60000));
       });
     }},
    {"SettingsCancelledDuringAServerWrite", 3,
     [](GivenUp& t, LR& relay) {
       t.StartServer();
       ASSERT_FALSE(t.HasFatalFailure());
       relay.Arm(HoldAnswer, Picks(FirstRead));
       // As above, Cancel in place of OK: nothing is given up, the write
       // gets its answer (in time) and ends as over a clean link.
       User user;
       user.settings = [&](TCommForm& comm) {
         t.Ask(ServerWrite);
         EXPECT_TRUE(QTest::qWaitFor([&] { return relay.HeldFrames() > 0; }, 60000));
         QTest::mouseClick(comm.cxButton_Cancel, Qt::LeftButton);
         relay.ReleaseAtNextRequestOrAfter(ReleaseMs);
       };
       EXPECT_TRUE(t.Command("dxBarLargeButton_CommSetting", user).empty());
       EXPECT_TRUE(QTest::qWaitFor([&] { return t.Idle() && t.client->bytesAvailable() > 0; }, 60000));
       EXPECT_EQ(t.client->readAll().trimmed().toStdString(), "<CMD_S> 3 </CMD_S>");
       EXPECT_EQ(t.ValueInQZ("D100"), 5);
     }},
    {"ModelRefused", 2,
     [](GivenUp& t, LR& relay) {
       // QZ answers the model read's copy as a K7B.
       const uint16_t k7b = uint16_t(ExpectedModelCode("VK7B"));
       const auto refused = RefuseTheCopySentAgain(relay, ReadOf("D1119"), OneRegister(k7b));
       EXPECT_EQ(t.Command("dxBarLargeButton_Download"), std::vector<std::string>{ModelMismatchMessage(k7b, "VK7A")});
       EXPECT_TRUE(*refused);
     },
     true},
    {"PasswordRefused", 2,
     [](GivenUp& t, LR& relay) {
       // QZ answers the password status locked, and again, through the copy
       // of the read after the password the user typed, the first copy's
       // answer on its way.
       const QByteArray status = "0103BA000001";
       relay.AnswerInstead(Picks(status), [](const QByteArray&) { return OneRegister(0); });
       bool typed = false;
       std::shared_ptr<bool> refused;
       User user;
       user.other = [&](QWidget& modal) {
         auto* entry = qobject_cast<TPasswordEnter*>(&modal);
         if (!entry || typed) return entry != nullptr;
         typed = true;
         refused = RefuseTheCopySentAgain(relay, status, OneRegister(0));
         QTest::keyClicks(entry->cxPWMaskEdit, "1234");
         QTest::mouseClick(entry->cxOkBtn, Qt::LeftButton);
         return true;
       };
       EXPECT_EQ(t.Command("dxBarLargeButton_Download", user), std::vector<std::string>{"Input Wrong Password!!"});
       ASSERT_TRUE(typed);
       EXPECT_TRUE(*refused);
     },
     true},
};

const Next Nexts[] = {
    {"Download",
     [](GivenUp&) {},
     [](GivenUp& t) { return t.Command("dxBarLargeButton_Download"); },
     {"Transfer Complete\nSent to QZ: the program, its checksum confirmed"},
     [](GivenUp& t) { EXPECT_EQ(t.ProgramInQZ(), t.reference); }},
    {"Upload",
     [](GivenUp& t) {
       ASSERT_EQ(t.Command("dxBarLargeButton_Upload"), std::vector<std::string>{UploadComplete});
       t.referenceText = t.ILText();
       ASSERT_NE(t.referenceText.find("O100"), std::string::npos) << t.referenceText;
       t.W().Children().ILEditorForm()->SetILText("O100\nLD X7\nOUT Y7\nM102");
     },
     [](GivenUp& t) { return t.Command("dxBarLargeButton_Upload"); },
     {UploadComplete},
     [](GivenUp& t) { EXPECT_EQ(t.ILText(), t.referenceText); }},
    {"Monitoring",
     [](GivenUp& t) {
       t.AddTable("D0");
       t.WriteInQZ("D0", 4242);
     },
     [](GivenUp& t) { return t.Monitor(); },
     {},
     [](GivenUp& t) { EXPECT_EQ(t.tableValue, "4242"); }},
    {"Information",
     [](GivenUp& t) {
       ASSERT_TRUE(t.Command("dxBarLargeButton_QZinfo").empty());
       t.referenceLabels = t.labels;
       ASSERT_EQ(t.referenceLabels.size(), std::size(HeldLabels));
       t.labels.clear();
     },
     [](GivenUp& t) { return t.Command("dxBarLargeButton_QZinfo"); },
     {},
     [](GivenUp& t) { EXPECT_EQ(t.labels, t.referenceLabels); }},
    {"StopO100",
     [](GivenUp& t) {
       ASSERT_TRUE(t.Command("dxBarLargeButton_O100Run").empty());
       ASSERT_EQ(t.ValueInQZ("M1072", true), 1);
     },
     [](GivenUp& t) { return t.Command("dxBarLargeButton_O100Stop"); },
     {},
     [](GivenUp& t) { EXPECT_EQ(t.ValueInQZ("M1072", true), 0); }},
};

}  // namespace

TEST_P(GivenUp, TheNextCommandGetsItsOwnAnswersOnly) {
  const Row& row = GetParam();
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  ASSERT_TRUE(folder.isValid());
  Start(row.way->timeOutSec);
  // QZ holds the project's program.
  ASSERT_EQ(Command("dxBarLargeButton_Download"),
            std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
  reference = ProgramInQZ();
  row.next->prepare(*this);
  ASSERT_FALSE(HasFatalFailure());

  // QZ's line settings of both ports.
  const QStringList portSettings = {"r:0xBA0C:2"};
  const std::vector<std::string> ports = PymodbusOps(sim.Port(), portSettings);

  LR& relay = NewRelay(row.medium);
  // Over TCP a gateway before QZ's serial line: a late answer reaches the
  // connection up when it comes.
  if (row.medium == Medium::Tcp) relay.HandOverToNewestConnection();
  row.way->giveUp(*this, relay);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(relay.ArmedAt().isEmpty()) << "the job never sent the request whose answer was to be held";

  const std::vector<std::string> told = row.next->run(*this);
  EXPECT_EQ(told, row.next->completed);
  row.next->check(*this);
  // Nothing went to the other port's settings.
  EXPECT_EQ(PymodbusOps(sim.Port(), portSettings), ports);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const Way& way : Ways)
    for (Medium medium : {Medium::Serial, Medium::Tcp})
      if (medium == Medium::Serial || !way.serialOnly)
        for (const Next& next : Nexts) rows.push_back({&way, medium, &next});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Link, GivenUp, ::testing::ValuesIn(Rows()), [](const auto& info) {
  return std::string(info.param.way->name) + "_" + MediumName(info.param.medium) + "_Then" + info.param.next->name;
});
