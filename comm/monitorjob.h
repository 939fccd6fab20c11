// The monitoring job (job 2): reads, in rounds, the live values of every
// device an open window shows, refreshes the windows and the status bar, and
// sends the device writes users queued meanwhile.
//
// A round: the devices are collected into the monitored-device buffer (only
// its exclusive devices when it has any; else its extra devices, the eleven
// status devices, the devices of the open views and the remote command
// server's registers); D1024 tells which monitoring area the controller
// uses; then, in chunks of at most 96 bit and 50 register devices, the
// controller's address lists are written and the values read and stored.
// After the last chunk the values become the displayed snapshot, the views
// and the status bar are refreshed and every queued monitor write is sent.
// Then the next round starts; a round of exclusive devices is the only one.
//
// StopMonitoring asks the job to end (ControlRequest 2) at the start of the
// next round; writes still queued then go out first. The end of the job
// (stop, error, one-shot exchange) resets the buffer, empties the exclusive
// list, closes the link and clears the status panels and the live values of
// the windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "commjob.h"

class TMonitoredView;
class TQBuffer;

class TMonitorJob : public TCommJob {
public:
  // Rounds start at most this often (20 a second): every value shown is
  // refreshed that often while QZ answers in time, and neither NewArvane
  // nor QZ spends its time on reads nobody can see.
  static constexpr int RoundIntervalMs = 50;

  explicit TMonitorJob(TMonitorThread& thread);

  // Set when a round ends with no write pending and the next starts; the
  // remote command server clears it and waits for it.
  bool RoundCompleted = false;

  // Counters of the round in progress.
  uint32_t ReadFrameCount = 0;
  uint32_t ReplyCount = 0;
  int32_t BitDevicesLeft = 0;
  int32_t WordDevicesLeft = 0;
  bool BitGroupPending = false;
  bool WordGroupPending = false;

  // The Value text of a monitor table row: the value's four bytes (low word
  // first) in the row's display format; empty for "bit" and unknown formats.
  static std::string FormatWordValue(const std::string& radix, const uint8_t bytes[4]);
  // The Value text of a monitor table row of a bit device (any case), or
  // nothing when the buffer lacks the value or the format is no bit format.
  static bool FormatBitValue(const TQBuffer& buffer, const std::string& device, const std::string& radix,
                             std::string& text);

  // Monitoring from its start: counters, buffer and exclusive list reset.
  void ResetWork() override;
  // Ended from outside: a value write in flight may or may not have reached
  // QZ, and the values typed after it were not written.
  std::string LeftBehind() const override;

protected:
  bool RunState(int state) override;
  void Reply(int step, TCodeFormat& answer) override;
  void NothingToSend(int step) override;
  void Abandoned() override;
  int AfterErrorState() const override { return Exit_St; }

private:
  TQBuffer* Buffer();
  void StartRound();
  void ScanDevices();
  void GroupRead();
  void RoundComplete();
  void RefreshMonitorViews();
  void UpdateMonitorTable(TMonitoredView& view);
  void UpdateRunStatus();
  // Exit_St (error) or Interrupt_St: everything of the job dropped.
  void Finish(bool interrupted);
  // The state after the last monitor write.
  int AfterWrites() const;
  // Before a round that comes too soon after the last one: true, and the
  // round waits (queued writes go out meanwhile).
  bool PaceRound();

  int64_t lastRoundStartMs_ = 0;  // steady clock; 0 before the first round
  bool paceTimerArmed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
