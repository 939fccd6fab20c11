// The service job (job 7): the controller service a window asks for through
// JobOperation.
//
// Every run: Entry_St (link, 0xBA12), Entry_St2 (set-up), the firmware word
// at 0xBA11, then the operation's steps, then Exit_St, or Interrupt_St after
// an error or an interrupt request. Operations:
//   6, 7    copy SRAM to Flash / Flash to SRAM (3 s response time-out)
//   8       controller information into the information dialog
//   10-13   device blocks between the controller and the bit or register
//           memory view (read bits, read registers, write bits, write
//           registers), 16 devices per request
//   14-22   the network module (station 254) and its servo drives: All Scan,
//           module information, drive information, all servos on / off,
//           all error reset, one servo on / off, one error reset
//   25, 26  run / stop O100, waiting until the ready relay says so; a run
//           first reads the code size and starts nothing on a controller
//           without a program
//   27      register writes: the records the starter put in the thread's
//           MonRegRequests (the remote command server, a window that must
//           write once more after monitoring stopped)
//   28      register reads: each record of MonRegRequests takes its value
//           from QZ, one request each (the remote command server's read
//           while no monitoring runs: nothing the person sees changes)
//
// Every ending puts back the user's response time-out and the station the
// network operations replaced, closes the windows the job opened and enables
// the main window again; monitoring the job stopped to run (a memory view's
// transfer asked for while monitoring) starts again after it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "commjob.h"
#include "projecttypes.h"
#include "runstate.h"

class TCodeFormat;

class TServiceJob : public TCommJob {
public:
  enum Operation {
    CopySramToFlash = 6,
    CopyFlashToSram = 7,
    ControllerInfo = 8,
    ReadBitBlocks = 10,
    ReadWordBlocks = 11,
    WriteBitBlocks = 12,
    WriteWordBlocks = 13,
    AllScan = 14,
    ModuleInfo = 15,
    DriveInfo = 16,
    AllServoOn = 17,
    AllServoOff = 18,
    AllErrorReset = 19,
    ServoOn = 20,
    ServoOff = 21,
    ErrorReset = 22,
    RunO100 = 25,
    StopO100 = 26,
    WriteRegisters = 27,
    ReadRegisters = 28,
  };
  // Response time-out of the copies, in seconds.
  static constexpr int CopyTimeoutSec = 3;
  // How long run and stop wait for the ready relay before they give up.
  static constexpr int ProgramStateWaitMs = 5000;

  explicit TServiceJob(TMonitorThread& thread);

  // Some node of ServoDrives is present (state not 0).
  bool AnyNodeActive() const;

  // The project's program checksum as the download computes it: the code
  // words of the last compile plus the words of its CAM charts.
  uint16_t ProjectChecksum() const;

  // Device block transfers.
  int32_t BitByteIndex = 0;
  int32_t WordIndex = 0;
  int32_t TransferProgress = 0;
  int32_t TransferTotal = 0;

  // Network module operations.
  std::deque<TServoDriveInfo> ServoDrives;
  std::deque<uint16_t> ModuleWords;  // node id, IP address (2 words), port
  std::array<uint16_t, 9> NodeInfoWords{};
  bool TimerStartPending = false;
  bool ScanTimedOut = false;
  bool NoModule = false;
  bool StatusError = false;
  bool NodeIdRefused = false;
  bool ResetSent = false;
  uint16_t NetStatusWord = 0;

protected:
  bool RunState(int state) override;
  void Reply(int step, TCodeFormat& answer) override;
  void NothingToSend(int step) override;
  void Abandoned() override;

public:
  // Ended from outside: a stop the user asked for (Stop O100, All Servo off,
  // Servo off) that has not gone out was not done; a drive command under
  // way may or may not have been taken; a write in flight may or may not
  // have reached QZ.
  std::string LeftBehind() const override;

private:
  void SetUp();
  // The drive command of a network operation has gone out.
  bool DriveCommandSent() const;
  void FirmwareVersionRead(uint16_t word);
  void RestoreTimeout();
  void Finish();
  // Closes what the job opened (wait windows), enables the main window.
  void CloseJobWindows();
  bool InfoReply(int step, const TCodeFormat& answer);
  void ProgramStateReply(bool ready);
  // The answer to a register read: the value of MonRegRequests[MonRegIndex].
  void StoreRegisterValue(const TCodeFormat& answer);
  // Why a run ended without O100 running, said at the job's end: no
  // program to run; a program QZ cleared as it started it (its memory no
  // longer matched the checksum QZ took when the program came); an error
  // number of O100's; an axis moving, or busy while it stands still (QZ
  // starts O100 only while no axis is busy); or none of these found.
  enum class TRunRefusal { None, NoProgram, Cleared, Error, AxesMoving, AxesBusy, NotStarted };
  // A start that did not take: QZ is asked why (its code size, O100's
  // error number and address, each axis's status word and speed).
  bool RefusalReply(int step, const TCodeFormat& answer);
  // What QZ shows of the axes busy while they stand still, and how to end
  // it (translated).
  std::string BusyAxesWords() const;

  // Device block transfers (servicenetwork.cpp).
  void ResetTransferFields();
  void StartBlockTransfer();
  bool BlockReply(int step, const TCodeFormat& answer);
  void StoreBitBlock(const std::vector<uint32_t>& values, int count);
  void StoreWordBlock(uint16_t start, const std::vector<uint32_t>& values, int count);
  void NextBlock(int state);
  void EndBlockTransfer(const char* message);

  // Network module operations (servicenetwork.cpp).
  void ResetNetworkFields();
  int SelectedNodeId() const;
  void ModulePresent(uint16_t d1149);
  bool NetworkReply(int step, const TCodeFormat& answer);
  int PollReply(int step, uint16_t word);
  void ReadNodeStates(uint16_t word, bool all);
  void ReadAlarms(uint16_t word);
  // The success ending of a network operation; false while it pauses.
  bool NetworkEnding();
  // The job's records into the project's list, keeping the parameter
  // lists the project holds for the same node ids.
  void StoreAllDrives();
  void StoreDrive(int index, TServoDriveInfo drive);

  int savedTimeoutSec_ = 1;
  bool timeoutSaved_ = false;
  bool transferStarted_ = false;
  bool networkStarted_ = false;
  bool endingPaused_ = false;
  bool processWindowShown_ = false;
  int64_t programWaitStart_ = 0;
  TRunRefusal runRefusal_ = TRunRefusal::None;
  bool askingWhy_ = false;                       // O100 did not start: QZ is being asked why
  bool stopNotReached_ = false;                  // QZ took Stop O100, but O100 still ran when the wait ended
  bool stopTaken_ = false;                       // QZ answered the write of Stop O100
  TRunState infoRunState_ = TRunState::Unknown;  // what the information read of O100 so far
  uint16_t refusalError_ = 0;
  uint16_t refusalAddress_ = 0;
  std::vector<int> movingAxes_;  // the axis blocks found busy and moving
  std::vector<int> busyAxes_;    // the axis blocks found busy while they stand still
};
