// Test doubles for the monitoring, setting and service jobs: the controller's
// monitoring lists served over the FakeController, a main window with a
// monitored-device buffer, views, a servo list, memory views and a
// communication timer, job windows with an information label table, and a
// fixture that runs a job over the scripted serial line.
#pragma once

#include <QTimer>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "monitoredview.h"
#include "monitorjob.h"
#include "qbuffer.h"
#include "qzinfotexts.h"
#include "servicejob.h"
#include "transfertestutil.h"

// The controller's device-address lists and value areas (Modbus addresses of
// the listed devices; a register device answers its register and the next).
class MonitorLists {
public:
  // Only a reference is kept, so the controller must outlive this object.
  explicit MonitorLists(FakeController& c) : c_(c) {}

  // Device addresses as the jobs wrote them, not values. The position in the list decides where a
  // device appears in the answer.
  std::vector<uint16_t> bits, words;

  // Answers the four list requests: writing the bit list or the word list, and reading the values
  // of either. The returned bytes begin at the function code. A nullopt says that the request
  // belongs to none of these areas.
  std::optional<std::vector<uint8_t>> Serve(const FakeRequest& q) {
    // D1024 is read again for each request. The value 1 puts the bit list at 0x4000; with another
    // value every area lies 0x2BC higher, so the bit list is at 0x42BC.
    const uint16_t base = c_.Reg(Addr("D1024")) == 1 ? 0 : 0x2BC;
    auto echo = [&q] {
      return std::vector<uint8_t>{q.fc, uint8_t(q.address >> 8), uint8_t(q.address), uint8_t(q.count >> 8),
                                  uint8_t(q.count)};
    };
    // Word 0 of an area is the list length and word k is entry k - 1. Writing {3, a, b, c} at the
    // area's start gives three entries; a later write at area + 2 replaces entry 1. Entries past
    // the length are dropped, so the length has to arrive before or with them.
    auto fill = [&q](std::vector<uint16_t>& list, uint16_t area) {
      for (size_t i = 0; i < q.values.size(); ++i) {
        const size_t k = q.address - area + i;
        if (k == 0)
          list.resize(q.values[i]);
        else if (k - 1 < list.size())
          list[k - 1] = q.values[i];
      }
    };
    // The range holds the length word and 192 entries (0xC0). It limits only where a write starts;
    // how far the values go is limited by the list length in fill. It also keeps the subtraction
    // in fill from going below zero.
    if (q.fc == 16 && q.address >= 0x4000 + base && q.address <= 0x40C0 + base) {
      fill(bits, uint16_t(0x4000 + base));
      return echo();
    }
    // The length word and 100 entries (0x64), the same 100 devices that the value area below can
    // be read for.
    if (q.fc == 16 && q.address >= 0x40DC + base && q.address <= 0x4140 + base) {
      fill(words, uint16_t(0x40DC + base));
      return echo();
    }
    // Bit values are answered from the start of the area only. The count is in bits and is rounded
    // up to bytes: 20 bits take 3 bytes.
    if (q.fc == 1 && q.address == 0x40C8 + base) {
      std::vector<uint8_t> out = {1, uint8_t((q.count + 7) / 8)};
      out.resize(2 + out[1]);
      // Packed lowest bit first: device 9 goes to bit 1 of out[3], after the function code and
      // byte count. Positions beyond the list stay 0.
      for (int i = 0; i < q.count && size_t(i) < bits.size(); ++i)
        if (c_.Coil(bits[size_t(i)])) out[2 + size_t(i) / 8] = uint8_t(out[2 + size_t(i) / 8] | (1 << (i % 8)));
      return out;
    }
    // Unlike the bits, a read may start inside the area: 0x4190 + 5 begins with words[5]. The
    // count is in devices, each answered with 4 bytes, so 10 devices give a byte count of 40 and
    // the one-byte field has room for 63.
    if (q.fc == 3 && q.address >= 0x4190 + base && q.address < 0x4190 + base + 100) {
      std::vector<uint8_t> out = {3, uint8_t(4 * q.count)};
      for (int i = 0; i < q.count; ++i) {
        const size_t k = q.address - 0x4190 - base + size_t(i);
        // A position past the end of the list falls back to address 0, so it is answered with
        // registers 0 and 1.
        const uint16_t a = k < words.size() ? words[k] : 0;
        for (uint16_t v : {c_.Reg(a), c_.Reg(uint16_t(a + 1))}) {
          out.push_back(uint8_t(v >> 8));
          out.push_back(uint8_t(v));
        }
      }
      return out;
    }
    return std::nullopt;
  }

private:
  FakeController& c_;
};

// A monitor table: its rows and the Value texts it was given.
class TableView : public TMonitoredView {
public:
  explicit TableView(std::vector<TMonitorTableRow> rows) : rows(std::move(rows)) {}
  TKind ViewKind() const override { return MonitorTable; }
  std::vector<TMonitorTableRow> VisibleRows() const override { return rows; }
  // Keeps just the latest text of a row. A row that was never given a text has no entry.
  void SetValueText(int row, const std::string& text) override { values[row] = text; }
  // Counts before calling the hook, so the hook already sees the number of its own refresh.
  void RefreshView() override {
    ++refreshes;
    if (onRefresh) onRefresh();
  }
  std::vector<TMonitorTableRow> rows;
  std::map<int, std::string> values;
  int refreshes = 0;
  // Runs inside the refresh, which lets a test sample values or queue a write at a known round.
  std::function<void()> onRefresh;
};

// Logs the lines it was told to centre, in order and with repeats.
class EditorView : public TMonitoredView {
public:
  TKind ViewKind() const override { return ILEditor; }
  void CentreLine(int line) override { lines.push_back(line); }
  std::vector<int> lines;
};

// Logs chart points, each as the seven arguments in the order of the call.
class ChartView : public TMonitoredView {
public:
  TKind ViewKind() const override { return RoutingChart; }
  void UpdatePoint(int32_t time, int32_t x, int32_t xs, int32_t y, int32_t ys, int32_t z, int32_t zs) override {
    points.push_back({time, x, xs, y, ys, z, zs});
  }
  std::vector<std::array<int32_t, 7>> points;
};

// Turns the calls of the jobs into plain members: some hold the state a test prepares, others
// record or count what was called. The thread pointer is not owned. Stopping and restarting do
// nothing beyond counting until it is set, and it must be cleared before the thread goes.
class JobMainWindow : public TransferMainWindow {
public:
  // Single shot, so that IsCommTimerRunning turns false by itself once the time is up; a repeating
  // timer would stay active. The event loop has to run for that.
  JobMainWindow() { commTimer.setSingleShot(true); }

  // StopMonitoring as the main window does it: the running monitoring job
  // is asked to end.
  void StopMonitoring() override {
    ++stopMonitoringCalls;
    // This is only a request: monitoring is still on when the call returns, so a test has to wait
    // until IsMonitoring is false.
    if (thread && thread->IsMonitoring()) thread->ControlRequest = StopMonitoringRequest;
  }
  void StopMonitoringDisplay() override { ++monitoringDisplayStops; }
  // RestartMonitoring as the main window does it: monitoring from its start.
  void RestartMonitoring() override {
    ++monitoringRestarts;
    // A monitoring job that is already running is left alone rather than prepared again in the
    // middle of its work. The call is counted either way.
    if (thread && !thread->IsMonitoring()) {
      thread->PrepareMonitoring();
      thread->SetMonitoring(true);
    }
  }
  // Null until the buffer has been emplaced.
  TQBuffer* GetQBuffer() override { return buffer ? &*buffer : nullptr; }
  std::vector<TMonitoredView*> MonitoredViews() override { return views; }
  bool IsTraceOxPositionOn() const override { return trace; }
  int ILLineOfCodeAddress(uint32_t address) const override {
    auto it = lines.find(address);
    return it == lines.end() ? 0 : it->second;
  }
  void SetStatusPanel(int panel, const char* text, uint32_t rgb, const std::string& value) override {
    // Label and value are stored as one text, so a test compares the joined string.
    panels[panel] = Translate(text) + value;
    colours[panel] = rgb;
  }
  void ClearStatusPanels() override {
    // Only the texts go; colours keeps the last colour of each panel.
    panels.clear();
    ++panelClears;
  }
  void ClearLiveValueWindows() override { ++liveValueClears; }

  std::vector<TServoDriveInfo> ServoDrives() const override { return drives; }
  void ReplaceServoDrives(const std::vector<TServoDriveInfo>& d) override { drives = d; }
  void SetServoDrive(int index, const TServoDriveInfo& d) override { drives.at(size_t(index)) = d; }
  int SelectedServoIndex() const override { return selectedDrive; }
  int SelectedNodeType() const override {
    // The selection is an index from 0, while the result is the node number stored in that drive.
    // No selection or an index past the end gives 0.
    return selectedDrive >= 0 && size_t(selectedDrive) < drives.size() ? drives[size_t(selectedDrive)].NodeId : 0;
  }
  void RebuildServoDriveTree() override { ++treeRebuilds; }

  int BitViewByteCount() const override { return int(bitView.size()); }
  void StoreBitViewByte(int index, uint8_t value, uint8_t mask) override {
    // Only the bits in the mask change: 0xF0 with value 0x0A and mask 0x0F becomes 0xFA. An index
    // outside the view throws.
    bitView.at(size_t(index)) = uint8_t((bitView.at(size_t(index)) & ~mask) | (value & mask));
  }
  void RefreshBitView() override { ++bitViewRefreshes; }
  int WordViewCount() const override { return int(wordView.size()); }
  void StoreWordViewValue(int index, uint32_t value) override { wordView.at(size_t(index)) = value; }
  void RefreshWordView() override { ++wordViewRefreshes; }

  // The interval is read at each start, so a test can shorten commTimerMs beforehand. Starting a
  // running timer begins its time anew.
  void StartCommTimer() override { commTimer.start(commTimerMs); }
  void StopCommTimer() override { commTimer.stop(); }
  bool IsCommTimerRunning() const override { return commTimer.isActive(); }
  // Every call is kept, so a test can check that disabling was followed by enabling.
  void SetMainWindowEnabled(bool enabled) override { mainEnabled.push_back(enabled); }
  void SetInfoRequested(bool requested) override { infoRequested = requested; }

  TMonitorThread* thread = nullptr;
  std::optional<TQBuffer> buffer;  // over the thread's request builder
  std::vector<TMonitoredView*> views;
  bool trace = false;
  std::map<uint32_t, int> lines;
  std::map<int, uint32_t> colours;
  int panelClears = 0;
  int liveValueClears = 0;
  int monitoringDisplayStops = 0;
  int monitoringRestarts = 0;
  std::vector<TServoDriveInfo> drives;
  // -1 means that no drive is selected.
  int selectedDrive = -1;
  int treeRebuilds = 0;
  // 512 bytes hold 4096 bits. The sizes of the two views are also what the jobs are told by the
  // count methods.
  std::vector<uint8_t> bitView = std::vector<uint8_t>(512, 0);
  std::vector<uint32_t> wordView = std::vector<uint32_t>(10000, 0);
  int bitViewRefreshes = 0;
  int wordViewRefreshes = 0;
  QTimer commTimer;
  int commTimerMs = 5000;
  std::vector<bool> mainEnabled;
  bool infoRequested = false;
};

// Job windows with the information dialog's label table and the password
// set-up dialog answered from a list.
class JobWindows : public TransferWindows {
public:
  struct Label {
    std::string text;
    bool enabled = true;
    bool visible = true;
  };

  // Plays the user from the setups list, one entry per dialog. An empty list, an empty entry or a
  // missing thread counts as Cancel.
  bool SetupPassword(bool unlocked) override {
    events.push_back(unlocked ? "setup unlocked" : "setup locked");
    if (setups.empty() || setups.front().empty() || !thread) {
      // A cancelled dialog uses up its entry too, so the next dialog gets the next answer.
      if (!setups.empty()) setups.erase(setups.begin());
      return false;  // Cancel
    }
    const TPasswordWords words = PackPassword(setups.front());
    setups.erase(setups.begin());
    // The argument decides which words the typed password becomes: the password itself when
    // unlocked, the unlock words otherwise.
    if (unlocked)
      thread->SetPasswordWords(words);
    else
      thread->SetUnlockPasswordWords(words);
    return true;
  }
  void ShowWait() override { events.push_back("show wait"); }
  void SetWaitCaption(const std::string& c) override { waitCaption = c; }
  void SetWaitMax(int m) override { waitMax = m; }
  int ProgressMax() const override { return progressMax; }
  void SetInfoLabelEnabled(int i, bool on) override {
    // The base class still gets the call; the label table is kept in addition to it.
    FakeJobWindows::SetInfoLabelEnabled(i, on);
    info.at(size_t(i)).enabled = on;
  }
  void SetInfoLabelVisible(int i, bool on) override { info.at(size_t(i)).visible = on; }
  void SetInfoLabelText(int i, const std::string& t) override { info.at(size_t(i)).text = t; }
  std::string InfoLabelText(int i) const override { return info.at(size_t(i)).text; }
  void ShowWaitForProcess() override { events.push_back("scanning"); }
  void CloseWaitForProcess() override { events.push_back("scanning closed"); }
  void ShowServoModuleInfo(int id, const std::string& address, int port) override {
    events.push_back("module " + std::to_string(id) + " " + address + " " + std::to_string(port));
  }
  void ShowServoDriveInfo(const TServoDriveInfo& d) override {
    // The event carries just the node number; shownDrive keeps the whole record of the last drive
    // shown.
    events.push_back("drive " + std::to_string(d.NodeId));
    shownDrive = d;
  }

  std::vector<std::string> setups;  // per set-up dialog; "" cancels
  std::string waitCaption;
  int waitMax = 0;
  std::array<Label, InfoLabelCount> info{};
  TServoDriveInfo shownDrive;
};

// A monitor thread over the scripted serial line answered by a
// FakeController that also serves the monitoring lists.
class JobFixture : public BasicThreadFixture<JobMainWindow, JobWindows> {
public:
  // The base class has already built the thread and the line; here they are joined to the
  // controller. Each written frame goes to the controller, which tries the monitoring lists
  // through serve.
  JobFixture() {
    main.buffer.emplace(gen);
    windows.thread = thread.get();
    main.thread = thread.get();
    controller.serve = [this](const FakeRequest& q) { return lists.Serve(q); };
    line->onWrite = [this](const std::string& frame) {
      const int job = thread->ActiveJob;
      // The step is handed on only for a valid job number, because Record must not be indexed with
      // the value that stands for no job; -1 is passed then.
      const int step = job >= 0 && job < JobCount ? thread->Record(job).Step : -1;
      const std::string answer = controller.Answer(frame, step, static_cast<uint8_t>(info.StationId));
      // The answer comes from the event loop after the write has returned, as on a real line. With
      // the thread as context the pending delivery is dropped if the thread is destroyed first. An
      // empty answer means silence.
      if (!answer.empty()) QTimer::singleShot(0, thread.get(), [l = line, answer] { l->Deliver(answer); });
    };
    controller.StopAll();
    // Selects the list areas without the 0x2BC shift in MonitorLists.
    controller.regs[Addr("D1024")] = 1;
    controller.regs[0xBA11] = 0x16;
  }
  // The thread is destroyed later, by the base class, so main must not keep pointing at it.
  ~JobFixture() { main.thread = nullptr; }

  // The cast is unchecked and relies on the job number matching the job's class.
  TMonitorJob& Monitor() { return *static_cast<TMonitorJob*>(thread->Job(MonitorJobNo)); }
  TServiceJob& Service() { return *static_cast<TServiceJob*>(thread->Job(ServiceJobNo)); }

  // Starts the job with the operation and runs the event loop until it has
  // ended.
  bool RunJob(int jobNo, int operation = 32, int ms = 60000) {
    // The flag comes last because it starts the job, which must find its operation and a fresh
    // record. On a time-out the result is false and the flag is still set.
    thread->JobOperation = operation;
    thread->Record(jobNo) = TJobRecord{};
    thread->SetJobFlag(jobNo, true);
    return WaitFor([&] { return !thread->JobFlag(jobNo); }, ms);
  }
  // Starts monitoring as the main window does.
  void StartMonitoring() {
    thread->PrepareMonitoring();
    thread->SetMonitoring(true);
  }
  // The requests of a function code, in order.
  std::vector<const FakeRequest*> Requests(int fc) const {
    // The pointers refer to entries of controller.log; collect them anew after further traffic.
    std::vector<const FakeRequest*> r;
    for (const FakeRequest& q : controller.log)
      if (q.fc == fc) r.push_back(&q);
    return r;
  }

  FakeController controller;
  // Must stay declared after controller, which it refers to.
  MonitorLists lists{controller};
};
