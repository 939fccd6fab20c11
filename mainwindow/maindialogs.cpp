#include "maindialogs.h"

#include "mainform.h"

TMainJobDialogs::TMainJobDialogs(TEBarMDIDemoMainForm& window, TJobMainWindow* main)
    : TJobDialogs(&window, main), w_(window) {}

void TMainJobDialogs::ShowMessage(const std::string& text) {
  if (w_.JobMessageHook) {
    w_.JobMessageHook(QString::fromStdString(text));
    return;
  }
  TJobDialogs::ShowMessage(text);
}

bool TMainJobDialogs::AskOkCancel(const std::string& text) {
  if (w_.JobQuestionHook) return w_.JobQuestionHook(QString::fromStdString(text));
  return TJobDialogs::AskOkCancel(text);
}

void TMainJobDialogs::CloseWaitWindows() {
  TJobDialogs::CloseWaitWindows();
  CloseWaitForProcess();
}
