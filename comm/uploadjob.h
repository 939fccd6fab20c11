// The upload job (job 1): reads a controller's program, its CAM data and its
// axis parameters back and builds a project of them.
//
// After the entry the job checks the controller's model (switching to it;
// the project takes it when the upload is applied), collects the parameters
// to read from the model's parameter dialog, releases the passwords (asking
// for them when needed), reads the CAM size, the protection size and the
// code size, then the code in blocks of 32 registers through the code
// window, the CAM area at the top of page 3 and the parameters, and locks
// the passwords again. At the end the code words are decoded into a new IL
// editor, the ladder programs are rebuilt from it, the CAM charts replace
// the project's and the parameter dialog holds the values read.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "jobdata.h"
#include "transferjob.h"

class TParameterSource;

class TUploadJob : public TTransferJob {
public:
  explicit TUploadJob(TMonitorThread& thread);

  // The words read, as 4-digit upper-case hexadecimal groups.
  const std::string& UploadText() const { return uploadText_; }
  int32_t UploadWords() const { return uploadWords_; }

  // The parameters to read from a model's parameter trees (device name,
  // 32-bit flag); empty for a model without them.
  static std::deque<TParaData> CollectParaData(const std::string& model, const TParameterSource& trees);
  // Where the value of parameter `index` of `count` goes in the trees.
  static void StoreParaValue(const std::string& model, TParameterSource& trees, uint32_t index, size_t count,
                             uint32_t value);
  // The code text the decoder gets: the words read with the end word
  // "FFFF" after the first `words` words.
  static std::string CodeTextForDecoder(const std::string& uploadText, int32_t words);
  // CAM words into charts: 4 words a point (x then y, low half first), a
  // new chart every 4 x `rounds` words. Each chart is the part of its table
  // the controller plays, read as the controller reads it: the points before
  // its end mark (from the third point on, a point whose x pattern is 0), so
  // the (0, 0) points the download filled a shorter chart up with stay
  // behind from the third point on; a table that plays only (0, 0) holds no
  // curve and gives none.
  static std::vector<std::vector<TFPoint>> SplitCamWords(const std::deque<uint16_t>& words, int charts, int rounds);
  // The charts whose tables hold points after the part the controller
  // plays, other than the (0, 0) points a download fills a table up with:
  // the upload cannot bring them back (one line each, translated).
  static std::vector<std::string> CamPointsNotBack(const std::deque<uint16_t>& words, int charts, int rounds);
  // What an upload that ends early (however: cancelled, a communication
  // error, the line lost or faulty) says: it applies what it read only once
  // it has read it all, so nothing was read and the open project is kept;
  // cut while it laid out what it read, the program is only partly there.
  // Translated.
  std::string EndedEarlyMessage(TEarlyEnd how) const;
  // Cut where it stands (the link lost, a faulty line): as a stopped upload,
  // or a cancelled one when the person cancelled it.
  std::string LeftBehind() const override;

protected:
  bool RunState(int state) override;
  void Reply(int step, TCodeFormat& answer) override;
  void NothingToSend(int step) override;
  void Abandoned() override;

private:
  void SetUp();
  int ClosingChoice() const { return LockChoice(); }
  int AfterCode() const;
  // The code read is complete: it is checked against QZ's own checksum of
  // its program (D1003) before the CAM area or what follows is read.
  void CodeComplete();
  // What follows the code's check: the CAM area, or AfterCode.
  void AfterCodeCheck();
  // D1003 against the code read: the end word the upload leaves out is
  // counted as QZ counts it. A mismatch reads the code again once; a
  // second one ends the upload, naming the line.
  void ChecksumReply(uint16_t value);
  uint16_t CodeReadSum() const;
  void EnterCamArea();
  void CodeBlockReply(const uint16_t* words, int count);
  void CamBlockReply(const uint16_t* words, int count);
  void ParameterReply(const uint16_t* words, int count);
  // The parameter values read go into the parameter dialog once the upload
  // has read everything.
  void StoreParameters();
  // The model switch of the model check; the project's model before is
  // kept until the upload ends.
  void SwitchModel(const std::string& tag);
  // The model the job reads for: the controller's when the model check
  // switched to it, else the project's.
  std::string JobModel() const;
  // The upload took nothing (no program, a failure, the IL editor kept):
  // the model switch goes back to the project's own model.
  void KeepProjectModel();
  // The upload took what it read (the project it builds, or the parameters
  // into the open project): the project takes the controller's model, its
  // model tag with it.
  void TakeControllerModel();
  // A program upload found no code: nothing to build, whatever CAM tables
  // QZ keeps (a download cut after it reset the program's size leaves
  // them), so the open project is kept.
  bool HoldsNoProgram() const;
  void Interrupt();
  // Exit_St: the project is built of what was read, step by step (each
  // pass one step, then back to the event loop), and the upload ends.
  void Exit();
  // The upload ends: applied (the project built, or the parameters taken)
  // or not (the open IL editor kept).
  void EndExit(bool applied);
  // The open project is replaced by the uploaded one's windows and CAM
  // charts; false when the user kept the open IL editor, so nothing was
  // applied. Cancel goes off: nothing is left to cancel.
  bool BeginBuild();
  // One step of building the project: the program decoded, a part of its
  // lines into the IL editor, then the ladder laid out. False after the
  // last.
  bool BuildStep();
  // The progress window shows the stage of the build and how far it is
  // (permille of the build's share of the bar).
  void ShowBuildStage(const char* stage, int32_t permille);
  // The bar's share of the transfer: the CAM words and the code words.
  int32_t TransferTotal() const;

  enum class TBuild { None, Decode, Lines, Ladder };
  static constexpr size_t LinesPerStep = 1000;
  TBuild build_ = TBuild::None;
  std::vector<std::string> decoded_;  // the decoder's lines
  size_t decodedShown_ = 0;           // of them, in the IL editor
  int32_t buildShare_ = 0;            // of the progress bar

  std::optional<std::string> modelBefore_;                 // set by the model switch until the upload ends
  std::string modelSwitchedTo_;                            // the controller's model, when the model check found one
  std::string modelChangedFrom_;                           // the project's model, when the upload changed it
  std::vector<std::pair<uint32_t, uint32_t>> paraValues_;  // (index, value) read
  size_t paraCount_ = 0;                                   // parameters the list held
  // Why the parameters ticked cannot be read (a message key); null when they can.
  const char* parametersNotRead_ = nullptr;
  int32_t uploadSteps_ = 0;  // the step count of what is read
  int32_t uploadWords_ = 0;
  int32_t codeSize_ = 0;         // QZ's code size, its end word included
  bool codeReadAgain_ = false;   // the code was read a second time after a checksum mismatch
  bool checksumFailed_ = false;  // it did not match either time
  // What the charts brought back leave out of QZ's tables (one line each).
  std::vector<std::string> camNotBack_;
  int32_t readPos_ = 0;
  std::string uploadText_;
};
