// Every pane of the simulator's main window that lists lines as they come
// (the receive and send logs of the host link, the capture's bytes in the
// receive log, the CAM point memo) keeps its newest line wholly in view
// through a long shift: many refreshes, the oldest lines cut, and lines that
// grow wider than the pane on the way (which brings the pane its horizontal
// scroll bar and takes a line of its height). Scrolled back by the user, a
// pane holds the lines it shows; scrolled to its end it follows again.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextCursor>
#include <QWheelEvent>

#include <functional>
#include <memory>

#include "camrecords.h"
#include "commsettings.h"
#include "firmware.h"
#include "firmwarehost.h"
#include "hostlinkserver.h"
#include "linklog.h"
#include "simtestutil.h"
#include "simulatorwindow.h"

namespace {

QByteArray AsciiFrame(const QByteArray& hex) {
  const QByteArray bytes = QByteArray::fromHex(hex);
  uint8_t sum = 0;
  for (const char b : bytes) sum = uint8_t(sum + uint8_t(b));
  return ":" + hex.toUpper() + QByteArray::number(uint8_t(-sum), 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// Whether the memo's last line is `newest` and shows whole between the
// pane's top and bottom edges.
bool NewestLineInView(QPlainTextEdit* memo, const QString& newest) {
  const QTextBlock last = memo->document()->lastBlock();
  if (last.text() != newest) return false;
  QTextCursor at(last);
  const QRect line = memo->cursorRect(at);
  return line.top() >= 0 && line.bottom() < memo->viewport()->height();
}

// The line at the top of the pane.
QString TopLine(QPlainTextEdit* memo) { return memo->cursorForPosition(QPoint(2, 2)).block().text(); }

// The mouse wheel over the pane, as many notches as `notches` (up when
// positive).
void Wheel(QPlainTextEdit* memo, int notches) {
  QWidget* view = memo->viewport();
  const QPointF at(view->width() / 2.0, view->height() / 2.0);
  QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &event);
}

// A source of lines for one pane: Add(round) makes the window list a round
// of lines and returns the text the pane's last line then has.
struct Source {
  const char* memo;
  std::function<QString(int round)> add;
};

struct PaneRow {
  const char* name;
  std::function<Source(sim::SimulatorWindow&)> make;
};

void PrintTo(const PaneRow& row, std::ostream* os) { *os << row.name; }

// Rounds of 150 exchanges on the host link: reads of one word first, then
// 16-word writes of D100 (a request wider than the pane) and 16-word reads
// (an answer wider than the pane).
class HostLinkTraffic {
public:
  explicit HostLinkTraffic(sim::SimulatorWindow& window) {
    client_.connectToHost(QHostAddress::LocalHost, window.Server().Port());
  }
  // The numbers of the round's last request and its answer's text.
  struct Last {
    int number;
    QByteArray request, answer;
  };
  Last Round(int round) {
    QByteArray frames;
    QByteArray request;
    for (int i = 0; i < 150; ++i) {
      if (round < 4)
        request = AsciiFrame("01031FA00001");
      else if (i % 2 == 0)
        request = AsciiFrame(
            "011010640010"
            "20" +
            QByteArray("1234").repeated(16));
      else
        request = AsciiFrame("010310640010");
      frames += request;
    }
    asked_ += 150;
    client_.write(frames);
    EXPECT_TRUE(SpinUntil(
        [&] {
          got_ += client_.readAll();
          return got_.count('\n') >= asked_;
        },
        60000));
    const QByteArray answer = got_.left(got_.size() - 2).mid(got_.lastIndexOf('\n', got_.size() - 3) + 1);
    return {asked_ - 1, request.trimmed(), answer.trimmed()};
  }

private:
  QTcpSocket client_;
  int asked_ = 0;
  QByteArray got_;
};

const PaneRow PaneRows[] = {
    {"ReceiveLogOfTheHostLink",
     [](sim::SimulatorWindow& window) {
       auto traffic = std::make_shared<HostLinkTraffic>(window);
       return Source{"cxMemo_Rx", [traffic](int round) {
                       const HostLinkTraffic::Last last = traffic->Round(round);
                       return QStringLiteral("#%1-").arg(last.number) + QString::fromLatin1(last.request);
                     }};
     }},
    {"SendLogOfTheHostLink",
     [](sim::SimulatorWindow& window) {
       auto traffic = std::make_shared<HostLinkTraffic>(window);
       return Source{"cxMemo_Tx", [traffic](int round) {
                       const HostLinkTraffic::Last last = traffic->Round(round);
                       return QStringLiteral("#%1-").arg(last.number) + QString::fromLatin1(last.answer);
                     }};
     }},
    // The capture's port hands each chunk it receives to the receive log.
    {"CaptureBytesInTheReceiveLog",
     [](sim::SimulatorWindow& window) {
       sim::SerialCapturePort* port = &window.CommSetting().ComPort();
       auto* rx = window.findChild<QPlainTextEdit*>("cxMemo_Rx");
       return Source{"cxMemo_Rx", [port, rx](int round) {
                       for (int i = 0; i < 150; ++i)
                         emit port->Received(round < 4 ? QByteArray("ab") : QByteArray("abcdefgh").repeated(4));
                       const QString newest = rx->document()->lastBlock().text();
                       return newest;
                     }};
     }},
    // The firmware's CAM segment log, listed by the 10 ms refresh.
    {"CamPointMemo",
     [](sim::SimulatorWindow& window) {
       sim::FirmwareHost* host = &window.Host();
       return Source{"cxMemo_CAMpoint", [host](int round) {
                       const int32_t big = round < 4 ? 1 : -2000000000;
                       const uint32_t n = host->Run([big] {
                         fw::CamSegmentLog& log = fw::F.Cam.Log;
                         for (int i = 0; i < 150 && log.Entries < uint32_t(fw::CamLogSize); ++i) {
                           const uint32_t k = log.Entries++;
                           log.Slot[k] = k % 10;
                           log.CountWord[k] = 1000000000;
                           log.Quotient[k] = big;
                           log.Remainder[k] = big;
                         }
                         return log.Entries;
                       });
                       const int32_t b = round < 4 ? 1 : -2000000000;
                       return QString::asprintf("#%u, %u, %d, %d, %d", n - 1, (n - 1) % 10, 1000000000, b, b);
                     }};
     }},
};

class LogPanes : public ::testing::TestWithParam<PaneRow> {
protected:
  void SetUp() override {
    App();
    window = std::make_unique<sim::SimulatorWindow>(0);
    window->show();
    ASSERT_TRUE(window->SimulationStarted());
  }
  void TearDown() override {
    if (window) window->close();
  }
  std::unique_ptr<sim::SimulatorWindow> window;
};

TEST_P(LogPanes, FollowTheirNewestLineThroughALongShiftUntilTheUserScrollsBack) {
  const Source source = GetParam().make(*window);
  auto* memo = window->findChild<QPlainTextEdit*>(QLatin1String(source.memo));
  ASSERT_NE(memo, nullptr);
  // 20 rounds: 3,000 lines, past the 2,000 a log keeps.
  for (int round = 0; round < 20; ++round) {
    const QString newest = source.add(round);
    // The layout the new lines bring (a scroll bar that comes) first.
    QCoreApplication::processEvents();
    ASSERT_TRUE(SpinUntil([&] { return NewestLineInView(memo, newest); }, 20000))
        << "round " << round << ": the pane ends with " << memo->document()->lastBlock().text().toStdString()
        << ", waiting for " << newest.toStdString() << "; scroll bar at " << memo->verticalScrollBar()->value()
        << " of " << memo->verticalScrollBar()->maximum();
  }
  EXPECT_TRUE(memo->horizontalScrollBar()->isVisible());
  SaveGrab(window->grab().toImage(), (std::string("logpane_") + GetParam().name + ".png").c_str());

  // Scrolled back, the pane holds the lines it shows while newer come.
  Wheel(memo, 5);
  ASSERT_TRUE(SpinUntil([&] { return memo->verticalScrollBar()->value() < memo->verticalScrollBar()->maximum(); }));
  const QString top = TopLine(memo);
  QString newest;
  for (int round = 20; round < 22; ++round) newest = source.add(round);
  ASSERT_TRUE(SpinUntil([&] { return memo->document()->lastBlock().text() == newest; }));
  EXPECT_EQ(TopLine(memo), top);
  EXPECT_FALSE(NewestLineInView(memo, newest));

  // Turned to its end with the wheel (a turn moves a page at most), it
  // follows again.
  QScrollBar* bar = memo->verticalScrollBar();
  for (int turn = 0; turn < 1000 && bar->value() < bar->maximum(); ++turn) Wheel(memo, -3);
  ASSERT_EQ(bar->value(), bar->maximum());
  for (int round = 22; round < 24; ++round) {
    newest = source.add(round);
    QCoreApplication::processEvents();
    ASSERT_TRUE(SpinUntil([&] { return NewestLineInView(memo, newest); }, 20000)) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPane, LogPanes, ::testing::ValuesIn(PaneRows),
                         [](const ::testing::TestParamInfo<PaneRow>& info) { return info.param.name; });

}  // namespace
