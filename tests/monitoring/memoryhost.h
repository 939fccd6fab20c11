// Test doubles for the memory views: a host that records messages,
// questions and kept blocks and answers the model and the monitor thread,
// and a jobs' main window that hands the service job's block transfers to
// the open views, as the main window does.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "../comm/jobtestutil.h"
#include "bitviewform.h"
#include "memoryviewhost.h"
#include "wordviewform.h"

class TestMemoryHost : public TMemoryViewHost {
public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string& text, const std::string& caption) override {
    questions.push_back(text + " | " + caption);
    return answerYes;
  }
  std::string ModelTag() const override { return model; }
  TMonitorThread& MonitorThread() override { return *thread; }
  void KeepViewBlock(int kind, const std::string& block) override { kept[kind] = block; }

  std::vector<std::string> messages;
  std::vector<std::string> questions;
  bool answerYes = true;
  std::string model = "VK7A";
  TMonitorThread* thread = nullptr;
  std::map<int, std::string> kept;
};

class ViewJobMainWindow : public JobMainWindow {
public:
  int BitViewByteCount() const override { return bitForm ? bitForm->ActiveByteCount() : 0; }
  void StoreBitViewByte(int index, uint8_t value, uint8_t mask) override {
    if (bitForm) bitForm->StoreActiveByte(index, value, mask);
  }
  void RefreshBitView() override {
    if (bitForm) bitForm->RefreshGrid();
  }
  int WordViewCount() const override { return wordForm ? wordForm->ActiveValueCount() : 0; }
  void StoreWordViewValue(int index, uint32_t value) override {
    if (wordForm) wordForm->StoreActiveValue(index, value);
  }
  void RefreshWordView() override {
    if (wordForm) wordForm->RefreshGrid();
  }

  TForm_BitView* bitForm = nullptr;
  TForm_WordView* wordForm = nullptr;
};
