/*
 * Runs the password steps that the download and upload jobs share as a small state machine.
 * PasswordReply takes the answer to a release, unlock or lock step and chooses the next state,
 * while cursors on the monitor thread walk the entry registers. LockedStatus handles a lock that
 * stayed closed, and RelockBeforeEnd sends a failing job through the lock steps before it may end.
 * ResetPasswordState has to run before the first release; EndTransfer or Abandoned clears the
 * flags and the password words afterwards.
 */
#include "transferjob.h"

#include "jobwindows.h"
#include "monitorthread.h"
#include "quemanager.h"

namespace {

constexpr uint16_t FirstPasswordEntry = 0xBA05;
constexpr uint16_t LastPasswordEntry = 0xBA08;
constexpr uint16_t FirstPepEntry = 0xBA1B;
constexpr uint16_t LastPepEntry = 0xBA1E;

}  // namespace

const TTransferOptions& TTransferJob::Options() const { return Thread().TransferOptions; }

// Counts back from the top of the address range. One chart of 100 rounds takes 4 x 1 x 100 + 1 =
// 401 words; if that is less than a page, the area starts on page 3 at 0x10000 - 401 = 0xFE6F.
TTransferJob::TCamArea TTransferJob::PlaceCamArea() const {
  constexpr uint32_t wordsPerPage = TMonitorThread::WordsPerPage;
  const TMonitorThread& t = Thread();
  const uint32_t words = 4u * t.CamChartCount * t.CamRoundCount + 1;
  TCamArea area;
  area.Page = static_cast<uint16_t>(3 - words / wordsPerPage);
  area.Address = static_cast<uint16_t>(0x10000 - words % wordsPerPage);
  // The odd remainder is taken first, so that the blocks after it are whole ones; 0 means there is
  // no short block.
  area.FirstBlock = static_cast<uint16_t>(words % TMonitorThread::BlockWords);
  return area;
}

// Must be asked before EndTransfer, which forgets passwordEnd_.
TTransferJob::TEarlyEnd TTransferJob::EarlyEndOf(int32_t cancelRequest) const {
  const int32_t request = Thread().ControlRequest;
  if (passwordEnd_ == TPasswordEnd::Cancelled || detectCancelled_ || request == cancelRequest ||
      request == DetectCancelRequest)
    return TEarlyEnd::Cancelled;
  return TEarlyEnd::Stopped;
}

// detectCancelled_ is not touched here, since EntryAfterDetectCancel sets it anew at Entry_St.
void TTransferJob::ResetPasswordState() {
  Thread().PasswordRegister = FirstPasswordEntry;
  Thread().PepPasswordRegister = FirstPepEntry;
  passwordReleased_ = false;
  pepReleased_ = false;
  relocking_ = false;
  passwordEnd_ = TPasswordEnd::None;
}

bool TTransferJob::PasswordReply(int step) {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  switch (step) {
    case ReleasePW_St:
      // Set at the first answer, not the last: a job that fails after one of the registers was
      // released must still lock them again.
      passwordReleased_ = true;
      // The cursor goes 0xBA05, 06, 07, 08; the fourth answer makes it 0xBA09, past the last
      // entry, so it is rewound and the status is read.
      if (++t.PasswordRegister <= LastPasswordEntry) {
        rec.State = ReleasePW_St;
      } else {
        t.PasswordRegister = FirstPasswordEntry;
        rec.State = ReadPWStatus_St;
      }
      return true;
    case UnlockPassword_St:
      rec.State = ReadPWStatus_St;
      // Tells LockedStatus that a password has already been tried.
      t.LastStep = UnlockPassword_St;
      return true;
    case ReleasePepPW_St:
      pepReleased_ = true;
      if (++t.PepPasswordRegister <= LastPepEntry) {
        rec.State = ReleasePepPW_St;
      } else {
        t.PepPasswordRegister = FirstPepEntry;
        rec.State = ReadPepPWStatus_St;
      }
      return true;
    case UnlockPepPassword_St:
      rec.State = ReadPepPWStatus_St;
      t.LastStep = UnlockPepPassword_St;
      return true;
    case LockPepPWStatus_St:
      if (++t.PepPasswordRegister <= LastPepEntry) {
        rec.State = LockPepPWStatus_St;
      } else {
        t.PepPasswordRegister = FirstPepEntry;
        pepReleased_ = false;
        // The controller password's registers are locked after the PEP ones in any case, so
        // starting at the PEP step covers both.
        rec.State = LockPWStatus_St;
      }
      return true;
    case LockPWStatus_St:
      if (++t.PasswordRegister <= LastPasswordEntry) {
        rec.State = LockPWStatus_St;
      } else {
        t.PasswordRegister = FirstPasswordEntry;
        passwordReleased_ = false;
        // A relocking job returns to Interrupt_St, where RelockBeforeEnd now answers false and the
        // end goes ahead.
        rec.State = relocking_ ? Interrupt_St : Exit_St;
      }
      return true;
    default:
      return false;
  }
}

// Allows one try: the first closed status asks the user, and a second one, read after the unlock
// step, ends the job as refused.
std::optional<int> TTransferJob::LockedStatus(bool pep) {
  if (Thread().LastStep == (pep ? UnlockPepPassword_St : UnlockPassword_St)) {
    Message("Input Wrong Password!!");
    passwordEnd_ = TPasswordEnd::Refused;
    return Interrupt_St;
  }
  const std::optional<bool> entered = Ask([&] { return Windows().EnterPassword(pep); });
  if (!entered) return std::nullopt;
  if (!*entered) {
    passwordEnd_ = TPasswordEnd::Cancelled;
    return Interrupt_St;
  }
  return pep ? UnlockPepPassword_St : UnlockPassword_St;
}

bool TTransferJob::RelockBeforeEnd() {
  TMonitorThread& t = Thread();
  // Nothing to lock when the lock steps have been started already, when no release was answered,
  // or when the detection window was cancelled and the link is dead.
  if (relocking_ || (!passwordReleased_ && !pepReleased_) || t.ControlRequest == DetectCancelRequest) return false;
  relocking_ = true;
  // A request in flight (the job was cancelled while it waited) is given up,
  // not sent again: the lock's first write waits until its answers can no
  // longer come and the line is quiet.
  t.FlushRequestQueue();
  t.PepPasswordRegister = FirstPepEntry;
  t.PasswordRegister = FirstPasswordEntry;
  Record().State = LockChoice();
  return true;
}

void TTransferJob::EndTransfer() {
  CloseLinkUnlessMonitoring();
  EndJob();
  Windows().CloseProgress();
  Thread().ClearPasswordWords();
  passwordReleased_ = false;
  pepReleased_ = false;
  relocking_ = false;
  passwordEnd_ = TPasswordEnd::None;
}

void TTransferJob::ResumeMonitoringIfOn() {
  if (Thread().IsMonitoring()) Thread().ResumeMonitoring();
}

// Does the clearing of EndTransfer without closing the link or ending the job, as the job has been
// ended by then.
void TTransferJob::Abandoned() {
  Windows().CloseProgress();
  Thread().ClearPasswordWords();
  passwordReleased_ = false;
  pepReleased_ = false;
  relocking_ = false;
  passwordEnd_ = TPasswordEnd::None;
}

bool TTransferJob::EntryAfterDetectCancel() {
  // The generic entry forgets the request as it ends the job: kept here for
  // the words of its end.
  detectCancelled_ = Thread().ControlRequest == DetectCancelRequest;
  // With both flags down RelockBeforeEnd returns false, so no lock is tried on a link that does
  // not answer.
  if (detectCancelled_) {
    passwordReleased_ = false;
    pepReleased_ = false;
  }
  return false;
}
