// The request pump: sends the head of the request queue through the transport
// and hands its answer to the job whose request it is.
#include <algorithm>
#include <chrono>
#include <string>

#include "codegenerator.h"
#include "commjob.h"
#include "jobmainwindow.h"
#include "jobwindows.h"
#include "language.h"
#include "monitorthread.h"
#include "quemanager.h"
#include "servicejob.h"
#include "transfer.h"

namespace {

// Response time-outs of the two slow steps.
constexpr int DefaultStatusTimeoutMs = 3000;
constexpr int ModelCheckTimeoutMs = 5000;

// The controller whose firmware word is this cannot serve the upload-size read
// of the information sequence; the labels of those steps are disabled.
constexpr uint16_t HeldFirmwareVersion = 0x13;
constexpr int HeldInfoLabels[] = {31, 32, 33};

bool IsCommJob(int job) { return job >= 0 && job < CompileJobNo; }

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int TMonitorThread::ResponseTimeoutMs() const {
  if (ActiveJob == RestoreJobNo && JobRecords[RestoreJobNo].Step == SetPLCDefaultStatus_St)
    return DefaultStatusTimeoutMs;
  if (ActiveJob == DownloadJobNo && JobRecords[DownloadJobNo].Step == CheckModelName_St) return ModelCheckTimeoutMs;
  return std::max(1, settings_.TimeOutSec) * 1000;
}

void TMonitorThread::PumpQueue() {
  if (trans_ && !queue_.IsEmpty()) {
    TCodeFormat* head = queue_.GetItem(0);
    if (!head) {
      // Something queued a step that had nothing to send: drop it and
      // let the job move on instead of waiting for an answer.
      queue_.Pop();
      if (IsCommJob(ActiveJob) && Job(ActiveJob) && JobRecords[static_cast<size_t>(ActiveJob)].State == Waiting_St)
        Job(ActiveJob)->NothingToSend(JobRecords[static_cast<size_t>(ActiveJob)].Step);
      StoreResumeState();
      return;
    }
    if (!head->Sent) {
      if (PaceHeadRequest()) {
        StoreResumeState();
        return;  // the runner's next ticks come back
      }
      trans_->ResponseTimer().SetInterval(ResponseTimeoutMs());
      if (HoldHeadRequest(head)) {
        StoreResumeState();
        return;
      }
      SendHeadRequest();
    }
    DispatchReply();
  }
  StoreResumeState();
}

bool TMonitorThread::IsPollStep(int step) {
  switch (step) {
    case CheckO100Status_St:
    case CheckOxStatus_St:
    case CheckOyStatus_St:
    case CheckProgStatus_St:
    case CheckFQZCStatus_St:
    case CheckAllScanStatus_St:
    case CheckNodeScanStatus_St:
    case CheckRunAllNodesStatus_St:
    case CheckSingleNodeStatus_St:
      return true;
    default:
      return false;
  }
}

bool TMonitorThread::PaceHeadRequest() const {
  if (!IsCommJob(ActiveJob)) return false;
  const int step = JobRecords[static_cast<size_t>(ActiveJob)].Step;
  return IsPollStep(step) && ActiveJob == lastAnsweredJob_ && step == lastAnsweredStep_ &&
         NowMs() < lastAnsweredMs_ + PollIntervalMs;
}

bool TMonitorThread::HoldHeadRequest(TCodeFormat* head) {
  if (main_.ModelTag() != "VK7A" || FirmwareVersion != HeldFirmwareVersion || ActiveJob != ServiceJobNo ||
      JobOperation != TServiceJob::ControllerInfo || JobRecords[ServiceJobNo].Step != GetUploadCodeSize_St)
    return false;
  for (int label : HeldInfoLabels) windows_.SetInfoLabelEnabled(label, false);
  JobRecords[ServiceJobNo].State = GetComInfo_St;
  ReleaseRequest(head);
  return true;
}

void TMonitorThread::SendHeadRequest() {
  TCodeFormat* head = queue_.GetItem(0);
  if (!head || !trans_) return;
  CurrentRequest = head;
  head->Sent = 1;
  head->SendNo = ++sends_;
  // The network module answers the registers it holds, never more than
  // asked for.
  if (settings_.StationId == NetworkStation && head->AnswerRule == ModbusAscii::TReadAnswer::AsAsked)
    head->AnswerRule = ModbusAscii::TReadAnswer::UpToAsked;
  // The payload of functions 15 and 16 and its byte count go with the frame.
  trans_->SendCodeFormat(*head);
}

void TMonitorThread::DispatchReply() {
  TCodeFormat* head = queue_.GetItem(0);
  if (!head) return;
  if (head->Error) {
    // QZ refused it: the error message says so.
    StopNoticeEnded(*head, false);
    const std::string address = std::to_string(head->Address);
    if (head->IsRead)
      ErrorDetail = TranslateArgs("QZ refused to read the address %1", {address});
    else
      ErrorDetail = TranslateArgs("QZ refused to write the address %1", {address});
    ReleaseRequest(head);
    if (IsCommJob(ActiveJob)) JobRecords[static_cast<size_t>(ActiveJob)].State = Error_St;
    return;
  }
  if (!head->ResponseReady) return;  // still in flight
  StopNoticeEnded(*head, true);
  TCommJob* job = IsCommJob(ActiveJob) ? Job(ActiveJob) : nullptr;
  if (!job) {
    ReleaseRequest(head);  // nobody waits for this answer any more
    return;
  }
  const uint64_t flushes = flushCount_;
  lastAnsweredJob_ = ActiveJob;
  lastAnsweredStep_ = JobRecords[static_cast<size_t>(ActiveJob)].Step;
  lastAnsweredMs_ = NowMs();
  job->HandleReply(*head);
  // A handler that neither released nor kept its request would have it
  // dispatched again; return it to the pool.
  if (flushCount_ == flushes && queue_.GetItem(0) == head && head->ResponseReady) ReleaseRequest(head);
}

void TMonitorThread::ReleaseRequest(TCodeFormat* code) {
  if (!code) return;
  if (queue_.GetItem(0) == code) queue_.Pop();
  if (CurrentRequest == code) CurrentRequest = nullptr;
  codeGenerator_.ReleaseCodeFormat(code);
}

void TMonitorThread::FlushRequestQueue() {
  bool inFlight = false;
  while (!queue_.IsEmpty()) {
    TCodeFormat* code = queue_.GetItem(0);
    queue_.Pop();
    if (code) {
      inFlight = inFlight || (code->Sent && !code->ResponseReady && !code->Error);
      // Dropped unanswered: the jobs' end says what the stop left.
      StopNoticeEnded(*code, code->ResponseReady && !code->Error);
      codeGenerator_.ReleaseCodeFormat(code);
    }
  }
  CurrentRequest = nullptr;
  ++flushCount_;
  // A late answer must not land in a request queued after the flush.
  if (inFlight && trans_) trans_->ResetLinkState();
}

void TMonitorThread::StoreResumeState() {
  if (IsCommJob(ActiveJob) && JobRecords[static_cast<size_t>(ActiveJob)].State != Suspend_St)
    ResumeState = JobRecords[static_cast<size_t>(ActiveJob)].State;
}
