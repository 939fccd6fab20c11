// The request pump: sends the head of the request queue through the transport
// and hands its answer to the job whose request it is.
#include <algorithm>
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
  // The payload of functions 15 and 16 and its byte count go with the frame.
  trans_->SendCodeFormat(*head);
}

void TMonitorThread::DispatchReply() {
  TCodeFormat* head = queue_.GetItem(0);
  if (!head) return;
  if (head->Error) {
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
  TCommJob* job = IsCommJob(ActiveJob) ? Job(ActiveJob) : nullptr;
  if (!job) {
    ReleaseRequest(head);  // nobody waits for this answer any more
    return;
  }
  const uint64_t flushes = flushCount_;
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
