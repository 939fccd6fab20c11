// A transfer the person cancels while its request is on the way gives the
// request up: no copy of it goes out after the click, only what locks QZ
// again; the progress window shows the transfer (its Cancel off) until the
// transfer has ended, and the end says it was cancelled and what QZ may hold.
// Each way the person cancels with a request unanswered (the progress
// window's Cancel during a download, its Escape during an upload, the
// detection window's Cancel) is a row of its own, with its own window,
// simulator and serial line into a relay that holds the request's first
// copy; the row is judged by the copies that reach the relay after the
// click, by what QZ then holds (read back past the relay) and by the words.
#include "baudratedetectform.h"
#include "cleanstart.h"
#include "maindialogs.h"

namespace {

using namespace linksweep;

class CancelInFlight;

struct Way {
  const char* name;
  const char* command;
  // How the person cancels in the window up, once the request is held.
  std::function<void(CancelInFlight&, QWidget&)> cancel;
  // The window that shows the transfer while it ends.
  std::function<QWidget*(CancelInFlight&)> window;
  // The request whose first copy the relay holds (the frame's text without
  // ':' and the line end), or the line answering nothing at all.
  std::function<bool(const QByteArray&)> held;
  bool silentLine = false;
  bool parameter = false;
  std::vector<std::string> told;
  // What QZ holds afterwards, read past the relay.
  std::function<void(CancelInFlight&)> check;
};

void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

// A write's frame text: station 1, function 6 or 16, the register's address.
std::function<bool(const QByteArray&)> WriteOf(const char* device) {
  const QByteArray address = QByteArray::number(Address(device), 16).rightJustified(4, '0').toUpper();
  return [address](const QByteArray& r) {
    return (r.startsWith("0106") || r.startsWith("0110")) && r.mid(4, 4) == address;
  };
}

// The controller password's entry registers, locked again: 0xFFFF each.
bool LockWrite(const QByteArray& r) { return r.startsWith("0106BA0") && r.mid(8, 4) == "FFFF"; }

class CancelInFlight : public LinkSweep, public ::testing::WithParamInterface<Way> {
public:
  // The longest a frame takes from NewArvane through the serial line to the
  // relay, on a busy machine; well below the time-out that spaces copies.
  static constexpr int InTransitMs = 300;
  std::vector<std::string> Run(LR& relay) {
    const Way& way = GetParam();
    bool clicked = false;
    QElapsedTimer sinceClick;
    // Requests that reach the relay after the click (a frame written
    // before it may still be on its way through the serial line then), and
    // whether the transfer's window was up whenever the transfer still ran.
    std::vector<QByteArray> after;
    relay.OnRequest = [&](const QByteArray& r) {
      if (clicked && sinceClick.elapsed() > InTransitMs) after.push_back(r);
    };
    bool hiddenWhileRunning = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!clicked) return;
      QWidget* window = way.window(*this);
      if (!JobsEnded() && (!window || !window->isVisible())) hiddenWhileRunning = true;
    });
    watch.start();
    const auto cancelWhenHeld = [&](QWidget& window) {
      if (clicked || (way.silentLine ? relay.Spoiled() == 0 : relay.HeldFrames() == 0)) return;
      clicked = true;
      sinceClick.start();
      way.cancel(*this, window);
    };
    User user;
    user.parameter = way.parameter;
    user.progress = [&](TProgressForm& p) {
      if (!way.silentLine) cancelWhenHeld(p);
    };
    // The detection window is not modal: it is looked at as it shows.
    QTimer detect;
    detect.setInterval(10);
    QObject::connect(&detect, &QTimer::timeout, [&] {
      if (auto* form = W().JobDialogs().DetectForm(); way.silentLine && form && form->isVisible())
        cancelWhenHeld(*form);
    });
    detect.start();
    const std::vector<std::string> told = Command(way.command, user);
    EXPECT_TRUE(clicked) << "the request was never held";
    EXPECT_FALSE(hiddenWhileRunning) << "the transfer ran on with its window gone";
    QWidget* window = way.window(*this);
    EXPECT_TRUE(!window || !window->isVisible());
    // No copy of the request given up after the click (a copy goes a
    // time-out after the one before); what went out was only QZ locked again.
    for (const QByteArray& r : after) EXPECT_TRUE(LockWrite(r)) << "sent after the cancel: " << r.data();
    return told;
  }

  // What QZ and the project held before the row's command.
  std::vector<std::string> program;
  int d1822Before = -1;
  std::string ilBefore;
};

const Way Ways[] = {
    {"DownloadCancelledDuringAParameterWrite",
     "dxBarLargeButton_Download",
     [](CancelInFlight&, QWidget& w) { QTest::mouseClick(static_cast<TProgressForm&>(w).cxButton1, Qt::LeftButton); },
     [](CancelInFlight& t) -> QWidget* { return &t.W().JobDialogs().ProgressForm(); },
     WriteOf("D1822"),
     false,
     true,
     {"Transfer cancelled: QZ holds the new program (checksum confirmed)\nQZ may hold only some of the axis "
      "parameters. Download them again."},
     [](CancelInFlight& t) {
       // The held write never reached QZ, nor did a copy of it.
       EXPECT_EQ(t.ValueInQZ("D1822"), t.d1822Before);
       EXPECT_EQ(t.ProgramInQZ(), t.program);
     }},
    {"UploadEscapedDuringACodeRead",
     "dxBarLargeButton_Upload",
     [](CancelInFlight&, QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); },
     [](CancelInFlight& t) -> QWidget* { return &t.W().JobDialogs().ProgressForm(); },
     [](const QByteArray& r) { return r.startsWith("0103C0"); },
     false,
     false,
     {"Transfer cancelled: nothing was taken into the project, the open project is kept"},
     [](CancelInFlight& t) {
       EXPECT_EQ(t.ProgramInQZ(), t.program);
       EXPECT_EQ(t.ILText(), t.ilBefore);
     }},
    {"DownloadCancelledInTheDetectionWindow",
     "dxBarLargeButton_Download",
     [](CancelInFlight&, QWidget& w) {
       QTest::mouseClick(static_cast<TBaudRateDetectForm&>(w).cxButton1, Qt::LeftButton);
     },
     [](CancelInFlight& t) -> QWidget* { return &t.W().JobDialogs().ProgressForm(); },
     [](const QByteArray&) { return true; },
     true,
     false,
     {"Transfer cancelled: nothing was sent to QZ"},
     [](CancelInFlight& t) { EXPECT_EQ(t.ProgramInQZ(), t.program); }},
};

}  // namespace

TEST_P(CancelInFlight, ACancelWithItsRequestUnansweredGivesItUpAndShowsTheTransferUntilItEnds) {
  const Way& way = GetParam();
  program = StartWithTheProgramInQZ(*this);
  ASSERT_FALSE(HasFailure());
  d1822Before = ValueInQZ("D1822");
  ilBefore = ILText();

  LR& relay = NewRelay(Medium::Serial);
  if (way.silentLine)
    relay.Arm({LR::ToQZ, LR::Dropped, LR::Always}, way.held);
  else
    relay.Arm({LR::ToQZ, LR::Held, 1}, way.held);
  EXPECT_EQ(Run(relay), way.told);
  way.check(*this);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

INSTANTIATE_TEST_SUITE_P(Transfers, CancelInFlight, ::testing::ValuesIn(Ways),
                         [](const auto& info) { return std::string(info.param.name); });
