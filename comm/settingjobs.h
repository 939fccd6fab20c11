// Three short jobs that change settings of the controller itself.
//
// TBaudRateJob (job 3) gives the controller's serial port the line settings
// chosen in the communication settings and lets the PC's port follow: it
// reads the port in use (D1024) and that port's configuration word (0xBA0C or
// 0xBA0D), writes the new word and reads it back at the new settings. A word
// that does not read back after three writes ends the job with "Baud rate
// setting failed!!". Over the simulator's link it reads the model the
// simulator reports (D1119) last: its end says that the simulator is running
// and connected, or, for a simulator of another model than the project's,
// names both models and that the project's needs the other one closed.
//
// TPasswordJob (job 4) shows, sets or removes the controller password; its
// operation (JobOperation) is 1 for the password command, which reads the
// lock and asks the user, and becomes 2 (set a new password) or 3 (remove the
// password, that is set an empty one after unlocking) after the dialog.
//
// TRestoreJob (job 5) restores the controller's default status (operation 4)
// or clears its code area (operation 5) after unlocking both passwords.
//
// The password and restore jobs lock what they released again on every way
// out while the link answers, and zero the password words they used.
#pragma once

#include <optional>
#include <string>

#include "commjob.h"
#include "transferjob.h"

class TBaudRateJob : public TCommJob {
public:
  // Writes of the configuration word before the job gives up.
  static constexpr int MaxConfigWrites = 3;

  explicit TBaudRateJob(TMonitorThread& thread);

protected:
  bool RunState(int state) override;
  void Reply(int step, TCodeFormat& answer) override;

private:
  // The words of the end, translated as a message.
  void End(const std::string& message);

  int writes_ = 0;
  // The model code the simulator reported (D1119), read before the end of
  // a change to the simulator's link.
  std::optional<uint16_t> simulatorModel_;
};

// What the password and restore jobs share: their set-up.
class TPasswordStepsJob : public TTransferJob {
public:
  using TTransferJob::TTransferJob;

protected:
  // Entry_St2: monitoring stopped first, the link opened, the password
  // cursors and the queue reset, no control request, LastStep set. False
  // while the job must try again or has ended.
  bool SetUpPasswordSteps(int lastStep);
};

class TPasswordJob : public TPasswordStepsJob {
public:
  enum Operation { PasswordCommand = 1, SetPassword = 2, RemovePassword = 3 };

  explicit TPasswordJob(TMonitorThread& thread);

protected:
  bool RunState(int state) override;
  void Reply(int step, TCodeFormat& answer) override;

private:
  // The next state after the status read; none when the job ended under
  // the password dialog.
  std::optional<int> StatusRead(bool unlocked);
};

class TRestoreJob : public TPasswordStepsJob {
public:
  enum Operation { RestoreDefault = 4, ClearCodeArea = 5 };

  explicit TRestoreJob(TMonitorThread& thread);

protected:
  bool RunState(int state) override;
  void Reply(int step, TCodeFormat& answer) override;

private:
  // A refused or cancelled password: the released passwords are locked
  // again and the job ends without a success message.
  int Refused(bool pep);

  bool failed_ = false;
};
