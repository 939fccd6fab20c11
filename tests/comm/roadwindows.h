// The windows of a road against a simulator: the real job windows with
// their messages recorded, and a main window whose compile and decode are
// the K7A compiler and decoder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "decoderfactory.h"
#include "jobdialogs.h"
#include "neutraljobhosts.h"
#include "roadutil.h"
#include "transfertestutil.h"

// The real job windows; message boxes and questions are recorded and
// answered with OK.
class RoadDialogs : public TestJobDialogs {
public:
  using TestJobDialogs::TestJobDialogs;
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskOkCancel(const std::string& text) override {
    questions.push_back(text);
    return true;
  }
  void ShowProgress(const std::string& caption) override {
    captions.push_back(caption);
    TJobDialogs::ShowProgress(caption);
  }
  std::vector<std::string> messages, questions, captions;
};

// A main window whose compile and decode are the K7A compiler and decoder.
class RoadMainWindow : public TransferMainWindow {
public:
  RoadMainWindow() : decoder_(CreateDecoder(0)) {}
  bool Compile(const std::string& il) { return CompileK7A(il, code, startTags); }
  void DecodeProgram(const std::string& text) override {
    TransferMainWindow::DecodeProgram(text);
    decoder_->ClearLines();
    decoder_->Decode(text);
    decoder_->SplitLines();
  }
  std::vector<std::string> DecodedLines() const override {
    return {decoder_->GetLines().begin(), decoder_->GetLines().end()};
  }
  // The CAM charts the jobs take: `camSource` when set, else the table ones.
  TCamChartSource* CamCharts() override { return camSource ? camSource : TransferMainWindow::CamCharts(); }
  TCamChartSource* camSource = nullptr;

private:
  std::unique_ptr<TDecodeBase> decoder_;
};
