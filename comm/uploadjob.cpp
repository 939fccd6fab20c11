/*
 * Reads the program, CAM tables and axis parameters out of a controller and builds a project from
 * them. Reply drives the job: each answer stores its words and picks the next state, from the
 * model code through passwords, sizes, code, checksum, CAM area and parameters to the closing
 * steps, leaving out what the options or the controller do not call for. What is read waits in
 * buffers until Exit, which stores the parameters and builds the project in passes through
 * BuildStep. The model is switched earlier, so an end without a new project has to put it back
 * with KeepProjectModel.
 */
#include "uploadjob.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>

#include "camtable.h"
#include "codegenerator.h"
#include "jobmainwindow.h"
#include "jobwindows.h"
#include "language.h"
#include "modelcodes.h"
#include "monitorthread.h"
#include "transfersources.h"

namespace {

constexpr int32_t WordsPerPage = TMonitorThread::WordsPerPage;
constexpr int MaxBlockWords = TMonitorThread::BlockWords;

std::string Upper(std::string s) {
  // The cast to unsigned char is required, as toupper is undefined for a negative char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Hex4(uint16_t w) {
  char text[5];
  std::snprintf(text, sizeof text, "%04X", w);
  return text;
}

}  // namespace

TUploadJob::TUploadJob(TMonitorThread& thread) : TTransferJob(thread, UploadJobNo) {}

// ---------------------------------------------------------------- helpers

std::deque<TParaData> TUploadJob::CollectParaData(const std::string& model, const TParameterSource& trees) {
  // The order of this list is a contract with StoreParaValue, which finds a cell again from the
  // index alone. With four axis nodes VK7A gives 4 x 2 + 1 = 9 entries and VK7B gives 4 x 3 + 2 =
  // 14, the common ones last. Another model gives an empty list, which Reply takes to mean that no
  // parameters can be read.
  std::deque<TParaData> list;
  const int axisNodes = trees.AxisNodeCount() - 1;  // the last node holds no parameter
  auto add = [&list](const std::string& name, bool is32) { list.push_back({Upper(name), is32}); };
  if (model == "VK7A") {
    for (int node = 0; node < axisNodes; ++node) {
      const bool is32 = trees.AxisCell(node, 7) == "1";
      add(trees.AxisCell(node, 8), is32);
      add(trees.AxisCell(node, 9), is32);
    }
    add(trees.CommonCell(0, 5), trees.CommonCell(0, 4) == "1");
  } else if (model == "VK7B") {
    for (int node = 0; node < axisNodes; ++node) {
      const bool is32 = trees.AxisCell(node, 12) == "1";
      for (int column : {9, 10, 11}) add(trees.AxisCell(node, column), is32);
    }
    for (int node : {0, 1}) add(trees.CommonCell(node, 4), trees.CommonCell(node, 5) == "1");
  }
  return list;
}

void TUploadJob::StoreParaValue(const std::string& model, TParameterSource& trees, uint32_t index, size_t count,
                                uint32_t value) {
  // Undoes the order of CollectParaData, so `count` must be the length of that whole list and not
  // the number of values that were read.
  const std::string text = std::to_string(value);
  const int node = static_cast<int>(index);
  if (model == "VK7A") {
    if (index + 1 == count) {
      trees.SetCommonCell(0, 2, text);
      trees.ReloadPage();
    } else {
      // Of 9 entries, index 5 belongs to node 5 / 2 = 2 and, being odd, to column 4; index 8 is
      // the common value handled above.
      trees.SetAxisCell(node / 2, index % 2 == 0 ? 2 : 4, text);
    }
  } else if (model == "VK7B") {
    if (index + 2 >= count) {
      // Of 14 entries, index 12 goes to common node 0 and index 13 to node 1.
      trees.SetCommonCell(index + 1 == count ? 1 : 0, 2, text);
      trees.ReloadPage();
    } else {
      // Index 7 gives node 7 / 3 = 2 and column 2 + 2 x 1 = 4.
      trees.SetAxisCell(node / 3, 2 + 2 * (node % 3), text);
    }
  }
}

std::string TUploadJob::CodeTextForDecoder(const std::string& uploadText, int32_t words) {
  // A controller without a program gives an empty one.
  if (words < 1) return "FFFF";
  std::string text = uploadText;
  // A word is four hex digits, so three words put the marker at position 12. The minimum keeps the
  // position inside the text, since insert throws beyond its end. Words read past the count stay
  // behind the marker.
  const size_t at = std::min(text.size(), 4 * static_cast<size_t>(words));
  text.insert(at, "FFFF");
  return text;
}

namespace {

// The CAM tables as QZ holds them, each `rounds` points of two floats (four
// words, low word first); a table the words end inside is cut there.
std::vector<std::vector<TFPoint>> CamTablesOf(const std::deque<uint16_t>& words, int charts, int rounds) {
  std::vector<std::vector<TFPoint>> tables(static_cast<size_t>(std::max(0, charts)));
  // The words 0x0000 and 0x3F80 join to 0x3F800000, the bits of the float 1.0. Both `at` and `at +
  // 1` must exist, which the size test in the loop sees to.
  const auto word32 = [&words](size_t at) { return words[at] | (static_cast<uint32_t>(words[at + 1]) << 16); };
  for (int c = 0; c < charts; ++c) {
    std::vector<TFPoint>& table = tables[static_cast<size_t>(c)];
    for (int r = 0; r < rounds; ++r) {
      // The tables follow one another without gaps: with 10 rounds, point 2 of chart 1 starts at
      // word 4 x (1 x 10 + 2) = 48.
      const size_t at = 4 * (static_cast<size_t>(c) * static_cast<size_t>(rounds) + static_cast<size_t>(r));
      if (at + 4 > words.size()) break;
      table.push_back({std::bit_cast<float>(word32(at)), std::bit_cast<float>(word32(at + 2))});
    }
  }
  return tables;
}

}  // namespace

// Reports what SplitCamWords drops. If 6 of 10 points are played and two of the other four are not
// zero, the chart gets a line with the number 2; a tail of zeros gives no line.
std::vector<std::string> TUploadJob::CamPointsNotBack(const std::deque<uint16_t>& words, int charts, int rounds) {
  std::vector<std::string> lines;
  const std::vector<std::vector<TFPoint>> tables = CamTablesOf(words, charts, rounds);
  for (int c = 0; c < charts; ++c) {
    const std::vector<TFPoint>& table = tables[static_cast<size_t>(c)];
    const size_t played = CamTablePlayedPoints(table).size();
    size_t kept = 0;
    // The bits are compared, not the values, so a stored negative zero counts as a point that was
    // kept.
    for (size_t i = played; i < table.size(); ++i)
      if (std::bit_cast<uint32_t>(table[i].X) != 0 || std::bit_cast<uint32_t>(table[i].Y) != 0) ++kept;
    if (kept > 0)
      lines.push_back(
          TranslateArgs("CAM Chart - %1: QZ keeps %2 points after the end of the table it plays; they "
                        "were not uploaded, and a download sends (0, 0) points in their place",
                        {std::to_string(c), std::to_string(kept)}));
  }
  return lines;
}

std::vector<std::vector<TFPoint>> TUploadJob::SplitCamWords(const std::deque<uint16_t>& words, int charts, int rounds) {
  // Has to cut with the same CamTablePlayedPoints as CamPointsNotBack, or the message would name
  // other points than those left out.
  std::vector<std::vector<TFPoint>> result = CamTablesOf(words, charts, rounds);
  for (std::vector<TFPoint>& table : result) table = CamTablePlayedPoints(table);
  return result;
}

// ---------------------------------------------------------------- states

bool TUploadJob::RunState(int state) {
  // False leaves the state to the generic job. Entry_St is such a case: it only notes a cancelled
  // detection and then takes the generic entry.
  switch (state) {
    case Entry_St:
      return EntryAfterDetectCancel();
    case Entry_St2:
      SetUp();
      return true;
    case Interrupt_St:
      Interrupt();
      return true;
    case Exit_St:
      Exit();
      return true;
    default:
      return false;
  }
}

void TUploadJob::SetUp() {
  TMonitorThread& t = Thread();
  // While monitoring runs it is suspended and the job goes back to Entry_St; nothing further down
  // is set up in that round.
  if (t.IsMonitoring()) {
    t.SuspendMonitoring();
    Record().State = Entry_St;
    return;
  }
  t.OpenLink();
  if (!Running()) return;  // the link could not be opened: every job has ended
  t.FlushRequestQueue();
  // From here on everything an earlier upload left in this object or on the thread is cleared. A
  // new field of the job that lives across states needs its reset here too.
  ResetPasswordState();
  modelBefore_.reset();
  modelSwitchedTo_.clear();
  modelChangedFrom_.clear();
  uploadWords_ = 0;
  codeSize_ = 0;
  codeReadAgain_ = false;
  checksumFailed_ = false;
  camNotBack_.clear();
  readPos_ = 0;
  uploadText_.clear();
  t.CodeReadAddress = TMonitorThread::CodeWindowStart;
  t.ReadPage = 0;
  t.PageCount = 0;
  t.PartialBlock = 0;
  t.ParaIndex = 0;
  t.ParaData.clear();
  paraValues_.clear();
  t.CamWords.clear();
  t.CamWordIndex = 0;
  t.CamChartCount = 0;
  t.CamRoundCount = 0;
  Windows().SetProgressCaption(Translate("QZ => PC"));
  if (Options().Parameter) Windows().SetProgressMax(0);
  // A request left from an earlier job would make EarlyEndOf call this one cancelled.
  t.ControlRequest = NoControlRequest;
  Record().State = CheckModelName_St;
  Record().Step = Entry_St2;
  t.LastStep = 0;
  t.ActiveJob = UploadJobNo;
}

int TUploadJob::AfterCode() const { return Options().Parameter ? ReadParaDataFromPLC_St : ClosingChoice(); }

void TUploadJob::EnterCamArea() {
  TMonitorThread& t = Thread();
  const TCamArea area = PlaceCamArea();
  t.ReadPage = area.Page;
  t.CodeReadAddress = area.Address;
  t.PartialBlock = area.FirstBlock;
  // ChangeReadCodePage_St serves the code and the CAM area; its reply looks at LastStep to know
  // which of the two to go on reading.
  t.LastStep = GenReadCAMDataCode_St;
  Record().State = ChangeReadCodePage_St;
}

// ---------------------------------------------------------------- answers

void TUploadJob::Reply(int step, TCodeFormat& answer) {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  uint16_t words[MaxBlockWords] = {};
  // Data[1] counts bytes and a register has two, so 16 bytes give 8 words. The cap protects the
  // local array, and since that is zeroed, an answer without data reads as value 0.
  const int count = std::min<int>(MaxBlockWords, answer.Data[1] / 2);
  for (int i = 0; i < count; ++i) words[i] = RegisterValue(answer, i);
  const uint16_t value = words[0];
  // The words were copied out above, so the record can go back before any of the branches returns.
  Release(answer);
  if (rec.State == Interrupt_St) return;  // cancelled while the request was in flight: the job is ending
  if (PasswordReply(step)) {
    // The transfer is done; a project built of it has the rest of the bar.
    if (step == LockPWStatus_St) {
      if (Options().Program && !HoldsNoProgram())
        Windows().SetProgressPosition(TransferTotal());
      else
        Windows().SetProgressToMax();
    }
    return;
  }

  switch (step) {
    case CheckModelName_St:
      // Another model code keeps the project's model, and so does the K7A's
      // code for a K7AC project (the K7AC answers it too).
      if (value == ModelCodeK7A && Main().ModelTag() != "VK7AC")
        SwitchModel("VK7A");
      else if (value == ModelCodeK7B)
        SwitchModel("VK7B");
      // Comes after the switch, so that the list follows the controller's model and not the one
      // the project was opened with.
      if (TParameterSource* params = Main().Parameters())
        t.ParaData = CollectParaData(JobModel(), *params);
      else
        t.ParaData.clear();
      // Parameters ticked that this upload cannot read are named at its end.
      parametersNotRead_ = nullptr;
      if (Options().Parameter && t.ParaData.empty())
        parametersNotRead_ =
            JobModel() == "VK7AC"
                ? TrNoop("The axis parameters were not uploaded: NewArvane reads no axis parameters of a K7AC")
                : TrNoop("The axis parameters were not uploaded: NewArvane has no Parameter dialog for this model");
      rec.State = ReleasePW_St;
      // RunTransferJob ignores this while its progress window is still up; it matters when the
      // window has been closed in between.
      emit t.ProgressWindowDue(UploadJobNo);
      return;
    case ReadPWStatus_St:
      // 1 means the lock is open. When LockedStatus returns nothing the job has already ended, so
      // its state must be left alone.
      if (value == 1)
        rec.State = GetCAMSizeInfoCode_St;
      else if (const std::optional<int> next = LockedStatus(false))
        rec.State = *next;
      return;
    case GetCAMSizeInfoCode_St:
      t.CamWords.clear();
      // The chart count is in the top two bits and the round count in the lower 14: 0x8168 gives 2
      // charts of 0x168 = 360 rounds. There can thus be at most 3 charts.
      t.CamChartCount = static_cast<uint16_t>(value >> 14);
      t.CamRoundCount = static_cast<uint16_t>(value & 0x3FFF);
      // With CAM charts present, or Pep chosen, the PEP password has to be dealt with first;
      // otherwise the job goes straight to what the options ask for.
      if (t.CamChartCount != 0 || Options().Pep)
        rec.State = ReleasePepPW_St;
      else if (!Options().Program)
        rec.State = Options().Parameter ? ReadParaDataFromPLC_St : ClosingChoice();
      else
        rec.State = GetUploadCodeSize_St;
      return;
    case ReadPepPWStatus_St:
      if (value != 1) {
        if (const std::optional<int> next = LockedStatus(true)) rec.State = *next;
      } else if (Options().Program)
        rec.State = Options().Pep ? GetPepSize_St : GetUploadCodeSize_St;
      else
        rec.State = Options().Parameter ? ReadParaDataFromPLC_St : ClosingChoice();
      return;
    case GetPepSize_St:
      // Added before the program's own size, which the next reply adds to the same sum.
      uploadWords_ += value;
      rec.State = GetUploadCodeSize_St;
      return;
    case GetUploadCodeSize_St: {
      codeSize_ = value;
      // With a PEP size of 200, a code size of 1001 and 2 charts of 360 rounds, the sum is 1201
      // words and the step count 1201 + 10 x 720 = 8401. Only then is the end word taken off,
      // which leaves 1200 words.
      uploadWords_ += value;
      const int32_t camWords = 4 * t.CamChartCount * t.CamRoundCount;
      // Shown once the upload has built its project: until then the count
      // is the open project's.
      uploadSteps_ = uploadWords_ + 10 * t.CamChartCount * t.CamRoundCount;
      uploadWords_ -= 1;
      // The clamp to 0 is needed here and below because a size of 0 leaves uploadWords_ at -1.
      t.PartialBlock = static_cast<uint16_t>(std::max(0, uploadWords_) % MaxBlockWords);
      Windows().SetProgressCaption(Translate("QZ => PC"));
      // Building the project of what is read takes a share of the bar as
      // large as the program's.
      buildShare_ = std::max(1, uploadWords_);
      // In the same example the bar is 2880 CAM words + 1200 program words + 1200 for the build =
      // 5280 long.
      Windows().SetProgressMax(camWords + std::max(0, uploadWords_) + buildShare_);
      // Rounded up, so one word more than a full page makes two pages.
      t.PageCount = static_cast<uint16_t>(std::max(0, uploadWords_) / WordsPerPage +
                                          (std::max(0, uploadWords_) % WordsPerPage != 0 ? 1 : 0));
      // Without a program the CAM tables are not read: nothing is built.
      if (uploadWords_ >= 1)
        rec.State = ChangeReadCodePage_St;
      else if (Options().Parameter)
        rec.State = ReadParaDataFromPLC_St;
      else
        rec.State = ClosingChoice();
      return;
    }
    case ChangeReadCodePage_St:
      rec.State = t.LastStep == GenReadCAMDataCode_St ? GenReadCAMDataCode_St : GenReadFromPLCCode_St;
      return;
    case GenReadFromPLCCode_St:
      CodeBlockReply(words, count);
      return;
    case GenReadCAMDataCode_St:
      CamBlockReply(words, count);
      return;
    case ReadParaDataFromPLC_St:
      ParameterReply(words, count);
      return;
    case GetQZCheckSum_St:
      ChecksumReply(value);
      return;
    default:
      // An answer to a step this job does not know ends it through Interrupt_St, which still locks
      // released passwords.
      rec.State = Interrupt_St;
      return;
  }
}

void TUploadJob::CodeBlockReply(const uint16_t* words, int count) {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  // Must be worked out before readPos_ moves on. If a block were 100 words and the program 250,
  // PartialBlock would be 50, and the block starting at 200 is the last because 50 + 200 reaches
  // 250.
  const bool last = t.PartialBlock != 0 && t.ReadPage + 1 == t.PageCount && t.PartialBlock + readPos_ >= uploadWords_;
  readPos_ += MaxBlockWords;
  // The wrap of the 16-bit sum is relied on: past 0xFFFF the address drops below CodeWindowStart,
  // which the test further down takes as the end of the page.
  t.CodeReadAddress = static_cast<uint16_t>(t.CodeReadAddress + MaxBlockWords);
  // A short last block keeps the words up to the next multiple of 16.
  int keep = count;
  if (last) {
    // Continuing the example, 50 rounds up to 64 words, or fewer if the answer held fewer.
    keep = std::min(count, static_cast<int>(TMonitorThread::RoundUpTo16(t.PartialBlock)));
    t.PartialBlock = 0;
  }
  for (int i = 0; i < keep; ++i) uploadText_ += Hex4(words[i]);
  // readPos_ counts whole blocks, so 300 ends the 250-word program. A program of exactly 200 words
  // has one more block read, as 200 is not greater than 200; its words fall behind the marker of
  // CodeTextForDecoder.
  if (readPos_ > uploadWords_) {
    CodeComplete();
  } else if (t.CodeReadAddress < TMonitorThread::CodeWindowStart) {
    t.CodeReadAddress = TMonitorThread::CodeWindowStart;
    ++t.ReadPage;
    rec.State = ChangeReadCodePage_St;
  } else {
    Windows().SetProgressPosition(readPos_);
    rec.State = GenReadFromPLCCode_St;
  }
}

void TUploadJob::CodeComplete() {
  // A program with its end word alone has nothing to check.
  if (codeSize_ > 1) {
    Record().State = GetQZCheckSum_St;
    return;
  }
  AfterCodeCheck();
}

void TUploadJob::AfterCodeCheck() {
  // The CAM area is read only once the program has passed its check, or has no words to check.
  if (Thread().CamChartCount > 0)
    EnterCamArea();
  else
    Record().State = AfterCode();
}

// The sum runs modulo 0x10000: the words 0x0001 and 0x0002 take 0xFFFF to 0x0000 and then to
// 0x0002. Only the first codeSize_ - 1 words count, so the words added by GetPepSize_St stay out
// of it.
uint16_t TUploadJob::CodeReadSum() const {
  // The program's words before its end word, which QZ counts as 0xFFFF.
  uint16_t sum = 0xFFFF;
  const size_t words = std::min(uploadText_.size() / 4, static_cast<size_t>(std::max(0, codeSize_ - 1)));
  for (size_t i = 0; i < words; ++i)
    sum = static_cast<uint16_t>(sum + std::stoul(uploadText_.substr(4 * i, 4), nullptr, 16));
  return sum;
}

void TUploadJob::ChecksumReply(uint16_t value) {
  TMonitorThread& t = Thread();
  if (value == CodeReadSum()) {
    AfterCodeCheck();
    return;
  }
  // The second mismatch ends the job. checksumFailed_ makes Interrupt name the line fault instead
  // of a plain stop.
  if (codeReadAgain_) {
    checksumFailed_ = true;
    t.ControlRequest = ChecksumErrorRequest;
    Record().State = Interrupt_St;
    return;
  }
  // Read once more from the start: a line that spoiled one read rarely
  // spoils the next.
  codeReadAgain_ = true;
  uploadText_.clear();
  readPos_ = 0;
  t.ReadPage = 0;
  t.CodeReadAddress = TMonitorThread::CodeWindowStart;
  // Worked out again because CodeBlockReply set it to 0 at the last block of the first read;
  // PageCount is still right and stays.
  t.PartialBlock = static_cast<uint16_t>(std::max(0, uploadWords_) % MaxBlockWords);
  t.LastStep = 0;
  Windows().SetProgressPosition(0);
  Record().State = ChangeReadCodePage_St;
}

void TUploadJob::CamBlockReply(const uint16_t* words, int count) {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  t.LastStep = GenReadCAMDataCode_St;
  // PlaceCamArea counts one word more than the tables need. With 2 charts of 360 rounds 2880 words
  // are stored and the last of the 2881 is dropped.
  const size_t target = 4u * t.CamChartCount * t.CamRoundCount;
  for (int i = 0; i < count && t.CamWords.size() < target; ++i) t.CamWords.push_back(words[i]);
  t.CamWordIndex = static_cast<int32_t>(t.CamWords.size());
  readPos_ += count;
  // Moves by the words received and not by a whole block, since the first block of the area may be
  // short. PartialBlock is then cleared so that full blocks follow.
  t.CodeReadAddress = static_cast<uint16_t>(t.CodeReadAddress + count);
  t.PartialBlock = 0;
  if (t.CodeReadAddress < TMonitorThread::CodeWindowStart) {
    // The area ends with page 3, so the wrap there is the end of the reading; on a lower page it
    // leads to the next one.
    if (t.ReadPage >= 3) {
      rec.State = AfterCode();
    } else {
      t.CodeReadAddress = TMonitorThread::CodeWindowStart;
      ++t.ReadPage;
      rec.State = ChangeReadCodePage_St;
    }
  } else {
    Windows().SetProgressPosition(readPos_);
    rec.State = GenReadCAMDataCode_St;
  }
}

void TUploadJob::ParameterReply(const uint16_t* words, int count) {
  TMonitorThread& t = Thread();
  if (t.ParaIndex < t.ParaData.size()) {
    // The low word comes first: 0x86A0 and 0x0001 make 65536 + 34464 = 100000. If a 32-bit
    // parameter is answered with one word, that word alone is the value.
    const uint32_t value =
        t.ParaData[t.ParaIndex].Is32Bit && count >= 2 ? static_cast<uint32_t>(words[1]) * 65536u + words[0] : words[0];
    // The index is kept with the value because skipped names leave gaps. The list's length is
    // saved as well, since ParaData is cleared before StoreParameters needs it.
    paraValues_.push_back({t.ParaIndex, value});
    paraCount_ = t.ParaData.size();
  }
  ++t.ParaIndex;
  if (t.ParaIndex < t.ParaData.size()) {
    readPos_ += 8;
    Windows().SetProgressPosition(readPos_);
    Record().State = ReadParaDataFromPLC_St;
    return;
  }
  Windows().SetProgressPosition(4 * t.CamChartCount * t.CamRoundCount + uploadWords_);
  t.ParaData.clear();
  Record().State = ClosingChoice();
}

void TUploadJob::NothingToSend(int step) {
  TMonitorThread& t = Thread();
  if (step != ReadParaDataFromPLC_St) {
    TCommJob::NothingToSend(step);
    return;
  }
  // The index moves on without a value, so later values still find their cells. Once it has passed
  // the end, the next call falls through to the closing step.
  if (t.ParaIndex < t.ParaData.size()) {
    ++t.ParaIndex;  // a device name the map does not know: skipped
    Record().State = ReadParaDataFromPLC_St;
    return;
  }
  t.ParaData.clear();
  Record().State = ClosingChoice();
}

// ---------------------------------------------------------------- endings

void TUploadJob::SwitchModel(const std::string& tag) {
  // Only the first switch notes the old model; a second one would otherwise take the switched
  // model for the project's.
  if (!modelBefore_) modelBefore_ = Main().ModelTag();
  modelSwitchedTo_ = tag;
  Main().SetModel(tag);
}

std::string TUploadJob::JobModel() const { return modelSwitchedTo_.empty() ? Main().ModelTag() : modelSwitchedTo_; }

// Emptying modelBefore_ makes a second call harmless, and so does an earlier TakeControllerModel.
void TUploadJob::KeepProjectModel() {
  if (!modelBefore_) return;
  const std::string before = *modelBefore_;
  modelBefore_.reset();
  if (modelSwitchedTo_ != before) Main().SetModel(before);
}

// Makes the switch final. Since modelBefore_ is empty afterwards, an end in the middle of the
// build no longer brings back the model of the replaced project.
void TUploadJob::TakeControllerModel() {
  if (!modelBefore_) return;
  if (modelSwitchedTo_ != *modelBefore_) modelChangedFrom_ = *modelBefore_;
  modelBefore_.reset();
  if (modelSwitchedTo_ != Main().ModelTag()) Main().SetProjectModel(modelSwitchedTo_);
}

// Meaningful only after the code size has been read: uploadWords_ is 0 until then. A size of 1,
// the end word alone, gives 0 and counts as no program.
bool TUploadJob::HoldsNoProgram() const { return Options().Program && uploadWords_ < 1; }

void TUploadJob::Interrupt() {
  // True sends the job off to lock the passwords; it comes back here when that is done, and then
  // the rest runs.
  if (RelockBeforeEnd()) return;
  // Both answers are taken before EndTransfer, which resets the password end they are drawn from.
  const TPasswordEnd password = PasswordEnd();
  const TEarlyEnd how = EarlyEndOf(CancelUploadRequest);
  EndTransfer();
  KeepProjectModel();
  if (Windows().HasDetectWindow()) Windows().SetDetectResultOk();
  if (checksumFailed_) {
    checksumFailed_ = false;
    Windows().ShowMessage(
        Translate("Line fault: the program read from QZ twice did not match QZ's own program checksum. Check the "
                  "cable, its connectors and the line settings.") +
        "\n\n" + EndedEarlyMessage(TEarlyEnd::Stopped));
  } else if (password != TPasswordEnd::Refused) {  // a refused password has been said once
    Windows().ShowMessage(EndedEarlyMessage(how));
  }
  ResumeMonitoringIfOn();
}

void TUploadJob::StoreParameters() {
  if (TParameterSource* params = Main().Parameters(); params && !paraValues_.empty()) {
    // paraCount_ is the length of the full list, which StoreParaValue needs to recognise the
    // common values at its end even when some names were skipped.
    for (const auto& [index, value] : paraValues_) StoreParaValue(JobModel(), *params, index, paraCount_, value);
    params->SetValuesAsInQZ();
  }
  paraValues_.clear();
}

// A job the person cancelled that ends before it could lock QZ again (the
// line failed meanwhile) still says it was cancelled.
std::string TUploadJob::LeftBehind() const { return EndedEarlyMessage(EarlyEndOf(CancelUploadRequest)); }

std::string TUploadJob::EndedEarlyMessage(TEarlyEnd how) const {
  if (build_ != TBuild::None)
    return Translate("Transfer stopped: the program read from QZ was only partly laid out. Upload it again.");
  // The words read are applied only when the upload has read them all.
  return Translate(how == TEarlyEnd::Cancelled
                       ? "Transfer cancelled: nothing was taken into the project, the open project is kept"
                       : "Transfer stopped: nothing was taken into the project, the open project is kept");
}

void TUploadJob::Exit() {
  // Entered again for each build pass; the part below this branch runs on the first entry only.
  if (build_ != TBuild::None) {
    // The project is built over several passes, each back to the event loop
    // before the next, so that the progress window shows how far it is.
    if (BuildStep())
      Delay(0, Exit_St);
    else
      EndExit(true);
    return;
  }
  CloseLinkUnlessMonitoring();
  StoreParameters();
  // A controller without a program leaves the open project as it is.
  if (HoldsNoProgram()) {
    EndTransfer();
    KeepProjectModel();
    Message("The controller holds no program. The open project is kept.");
    ResumeMonitoringIfOn();
    return;
  }
  // With parameters alone there is nothing to build, so the job ends in this pass.
  if (!Options().Program) {
    // The parameters read are the controller's model's.
    TakeControllerModel();
    Main().ActivateActiveChild();
    EndExit(true);
    return;
  }
  if (!BeginBuild()) {
    // The user kept the IL editor that is open: what was read is dropped.
    build_ = TBuild::None;
    decoded_.clear();
    EndTransfer();
    KeepProjectModel();
    Message("Transfer cancelled: the open project is kept, nothing read from QZ was applied");
    ResumeMonitoringIfOn();
    return;
  }
  // BeginBuild has only prepared the project; the decoding starts on the next entry, after the
  // event loop has had its turn.
  Delay(0, Exit_St);
}

void TUploadJob::EndExit(bool applied) {
  build_ = TBuild::None;
  decoded_.clear();
  // Closes the progress window before any message below is shown, and is why what the messages
  // need is kept in this job's own fields.
  EndTransfer();
  if (applied && Options().Program)
    Main().SetStatusPanel(10, "", 0, std::to_string(uploadSteps_) + " " + Translate("Steps"));
  const std::string changed = modelChangedFrom_.empty() ? "" : "\n" + ModelChangeMessage(modelChangedFrom_, JobModel());
  // Parameters ticked and not read: said, and the transfer is not complete.
  const std::string notRead = parametersNotRead_ ? Translate(parametersNotRead_) : std::string();
  // The headline of a complete transfer is dropped when ticked parameters could not be read; the
  // line saying so is shown without it.
  const auto complete = [&notRead](const std::string& head) { return notRead.empty() ? head + "\n" : std::string(); };
  if (!applied) {
    KeepProjectModel();
    Message("Transfer Fail");
  } else if (Options().Program) {
    // What QZ does not hold cannot come back: said in one line.
    const bool failed = Main().CompileFailed();
    std::string notBack;
    for (const std::string& line : camNotBack_) notBack += "\n" + line;
    camNotBack_.clear();
    Windows().ShowMessage((failed ? Translate("Failed to compile!") + "\n" : complete(Translate("Transfer Complete"))) +
                          Translate("QZ holds the programs and CAM points only: comments, titles, monitor tables and "
                                    "CAM sections were not uploaded") +
                          notBack + (notRead.empty() ? "" : "\n" + notRead) + changed);
    if (failed) Main().ShowErrorList();
  } else if (!notRead.empty()) {
    Windows().ShowMessage(notRead + changed);
  } else {
    Windows().ShowMessage(Translate("Transfer Complete") + changed);
  }
  ResumeMonitoringIfOn();
  if (applied && Options().Program) {
    const std::string name = Main().NewUntitledFileName();
    // Cuts at the last dot only: a file name such as New.1.prj would give the project name New.1.
    const size_t dot = name.rfind('.');
    Main().SetProjectName(dot == std::string::npos ? name : name.substr(0, dot));
  }
}

bool TUploadJob::BeginBuild() {
  TMonitorThread& t = Thread();
  TJobMainWindow& main = Main();
  // The user kept the IL editor that is open: nothing is replaced.
  if (!main.CloseILEditor()) return false;
  // From here on the open project is replaced: there is nothing left to
  // cancel.
  Windows().EnableProgressCancel(false);
  main.PrepareUploadedProject();
  // The new project is of the controller's model: it decodes, saves and
  // compiles as that model.
  TakeControllerModel();
  if (TCamChartSource* charts = main.CamCharts()) {
    std::vector<TCamChartSource::TUploadedChart> uploaded;
    // Taken now and kept for EndExit, which shows the lines after the build.
    camNotBack_ = CamPointsNotBack(t.CamWords, t.CamChartCount, t.CamRoundCount);
    int i = 0;
    // Each chart keeps the size of QZ's table: a download sends tables of
    // that size again.
    for (auto& points : SplitCamWords(t.CamWords, t.CamChartCount, t.CamRoundCount))
      uploaded.push_back({"CAM Chart - " + std::to_string(i++), std::move(points), std::max(0, t.CamRoundCount - 1)});
    charts->ReplaceCharts(uploaded);
  }
  main.MarkUploadedProjectModified();
  // Shown before the state is set to Decode, so the caption is up while the first pass decodes in
  // one piece.
  ShowBuildStage(TrNoop("Decoding the program..."), 0);
  build_ = TBuild::Decode;
  return true;
}

// Does one pass and returns true while more are to come. Decode runs once, Lines repeats in
// portions of LinesPerStep, and Ladder finishes the build; Exit then calls EndExit.
bool TUploadJob::BuildStep() {
  TJobMainWindow& main = Main();
  switch (build_) {
    case TBuild::Decode:
      main.DecodeProgram(CodeTextForDecoder(uploadText_, uploadWords_));
      decoded_ = main.DecodedLines();
      decodedShown_ = 0;
      build_ = TBuild::Lines;
      ShowBuildStage(TrNoop("Decoding the program..."), 100);
      return true;
    case TBuild::Lines: {
      // A last portion is cut to what is left. If nothing was decoded, both ends are 0 and the
      // pass goes on to the ladder without reaching the division by the line count.
      const size_t end = std::min(decoded_.size(), decodedShown_ + LinesPerStep);
      main.AppendILEditorLines(std::vector<std::string>(decoded_.begin() + std::ptrdiff_t(decodedShown_),
                                                        decoded_.begin() + std::ptrdiff_t(end)));
      decodedShown_ = end;
      if (decodedShown_ < decoded_.size()) {
        // The lines fill the bar from 100 to 900 permille: 500 of 2000 lines give 100 + 800 x 500
        // / 2000 = 300.
        ShowBuildStage(TrNoop("Decoding the program..."), int32_t(100 + 800 * decodedShown_ / decoded_.size()));
      } else {
        build_ = TBuild::Ladder;
        ShowBuildStage(TrNoop("Laying out the ladder..."), 900);
      }
      return true;
    }
    case TBuild::Ladder:
      main.InitProgramTags();
      main.ConvertILToLadder(true);
      // Allows Cancel again, which BeginBuild had turned off for the time the project was being
      // replaced.
      Windows().EnableProgressCancel(true);
      main.MarkLadderProgramCounts();
      main.BuildPepTree();
      Windows().SetProgressStage(std::string());
      Windows().SetProgressCaption(Translate("QZ => PC"));
      Windows().SetProgressToMax();
      return false;
    case TBuild::None:
      break;
  }
  return false;
}

void TUploadJob::ShowBuildStage(const char* stage, int32_t permille) {
  const std::string text = Translate(stage);
  Windows().SetProgressCaption(Translate("QZ => PC") + " [" + text + "]");
  Windows().SetProgressStage(text);
  // The build's share lies behind the transfer's: with a total of 4080 and a share of 1200, 300
  // permille is 4080 + 360 = 4440. The product is formed in 64 bits because a large program times
  // 1000 could overflow 32.
  Windows().SetProgressPosition(TransferTotal() + int32_t(int64_t(buildShare_) * permille / 1000));
}

// For 2 charts of 360 rounds and 1200 program words this is 2880 + 1200 = 4080, the same sum the
// bar's maximum was made from before the build share.
int32_t TUploadJob::TransferTotal() const {
  return 4 * Thread().CamChartCount * Thread().CamRoundCount + std::max(0, uploadWords_);
}

// Can come at any state, also between two build passes, so the build state and the buffered values
// are dropped here before the base class clears the passwords.
void TUploadJob::Abandoned() {
  build_ = TBuild::None;
  decoded_.clear();
  KeepProjectModel();
  Thread().ParaData.clear();
  paraValues_.clear();
  TTransferJob::Abandoned();
}
