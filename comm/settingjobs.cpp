/*
 * Runs the baud rate, password and restore jobs as state machines: RunState handles entry,
 * interruption and exit, while Reply takes each answer from the controller and sets the state that
 * comes next. The baud rate job alternates between reading and writing the configuration word
 * until the two agree. The other two share their set-up and hand the steps they do not treat
 * themselves to PasswordReply. In every Reply the register value is copied before the answer is
 * released, and the answer is not used after that. A job that stopped monitoring at its entry
 * resumes it as the last act of its ending.
 */
#include "settingjobs.h"

#include "comminfo.h"
#include "jobmainwindow.h"
#include "jobwindows.h"
#include "language.h"
#include "modelcodes.h"
#include "monitorthread.h"
#include "runstate.h"
#include "transfer.h"

// ================================================================ baud rate

TBaudRateJob::TBaudRateJob(TMonitorThread& thread) : TCommJob(thread, BaudRateJobNo) {}

// True means that the state was handled here; false leaves it to the caller.
bool TBaudRateJob::RunState(int state) {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  switch (state) {
    case Entry_St2:
      // The port keeps the settings the entry answered at.
      if (StopMonitoringFirst() || !t.OpenLinkForJob(false) || !Running()) return true;
      ResetLinkWork();
      // Every pass through the entry starts a new count and forgets the model, so neither the
      // write limit nor the closing words depend on an earlier run.
      writes_ = 0;
      simulatorModel_.reset();
      rec.State = GetPLCComPort_St;
      rec.Step = Entry_St2;
      return true;
    case Interrupt_St:
      End("Baud rate setting failed!!");
      return true;
    case Exit_St:
      // The simulator's link has no baud rate to set: that it answered is
      // what counts, and which model's simulator it is.
      if (t.Settings().ComPort != TCommInfo::SimulatorPort) {
        End("Baud rate setting finished!!");
      } else if (const int expected = ExpectedModelCode(Main().ModelTag());
                 simulatorModel_ && expected >= 0 && *simulatorModel_ != expected) {
        End(
            TranslateArgs("The %1 simulator is already running: the link goes to it, but the project is a %2 project. "
                          "Close that simulator and choose Simulator again to start the %2 simulator.",
                          {ControllerModelName(*simulatorModel_), ProjectModelName(Main().ModelTag())}));
      } else {
        End(TrNoop("The simulator is running and connected."));
      }
      return true;
    default:
      return false;
  }
}

void TBaudRateJob::Reply(int step, TCodeFormat& answer) {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  const uint16_t value = RegisterValue(answer);
  Release(answer);
  switch (step) {
    case GetPLCComPort_St: {
      t.PortSelector = static_cast<int16_t>(value);
      // Settings the detection had to change to get the answer: again
      // from the entry, at those settings.
      TTransData* trans = t.TransData();
      rec.State = trans && trans->DetectUsed() ? Entry_St : GetPLCBaudRate_St;
      return;
    }
    case GetPLCBaudRate_St:
      t.PortConfig = value;
      // The word is compared before anything is written, so a port that already has the wanted
      // settings ends without a write. Otherwise three writes are followed by a fourth read, and
      // only if that one differs too does the job fail.
      if (value == t.NewPortConfig)
        // The simulator's model, for the closing words.
        rec.State = t.Settings().ComPort == TCommInfo::SimulatorPort ? CheckModelName_St : Exit_St;
      else if (writes_ >= MaxConfigWrites)
        rec.State = Interrupt_St;  // the controller does not take the word
      else
        rec.State = ChangePLCBaudRate_St;
      return;
    case CheckModelName_St:
      simulatorModel_ = value;
      rec.State = Exit_St;
      return;
    case ChangePLCBaudRate_St: {
      ++writes_;
      // The PC's port follows the controller's, then reads the word back.
      if (TTransData* trans = t.TransData()) {
        // The port is switched only now, because the answer to the write has already come in at
        // the old settings. A word that decodes to no parity leaves the port's parity as it is;
        // one without a baud rate gives 9600.
        const TPortConfigSettings c = TMonitorThread::DecodePortConfig(t.NewPortConfig);
        TLineSettings s = trans->LineSettings();
        s.DataBits = c.DataBits;
        if (c.Parity) s.Parity = *c.Parity;
        s.StopBits = c.StopBits;
        s.Baud = c.Baud.value_or(9600);
        trans->SetLineSettings(s);
      }
      rec.State = GetPLCBaudRate_St;
      return;
    }
    default:
      rec.State = Interrupt_St;
      return;
  }
}

// Both success and failure end here. The detection mark is cleared because GetPLCComPort_St would
// otherwise send a later run back to its entry. The job is ended before the message is shown, and
// monitoring resumes last.
void TBaudRateJob::End(const std::string& message) {
  TMonitorThread& t = Thread();
  t.SaveLinkSettings();
  CloseLinkUnlessMonitoring();
  if (TTransData* trans = t.TransData()) trans->SetDetectUsed(false);
  EndJob();
  Message(message);
  // Monitoring stopped for the change goes on at the new settings.
  ResumeStoppedMonitoring();
}

// ================================================================ password

bool TPasswordStepsJob::SetUpPasswordSteps(int lastStep) {
  TMonitorThread& t = Thread();
  // The tests run from left to right and stop at the first that holds, so the link is not opened
  // while monitoring still has to stop. The state below is reset only once all three have passed.
  if (StopMonitoringFirst() || !t.OpenLink() || !Running()) return false;
  ResetPasswordState();
  t.FlushRequestQueue();
  // TRestoreJob reads this request at its exit to tell a refused password from a finished job.
  t.ControlRequest = NoControlRequest;
  // The status steps compare LastStep with the unlock steps to see whether a password was just
  // tried; a value left from an earlier job could pass for a wrong password.
  t.LastStep = lastStep;
  return true;
}

TPasswordJob::TPasswordJob(TMonitorThread& thread) : TPasswordStepsJob(thread, PasswordJobNo) {}

bool TPasswordJob::RunState(int state) {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  switch (state) {
    case Entry_St2:
      // Removing starts with the unlock step; setting and the password command start with the
      // release step.
      if (SetUpPasswordSteps(0)) rec.State = t.JobOperation == RemovePassword ? UnlockPassword_St : ReleasePW_St;
      return true;
    case Interrupt_St:
      // While RelockBeforeEnd returns true there is still something to lock, so the link stays
      // open and the message waits.
      if (RelockBeforeEnd()) return true;
      EndTransfer();
      Message(t.JobOperation == RemovePassword ? "Fail to remove password!!" : "Fail to setup password!!");
      ResumeStoppedMonitoring();
      return true;
    case Exit_St:
      EndTransfer();
      // A dialog that was cancelled leaves the operation at PasswordCommand, and the job then ends
      // without a message.
      if (t.JobOperation == RemovePassword)
        Message("Remove password successfully");
      else if (t.JobOperation != PasswordCommand)
        Message("Password protection is enabled");
      ResumeStoppedMonitoring();
      return true;
    default:
      return false;
  }
}

void TPasswordJob::Reply(int step, TCodeFormat& answer) {
  TJobRecord& rec = Record();
  const uint16_t value = RegisterValue(answer);
  Release(answer);
  switch (step) {
    case ReadPWStatus_St:
      // With no next state the job has already ended under the dialog, so the record is left
      // alone.
      if (const std::optional<int> next = StatusRead(value == 1)) rec.State = *next;
      return;
    case SetUserPassword_St:
      rec.State = LockPWStatus_St;
      return;
    default:
      if (!PasswordReply(step)) rec.State = Interrupt_St;
      return;
  }
}

// Chooses the next step from the lock state and the operation. The password command turns
// JobOperation into SetPassword or RemovePassword after the dialog, so that the next status read
// continues with the user's choice.
std::optional<int> TPasswordJob::StatusRead(bool unlocked) {
  TMonitorThread& t = Thread();
  if (unlocked) passwordReleased_ = true;  // whatever opened it, it is locked again on the way out
  switch (t.JobOperation) {
    case PasswordCommand: {
      const std::optional<bool> set = Ask([&] { return Windows().SetupPassword(unlocked); });
      if (!set) return std::nullopt;  // the job ended under the dialog
      // On a cancel, a password that was released is locked again before the exit; if nothing was
      // released the job exits directly.
      if (!*set) return passwordReleased_ ? LockPWStatus_St : Exit_St;
      if (unlocked) {
        t.JobOperation = SetPassword;
        // The status is read once more, now under SetPassword, and an unlocked controller then
        // leads to SetUserPassword_St.
        return ReadPWStatus_St;
      }
      t.JobOperation = RemovePassword;
      return UnlockPassword_St;
    }
    case SetPassword:
      if (unlocked) return SetUserPassword_St;
      return LockedStatus(false);
    case RemovePassword:
      if (unlocked) {
        t.PasswordWords.fill(0);  // an empty password removes it
        return SetUserPassword_St;
      }
      Message("Input Wrong Password!!");
      return Interrupt_St;
    default:
      return Interrupt_St;
  }
}

// ================================================================ restore

TRestoreJob::TRestoreJob(TMonitorThread& thread) : TPasswordStepsJob(thread, RestoreJobNo) {}

bool TRestoreJob::RunState(int state) {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  switch (state) {
    case Entry_St2:
      if (SetUpPasswordSteps(1)) {
        failed_ = false;
        // Restoring the default status asks for no password and goes straight to its command.
        // Clearing the code area has to get past both locks first.
        rec.State = t.JobOperation == RestoreDefault ? SetPLCDefaultStatus_St : ReleasePW_St;
      }
      return true;
    case Interrupt_St:
      // An error or a cancel: what was released is locked again, then the
      // job ends without a success message.
      failed_ = true;
      if (RelockBeforeEnd()) return true;
      EndTransfer();
      ResumeStoppedMonitoring();
      return true;
    case Exit_St: {
      // Either leaves O100 stopped: the default status clears every relay
      // (RUN among them), a cleared code area leaves no program to run. It
      // is shown while the link is open.
      const bool restored = !failed_ && t.JobOperation == RestoreDefault;
      // A refused password reaches this state through the lock steps with failed_ still false, so
      // the control request is what keeps it from being reported as cleared. Restoring needs no
      // such test, as it asks for no password.
      const bool cleared = !failed_ && t.JobOperation == ClearCodeArea && t.ControlRequest == NoControlRequest;
      if (restored || cleared) ShowRunState(Main(), TRunState::Stop);
      EndTransfer();
      if (restored)
        Message("Restore QZ default status successfully");
      else if (cleared)
        Message("Clear QZ code area successfully");
      ResumeStoppedMonitoring();
      return true;
    }
    default:
      return false;
  }
}

// With pep true the first password is already released, so locking starts at the PEP lock;
// otherwise only the first lock is involved. The request set here suppresses the success message
// at Exit_St.
int TRestoreJob::Refused(bool pep) {
  Thread().ControlRequest = PasswordRefusedRequest;
  return pep ? LockPepPWStatus_St : LockPWStatus_St;
}

void TRestoreJob::Reply(int step, TCodeFormat& answer) {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  const uint16_t value = RegisterValue(answer);
  Release(answer);
  switch (step) {
    case SetPLCDefaultStatus_St: {
      // The controller now talks 9600 baud, even parity, 7 data bits, 1 stop bit.
      TCommInfo& s = t.Settings();
      s.Baud = 9600;
      s.Parity = 2;
      s.DataBits = 7;
      s.StopBits = 1;
      rec.State = Exit_St;
      return;
    }
    case ReadPWStatus_St:
      if (value == 1) {
        passwordReleased_ = true;
        rec.State = ReleasePepPW_St;
      } else if (t.LastStep == UnlockPassword_St) {
        Message("Input Wrong Password!!");
        rec.State = Refused(false);
      } else if (const std::optional<bool> entered = Ask([&] { return Windows().EnterPassword(false); })) {
        rec.State = *entered ? UnlockPassword_St : Refused(false);
      }
      return;
    case ReadPepPWStatus_St:
      if (value == 1) {
        pepReleased_ = true;
        // Both locks are open here, the only point from which the code area is cleared. Any other
        // operation goes straight on to locking.
        rec.State = t.JobOperation == ClearCodeArea ? ClearPLCCodeArea_St : LockPepPWStatus_St;
      } else if (t.LastStep == UnlockPepPassword_St) {
        Message("Input Wrong Password!!");
        rec.State = Refused(true);
      } else if (const std::optional<bool> entered = Ask([&] { return Windows().EnterPassword(true); })) {
        rec.State = *entered ? UnlockPepPassword_St : Refused(true);
      }
      return;
    case ClearPLCCodeArea_St:
      rec.State = LockPepPWStatus_St;
      return;
    default:
      if (!PasswordReply(step)) rec.State = Interrupt_St;
      return;
  }
}
