// Test doubles for the download and upload jobs: a controller that answers
// Modbus ASCII requests on the scripted serial line from its registers, coils
// and program memory; a main window with a compiled program, CAM charts and
// parameter trees; job windows that answer questions and password prompts;
// and a fixture that runs a job to its end.
#pragma once

#include <QTimer>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commtestutil.h"
#include "deviceinfo.h"
#include "downloadjob.h"
#include "language.h"
#include "passwords.h"
#include "transfersources.h"
#include "uploadjob.h"

// A device name that cannot be resolved gives address 0 instead of failing, so a misspelt name in
// a test quietly refers to register 0.
inline uint16_t Addr(const std::string& device) { return TDeviceInfo::GetDevAddress(device).value_or(0); }

// One request the controller got.
struct FakeRequest {
  // Is -1 when no job was active while the frame was written.
  int step = 0;  // the job step that sent it
  uint8_t fc = 0;
  uint16_t address = 0;
  uint16_t count = 0;  // count, or the value of a single write
  // Holds registers for FC16 but packed coil bytes for FC15, and stays empty for the other
  // function codes.
  std::vector<uint16_t> values;
};

// Answer decodes a frame, logs it, lets the two hooks step in and otherwise acts on the maps and
// the program memory through Read and Write. Tests prepare the state before a job by setting the
// public members and look at the same members afterwards.
class FakeController {
public:
  // The window reaches from here to 0xFFFF, 16384 words. Register 0xBA0A chooses which page of the
  // program it shows.
  static constexpr uint16_t CodeWindow = 0xC000;

  // 65536 words are four pages of 16384, filled with 0xFFFF until something is written.
  FakeController() : program(65536, 0xFFFF) {}

  std::map<uint16_t, uint16_t> regs;
  std::map<uint16_t, bool> coils;
  std::vector<uint16_t> program;
  // Requests refused by onRequest or answered by serve are in here too, since logging comes before
  // both hooks.
  std::vector<FakeRequest> log;
  // Runs first for every request; an exception code refuses it.
  std::function<std::optional<uint8_t>(const FakeRequest&)> onRequest;
  // Runs next; an answer body (function code first, no station) replaces
  // the controller's own answer.
  std::function<std::optional<std::vector<uint8_t>>(const FakeRequest&)> serve;

  // Looks up with find, so reading an address never set gives 0 and adds no entry to the map.
  uint16_t Reg(uint16_t a) const {
    auto it = regs.find(a);
    return it == regs.end() ? 0 : it->second;
  }
  bool Coil(uint16_t a) const {
    auto it = coils.find(a);
    return it != coils.end() && it->second;
  }
  // Stores the packed password in four registers from storedAt on. 0xBA01 and 0xBA17 are the
  // places whose words Read compares with the entered ones.
  void SetPassword(uint16_t storedAt, const std::string& pw) {
    const TPasswordWords w = PackPassword(pw);
    for (int i = 0; i < 4; ++i) regs[static_cast<uint16_t>(storedAt + i)] = w[static_cast<size_t>(i)];
  }
  // Programs stopped: the ready bits of O100, Ox and Oy are set.
  void StopAll() {
    for (const char* d : {"M1952", "M1792", "M1872"}) coils[Addr(d)] = true;
  }

  // The pointers refer into log and become invalid when a further request makes the vector grow,
  // so use them before running another job.
  std::vector<const FakeRequest*> Requests(int step) const {
    std::vector<const FakeRequest*> r;
    for (const auto& q : log)
      if (q.step == step) r.push_back(&q);
    return r;
  }
  std::vector<int> Steps() const {
    std::vector<int> s;
    for (const auto& q : log) s.push_back(q.step);
    return s;
  }

  // The answer frame to a request frame; empty for no answer.
  std::string Answer(const std::string& frame, int step, uint8_t station) {
    std::vector<uint8_t> b;
    // Starts behind the colon and stops at the first character that is not a hex digit, the
    // carriage return. The checksum is therefore still the last byte of b: ":010310000001EB" gives
    // 7 bytes ending in EB.
    for (size_t i = 1; i + 1 < frame.size() && std::isxdigit(static_cast<unsigned char>(frame[i])); i += 2)
      b.push_back(static_cast<uint8_t>(std::stoi(frame.substr(i, 2), nullptr, 16)));
    // Seven bytes are the shortest request handled: station, function code, two address bytes, two
    // count bytes and the checksum. A shorter frame gets no answer and no log entry.
    if (b.size() < 7) return {};
    FakeRequest q;
    q.step = step;
    q.fc = b[1];
    q.address = static_cast<uint16_t>(b[2] << 8 | b[3]);
    q.count = static_cast<uint16_t>(b[4] << 8 | b[5]);
    // Byte 6 is the byte count, so the data starts at byte 7, each register high byte first.
    if (q.fc == 16)
      for (int i = 0; i < q.count; ++i) q.values.push_back(static_cast<uint16_t>(b[7 + 2 * i] << 8 | b[8 + 2 * i]));
    if (q.fc == 15)
      for (size_t i = 0; i < b[6] && 7 + i < b.size(); ++i) q.values.push_back(b[7 + i]);  // the coil bytes
    log.push_back(q);
    // A refusal returns before the registers change. It carries the function code with its top bit
    // set, so a refused FC6 answers 86 and the exception code.
    if (onRequest)
      if (std::optional<uint8_t> code = onRequest(q))
        return AnswerFrame({station, static_cast<uint8_t>(q.fc | 0x80), *code});
    // A served body also skips the switch below, so a write answered this way leaves the maps and
    // the program as they were. The station is put in front here because the body comes without
    // it.
    if (serve)
      if (std::optional<std::vector<uint8_t>> body = serve(q)) {
        body->insert(body->begin(), station);
        return AnswerFrame(*body);
      }

    std::vector<uint8_t> out = {station, q.fc};
    switch (q.fc) {
      case 1: {
        // Rounds up to whole bytes: 10 coils take 2 bytes, and the unused high bits of the last
        // one stay 0.
        const int bytes = (q.count + 7) / 8;
        out.push_back(static_cast<uint8_t>(bytes));
        for (int i = 0; i < bytes; ++i) {
          uint8_t v = 0;
          for (int k = 0; k < 8 && 8 * i + k < q.count; ++k)
            v |= static_cast<uint8_t>(Coil(static_cast<uint16_t>(q.address + 8 * i + k)) << k);
          out.push_back(v);
        }
        break;
      }
      case 3:
        out.push_back(static_cast<uint8_t>(2 * q.count));
        for (int i = 0; i < q.count; ++i) {
          // Goes through Read rather than Reg, so that the code window and the two password status
          // registers answer as well.
          const uint16_t v = Read(static_cast<uint16_t>(q.address + i));
          out.push_back(static_cast<uint8_t>(v >> 8));
          out.push_back(static_cast<uint8_t>(v));
        }
        break;
      case 5:
        // Only 0xFF00 switches the coil on; any other value switches it off. The answer repeats
        // address and value from the request.
        coils[q.address] = q.count == 0xFF00;
        out.insert(out.end(), b.begin() + 2, b.begin() + 6);
        break;
      case 6:
        Write(q.address, q.count);
        out.insert(out.end(), b.begin() + 2, b.begin() + 6);
        break;
      case 15:
        // Coils are packed lowest bit first: coil 10 of a request is bit 2 of the second byte.
        for (int i = 0; i < q.count && static_cast<size_t>(i / 8) < q.values.size(); ++i)
          coils[static_cast<uint16_t>(q.address + i)] = (q.values[static_cast<size_t>(i / 8)] >> (i % 8)) & 1;
        out.insert(out.end(), b.begin() + 2, b.begin() + 6);
        break;
      case 16:
        // Each word goes through Write, so a block sent to the window lands in the page selected
        // at that moment.
        for (int i = 0; i < q.count; ++i) Write(static_cast<uint16_t>(q.address + i), q.values[static_cast<size_t>(i)]);
        out.insert(out.end(), b.begin() + 2, b.begin() + 6);
        break;
      // Other function codes are logged but stay unanswered, which the sender sees as silence on
      // the line.
      default:
        return {};
    }
    return AnswerFrame(out);
  }

private:
  // With no password stored and none entered, all eight registers read 0 and match, so the status
  // register then reads 1.
  bool Matches(uint16_t stored, uint16_t entry) const {
    for (int i = 0; i < 4; ++i)
      if (Reg(static_cast<uint16_t>(stored + i)) != Reg(static_cast<uint16_t>(entry + i))) return false;
    return true;
  }
  // Expects an address of at least CodeWindow. With page 1 selected, 0xC020 is word 16384 + 32 =
  // 16416.
  uint32_t ProgramIndex(uint16_t address) const { return Reg(0xBA0A) * 16384u + (address - CodeWindow); }
  uint16_t Read(uint16_t a) const {
    // The two status registers are worked out from the stored and the entered words at each read,
    // so a value written to them has no effect on what is read.
    if (a == 0xBA00) return Matches(0xBA01, 0xBA05) ? 1 : 0;
    if (a == 0xBA16) return Matches(0xBA17, 0xBA1B) ? 1 : 0;
    // The mask keeps the index within the 65536 words even when the page register holds more than
    // 3.
    if (a >= CodeWindow) return program[ProgramIndex(a) & 0xFFFF];
    return Reg(a);
  }
  void Write(uint16_t a, uint16_t v) {
    // Window writes go to the program only and never appear in regs.
    if (a >= CodeWindow) {
      program[ProgramIndex(a) & 0xFFFF] = v;
      return;
    }
    regs[a] = v;
    // Writing 0 to the code size, as the reset steps do, only stores it. The CAM size in 0xBA14
    // has to be written before a nonzero code size, because the content checksum is taken at this
    // moment and not again.
    if (a == 0xBA0B && v != 0) {
      // The end of a download: the checksums of the program and of
      // program and CAM tables.
      uint16_t code = 0;
      // The sum is cut to 16 bits at each addition, so it wraps past 65535.
      for (uint32_t i = 0; i < v; ++i) code = static_cast<uint16_t>(code + program[i]);
      const uint16_t cam = Reg(0xBA14);
      // Four words per point, with the chart count in the top two bits: 0x8025 means 4 * 2 * 37 =
      // 296 words.
      const uint32_t camWords = 4u * (cam >> 14) * (cam & 0x3FFF);
      uint16_t content = code;
      // The CAM data lies directly below the last program word, which is left out of the sum. 296
      // words are the indexes 65239 to 65534.
      for (uint32_t i = 0xFFFF - camWords; i < 0xFFFF; ++i) content = static_cast<uint16_t>(content + program[i]);
      regs[Addr("D1003")] = code;
      regs[Addr("D1004")] = content;
    }
  }
};

// CAM charts and parameter trees from tables.
class TableCamCharts : public TCamChartSource {
public:
  // The round count is set separately from the points, so a test has to keep the two consistent
  // itself.
  struct Chart {
    int rounds = 0;
    std::vector<TFPoint> points;
  };
  std::vector<Chart> charts;
  std::vector<TUploadedChart> uploaded;
  // Counts the calls, so a test can tell an upload that delivered an empty list from one that
  // never replaced the charts.
  int replaced = 0;

  int ChartCount() const override { return static_cast<int>(charts.size()); }
  std::string Name(int chart) const override { return "CAM Chart - " + std::to_string(chart); }
  // Indexes without a bounds check, so the chart number has to be below ChartCount().
  int RoundCount(int chart) const override { return charts[static_cast<size_t>(chart)].rounds; }
  std::vector<TFPoint> Points(int chart) const override { return charts[static_cast<size_t>(chart)].points; }
  void ReplaceCharts(const std::vector<TUploadedChart>& list) override {
    uploaded = list;
    ++replaced;
  }
};

// Keeps both trees as plain rows of text cells, one row per node. Reads and writes share Cell and
// Set, and the flags and counters record what a job did to the parameters.
class TableParameters : public TParameterSource {
public:
  using Tree = std::vector<std::vector<std::string>>;
  Tree axis, common;
  // The writes a download sends: (register, value).
  std::vector<std::pair<uint16_t, uint16_t>> writes;

  // Draws a fresh record from the generator's pool for each pair on every call. They leave with
  // the returned list, so whoever receives it has to see to their release.
  std::vector<TCodeFormat*> BuildWriteRequests(TCodeGenerator& gen) override {
    std::vector<TCodeFormat*> r;
    for (auto [a, v] : writes) r.push_back(gen.GenWriteRegCode(a, v));
    return r;
  }
  int AxisNodeCount() const override { return static_cast<int>(axis.size()); }
  std::string AxisCell(int node, int column) const override { return Cell(axis, node, column); }
  void SetAxisCell(int node, int column, const std::string& text) override { Set(axis, node, column, text); }
  int CommonNodeCount() const override { return static_cast<int>(common.size()); }
  std::string CommonCell(int node, int column) const override { return Cell(common, node, column); }
  void SetCommonCell(int node, int column, const std::string& text) override { Set(common, node, column, text); }
  void ReloadPage() override { ++reloads; }
  void SetValuesAsInQZ() override { asInQZ = true; }
  // Reports a difference until SetValuesAsInQZ is called. Changing a cell afterwards does not
  // bring the difference back.
  bool ValuesDifferFromQZ() const override { return !asInQZ; }
  int reloads = 0;
  bool asInQZ = false;

private:
  static std::string Cell(const Tree& t, int node, int column) {
    // Any position outside the tree, negative ones included, reads as an empty text.
    if (node < 0 || node >= static_cast<int>(t.size()) || column < 0 ||
        column >= static_cast<int>(t[static_cast<size_t>(node)].size()))
      return {};
    return t[static_cast<size_t>(node)][static_cast<size_t>(column)];
  }
  static void Set(Tree& t, int node, int column, const std::string& text) {
    if (node < 0) return;
    // Grows the tree to fit the position: writing node 2, column 1 of an empty tree makes three
    // rows, the last with two cells. A negative node is ignored.
    if (node >= static_cast<int>(t.size())) t.resize(static_cast<size_t>(node) + 1);
    auto& row = t[static_cast<size_t>(node)];
    if (column >= static_cast<int>(row.size())) row.resize(static_cast<size_t>(column) + 1);
    row[static_cast<size_t>(column)] = text;
  }
};

// A main window with an IL editor active and a compiled program.
class TransferMainWindow : public FakeMainWindow {
public:
  TransferMainWindow() { compileFails = false; }

  bool Compiled() const override { return compiled; }
  bool EncodeProgram() override {
    Call("EncodeProgram");
    return encodeOk;
  }
  bool RuleCheckProgram() override {
    Call("RuleCheckProgram");
    return ruleCheckOk;
  }
  void LoadLadderProgramText() override { Call("LoadLadderProgramText"); }
  std::string CodeText() const override { return code; }
  // Four hex digits make one word, and the closing "FFFF" is counted too.
  int CodeWordCount() const override { return static_cast<int>(code.size() / 4); }
  std::vector<TProgStartTagInfo> ProgStartTags() const override { return startTags; }
  int ActiveChildKind() const override { return child; }
  void ActivateActiveChild() override { ++activations; }
  void ShowErrorList() override { Call("ShowErrorList"); }
  void SetStatusPanel(int panel, const char* text, uint32_t, const std::string& value) override {
    // Keeps only the latest text of each panel, already translated and with the value appended.
    panels[panel] = Translate(text) + value;
  }
  std::vector<std::string> ProgramNames() const override { return programs; }
  TCamChartSource* CamCharts() override { return &cams; }
  TParameterSource* Parameters() override { return &params; }
  // The model switch alone; the project's tag (ModelTag) follows only
  // SetProjectModel.
  void SetModel(const std::string& tag) override {
    switchedModel = tag;
    Call("SetModel " + tag);
  }
  void SetProjectModel(const std::string& tag) override {
    model = switchedModel = tag;
    Call("SetProjectModel " + tag);
  }

  bool CloseILEditor() override {
    Call("CloseILEditor");
    // With keepEditor set, the window refuses to close, which lets a test follow what a job does
    // then.
    return keepEditor ? false : true;
  }
  void PrepareUploadedProject() override { Call("PrepareUploadedProject"); }
  void MarkUploadedProjectModified() override { Call("MarkUploadedProjectModified"); }
  void DecodeProgram(const std::string& text) override {
    decoded = text;
    Call("DecodeProgram");
  }
  std::vector<std::string> DecodedLines() const override { return decodedLines; }
  void AppendILEditorLines(const std::vector<std::string>& lines) override {
    ilLinesAppended.insert(ilLinesAppended.end(), lines.begin(), lines.end());
  }
  void InitProgramTags() override { Call("InitProgramTags"); }
  void BuildPepTree() override { Call("BuildPepTree"); }
  void SetProjectName(const std::string& name) override { projectName = name; }

  // A code text of `words` words (word i = i + 1), "FFFF" last.
  void SetCodeWords(int words) {
    // The closing word comes on top of the requested ones: SetCodeWords(3) gives
    // "000100020003FFFF", and CodeWordCount() is 4.
    code.clear();
    char hex[8];
    for (int i = 0; i < words; ++i) {
      std::snprintf(hex, sizeof hex, "%04X", (i + 1) & 0xFFFF);
      code += hex;
    }
    code += "FFFF";
    startTags = {{0xA8F0, 0}};
  }

  std::string switchedModel = "VK7A";  // the model objects' model
  bool compiled = true;
  bool encodeOk = true;
  bool ruleCheckOk = true;
  bool keepEditor = false;
  int child = ILEditorChild;
  int activations = 0;
  std::string code;
  std::vector<TProgStartTagInfo> startTags;
  std::vector<std::string> programs = {"O100"};
  std::map<int, std::string> panels;
  TableCamCharts cams;
  TableParameters params;
  std::string decoded;
  std::vector<std::string> decodedLines;
  std::vector<std::string> ilLinesAppended;
  std::string projectName;
};

// Job windows that answer questions and password prompts from lists.
class TransferWindows : public FakeJobWindows {
public:
  bool AskOkCancel(const std::string& text) override {
    // Questions and password prompts share the events list, so a test can check the order in which
    // they came. Once the prepared answers are used up, each further question is answered with OK.
    questions.push_back(text);
    events.push_back("question");
    const bool ok = answers.empty() ? true : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return ok;
  }
  bool EnterPassword(bool pep) override {
    events.push_back(pep ? "pep password" : "password");
    // With no password left, the prompt counts as cancelled. The event is recorded before this, so
    // the prompt still shows up in the list.
    if (passwords.empty() || !thread) return false;
    const std::string pw = passwords.front();
    passwords.erase(passwords.begin());
    if (pw.empty()) return false;  // Cancel
    // The entered password is only handed to the thread. Whether it is right shows later, when the
    // job writes it to the controller and reads the status register.
    if (pep)
      thread->SetUnlockPepPasswordWords(PackPassword(pw));
    else
      thread->SetUnlockPasswordWords(PackPassword(pw));
    return true;
  }
  void SetProgressCaption(const std::string& c) override { caption = c; }
  void SetProgressStage(const std::string& s) override { stages.push_back(s); }
  void SetProgressMax(int m) override { progressMax = m; }
  void SetProgressPosition(int p) override { positions.push_back(p); }
  // Records the maximum as it stands now, so it depends on SetProgressMax having been called
  // first.
  void SetProgressToMax() override { positions.push_back(progressMax); }
  void EnableProgressCancel(bool on) override { cancelEnabled.push_back(on); }

  // Has to point to the thread before a password prompt can succeed; TransferFixture sets it.
  TMonitorThread* thread = nullptr;
  std::vector<bool> answers;           // OK (true) or Cancel per question
  std::vector<std::string> passwords;  // per prompt; "" cancels
  std::vector<std::string> questions;
  std::string caption;
  std::vector<std::string> stages;  // shown on the progress bar, in order
  int progressMax = 0;
  std::vector<int> positions;
  std::vector<bool> cancelEnabled;
};

// A monitor thread whose serial line is answered by a FakeController.
class TransferFixture : public BasicThreadFixture<TransferMainWindow, TransferWindows> {
public:
  TransferFixture() {
    windows.thread = thread.get();
    // Every frame the thread writes lands here and goes through the controller, which makes the
    // whole exchange run without a serial port.
    line->onWrite = [this](const std::string& frame) {
      const int job = thread->ActiveJob;
      // The step is looked up at the moment of writing, because the job's record moves on once the
      // answer has been handled.
      const int step = job >= 0 && job < JobCount ? thread->Record(job).Step : -1;
      const std::string answer = controller.Answer(frame, step, static_cast<uint8_t>(info.StationId));
      if (answer.empty()) return;
      // The controller has already logged and carried out the request by now. Only the delivery is
      // held back, so a test can play a lost or late answer.
      if (!answering) {
        held = answer;  // delivered by the test, or never
        return;
      }
      // Delivers in a later turn of the event loop, so the write returns before its answer
      // arrives, as on a real line. The answer is captured by value, and with the thread as
      // context object Qt drops the call if the thread is gone.
      QTimer::singleShot(0, thread.get(), [l = line, answer] { l->Deliver(answer); });
    };
    controller.StopAll();
    controller.regs[Addr("D1119")] = 64;  // a K7A
    // Takes out the download's wait around the code size, which would only slow the tests down.
    DownloadJob().SetCodeSizePause(0);
  }

  TDownloadJob& DownloadJob() { return *static_cast<TDownloadJob*>(thread->Job(DownloadJobNo)); }
  TUploadJob& UploadJob() { return *static_cast<TUploadJob*>(thread->Job(UploadJobNo)); }

  // Starts the job and runs the event loop until it has ended.
  bool RunJob(int jobNo, int ms = 60000) {
    // The record is reset before the flag is set, so that a second run in the same test does not
    // continue from the step where the first one ended.
    thread->Record(jobNo) = TJobRecord{};
    thread->SetJobFlag(jobNo, true);
    // True means that the job's flag went down in time, not that the transfer succeeded; check the
    // controller and the windows for that. False means it was still running after ms milliseconds.
    return WaitFor([&] { return !thread->JobFlag(jobNo); }, ms);
  }

  // The FC16 writes into the code window: (page, address, word count).
  struct Block {
    uint16_t page, address, words;
    bool operator==(const Block&) const = default;
  };
  std::vector<Block> CodeWindowWrites() const {
    std::vector<Block> r;
    // Follows the page writes to 0xBA0A in log order and starts with page 0, which is also what
    // the controller uses while that register is unset. The page belongs to each block that comes
    // after it until the next change.
    uint16_t page = 0;
    for (const auto& q : controller.log) {
      if (q.fc == 6 && q.address == 0xBA0A) page = q.count;
      if (q.fc == 16 && q.address >= FakeController::CodeWindow) r.push_back({page, q.address, q.count});
    }
    return r;
  }

  FakeController controller;
  bool answering = true;
  // Holds one answer only; a further one replaces it while answering is off.
  std::string held;
};

// Lets GoogleTest print a block readably in failure messages. Only the address is in hex; the
// stream is back in decimal before the word count.
inline void PrintTo(const TransferFixture::Block& b, std::ostream* os) {
  *os << "{page " << b.page << ", 0x" << std::hex << b.address << std::dec << ", " << b.words << "}";
}
