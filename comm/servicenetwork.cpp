// The service job's device block transfers (the memory views) and its
// operations on the network module and the servo drives behind it.
#include <algorithm>
#include <string>

#include "apppaths.h"
#include "atomicfile.h"
#include "codegenerator.h"
#include "jobmainwindow.h"
#include "jobwindows.h"
#include "language.h"
#include "monitorthread.h"
#include "qzconst.h"
#include "servicejob.h"

namespace {

constexpr int BlockDevices = 16;            // devices per request
// Any other value of D1149 ends the operation in ModulePresent with NoModule set, before anything
// is sent to the network module.
constexpr uint16_t ModulePresentWord = 12;  // D1149 with the network module attached
// PollReply reads a status word of 0 as finished, 1 to 255 as still running, and 256 or more as a
// status error that ends the job.
constexpr uint16_t StatusErrorFrom = 256;

// Writes the values, one decimal number per line, to a file of the Temp
// folder, whole or not at all; empty, or the words that say which file was
// not written and why.
std::string WriteValuesFile(const char* name, const std::vector<uint32_t>& values) {
  std::string text;
  for (uint32_t v : values) text += std::to_string(v) + "\n";
  std::string why;
  if (WriteFileAtomic(WritablePath(std::string(TempFolder) + "\\" + name), text, &why)) return std::string();
  return TranslateArgs("The values were read from QZ, but could not be shown: %1.", {why});
}

}  // namespace

// ================================================================ block transfers

void TServiceJob::ResetTransferFields() {
  TMonitorThread& t = Thread();
  t.DevDataIndex = 0;
  t.DevAddress = 0;
  t.BitsWritten = 0;
  t.WordsWritten = 0;
  // BitByteIndex runs on through all bit blocks of a transfer, so it is zeroed here and not in
  // NextBlock. WordIndex is set anew by StoreWordBlock for each block.
  BitByteIndex = 0;
  WordIndex = 0;
  TransferProgress = 0;
  TransferTotal = 0;
}

// Disables the main window and opens the wait window; EndBlockTransfer undoes both. JobOperation
// selects one state, and BlockReply returns to that state until all blocks are through. An empty
// request list leaves before any window is touched.
void TServiceJob::StartBlockTransfer() {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  if (t.DevDataRequests.empty()) {
    rec.State = Exit_St;  // nothing was asked for
    return;
  }
  Main().SetMainWindowEnabled(false);
  transferStarted_ = true;
  TJobWindows& w = Windows();
  w.SetWaitCaption("PC <=> QZ");
  w.SetWaitPosition(0);
  // The total counts devices, while the progress grows by 16 per reply. Blocks of 40 and 16
  // devices give a total of 56 but a progress of 48 + 16 = 64, which is why EndBlockTransfer sets
  // the position to the total itself.
  TransferTotal = 0;
  for (const TDevDataInfo& block : t.DevDataRequests) TransferTotal += block.DeviceCount;
  w.SetWaitMax(TransferTotal);
  w.ShowWait();
  t.DevDataIndex = 0;
  t.DevAddress = t.DevDataRequests.front().StartAddress;
  switch (t.JobOperation) {
    case ReadBitBlocks:
      rec.State = ReadBitDevFromQZ_St;
      break;
    case ReadWordBlocks:
      rec.State = ReadWordDevFromQZ_St;
      break;
    case WriteBitBlocks:
      rec.State = WriteBitDevToQZ_St;
      break;
    default:
      rec.State = WriteWordDevToQZ_St;
      break;
  }
}

// Takes in one reply: stores its data, moves the address on by 16 devices, then repeats the same
// state or closes the block through the store methods and NextBlock. False means that the step is
// no block transfer and nothing was changed.
bool TServiceJob::BlockReply(int step, const TCodeFormat& answer) {
  if (step != ReadBitDevFromQZ_St && step != ReadWordDevFromQZ_St && step != WriteBitDevToQZ_St &&
      step != WriteWordDevToQZ_St)
    return false;
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  // DevDataIndex is used as a subscript below, so an index outside the request list ends the job
  // as an interruption.
  if (t.DevDataIndex < 0 || static_cast<size_t>(t.DevDataIndex) >= t.DevDataRequests.size()) {
    rec.State = Interrupt_St;
    return true;
  }
  TDevDataInfo& block = t.DevDataRequests[static_cast<size_t>(t.DevDataIndex)];
  // Data[1] is the number of data bytes and the data starts at Data[2]. The cap keeps a count
  // larger than the buffer from leading the loops below past its end.
  const size_t carried = std::min<size_t>(answer.Data[1], TCodeFormat::DataSize - 2);
  switch (step) {
    case ReadBitDevFromQZ_St:
      // A request covers 16 bit devices, so at most 2 bytes are taken. The lowest bit is the first
      // device: a byte of 0x05 appends 1, 0, 1, 0, 0, 0, 0, 0.
      for (size_t i = 0; i < std::min<size_t>(carried, BlockDevices / 8); ++i)
        for (int bit = 0; bit < 8; ++bit) block.Values.push_back((answer.Data[2 + i] >> bit) & 1);
      break;
    case ReadWordDevFromQZ_St:
      // Each word takes two bytes, so an odd byte at the end is dropped, and a short reply appends
      // fewer than 16 values.
      for (size_t i = 0; i < std::min<size_t>(carried / 2, BlockDevices); ++i)
        block.Values.push_back(RegisterValue(answer, static_cast<int>(i)));
      break;
    case WriteBitDevToQZ_St:
      // One entry of Values serves 16 bit devices, so SendCursor moves by one while the counter
      // and the address move by 16.
      t.BitsWritten = static_cast<uint16_t>(t.BitsWritten + BlockDevices);
      ++block.SendCursor;
      break;
    default:
      t.WordsWritten = static_cast<uint16_t>(t.WordsWritten + BlockDevices);
      break;
  }
  t.DevAddress = static_cast<uint16_t>(t.DevAddress + BlockDevices);
  TransferProgress += BlockDevices;
  Windows().SetWaitPosition(TransferProgress);

  const int end = block.StartAddress + block.DeviceCount;
  // DevAddress has 16 bits and can wrap, whereas end is an int. A block of 8 devices at 0xFFF8
  // ends at 0x10000, but the address moves on to 0x0008; the second comparison stops the block
  // there.
  bool more = t.DevAddress < end && t.DevAddress >= block.StartAddress;
  // A bit write also ends when its values run out: 40 devices with only 2 values stop after the
  // second reply, although the address is just 32 devices on.
  if (step == WriteBitDevToQZ_St) more = more && static_cast<size_t>(block.SendCursor) < block.Values.size();
  if (more) {
    rec.State = step;
    return true;
  }
  // The views are filled once per block, when all its replies are in. The device count is passed
  // along because requests of 16 can collect more values than the block has: 20 devices may bring
  // 32 values.
  if (step == ReadBitDevFromQZ_St)
    StoreBitBlock(block.Values, block.DeviceCount);
  else if (step == ReadWordDevFromQZ_St)
    StoreWordBlock(block.StartAddress, block.Values, block.DeviceCount);
  NextBlock(step);
  return true;
}

// Packs the values into bytes, first device in the lowest bit, and stores them from BitByteIndex
// on. Each block starts on a new byte, since the index moves on after every group, even an
// incomplete one.
void TServiceJob::StoreBitBlock(const std::vector<uint32_t>& values, int count) {
  // Without a bit view the values only go to the read-back file.
  TJobMemoryViews* views = Main().MemoryViews();
  // Values can be longer than the block (requests of 16) or shorter (short replies), so the
  // smaller of the two counts is used.
  const int n = std::min(count, static_cast<int>(values.size()));
  for (int first = 0; first < n; first += 8) {
    // The last group may hold fewer than 8 devices: only their bits
    // change, the others of that byte stay.
    const int bits = std::min(8, n - first);
    uint8_t value = 0;
    for (int k = 0; k < bits; ++k)
      if (values[static_cast<size_t>(first + k)] != 0) value = static_cast<uint8_t>(value | (1u << k));
    // The mask has one bit per device of the group: 20 devices give the masks 0xFF, 0xFF and 0x0F.
    const uint8_t mask = static_cast<uint8_t>((1u << bits) - 1);
    if (views && BitByteIndex >= 0 && BitByteIndex < views->BitViewByteCount())
      views->StoreBitViewByte(BitByteIndex, value, mask);
    // The index moves on even when there is no view or the byte lies outside it, so that the next
    // block still lands in its own place.
    ++BitByteIndex;
  }
}

void TServiceJob::StoreWordBlock(uint16_t start, const std::vector<uint32_t>& values, int count) {
  TJobMemoryViews* views = Main().MemoryViews();
  // The range from 0x9000 follows the 4096 words from 0x1000 in the view: 0x1000 becomes index 0,
  // 0x1FFF becomes 4095 and 0x9000 becomes 4096. A start below 0x1000 gives a negative index,
  // which the test in the loop skips.
  WordIndex = start < 0x9000 ? start - 0x1000 : start - 0x8000;
  const int n = std::min(count, static_cast<int>(values.size()));
  for (int i = 0; i < n; ++i, ++WordIndex)
    if (views && WordIndex >= 0 && WordIndex < views->WordViewCount())
      views->StoreWordViewValue(WordIndex, values[static_cast<size_t>(i)]);
}

// Called when a block is complete, with the state that handled it. It either starts the next block
// in that same state or, after the last one, writes the values file for a read and ends the
// transfer.
void TServiceJob::NextBlock(int state) {
  TMonitorThread& t = Thread();
  // Both counters are per block, so they start again from 0 before the next block is sent.
  t.BitsWritten = 0;
  t.WordsWritten = 0;
  if (static_cast<size_t>(t.DevDataIndex) + 1 < t.DevDataRequests.size()) {
    ++t.DevDataIndex;
    t.DevAddress = t.DevDataRequests[static_cast<size_t>(t.DevDataIndex)].StartAddress;
    Record().State = state;
    return;
  }
  const std::vector<uint32_t>& last = t.DevDataRequests.back().Values;
  std::string notWritten;
  switch (state) {
    case ReadBitDevFromQZ_St:
      notWritten = WriteValuesFile("ReadBitValue.txt", last);
      // The view shows the file's values: an old file is not shown as read.
      if (TJobMemoryViews* views = Main().MemoryViews(); views && notWritten.empty()) views->RefreshBitView();
      break;
    case ReadWordDevFromQZ_St:
      notWritten = WriteValuesFile("ReadWordValue.txt", last);
      if (TJobMemoryViews* views = Main().MemoryViews(); views && notWritten.empty()) views->RefreshWordView();
      break;
    default:
      EndBlockTransfer("Writing complete!");
      return;
  }
  // A read whose file of values was not written is not complete.
  if (notWritten.empty()) {
    EndBlockTransfer("Reading complete!");
    return;
  }
  // The transfer is ended without its own message first, so that the main window is enabled and
  // the wait window closed when the reason appears.
  EndBlockTransfer(nullptr);
  Windows().ShowMessage(notWritten);
}

// Counterpart of StartBlockTransfer on the normal way out. A null message ends the transfer
// silently, for a caller that reports something else itself.
void TServiceJob::EndBlockTransfer(const char* message) {
  Main().SetMainWindowEnabled(true);
  Windows().SetWaitPosition(TransferTotal);
  Windows().CloseWait();
  transferStarted_ = false;
  if (message) Message(message);
  Record().State = Exit_St;
}

// ================================================================ network module

void TServiceJob::ResetNetworkFields() {
  // NetworkEnding chooses its message from these flags and lists, so a value left from an earlier
  // operation would be reported as the result of the next one.
  ServoDrives.clear();
  ModuleWords.clear();
  NodeInfoWords.fill(0);
  TimerStartPending = false;
  ScanTimedOut = false;
  NoModule = false;
  StatusError = false;
  NodeIdRefused = false;
  ResetSent = false;
  NetStatusWord = 0;
  Thread().CurrentNode = TNodeStepInfo{};
}

// The value of SelectedNodeType serves as the node id here. ModulePresent checks its range and
// keeps it in CurrentNode.Type, where the later steps read it.
int TServiceJob::SelectedNodeId() const { return Main().SelectedNodeType(); }

// Handles the first reply of a network operation. It checks the module and, for the four
// operations on one drive, the node id, then picks the first command. Both refusals go to Exit_St
// with a flag set, which NetworkEnding turns into a message.
void TServiceJob::ModulePresent(uint16_t d1149) {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  // This mark tells ReadSingleNodeAlarm_St that no command has been sent yet, which is how it
  // recognises the first alarm read of an error reset.
  t.LastStep = CheckFQZCStatus_St;
  if (d1149 != ModulePresentWord) {
    NoModule = true;
    rec.State = Exit_St;
    return;
  }
  NoModule = false;
  const int op = t.JobOperation;
  const bool oneDrive = op == DriveInfo || op == ServoOn || op == ServoOff || op == ErrorReset;
  const int id = SelectedNodeId();
  if (oneDrive && (id < 1 || id > 4)) {
    // Another id would address node 1's registers.
    NodeIdRefused = true;
    rec.State = Exit_St;
    return;
  }
  // Type carries the node id for an operation on one drive and 0 for one on all drives.
  // ReadNodeStates shifts by it, so it must have passed the range check above.
  t.CurrentNode = TNodeStepInfo{oneDrive ? id : 0, 0, 0};
  t.UseNetworkStation();
  Windows().ShowWaitForProcess();
  // Remembers that the window is open, so that NetworkEnding closes it once even though it can run
  // twice.
  processWindowShown_ = true;
  switch (op) {
    case AllScan:
      rec.State = StartAllScanProcess_St;
      break;
    case ModuleInfo:
      rec.State = ReadCANopenNodeId_St;
      break;
    case DriveInfo:
      rec.State = StartNodeScanProcess_St;
      break;
    case AllServoOn:
      rec.State = RunAllNodesProcess_St;
      break;
    case AllServoOff:
      rec.State = StopAllNodesProcess_St;
      break;
    case AllErrorReset:
      rec.State = ResetAllNodesProcess_St;
      break;
    case ServoOn:
      rec.State = RunSingleNodeProcess_St;
      break;
    case ServoOff:
      rec.State = StopSingleNodeProcess_St;
      break;
    default:
      rec.State = ReadSingleNodeAlarm_St;
      break;  // error reset: the alarm first
  }
}

// Judges one status word and returns the next state: the same step to poll again, Exit_St on a
// timeout or error, or the step that reads the result.
int TServiceJob::PollReply(int step, uint16_t word) {
  TJobMainWindow& main = Main();
  NetStatusWord = word;
  // The timer is started before the running test below. In the other order the first reply after a
  // command would find no running timer and be taken for a timeout.
  if (TimerStartPending) {
    TimerStartPending = false;
    main.StartCommTimer();
  }
  // The timeout is tested before the word, so a status of 0 that arrives after the timer has
  // stopped still counts as timed out.
  if (!main.IsCommTimerRunning()) {
    ScanTimedOut = true;
    return Exit_St;
  }
  // A single drive's status has no error range: a word of 300 is polled again here until the timer
  // ends it, while for the other steps it is a status error.
  if (step == CheckSingleNodeStatus_St) return word != 0 ? CheckSingleNodeStatus_St : ReadSingleNodeResult_St;
  if (word >= StatusErrorFrom) {
    StatusError = true;
    return Exit_St;
  }
  if (word != 0) return step;
  switch (step) {
    case CheckAllScanStatus_St:
      return ReadCANBusStatus_St;
    case CheckNodeScanStatus_St:
      return ReadNodeScanResult_St;
    default:
      return ReadRunAllNodesResult_St;
  }
}

// Rebuilds the drive list from a word with two bits per node, node 1 in the lowest pair. 0x00E4
// gives nodes 1 to 4 the states 0, 1, 2 and 3. Without all, the list holds just the current node,
// so front() is valid afterwards.
void TServiceJob::ReadNodeStates(uint16_t word, bool all) {
  ServoDrives.clear();
  auto add = [&](int id) {
    TServoDriveInfo d;
    d.NodeId = id;
    d.Status = static_cast<uint8_t>((word >> (2 * (id - 1))) & 3);
    d.Ready = 1;
    ServoDrives.push_back(d);
  };
  if (all) {
    for (int id = 1; id <= 4; ++id) add(id);
  } else {
    add(Thread().CurrentNode.Type);
  }
}

// Bit 0 belongs to node 1: a word of 0x0005 marks nodes 1 and 3. It only sets errors on drives
// already in the list, so ReadNodeStates has to run first.
void TServiceJob::ReadAlarms(uint16_t word) {
  for (TServoDriveInfo& d : ServoDrives)
    if (d.NodeId >= 1 && d.NodeId <= 16 && ((word >> (d.NodeId - 1)) & 1)) d.Error = 1;
}

// Moves a network operation on by one reply: module check, command, status polling, node states,
// alarms and, for drive information, the node's data. False means that the step does not belong to
// the network operations.
bool TServiceJob::NetworkReply(int step, const TCodeFormat& answer) {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  const uint16_t value = RegisterValue(answer);
  // Evaluated before the step does its work: it tells whether an earlier reply left a drive in the
  // list, so that front() may be used.
  const bool one = !ServoDrives.empty();
  switch (step) {
    case CheckFQZCStatus_St:
      ModulePresent(value);
      return true;
    // Commands: the first status read after one starts the 5 s limit.
    case StartAllScanProcess_St:
      TimerStartPending = true;
      rec.State = CheckAllScanStatus_St;
      return true;
    case StartNodeScanProcess_St:
      TimerStartPending = true;
      rec.State = CheckNodeScanStatus_St;
      return true;
    case RunAllNodesProcess_St:
    case StopAllNodesProcess_St:
    case ResetAllNodesProcess_St:
      TimerStartPending = true;
      rec.State = CheckRunAllNodesStatus_St;
      return true;
    case ResetSingleNodeProcess_St:
      // Lets NetworkEnding tell a drive that had no alarm to reset from one whose reset must be
      // judged by its state.
      ResetSent = true;
      [[fallthrough]];
    case RunSingleNodeProcess_St:
    case StopSingleNodeProcess_St:
      TimerStartPending = true;
      rec.State = CheckSingleNodeStatus_St;
      return true;
    case CheckAllScanStatus_St:
    case CheckNodeScanStatus_St:
    case CheckRunAllNodesStatus_St:
    case CheckSingleNodeStatus_St:
      rec.State = PollReply(step, value);
      return true;
    case ReadCANBusStatus_St:
    case ReadRunAllNodesResult_St:
      ReadNodeStates(value, true);
      if (!AnyNodeActive())
        rec.State = Exit_St;
      else
        rec.State = step == ReadCANBusStatus_St ? ReadServoAlarmStatus_St : ReadRunAllNodesAlarm_St;
      return true;
    case ReadNodeScanResult_St:
      ReadNodeStates(value, false);
      rec.State = ServoDrives.front().Status != 0 ? ReadNodeAlarmResult_St : Exit_St;
      return true;
    case ReadSingleNodeResult_St:
      ReadNodeStates(value, false);
      // With LastStep changed, the alarm read that follows records the outcome instead of deciding
      // on a reset.
      t.LastStep = ReadSingleNodeResult_St;
      rec.State = ServoDrives.front().Status != 0 ? ReadSingleNodeAlarm_St : Exit_St;
      return true;
    case ReadServoAlarmStatus_St:
    case ReadRunAllNodesAlarm_St:
      ReadAlarms(value);
      rec.State = Exit_St;
      return true;
    case ReadNodeAlarmResult_St:
      ReadAlarms(value);
      t.CurrentNode.State = one ? ServoDrives.front().Status : 0;
      // The drive's data is read only when it has no alarm; NetworkEnding likewise shows the
      // information only for a drive without an error.
      rec.State = one && ServoDrives.front().Error == 0 ? ReadNodeInfo_St : Exit_St;
      return true;
    case ReadSingleNodeAlarm_St: {
      const int id = t.CurrentNode.Type;
      const bool alarm = id >= 1 && id <= 16 && ((value >> (id - 1)) & 1);
      // An error reset comes here twice: first straight after the module check, to decide whether
      // to reset, then after ReadSingleNodeResult_St, to record what is left. Servo on and off
      // arrive only by the second way.
      if (t.LastStep == CheckFQZCStatus_St) {
        // Error reset: only a drive with an alarm is reset.
        t.LastStep = ReadSingleNodeAlarm_St;
        rec.State = alarm ? ResetSingleNodeProcess_St : Exit_St;
      } else {
        if (one) ServoDrives.front().Error = alarm ? 1 : 0;
        t.LastStep = Entry_St2;
        rec.State = Exit_St;
      }
      return true;
    }
    case ReadNodeInfo_St: {
      // Limited by both the reply and the array. Words that a short reply does not carry keep the
      // 0 from ResetNetworkFields.
      const size_t words = std::min<size_t>(answer.Data[1] / 2, NodeInfoWords.size());
      for (size_t i = 0; i < words; ++i) NodeInfoWords[i] = RegisterValue(answer, static_cast<int>(i));
      // Joins two words with the low one first: 0x1234 followed by 0x0001 gives 0x00011234.
      auto value32 = [this](int first) {
        return static_cast<uint32_t>(NodeInfoWords[static_cast<size_t>(first)]) |
               static_cast<uint32_t>(NodeInfoWords[static_cast<size_t>(first) + 1]) << 16;
      };
      if (one) {
        TServoDriveInfo& d = ServoDrives.front();
        // Word 0 is not used here. The last field takes words 7 and 8, so NodeInfoWords must hold
        // at least nine.
        d.VendorId = value32(1);
        d.ProductCode = value32(3);
        d.Revision = value32(5);
        d.DeviceType = value32(7);
      }
      rec.State = Exit_St;
      return true;
    }
    case ReadCANopenNodeId_St:
      // ModuleWords is filled in a fixed order, this word first and up to three from the next
      // reply behind it. NetworkEnding relies on the positions and takes exactly 4 words as
      // complete.
      ModuleWords.push_back(value);
      rec.State = ReadServerIP_St;
      return true;
    case ReadServerIP_St: {
      const size_t words = std::min<size_t>(answer.Data[1] / 2, 3);
      for (size_t i = 0; i < words; ++i) ModuleWords.push_back(RegisterValue(answer, static_cast<int>(i)));
      rec.State = ReadQZCFirmwareVer_St;
      return true;
    }
    case ReadQZCFirmwareVer_St:
      rec.State = Exit_St;
      return true;
    default:
      return false;
  }
}

// Replaces the whole list of the main window with the drives just read. The replies carry no PP
// mode or homing parameters, so these are copied from the old entry with the same node id; without
// the copy every scan would lose them.
void TServiceJob::StoreAllDrives() {
  const std::vector<TServoDriveInfo> before = Main().ServoDrives();
  std::vector<TServoDriveInfo> drives(ServoDrives.begin(), ServoDrives.end());
  for (TServoDriveInfo& d : drives) {
    for (const TServoDriveInfo& old : before) {
      if (old.NodeId == d.NodeId) {
        d.PPModeParameters = old.PPModeParameters;
        d.HomingParameters = old.HomingParameters;
        break;
      }
    }
  }
  Main().ReplaceServoDrives(drives);
  Main().RebuildServoDriveTree();
}

// The index is a position in the main window's list, not a node id. One outside the list, such as
// a negative one, changes nothing. The drive is taken by value so that the kept parameters can be
// filled in without altering the caller's.
void TServiceJob::StoreDrive(int index, TServoDriveInfo drive) {
  const std::vector<TServoDriveInfo> before = Main().ServoDrives();
  if (index < 0 || static_cast<size_t>(index) >= before.size()) return;
  drive.PPModeParameters = before[static_cast<size_t>(index)].PPModeParameters;
  drive.HomingParameters = before[static_cast<size_t>(index)].HomingParameters;
  Main().SetServoDrive(index, drive);
  Main().RebuildServoDriveTree();
}

// Closes the process window, restores the station, stores the results and shows the closing
// message. False means that it has only started a pause and must be called again at Exit_St; the
// code above the pause therefore runs twice.
bool TServiceJob::NetworkEnding() {
  TMonitorThread& t = Thread();
  TJobWindows& w = Windows();
  const int op = t.JobOperation;
  if (processWindowShown_) {
    w.CloseWaitForProcess();
    processWindowShown_ = false;
  }
  t.RestoreStation();
  const bool success = !NodeIdRefused && !NoModule && !ScanTimedOut && !StatusError;
  // endingPaused_ lets the pause happen once; without it the second call would start another delay
  // and the job would not end.
  if (success && op == AllErrorReset && !endingPaused_) {
    // The drives settle before the message.
    endingPaused_ = true;
    Delay(100, Exit_St);
    return false;
  }
  if (NodeIdRefused) {
    Message("Servo drive node ID must be 1 to 4!!");
  } else if (NoModule) {
    w.ShowMessage(Translate("No QZC is connected"));
  } else if (ScanTimedOut) {
    w.ShowMessage(Translate("Time out for the scanning process"));
  } else if (StatusError) {
    if (op == DriveInfo || op == ServoOn || op == ServoOff || op == ErrorReset)
      w.ShowMessage(Translate("Status Error Value:") + " " + std::to_string(NetStatusWord));
  } else {
    const int id = t.CurrentNode.Type;
    // An error reset that found no alarm has read no node states, and module information reads
    // none at all, so the list can be empty and front() may not be used unchecked.
    const TServoDriveInfo drive = ServoDrives.empty() ? TServoDriveInfo{} : ServoDrives.front();
    switch (op) {
      case AllScan:
        StoreAllDrives();
        w.ShowMessage(Translate("All Scan Process Complete"));
        break;
      case ModuleInfo:
        if (ModuleWords.size() == 4) {
          // Each word holds two parts of the address, high byte first: 0x0102 becomes "1.2".
          const std::string address = std::to_string(ModuleWords[1] >> 8) + "." +
                                      std::to_string(ModuleWords[1] & 0xFF) + "." +
                                      std::to_string(ModuleWords[2] >> 8) + "." + std::to_string(ModuleWords[2] & 0xFF);
          w.ShowServoModuleInfo(ModuleWords[0], address, ModuleWords[3]);
          ModuleWords.clear();
        } else {
          w.ShowMessage(Translate("FQZC Info Error!"));
        }
        break;
      case DriveInfo: {
        // The entry is looked up by node id and not by the selected row. A drive that is not in
        // the list is not stored, but its information is still shown.
        const std::vector<TServoDriveInfo> list = Main().ServoDrives();
        for (size_t i = 0; i < list.size() && !ServoDrives.empty(); ++i) {
          if (list[i].NodeId == drive.NodeId) {
            StoreDrive(static_cast<int>(i), drive);
            break;
          }
        }
        if (AnyNodeActive() && drive.Error == 0)
          w.ShowServoDriveInfo(drive);
        else
          w.ShowMessage(TranslateArgs("Fail to get node %1 Info", {std::to_string(id)}));
        break;
      }
      case AllServoOn:
        StoreAllDrives();
        w.ShowMessage(Translate("All Servo on Process Complete"));
        break;
      case AllServoOff:
        StoreAllDrives();
        w.ShowMessage(Translate("All Servo off Process Complete"));
        break;
      case AllErrorReset:
        StoreAllDrives();
        w.ShowMessage(Translate("All Reset Process Complete"));
        break;
      case ServoOn:
        StoreDrive(Main().SelectedServoIndex(), drive);
        // Success is judged by the state read back after the command: 3 counts as on here, 1 as
        // off below. The drive is stored in either case, so the list shows its real state.
        w.ShowMessage(Translate(drive.Status == 3 ? "Servo on process complete" : "Servo on process fail"));
        break;
      case ServoOff:
        StoreDrive(Main().SelectedServoIndex(), drive);
        w.ShowMessage(Translate(drive.Status == 1 ? "Servo off process complete" : "Servo off process fail"));
        break;
      default:  // error reset
        // No reset was sent because the drive had no alarm, so there is nothing to store and the
        // process counts as complete.
        if (!ResetSent) {
          w.ShowMessage(Translate("Reset process complete"));
        } else {
          StoreDrive(Main().SelectedServoIndex(), drive);
          w.ShowMessage(
              Translate(drive.Status == 1 && drive.Error == 0 ? "Reset process complete" : "Reset process fail"));
        }
        break;
    }
  }
  return true;
}
