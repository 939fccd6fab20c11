/*
 * Runs monitoring as a loop of rounds: each collects the devices to read, reads them in groups and
 * shows the values and run states. RunState acts on the job's current state, and the answer to a
 * request it queues comes to Reply, which chooses the next state. StartRound fills the buffer's
 * device maps, ScanDevices builds the frames of one group, and GroupRead stores the replies, then
 * goes back for another group or on to RoundComplete. Queued writes go out between rounds. When
 * ExclusiveDevices is filled, the job reads just those devices and ends after that round.
 */
#include "monitorjob.h"

#include <QTimer>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "codegenerator.h"
#include "deviceinfo.h"
#include "generalutils.h"
#include "jobmainwindow.h"
#include "jobwindows.h"
#include "language.h"
#include "monitoredview.h"
#include "monitorthread.h"
#include "qbuffer.h"
#include "quemanager.h"
#include "runstate.h"
#include "stopwrites.h"

namespace {

// Status bar panels and images of a round.
constexpr int ImagePanel = 3;
constexpr int ReadingAddressesImage = 6;
constexpr int ReadingValuesImage = 7;
constexpr int OxPanel = 4, OyPanel = 5, ScanTimePanel = 9;

constexpr uint32_t Black = 0x000000;
constexpr uint32_t Green = TJobFrame::RunningColor;
constexpr uint32_t Red = TJobFrame::StoppedColor;

// Error registers read while the controller reports an error.
constexpr const char* ErrorRegisters[] = {"D1857", "D1869", "D1937", "D1802", "D1803"};

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string Trim(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

// A float shown with at most five decimals and no trailing zeros ("0.#####").
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Five decimals are printed and the padding is taken off: 2.5 goes from "2.50000" to "2.5", and
// 100 from "100.00000" to "100." to "100". The point stops the stripping, so the zeros of a whole
// number stay. A value such as -0.000001 ends as "-0" and is shown as "0".
std::string FloatText(float value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  char text[64];
  std::snprintf(text, sizeof text, "%.5f", static_cast<double>(value));
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

}  // namespace

TMonitorJob::TMonitorJob(TMonitorThread& thread) : TCommJob(thread, MonitorJobNo) {}

TQBuffer* TMonitorJob::Buffer() { return Main().GetQBuffer(); }

// ---------------------------------------------------------------- values shown

std::string TMonitorJob::FormatWordValue(const std::string& radix, const uint8_t bytes[4]) {
  if (radix == "float") return FloatText(TGeneralUtils::DWordToFloat(bytes));
  if (radix == "bit") return {};
  return TGeneralUtils::BytesToDisplayText(radix, bytes);
}

// Returns false, with `text` untouched, for a device that is no bit, a radix that is no bit
// format, or a first bit the buffer does not hold, so the caller keeps what it shows.
bool TMonitorJob::FormatBitValue(const TQBuffer& buffer, const std::string& device, const std::string& radix,
                                 std::string& text) {
  const std::string name = Upper(Trim(device));
  if (!TDeviceInfo::IsBitDevType(name) || !TDeviceInfo::IsBitFormat(radix)) return false;
  uint8_t value = 0;
  if (!buffer.GetBitValue(name, value)) return false;
  if (radix == "bit") {
    text = value ? "1" : "0";
    return true;
  }
  const std::vector<std::string> group = TQBuffer::BitGroupDevices(name, radix);
  // The group's first device is the lowest bit: devices reading 1, 0, 1, 1 give 1 + 4 + 8 = 13. A
  // later device that the buffer lacks counts as 0.
  uint32_t word = 0;
  for (size_t i = 0; i < group.size(); ++i) {
    uint8_t bit = 0;
    if (buffer.GetBitValue(group[i], bit) && bit) word |= 1u << i;
  }
  const int n = radix[3] - '0';
  text = n <= 4 ? TGeneralUtils::WordValueToBinText(static_cast<int32_t>(word), true)
                : TGeneralUtils::DWordValueToBinText(static_cast<int32_t>(word), true);
  return true;
}

// ---------------------------------------------------------------- states

void TMonitorJob::ResetWork() {
  // Zero means that no round has started yet, so PaceRound lets the next one begin at once.
  lastRoundStartMs_ = 0;
  Thread().PacedWait = false;
  ReadFrameCount = ReplyCount = 0;
  BitDevicesLeft = WordDevicesLeft = 0;
  BitGroupPending = WordGroupPending = false;
  if (TQBuffer* b = Buffer()) {
    b->Reset();
    b->ExtraDevices.clear();
    b->ExclusiveDevices.clear();
  }
}

// Builds the text about writes whose fate is unknown or that never went out, one note per line,
// empty when there is nothing to tell. It reads the queues without changing them, so call it
// before they are reset.
std::string TMonitorJob::LeftBehind() const {
  TMonitorThread& t = Thread();
  const TJobRecord& rec = Record();
  const std::string model = Main().ModelTag();
  std::string note;
  auto add = [&note](const std::string& text) {
    if (!text.empty() && note.find(text) == std::string::npos) note += (note.empty() ? "" : "\n") + text;
  };
  const TCodeFormat* head = t.Queue().GetItem(0);
  if (rec.State == Waiting_St && rec.Step == CommQueMonitorWrite_St && head && head->Sent) {
    // A stop (a jog's release) says what may still move and how to stop it.
    const std::string stop = UnconfirmedStopNote(*head, rec.Step, model);
    add(stop.empty() ? TranslateArgs("The value written to the address %1 may or may not have reached QZ: look at it "
                                     "once monitoring runs again.",
                                     {std::to_string(head->Address)})
                     : stop);
  }
  // Stops still waiting to go out never reached QZ either.
  bool others = false;
  for (int i = 0; const TCodeFormat* write = t.Queue().MonitorWriteItem(i); ++i) {
    const std::string stop = UnconfirmedStopNote(*write, CommQueMonitorWrite_St, model);
    if (stop.empty())
      others = true;
    else
      add(stop);
  }
  if (others) add(Translate("The values typed after it were not written to QZ."));
  return note;
}

// Returns true when the state was handled here. False leaves it to the caller, as for
// GetQbufComPort_St, which StartRound sets and whose answer comes to Reply.
bool TMonitorJob::RunState(int state) {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  TQBuffer* b = Buffer();
  switch (state) {
    case Entry_St:
      if (!b) {
        rec.State = Interrupt_St;
        return true;
      }
      if (t.ControlRequest == StopMonitoringRequest) {
        if (t.Queue().IsMonitorWriteEmpty()) {
          t.ControlRequest = NoControlRequest;
          rec.State = Exit_St;
          rec.Step = Entry_St;
          return true;
        }
        // Stopped before the first round: the writes queued meanwhile
        // still go out, then the job ends.
        RunEntry();
        // Set again after RunEntry, so that StartRound finds the request, sends the queued writes
        // and then leaves.
        t.ControlRequest = StopMonitoringRequest;
        return true;
      }
      return false;  // the generic entry
    case Entry_St2:
      StartRound();
      return true;
    case ScanMonitorDevices_St:
      ScanDevices();
      return true;
    case PopWriteCodeBuf_St:
      if (!b || b->AddressFrames.empty()) {
        rec.State = PopReadCodeBuf_St;
      } else {
        TCodeFormat* code = b->AddressFrames.front();
        b->AddressFrames.pop_front();
        QueueRequest(PopWriteCodeBuf_St, code);
      }
      return true;
    case PopReadCodeBuf_St:
      if (!b || b->ReadFrames.empty()) {
        GroupRead();
      } else {
        TCodeFormat* code = b->ReadFrames.front();
        b->ReadFrames.pop_front();
        Main().SetStatusPanelImage(ImagePanel, ReadingValuesImage);
        QueueRequest(PopReadCodeBuf_St, code);
      }
      return true;
    case CommQueMonitorWrite_St:
      if (TCodeFormat* code = t.Queue().PopMonitorWrite())
        QueueRequest(CommQueMonitorWrite_St, code);
      else
        rec.State = AfterWrites();
      return true;
    case Interrupt_St:
      Finish(true);
      return true;
    case Exit_St:
      Finish(false);
      return true;
    default:
      return false;
  }
}

// Keeps the starts of two rounds at least RoundIntervalMs apart; true means that the round must
// not begin yet. For example, with an interval of 200, a round started at 5000 and the clock at
// 5050, the timer is set for 150 ms. The clock is steady, so setting the system time does not
// disturb the pace.
bool TMonitorJob::PaceRound() {
  const int64_t now = NowMs();
  if (lastRoundStartMs_ != 0 && now < lastRoundStartMs_ + RoundIntervalMs) {
    // The job stays here until the round is due; a write queued by then
    // (a jog's release) goes out first.
    TMonitorThread& t = Thread();
    if (!t.Queue().IsMonitorWriteEmpty()) {
      // In normal monitoring AfterWrites leads back to StartRound with lastRoundStartMs_
      // unchanged, so a write does not bring the next round forward.
      Record().State = CommQueMonitorWrite_St;
      return true;
    }
    // The runner rests until the round is due (a write typed meanwhile
    // waits for it).
    if (!paceTimerArmed_) {
      // One timer at a time: the job may pass here again before it fires, and each pass would
      // otherwise start another.
      paceTimerArmed_ = true;
      // The weak pointer lets the timer's function notice that the job is gone before it touches a
      // member. The thread as context object covers just the thread's own end.
      const std::weak_ptr<bool> alive = alive_;
      QTimer::singleShot(static_cast<int>(lastRoundStartMs_ + RoundIntervalMs - now), Qt::PreciseTimer, &t,
                         [this, alive] {
                           if (alive.expired()) return;
                           paceTimerArmed_ = false;
                           Thread().WakeRunner();
                         });
    }
    t.PacedWait = true;
    return true;
  }
  Thread().PacedWait = false;
  lastRoundStartMs_ = now;
  return false;
}

void TMonitorJob::StartRound() {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  ReadFrameCount = ReplyCount = 0;
  // A stop request skips the pacing, so ending does not wait for the next round to be due.
  if (t.ControlRequest != StopMonitoringRequest && PaceRound()) return;
  if (t.ControlRequest == StopMonitoringRequest) {
    // Writes users queued before the stop still reach the controller.
    if (!t.Queue().IsMonitorWriteEmpty()) {
      rec.State = CommQueMonitorWrite_St;
      return;
    }
    t.ControlRequest = NoControlRequest;
    rec.State = Exit_St;
    rec.Step = Entry_St2;
    return;
  }
  TQBuffer* b = Buffer();
  if (!b) {
    rec.State = Interrupt_St;
    return;
  }
  Main().SetStatusPanelImage(ImagePanel, ReadingAddressesImage);
  b->FreeReplyFrames();
  b->ClearBitMap();
  b->ClearWordMap();
  if (b->ExclusiveDevices.empty()) {
    for (const std::string& name : b->ExtraDevices) b->AddDevice(Upper(name));
    b->AddFixedDevices();
    b->CollectWindowDevices(Main().MonitoredViews());
    if (TJobRemoteCommands* remote = Main().RemoteCommands()) remote->AddRemoteRegistersToMonitor(*b);
  } else {
    for (const std::string& name : b->ExclusiveDevices) b->AddDevice(Upper(name));
  }
  // Taken after the last device is added, because ScanDevices counts these down to know when both
  // lists are covered.
  BitDevicesLeft = b->GetBitCount();
  WordDevicesLeft = b->GetWordCount();
  b->SetBitListRestart(true);
  b->SetWordListRestart(true);
  b->StartStore();
  BitGroupPending = WordGroupPending = true;
  // The answer to this step sets PortSelector and the buffer's area mode, so both are known before
  // ScanDevices builds a frame.
  rec.State = GetQbufComPort_St;
}

// Builds the frames for the next part of the bit list and of the word list, at most one chunk of
// each per pass. With a chunk of 100, for example, 250 bits take passes of 100, 100 and 50, while
// exactly 100 fit in one. GroupRead comes back here while either list is pending, and a finished
// list is then passed over.
void TMonitorJob::ScanDevices() {
  TQBuffer& b = *Buffer();
  b.FreeAddressFrames();
  b.FreeReadFrames();
  if (b.IsBitMapEmpty() && b.IsWordMapEmpty()) {
    // Nothing to read (only names without an address were asked for):
    // the round ends rather than waiting here for ever.
    BitGroupPending = WordGroupPending = false;
    RoundComplete();
    return;
  }
  if (BitDevicesLeft <= 0) {
    BitGroupPending = false;
  } else if (BitGroupPending) {
    if (BitDevicesLeft > TQBuffer::BitChunk) {
      b.BuildBitMonitorFrames(TQBuffer::BitChunk);
      b.BuildBitReadFrame(TQBuffer::BitChunk);
      BitDevicesLeft -= TQBuffer::BitChunk;
    } else {
      b.BuildBitMonitorFrames(BitDevicesLeft);
      b.BuildBitReadFrame(BitDevicesLeft);
      b.SetBitListRestart(true);
      // BitDevicesLeft keeps its last value, so this flag alone stops the remainder from being
      // built again while the word list goes on.
      BitGroupPending = false;
    }
  }
  if (WordDevicesLeft <= 0) {
    WordGroupPending = false;
  } else if (WordGroupPending) {
    if (WordDevicesLeft > TQBuffer::WordChunk) {
      b.BuildWordMonitorFrames(TQBuffer::WordChunk);
      b.BuildWordReadFrames(TQBuffer::WordChunk);
      WordDevicesLeft -= TQBuffer::WordChunk;
    } else {
      b.BuildWordMonitorFrames(WordDevicesLeft);
      b.BuildWordReadFrames(WordDevicesLeft);
      b.SetWordListRestart(true);
      WordGroupPending = false;
    }
  }
  // Reply compares the number of answers with this count. GroupRead frees the replies between
  // groups, so both numbers cover one group and not the round.
  ReadFrameCount = static_cast<uint32_t>(b.GetReadFrameCount());
  Record().State = PopWriteCodeBuf_St;
}

void TMonitorJob::GroupRead() {
  TQBuffer& b = *Buffer();
  b.StoreReplyFrames();
  if (BitGroupPending || WordGroupPending) {
    b.FreeReplyFrames();
    Record().State = ScanMonitorDevices_St;
    return;
  }
  RoundComplete();
}

// Ends a round while its data is still in the buffer: remote registers, views and run status take
// their values before the maps are cleared. The next state is chosen in this order: a job no
// longer running leaves, queued writes go out, an exclusive run ends, and otherwise another round
// begins.
void TMonitorJob::RoundComplete() {
  TQBuffer& b = *Buffer();
  if (TJobRemoteCommands* remote = Main().RemoteCommands()) remote->CollectRemoteRegisterValues(b);
  RefreshMonitorViews();
  UpdateRunStatus();
  b.FreeReplyFrames();
  b.ClearBitMap();
  b.ClearWordMap();
  TJobRecord& rec = Record();
  if (!Running()) {
    rec.State = Exit_St;
  } else if (!Thread().Queue().IsMonitorWriteEmpty()) {
    rec.State = CommQueMonitorWrite_St;
  } else if (!b.ExclusiveDevices.empty()) {
    Windows().SetProgressPosition(static_cast<int>(b.ExclusiveDevices.size()));
    rec.State = Exit_St;
  } else {
    RoundCompleted = true;
    rec.State = Entry_St2;
    emit Thread().MonitorRoundCompleted();
  }
}

// Where the job goes when no write is left: an exclusive run ends, and normal monitoring returns
// to StartRound. The const_cast is there because Buffer is not a const method.
int TMonitorJob::AfterWrites() const {
  const TQBuffer* b = const_cast<TMonitorJob*>(this)->Buffer();
  return b && !b->ExclusiveDevices.empty() ? Exit_St : Entry_St2;
}

void TMonitorJob::Reply(int step, TCodeFormat& answer) {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  TQBuffer* b = Buffer();
  switch (step) {
    case GetQbufComPort_St: {
      const uint16_t value = RegisterValue(answer);
      Release(answer);
      // The selector is kept signed while the buffer gets the same word unsigned: 65535 becomes -1
      // here.
      t.PortSelector = static_cast<int16_t>(value);
      if (b) b->SetAreaMode(value);
      rec.State = ScanMonitorDevices_St;
      return;
    }
    case PopWriteCodeBuf_St:
      Release(answer);
      rec.State = b && !b->AddressFrames.empty() ? PopWriteCodeBuf_St : PopReadCodeBuf_St;
      return;
    case PopReadCodeBuf_St:
      if (!b) {
        Release(answer);
        rec.State = Interrupt_St;
        return;
      }
      // The answer is kept for storing: off the request queue, not back to
      // the pool yet.
      t.Queue().Pop();
      // The thread must not go on pointing at a frame that the buffer now holds until
      // FreeReplyFrames.
      if (t.CurrentRequest == &answer) t.CurrentRequest = nullptr;
      b->ReplyFrames.push_back(&answer);
      ReplyCount = static_cast<uint32_t>(b->ReplyFrames.size());
      if (ReplyCount < ReadFrameCount)
        rec.State = PopReadCodeBuf_St;
      else
        GroupRead();
      return;
    case CommQueMonitorWrite_St:
      Release(answer);
      if (b && !b->ExclusiveDevices.empty())
        Windows().SetProgressPosition(Windows().ProgressMax() - static_cast<int>(b->ExclusiveDevices.size()));
      rec.State = t.Queue().IsMonitorWriteEmpty() ? AfterWrites() : CommQueMonitorWrite_St;
      return;
    default:
      Release(answer);
      rec.State = Interrupt_St;
      return;
  }
}

void TMonitorJob::NothingToSend(int step) {
  // A frame the builder could not make is skipped.
  TJobRecord& rec = Record();
  switch (step) {
    case PopWriteCodeBuf_St:
    case PopReadCodeBuf_St:
      // A skipped frame brings no answer, so it must not be expected: with three read frames and
      // the first skipped, the second answer completes the group. If the last one is skipped,
      // RunState finds ReadFrames empty and calls GroupRead itself.
      if (step == PopReadCodeBuf_St && ReadFrameCount > 0) --ReadFrameCount;
      rec.State = step;
      return;
    case CommQueMonitorWrite_St:
      rec.State = CommQueMonitorWrite_St;
      return;
    default:
      TCommJob::NothingToSend(step);
      return;
  }
}

// ---------------------------------------------------------------- refresh

void TMonitorJob::RefreshMonitorViews() {
  TQBuffer& b = *Buffer();
  b.TakeSnapshot();
  for (TMonitoredView* view : Main().MonitoredViews()) {
    if (!view) continue;
    switch (view->ViewKind()) {
      case TMonitoredView::MonitorTable:
        UpdateMonitorTable(*view);
        view->RefreshView();
        break;
      case TMonitoredView::ILEditor:
        if (Main().IsTraceOxPositionOn()) {
          uint32_t position = 0;
          if (b.GetValue("D1702", false, position)) {
            // The position is looked up in the last compiled code. Zero means that no line belongs
            // to it, and the editor then stays where it is.
            const int line = Main().ILLineOfCodeAddress(position);
            if (line > 0) view->CentreLine(line);
          }
        }
        break;
      case TMonitoredView::Ladder:
        view->RefreshView();
        break;
      case TMonitoredView::RoutingChart: {
        auto value = [&b](const char* name) {
          int32_t v = 0;
          return b.GetValueByType(name, 3, v) ? v : 0;
        };
        view->UpdatePoint(0, value("D1852"), value("D1854"), value("D1932"), value("D1934"), value("D2012"),
                          value("D2014"));
        break;
      }
      default:
        break;
    }
  }
}

// A row whose device and radix do not match, or whose value is not in the buffer, keeps the text
// it has.
void TMonitorJob::UpdateMonitorTable(TMonitoredView& view) {
  const TQBuffer& b = *Buffer();
  for (const TMonitorTableRow& row : view.VisibleRows()) {
    const std::string device = Upper(Trim(row.Device));
    if (device.empty()) continue;
    std::string text;
    if (TDeviceInfo::IsBitDevType(device) && TDeviceInfo::IsBitFormat(row.Radix)) {
      if (FormatBitValue(b, device, row.Radix, text)) view.SetValueText(row.Row, text);
    } else if ((TDeviceInfo::IsWordDev(device) || TDeviceInfo::IsDWordDev(device)) &&
               !TDeviceInfo::IsBitFormat(row.Radix)) {
      uint8_t bytes[4];
      if (b.GetWordBytes(device, bytes)) view.SetValueText(row.Row, FormatWordValue(row.Radix, bytes));
    }
  }
}

void TMonitorJob::UpdateRunStatus() {
  TQBuffer& b = *Buffer();
  auto on = [&b](const char* name) {
    uint8_t v = 0;
    return b.GetBitValue(name, v) && v != 0;
  };
  const bool oxRun = !on("M1792"), oyRun = !on("M1872"), o100Run = !on("M1952");
  const bool oxError = on("M1793"), oyError = on("M1873"), o100Error = on("M1953");
  const bool watchdog = on("M1008"), lowVoltage = on("M1009");
  uint8_t m1304 = 0;
  // When the round did not read M1304 the earlier setting stays, since a missing bit says nothing
  // about its state.
  if (b.GetBitValue("M1304", m1304)) b.SetInputForceAllowed(m1304 != 0);

  TJobMainWindow& main = Main();
  // Each state of a program is a text of its own in the language files.
  struct TStateTexts {
    const char* error;
    const char* run;
    const char* stop;
  };
  // An error wins over run and stop: with M1793 and M1792 both set, the panel shows OX:Error.
  auto axis = [&main](int panel, const TStateTexts& texts, bool error, bool running) {
    if (error)
      main.SetStatusPanel(panel, texts.error, Black);
    else if (running)
      main.SetStatusPanel(panel, texts.run, Green);
    else
      main.SetStatusPanel(panel, texts.stop, Red);
  };
  axis(OxPanel, {TrNoop("OX:Error"), TrNoop("OX:Run"), TrNoop("OX:Stop")}, oxError, oxRun);
  // The K7AC's second axis is its Z axis (the K7A's Y block).
  if (main.ModelTag() == "VK7AC")
    axis(OyPanel, {TrNoop("OZ:Error"), TrNoop("OZ:Run"), TrNoop("OZ:Stop")}, oyError, oyRun);
  else
    axis(OyPanel, {TrNoop("OY:Error"), TrNoop("OY:Run"), TrNoop("OY:Stop")}, oyError, oyRun);
  ShowRunState(main, RunStateOf(!o100Run, o100Error, watchdog, lowVoltage));

  const bool anyError = oxError || oyError || o100Error || watchdog || lowVoltage;
  // The error registers cost reading time, so they join the rounds just while an error lasts:
  // StartRound adds the list filled here to the next round, and it is emptied once no error
  // remains.
  if (anyError && b.ExtraDevices.empty())
    b.ExtraDevices.assign(std::begin(ErrorRegisters), std::end(ErrorRegisters));
  else if (!anyError && !b.ExtraDevices.empty())
    b.ExtraDevices.clear();

  uint32_t scanTime = 0;
  if (b.GetValue("D1010", false, scanTime))
    main.SetStatusPanel(ScanTimePanel, TrNoop("Scan Time:"), oxRun || oyRun || o100Run ? Green : Red,
                        std::to_string(scanTime) + " ms");
}

// ---------------------------------------------------------------- end

void TMonitorJob::Finish(bool interrupted) {
  TMonitorThread& t = Thread();
  t.PrepareMonitoring();  // the buffer, the exclusive list and the queues reset
  t.CloseLink();
  Main().ClearStatusPanels();
  Main().ClearLiveValueWindows();
  Windows().CloseProgress();
  EndJob();
  Main().StopMonitoringDisplay();
}

// Resets the counters, the buffer and the values shown. Unlike Finish, it makes no call to close
// the link or the progress window, to end the job or to stop the monitoring display.
void TMonitorJob::Abandoned() {
  ResetWork();
  Main().ClearStatusPanels();
  Main().ClearLiveValueWindows();
}
