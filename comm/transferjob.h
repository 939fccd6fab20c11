// What the download and upload jobs share: releasing, unlocking and locking
// the controller password and the program-protection password, the progress
// window, and the way both end.
//
// The password entry registers (0xBA05-0xBA08, 0xBA1B-0xBA1E) are released
// by writing 0 to each and locked by writing 0xFFFF; a status register tells
// whether the release opened the lock (0xBA00, 0xBA16), otherwise the user is
// asked for the password, which the job writes to the entry registers before
// it reads the status again. A job that fails after releasing a password
// locks it again before it ends, as long as the link answers; the password
// words the job used are zeroed when it ends.
#pragma once

#include <cstdint>
#include <optional>

#include "commjob.h"

struct TTransferOptions;

class TTransferJob : public TCommJob {
public:
  using TCommJob::TCommJob;

protected:
  const TTransferOptions& Options() const;

  // Sets up the password cursors and forgets earlier releases (Entry_St2).
  void ResetPasswordState();
  // The replies of the release, unlock and lock steps; false for any other
  // step.
  bool PasswordReply(int step);
  // A status read that found the lock closed: after a failed unlock the
  // user is told and the job fails; else the user is asked for the
  // password (Cancel fails the job). Returns the next state; none when the
  // job ended while the password dialog was up.
  std::optional<int> LockedStatus(bool pep);
  // How the password entry ended the job, so that its end says it once.
  enum class TPasswordEnd {
    None,       // the job did not end at a password
    Cancelled,  // the user cancelled the password dialog: nothing was moved
    Refused,    // the controller refused the password; the user has been told
  };
  TPasswordEnd PasswordEnd() const { return passwordEnd_; }
  // How a job that did not reach its end was ended: the user cancelled it
  // (the progress or detection window's Cancel, a question answered Cancel,
  // the password dialog cancelled), or it was stopped (a communication
  // error, a line lost or faulty). The words of its end say which.
  enum class TEarlyEnd { Cancelled, Stopped };
  // The early end the job's Interrupt_St has before it: Cancelled when the
  // user's Cancel asked for it (`cancelRequest`, or the detection window's).
  TEarlyEnd EarlyEndOf(int32_t cancelRequest) const;
  // The CAM area (chart count x round count x 4 words and one more) ends
  // with the last register of page 3: its page, its first register in the
  // code window and the size of its first block.
  struct TCamArea {
    uint16_t Page = 3;
    uint16_t Address = 0;
    uint16_t FirstBlock = 0;
  };
  TCamArea PlaceCamArea() const;

  // The lock steps that close what the job released.
  int LockChoice() const { return pepReleased_ ? LockPepPWStatus_St : LockPWStatus_St; }

  // The first half of Interrupt_St: released passwords are locked again
  // first (a request in flight is given up). True when the job must go on
  // before it can end; the progress window stays meanwhile.
  bool RelockBeforeEnd();
  // The link closed unless monitoring runs, the job ended, the progress
  // window closed, the password words zeroed (and PasswordEnd forgotten).
  void EndTransfer();
  void ResumeMonitoringIfOn();
  // The transport or ClearAllJobs ended the job.
  void Abandoned() override;
  // Entry_St after the detection window was cancelled: the link does not
  // answer, so nothing will be locked again. False: the generic entry runs.
  bool EntryAfterDetectCancel();

  bool passwordReleased_ = false;
  bool pepReleased_ = false;
  bool relocking_ = false;
  TPasswordEnd passwordEnd_ = TPasswordEnd::None;
  bool detectCancelled_ = false;  // the entry found the detection window's Cancel
};
