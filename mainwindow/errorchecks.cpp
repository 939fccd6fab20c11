// The Diagnosis commands: the program errors of a running controller, read
// from the monitoring job's latest round, into the error list; and the
// clearing of those errors through the monitoring job's writes.
#include "codegenerator.h"
#include "diagnosis.h"
#include "encodebase.h"
#include "errorlist.h"
#include "language.h"
#include "mainform.h"
#include "monitorthread.h"
#include "quemanager.h"

void TEBarMDIDemoMainForm::CheckProgramErrorCommand(int check) {
  if (!MonitorThread->IsMonitoring()) {
    ShowMessage(QString::fromStdString(::Translate("Start Monitoring First!")));
    return;
  }
  ClearErrorList();
  dxBarLargeButton_ErrMsgClick();
  static const TLineNoTable noLines;
  const TProgramError error =
      CheckProgramError(TProgramCheck(check), MonitorRegisters, StatusPanelText(6).toStdString(),
                        Encoder() ? Encoder()->GetLineNoTable() : noLines);
  ErrorList->AddError(error.code, error.line);
  ErrorList->SelectFirst();
  cxTreeView_ErrMsgDblClick();
}

void TEBarMDIDemoMainForm::dxBarLargeButton_ChkO100ErrClick() { CheckProgramErrorCommand(int(TProgramCheck::O100)); }

void TEBarMDIDemoMainForm::dxBarLargeButton_ChkOxErrClick() { CheckProgramErrorCommand(int(TProgramCheck::Ox)); }

void TEBarMDIDemoMainForm::dxBarLargeButton_ChkOyErrClick() { CheckProgramErrorCommand(int(TProgramCheck::Oy)); }

void TEBarMDIDemoMainForm::dxBarLargeButton_ClrAllErrClick() {
  if (!MonitorThread->IsMonitoring()) {
    ShowMessage(QString::fromStdString(::Translate("Start Monitoring First!")));
    return;
  }
  errorClr();
}

void TEBarMDIDemoMainForm::errorClr() {
  if (!MonitorThread->IsMonitoring()) return;
  // The monitoring job sends them with its next round.
  for (const TErrorClearWrite& write : ErrorClearWrites)
    QueManager->PushMonitorWrite(CodeGenerator->GenWriteDevCode(write.device, 0, write.format));
}
