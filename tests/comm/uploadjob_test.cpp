// The upload job against a scripted controller: code blocks and the short
// last block, the CAM area, the model check, parameters per model, and the
// project built at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <tuple>

#include "roadutil.h"
#include "transfertestutil.h"

namespace {

class Upload : public ::testing::Test, public TransferFixture {
protected:
  Upload() {
    thread->TransferOptions = {};
    thread->TransferOptions.Program = true;
    main.decodedLines = {"O100", "LD X0", "M102"};
  }
  // A program of `size` words (the end word included): word i = 0x100 + i.
  void LoadProgram(int size) {
    for (int i = 0; i + 1 < size; ++i) controller.program[static_cast<size_t>(i)] = static_cast<uint16_t>(0x100 + i);
    controller.program[static_cast<size_t>(size - 1)] = 0xFFFF;
    controller.regs[0xBA0B] = static_cast<uint16_t>(size);
    // QZ's own checksum of its program, which the upload checks what it read against.
    uint16_t sum = 0;
    for (int i = 0; i < size; ++i) sum = static_cast<uint16_t>(sum + controller.program[static_cast<size_t>(i)]);
    controller.regs[Addr("D1003")] = sum;
  }
  static std::string Hex(int from, int count) {
    std::string s;
    char h[8];
    for (int i = 0; i < count; ++i) {
      std::snprintf(h, sizeof h, "%04X", from + i);
      s += h;
    }
    return s;
  }
};

}  // namespace

TEST_F(Upload, APlainUploadReadsTheCodeAndDecodesItAfterItsFirstWords) {
  LoadProgram(101);
  for (int i = 101; i < 128; ++i) controller.program[static_cast<size_t>(i)] = 0x7000;  // old words past the end
  int progressDue = 0;
  int stateWhenDue = -1;
  QObject::connect(thread.get(), &TMonitorThread::ProgressWindowDue, [&](int job) {
    ++progressDue;
    stateWhenDue = thread->Record(job).State;
  });
  ASSERT_TRUE(RunJob(UploadJobNo));

  EXPECT_EQ(windows.messages, (std::vector<std::string>{UploadComplete}));
  EXPECT_EQ(progressDue, 1);
  EXPECT_EQ(stateWhenDue, ReleasePW_St);
  std::vector<int> expected = {
      Entry_St,     CheckModelName_St, ReleasePW_St,          ReleasePW_St,         ReleasePW_St,
      ReleasePW_St, ReadPWStatus_St,   GetCAMSizeInfoCode_St, GetUploadCodeSize_St, ChangeReadCodePage_St};
  expected.insert(expected.end(), 4, GenReadFromPLCCode_St);
  // What was read is checked against QZ's own checksum of its program.
  expected.push_back(GetQZCheckSum_St);
  expected.insert(expected.end(), 4, LockPWStatus_St);
  EXPECT_EQ(controller.Steps(), expected);
  for (const FakeRequest* q : controller.Requests(GenReadFromPLCCode_St)) EXPECT_EQ(q->count, 32);
  // 100 words to read; the short last block keeps 16 of its words.
  EXPECT_EQ(UploadJob().UploadWords(), 100);
  std::string old;
  for (int i = 0; i < 11; ++i) old += "7000";
  EXPECT_EQ(UploadJob().UploadText(), Hex(0x100, 100) + "FFFF" + old);
  EXPECT_EQ(main.decoded, Hex(0x100, 100) + "FFFF" + "FFFF" + old);
  EXPECT_EQ(main.panels[10], "101 Steps");
  EXPECT_EQ(main.ilLinesAppended, main.decodedLines);
  EXPECT_EQ(main.calls, (std::vector<std::string>{"SetModel VK7A", "CloseILEditor", "PrepareUploadedProject",
                                                  "MarkUploadedProjectModified", "DecodeProgram", "InitProgramTags",
                                                  "ConvertILToLadder(parser)", "BuildPepTree"}));
  EXPECT_EQ(main.cams.replaced, 1);
  EXPECT_TRUE(main.cams.uploaded.empty());
  EXPECT_EQ(main.projectName, "Untitled0");
  EXPECT_EQ(windows.caption, "QZ => PC");
  // The transfer, then building the project of it, a share as large.
  EXPECT_EQ(windows.progressMax, 200);
  EXPECT_EQ(gen.PoolSize(), 10u);
}

TEST_F(Upload, TheCamAreaComesBackAsChartsOfItsPoints) {
  LoadProgram(20);
  controller.regs[0xBA14] = 0x4025;  // one chart of 37 points
  std::vector<TFPoint> points;
  for (int i = 0; i < 37; ++i) {
    const TFPoint p{static_cast<float>(i) * 10.0f, static_cast<float>(i) * 0.25f - 3.0f};
    points.push_back(p);
    const auto x = std::bit_cast<uint32_t>(p.X), y = std::bit_cast<uint32_t>(p.Y);
    const size_t at = 0xFF6B + 4 * static_cast<size_t>(i);
    controller.program[at] = static_cast<uint16_t>(x);
    controller.program[at + 1] = static_cast<uint16_t>(x >> 16);
    controller.program[at + 2] = static_cast<uint16_t>(y);
    controller.program[at + 3] = static_cast<uint16_t>(y >> 16);
  }
  ASSERT_TRUE(RunJob(UploadJobNo));
  EXPECT_EQ(windows.messages, (std::vector<std::string>{UploadComplete}));
  // The area of 149 words starts at 0xFF6B in page 3: 21 words, then 32s.
  const auto cam = controller.Requests(GenReadCAMDataCode_St);
  ASSERT_EQ(cam.size(), 5u);
  EXPECT_EQ(cam[0]->address, 0xFF6B);
  EXPECT_EQ(cam[0]->count, 21);
  EXPECT_EQ(cam[1]->address, 0xFF80);
  EXPECT_EQ(controller.Reg(0xBA0A), 3);
  ASSERT_EQ(main.cams.uploaded.size(), 1u);
  EXPECT_EQ(main.cams.uploaded[0].Name, "CAM Chart - 0");
  EXPECT_EQ(main.cams.uploaded[0].Points, points);
  // The chart keeps the size of QZ's table: a download sends one as large.
  EXPECT_EQ(main.cams.uploaded[0].Resolution, 36);
  // CAM data needs the protection password: released, then locked.
  EXPECT_EQ(controller.Requests(ReleasePepPW_St).size(), 4u);
  EXPECT_EQ(controller.Requests(LockPepPWStatus_St).size(), 4u);
  EXPECT_EQ(controller.Steps().back(), LockPWStatus_St);
  EXPECT_EQ(main.panels[10], std::to_string(20 + 37 * 10) + " Steps");
}

// What an upload read is checked against QZ's own checksum of its program:
// a read that does not match is read again; when the second does not match
// either, the line is named and nothing is taken into the project.
TEST_F(Upload, WhatWasReadIsCheckedAgainstTheControllersChecksum) {
  const struct {
    const char* name;
    int spoiled;  // checksum reads answered with a wrong sum
    std::vector<std::string> told;
    int codeReads;  // times the code was read
    bool built;
  } cases[] = {
      {"a clean line", 0, {UploadComplete}, 1, true},
      {"one read spoiled", 1, {UploadComplete}, 2, true},
      {"every read spoiled",
       99,
       {"Line fault: the program read from QZ twice did not match QZ's own program checksum. Check the cable, its "
        "connectors and the line settings.\n\nTransfer stopped: nothing was taken into the project, the open "
        "project is kept"},
       2,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    controller.log.clear();
    windows.messages.clear();
    main.calls.clear();
    LoadProgram(101);
    const uint16_t sum = controller.regs[Addr("D1003")];
    int reads = 0;
    controller.onRequest = [&](const FakeRequest& q) -> std::optional<uint8_t> {
      if (q.step == GetQZCheckSum_St)
        controller.regs[Addr("D1003")] = ++reads <= c.spoiled ? static_cast<uint16_t>(sum ^ 0x10) : sum;
      return std::nullopt;
    };
    ASSERT_TRUE(RunJob(UploadJobNo));
    EXPECT_EQ(windows.messages, c.told);
    // 100 words: four blocks a read.
    EXPECT_EQ(controller.Requests(GenReadFromPLCCode_St).size(), 4u * c.codeReads);
    const bool decoded = std::find(main.calls.begin(), main.calls.end(), "DecodeProgram") != main.calls.end();
    EXPECT_EQ(decoded, c.built);
    if (c.built) EXPECT_EQ(UploadJob().UploadText().substr(0, 400), Hex(0x100, 100));
    EXPECT_EQ(controller.Steps().back(), LockPWStatus_St);
  }
  controller.onRequest = nullptr;
}

// Each chart is the part of its table the controller plays, read as the
// controller reads it: up to its end mark (a point from the third on whose x
// is 0), so a shorter chart's (0, 0) filler stays behind from the third
// point on; behind a single point the controller plays the (0, 0) that
// follows it. A chart with Round on starts with whole angles: two points at
// 0 are played, a third ends the table there, and the two (0, 0) points it
// played come back. A table of (0, 0) alone is no curve.
TEST(UploadCamWords, EachChartIsWhatTheControllerPlaysOfItsTable) {
  using Points = std::vector<TFPoint>;
  const Points curve = {{0, 0}, {90, 25}, {180, 100}, {360, 0}};
  const Points verticalStart = {{0, 0}, {0, 50}, {90, 50}, {360, 0}};
  const Points afterMark = {{0, 10}, {90, 20}, {0, 30}, {180, 40}};
  const Points full = {{10, 1}, {20, 2}, {30, 3}, {40, 4}, {50, 5}};
  const Points onePoint = {{90, 50}};
  const Points roundStart = {{0, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1}};
  const Points roundThreeAtZero = {{0, 0}, {0, 0}, {0, 0}, {1, 0}, {2, 1}};
  const std::vector<Points> charts = {curve, {},       verticalStart, afterMark,
                                      full,  onePoint, roundStart,    roundThreeAtZero};
  std::deque<uint16_t> words;
  for (Points points : charts) {
    points.resize(5);  // the download's filler
    for (const TFPoint& p : points)
      for (float v : {p.X, p.Y}) {
        words.push_back(static_cast<uint16_t>(std::bit_cast<uint32_t>(v)));
        words.push_back(static_cast<uint16_t>(std::bit_cast<uint32_t>(v) >> 16));
      }
  }
  const std::vector<Points> back = TUploadJob::SplitCamWords(words, int(charts.size()), 5);
  EXPECT_EQ(
      back,
      (std::vector<Points>{
          curve, {}, verticalStart, {{0, 10}, {90, 20}}, full, {{90, 50}, {0, 0}}, roundStart, {{0, 0}, {0, 0}}}));
}

TEST_F(Upload, AKnownModelCodeSwitchesTheProjectAnyOtherKeepsIt) {
  LoadProgram(10);
  controller.regs[Addr("D1119")] = 65;
  ASSERT_TRUE(RunJob(UploadJobNo));
  EXPECT_EQ(main.model, "VK7B");
  EXPECT_EQ(main.calls.front(), "SetModel VK7B");

  main.calls.clear();
  controller.regs[Addr("D1119")] = 70;
  ASSERT_TRUE(RunJob(UploadJobNo));
  EXPECT_EQ(main.model, "VK7B");
  EXPECT_EQ(main.calls.front(), "CloseILEditor");
  EXPECT_EQ(windows.messages.back(), UploadComplete);
}

// The model the upload leaves and what its closing words add: another
// model's code takes the controller's model and says so; the K7A's code
// keeps a K7AC project (the K7AC answers it too).
TEST_F(Upload, TheControllersModelIsTakenAndAChangeIsSaid) {
  const struct {
    const char* project;
    uint16_t code;
    const char* model;
    std::string note;
  } rows[] = {
      {"VK7A", 65, "VK7B", "\nThe project's model changed from K7A to K7B, the model of the QZ."},
      {"VK7AC", 65, "VK7B", "\nThe project's model changed from K7AC to K7B, the model of the QZ."},
      {"VK7B", 64, "VK7A", "\nThe project's model changed from K7B to K7A, the model of the QZ."},
      {"VK7AC", 64, "VK7AC", ""},
      {"VK7A", 64, "VK7A", ""},
      {"VK7B", 65, "VK7B", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.project) + " code " + std::to_string(row.code));
    main.model = main.switchedModel = row.project;
    windows.messages.clear();
    LoadProgram(10);
    controller.regs[Addr("D1119")] = row.code;
    ASSERT_TRUE(RunJob(UploadJobNo));
    EXPECT_EQ(main.model, row.model);
    EXPECT_EQ(main.switchedModel, row.model);
    ASSERT_FALSE(windows.messages.empty());
    EXPECT_EQ(windows.messages.back(), UploadComplete + row.note);
  }
}

// Parameters ticked that the upload cannot read (NewArvane reads none of a
// K7AC) are named at its end, as a download names what it did not send,
// and the transfer is not said complete; the dialog's values stay.
TEST_F(Upload, ParametersItCannotReadAreNamedAndTheTransferNotSaidComplete) {
  const std::string notRead = "The axis parameters were not uploaded: NewArvane reads no axis parameters of a K7AC";
  const struct {
    const char* name;
    bool program;
    std::string told;
  } rows[] = {
      {"with the program", true, UploadComplete.substr(std::string("Transfer Complete\n").size()) + "\n" + notRead},
      {"alone", false, notRead},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    main.model = main.switchedModel = "VK7AC";
    windows.messages.clear();
    // The K7A dialog's trees (a K7AC's has the same rows): values of its own.
    main.params.axis = {{"", "", "7", "", "8", "", "", "0", "D1800", "D1801"}, {}};
    main.params.common = {{"", "", "9", "", "0", "D1799"}};
    LoadProgram(10);
    controller.regs[Addr("D1119")] = 64;  // what a K7AC answers
    thread->TransferOptions.Program = row.program;
    thread->TransferOptions.Parameter = true;
    ASSERT_TRUE(RunJob(UploadJobNo));
    EXPECT_EQ(windows.messages, std::vector<std::string>{row.told});
    EXPECT_EQ(main.model, "VK7AC");
    EXPECT_EQ(main.params.AxisCell(0, 2), "7");
    EXPECT_EQ(main.params.AxisCell(0, 4), "8");
    EXPECT_EQ(main.params.CommonCell(0, 2), "9");
  }
}

// The model switch of the model check stays only with what the upload
// takes: the project it builds, or the parameters it reads into the open
// project, take the controller's model (the project's tag too); an upload
// that takes nothing goes back to the project's model.
TEST_F(Upload, TheProjectTakesTheControllersModelOnlyWithWhatTheUploadTakes) {
  const struct {
    const char* name;
    bool program;
    int codeSize;
    bool keepEditor;
    std::vector<std::string> modelCalls;  // the calls of the model and the project built
    const char* model;                    // the project's model afterwards
  } cases[] = {
      {"program",
       true,
       10,
       false,
       {"SetModel VK7B", "CloseILEditor", "PrepareUploadedProject", "SetProjectModel VK7B"},
       "VK7B"},
      {"no program", true, 0, false, {"SetModel VK7B", "SetModel VK7A"}, "VK7A"},
      {"IL editor kept", true, 10, true, {"SetModel VK7B", "CloseILEditor", "SetModel VK7A"}, "VK7A"},
      {"parameters only", false, 10, false, {"SetModel VK7B", "SetProjectModel VK7B"}, "VK7B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    main.model = main.switchedModel = "VK7A";
    main.calls.clear();
    main.keepEditor = c.keepEditor;
    thread->TransferOptions.Program = c.program;
    thread->TransferOptions.Parameter = !c.program;
    // The K7B dialog's trees: an axis node of three 16-bit registers and the
    // two common parameters.
    main.params.axis = {{"", "", "", "", "", "", "", "", "", "D1800", "D1801", "D1802", "0"}, {}};
    main.params.common = {{"", "", "", "", "D1799", "0"}, {"", "", "", "", "D1798", "0"}};
    for (int d = 1798; d <= 1802; ++d) controller.regs[Addr(("D" + std::to_string(d)).c_str())] = uint16_t(d - 1790);
    controller.regs[Addr("D1119")] = 65;
    if (c.codeSize > 0)
      LoadProgram(c.codeSize);
    else
      controller.regs[0xBA0B] = 0;
    ASSERT_TRUE(RunJob(UploadJobNo));
    std::vector<std::string> modelCalls;
    for (const std::string& call : main.calls)
      if (call.find("Model") != std::string::npos || call == "CloseILEditor" || call == "PrepareUploadedProject")
        modelCalls.push_back(call);
    EXPECT_EQ(modelCalls, c.modelCalls);
    if (c.keepEditor) {
      // Kept by the user, not failed.
      ASSERT_FALSE(windows.messages.empty());
      EXPECT_EQ(windows.messages.back(),
                "Transfer cancelled: the open project is kept, nothing read from QZ was applied");
    }
    EXPECT_EQ(main.model, c.model);
    EXPECT_EQ(main.switchedModel, main.model);
    if (!c.program) {
      // Read in the K7B dialog's places.
      EXPECT_EQ(main.params.AxisCell(0, 2), "10");
      EXPECT_EQ(main.params.AxisCell(0, 4), "11");
      EXPECT_EQ(main.params.AxisCell(0, 6), "12");
      EXPECT_EQ(main.params.CommonCell(0, 2), "9");
      EXPECT_EQ(main.params.CommonCell(1, 2), "8");
    }
  }
}

TEST_F(Upload, ParametersAreCollectedAndStoredPerModel) {
  TableParameters k7a;
  k7a.axis = {{"", "", "", "", "", "", "", "1", "d1800", "D1818"},
              {"", "", "", "", "", "", "", "0", "D1822", "D1823"},
              {"", "", "", "", "", "", "", "1", "D9999", "D9999"}};  // the last node is no parameter
  k7a.common = {{"", "", "", "", "0", "D1799"}};
  const std::deque<TParaData> a = TUploadJob::CollectParaData("VK7A", k7a);
  EXPECT_EQ(a, (std::deque<TParaData>{
                   {"D1800", true}, {"D1818", true}, {"D1822", false}, {"D1823", false}, {"D1799", false}}));
  const std::vector<std::tuple<uint32_t, bool, int, int>> k7aPlaces = {
      {0, true, 0, 2}, {1, true, 0, 4}, {2, true, 1, 2}, {3, true, 1, 4}, {4, false, 0, 2}};
  for (auto [index, axis, node, column] : k7aPlaces) {
    TUploadJob::StoreParaValue("VK7A", k7a, index, a.size(), 100 + index);
    EXPECT_EQ(axis ? k7a.AxisCell(node, column) : k7a.CommonCell(node, column), std::to_string(100 + index));
    // The dialog's page shows the trees again once the common value is in.
    EXPECT_EQ(k7a.reloads, axis ? 0 : 1);
  }

  TableParameters k7b;
  k7b.axis = {{"", "", "", "", "", "", "", "", "", "D1", "D2", "D3", "1"}, {}};
  k7b.common = {{"", "", "", "", "D4", "0"}, {"", "", "", "", "D5", "1"}};
  const std::deque<TParaData> b = TUploadJob::CollectParaData("VK7B", k7b);
  EXPECT_EQ(b, (std::deque<TParaData>{{"D1", true}, {"D2", true}, {"D3", true}, {"D4", false}, {"D5", true}}));
  for (uint32_t i = 0; i < 5; ++i) TUploadJob::StoreParaValue("VK7B", k7b, i, b.size(), 7 + i);
  EXPECT_EQ(k7b.AxisCell(0, 2), "7");
  EXPECT_EQ(k7b.AxisCell(0, 4), "8");
  EXPECT_EQ(k7b.AxisCell(0, 6), "9");
  EXPECT_EQ(k7b.CommonCell(0, 2), "10");
  EXPECT_EQ(k7b.CommonCell(1, 2), "11");
  EXPECT_EQ(k7b.reloads, 2);  // after each common value

  EXPECT_TRUE(TUploadJob::CollectParaData("VK7AC", k7a).empty());
}

TEST_F(Upload, WithoutProgramOnlyTheParametersAreReadAfterThePasswords) {
  thread->TransferOptions.Program = false;
  thread->TransferOptions.Parameter = true;
  main.params.axis = {{"", "", "", "", "", "", "", "1", "D1800", "D1802"}, {}};
  main.params.common = {{"", "", "", "", "0", "D1799"}};
  controller.regs[Addr("D1800")] = 0x86A0;  // 100000, low word first
  controller.regs[Addr("D1801")] = 0x0001;
  controller.regs[Addr("D1802")] = 5;
  controller.regs[Addr("D1799")] = 65535;
  LoadProgram(10);
  ASSERT_TRUE(RunJob(UploadJobNo));
  EXPECT_EQ(windows.messages, (std::vector<std::string>{"Transfer Complete"}));
  std::vector<int> expected = {Entry_St,     CheckModelName_St, ReleasePW_St,    ReleasePW_St,
                               ReleasePW_St, ReleasePW_St,      ReadPWStatus_St, GetCAMSizeInfoCode_St};
  expected.insert(expected.end(), 3, ReadParaDataFromPLC_St);
  expected.insert(expected.end(), 4, LockPWStatus_St);
  EXPECT_EQ(controller.Steps(), expected);
  EXPECT_EQ(controller.Requests(ReadParaDataFromPLC_St)[0]->count, 2);
  EXPECT_EQ(main.params.AxisCell(0, 2), "100000");
  EXPECT_EQ(main.params.AxisCell(0, 4), "5");
  EXPECT_EQ(main.params.CommonCell(0, 2), "65535");
  // The project stays as it was.
  EXPECT_EQ(std::count(main.calls.begin(), main.calls.end(), "PrepareUploadedProject"), 0);
  EXPECT_EQ(main.projectName, "");
  EXPECT_TRUE(thread->ParaData.empty());
}

TEST_F(Upload, AnEmptyControllerAndAKeptEditorReplaceNothing) {
  // No code and no CAM data: the user is told, the project is not touched.
  controller.regs[0xBA0B] = 0;
  ASSERT_TRUE(RunJob(UploadJobNo));
  EXPECT_EQ(windows.messages, (std::vector<std::string>{"The controller holds no program. The open project is kept."}));
  EXPECT_TRUE(main.decoded.empty());
  EXPECT_TRUE(controller.Requests(GenReadFromPLCCode_St).empty());
  EXPECT_EQ(main.calls, (std::vector<std::string>{"SetModel VK7A"}));
  EXPECT_EQ(main.projectName, "");
  EXPECT_EQ(main.panels.count(10), 0u);  // the open project's step count stays
  EXPECT_EQ(controller.Requests(LockPWStatus_St).size(), 4u);

  // A project of another model keeps its model.
  main.calls.clear();
  windows.messages.clear();
  main.model = "VK7B";
  ASSERT_TRUE(RunJob(UploadJobNo));
  EXPECT_EQ(windows.messages.size(), 1u);
  EXPECT_EQ(main.calls, (std::vector<std::string>{"SetModel VK7A", "SetModel VK7B"}));
  EXPECT_EQ(main.model, "VK7B");
  main.model = "VK7A";

  // The user keeps the open IL editor: nothing of the project is replaced.
  LoadProgram(10);
  main.calls.clear();
  windows.messages.clear();
  main.projectName.clear();
  main.keepEditor = true;
  ASSERT_TRUE(RunJob(UploadJobNo));
  EXPECT_EQ(
      windows.messages,
      (std::vector<std::string>{"Transfer cancelled: the open project is kept, nothing read from QZ was applied"}));
  EXPECT_EQ(main.calls, (std::vector<std::string>{"SetModel VK7A", "CloseILEditor"}));
  EXPECT_EQ(main.projectName, "");
}

TEST_F(Upload, AWrongPasswordFailsAndLocksAgain) {
  LoadProgram(10);
  controller.SetPassword(0xBA01, "abcd");
  windows.passwords = {"abce"};
  ASSERT_TRUE(RunJob(UploadJobNo));
  EXPECT_EQ(windows.messages, (std::vector<std::string>{"Input Wrong Password!!"}));  // said once
  EXPECT_TRUE(controller.Requests(GenReadFromPLCCode_St).empty());
  EXPECT_EQ(controller.Requests(LockPWStatus_St).size(), 4u);
  EXPECT_EQ(controller.Reg(0xBA08), 0xFFFF);
  EXPECT_TRUE(main.decoded.empty());

  controller.log.clear();
  windows.messages.clear();
  windows.passwords = {"abcd"};
  ASSERT_TRUE(RunJob(UploadJobNo));
  EXPECT_EQ(windows.messages, (std::vector<std::string>{UploadComplete}));
  EXPECT_EQ(main.decoded, Hex(0x100, 9) + "FFFF" + std::string(4 * 7, 'F'));
}

TEST(UploadText, TheEndWordGoesAfterTheWordsRead) {
  EXPECT_EQ(TUploadJob::CodeTextForDecoder("", 0), "FFFF");
  EXPECT_EQ(TUploadJob::CodeTextForDecoder("", -1), "FFFF");
  EXPECT_EQ(TUploadJob::CodeTextForDecoder("00010002FFFF", 2), "00010002FFFFFFFF");
  EXPECT_EQ(TUploadJob::CodeTextForDecoder("0001", 3), "0001FFFF");  // fewer words than counted
}
