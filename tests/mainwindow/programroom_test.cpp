// The compile's limit is QZ's room: the largest program the compile takes
// downloads whole (its checksum confirmed) and comes back whole in an
// upload, and the first one that does not fit is refused by the compile,
// naming the room, before anything reaches QZ, which keeps the program it
// held. A row per model and size: the last size that fits and the first
// that does not, each against its model's simulator (a K7AC against the K7A
// simulator, which answers its download as a K7AC does), its own window and
// link; judged by the program QZ holds, read back, and by the words.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "arvaneencode.h"
#include "comminfo.h"
#include "deviceinfo.h"
#include "downloadjob.h"
#include "faultproxy.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "projectfiletext.h"
#include "transferform.h"

namespace {

struct Room {
  const char* name;
  const char* model;      // the project's model tag
  const char* simulator;  // the simulator program that stands for its QZ
  int steps;              // the program's code words and its end word
};

void PrintTo(const Room& r, std::ostream* os) { *os << r.name; }

constexpr int RoomSteps = 65534;  // QZ's room: its program memory below its top two words

const Room Rooms[] = {
    {"K7A_LastThatFits", "VK7A", "QZsimulator_K7A", RoomSteps},
    {"K7A_FirstThatDoesNot", "VK7A", "QZsimulator_K7A", RoomSteps + 1},
    {"K7B_LastThatFits", "VK7B", "QZsimulator_K7B", RoomSteps},
    {"K7B_FirstThatDoesNot", "VK7B", "QZsimulator_K7B", RoomSteps + 1},
    {"K7AC_LastThatFits", "VK7AC", "QZsimulator_K7A", RoomSteps},
    {"K7AC_FirstThatDoesNot", "VK7AC", "QZsimulator_K7A", RoomSteps + 1},
};

// A program of `steps` steps: O100 (3 words), rungs "LD X0, OUT Y0" (6
// words), as many of them with an INV (1 word) as the count needs, M102 (3
// words) and the end word.
std::string ProgramOf(int steps) {
  const int words = steps - 1 - 6;
  const int rungs = words / 6, inverted = words % 6;
  std::string il = "O100\r\n";
  for (int i = 0; i < rungs; ++i) il += i < inverted ? "LD X0\r\nINV\r\nOUT Y0\r\n" : "LD X0\r\nOUT Y0\r\n";
  return il + "M102\r\n";
}

const char* const SmallProgram = "O100\r\nLD X1\r\nOUT Y1\r\nM102\r\n";

class ProgramRoom : public mwtest::MainWindowTest, public ::testing::WithParamInterface<Room> {
protected:
  // The transfer dialog confirmed as it comes (the program ticked), the
  // message boxes answered by BoxAnswerer; runs until the command has ended.
  std::vector<std::string> Command(const char* item) {
    BoxAnswerer boxes;
    QTimer transfer;
    transfer.setInterval(10);
    QObject::connect(&transfer, &QTimer::timeout, [] {
      if (auto* t = qobject_cast<TForm_Transfer*>(QApplication::activeModalWidget()); t && t->isVisible())
        QTest::mouseClick(t->cxButton_Ok, Qt::LeftButton);
    });
    transfer.start();
    Act(*form, item)->trigger();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !form->Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 300000))
        << item;
    return boxes.texts;
  }
  void Open(const std::string& name, const std::string& il) {
    const std::string path = dir.write("Project/" + name, mwtest::ProjectFileText(GetParam().model, il));
    ASSERT_TRUE(form->ProjectCommands().OpenProjectFile(path));
  }
  // QZ's program: its size in words (its end word counted) and the
  // checksum of its words.
  std::vector<int> ProgramInQZ() {
    const std::vector<std::string> lines =
        PymodbusOps(sim->Port(), {"r:0xBA0B:1", "r:" + QString::number(*TDeviceInfo::GetDevAddress("D1003")) + ":1"});
    std::vector<int> held;
    for (const std::string& line : lines)
      for (int v : OpValues(line)) held.push_back(v);
    return held;
  }
  // What a program of this code holds in QZ: its words and their sum.
  static std::vector<int> HeldFor(const std::string& code) {
    uint16_t sum = 0;
    for (size_t at = 0; at + 4 <= code.size(); at += 4)
      sum = uint16_t(sum + std::stoi(code.substr(at, 4), nullptr, 16));
    return {int(code.size() / 4), sum};
  }
  std::string Code() { return form->CompileCommands().CodeText; }
  QString Steps() { return form->Status().Text(10); }
  std::string ErrorListText() {
    QTreeWidget* errors = form->ErrorListControl();
    return errors->topLevelItemCount() > 0 ? errors->topLevelItem(0)->text(0).toStdString() : std::string();
  }

  std::unique_ptr<Peer> sim;
  SimulatorPortKept port_;
};

}  // namespace

TEST_P(ProgramRoom, TheCompilesLimitIsQZsRoomDownloadedAndUploadedWhole) {
  const Room& row = GetParam();
  const bool fits = row.steps <= RoomSteps;
  ASSERT_EQ(TArvaneEncode::ProgramRoomSteps, RoomSteps);
  sim = std::make_unique<Peer>(QStringLiteral(QZ_BIN_DIR "/Simulator/") + row.simulator, QStringList{},
                               QStringLiteral("Listening on 127.0.0.1:"));
  ASSERT_NE(sim->Port(), 0) << sim->Errors();
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim->Port()));
  CopyShippedEnglish();
  TEBarMDIDemoMainForm& w = MakeForm();
  w.resize(1200, 900);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.Comm().ComPort = TCommInfo::SimulatorPort;
  w.Comm().TimeOutSec = 2;
  static_cast<TDownloadJob*>(w.Thread().Job(DownloadJobNo))->SetCodeSizePause(0);
  const std::string complete = "Transfer Complete\nSent to QZ: the program, its checksum confirmed";

  // QZ holds a small program first.
  Open("small.pqz", SmallProgram);
  ASSERT_EQ(Command("dxBarLargeButton_Download"), std::vector<std::string>{complete});
  const std::string smallCode = Code();
  ASSERT_EQ(ProgramInQZ(), HeldFor(smallCode));

  // The program of the row, compiled.
  Open("room.pqz", ProgramOf(row.steps));
  const std::string tooLarge = "Code size is out of memory!! With this line the program takes " +
                               std::to_string(RoomSteps + 1) + " steps; QZ has room for " + std::to_string(RoomSteps) +
                               ".";
  const std::vector<std::string> compiled = Command("dxBarButton_Compile");
  if (fits) {
    EXPECT_EQ(compiled, std::vector<std::string>{"Compiling is completed!!"});
    EXPECT_EQ(Steps(), QString::number(row.steps) + " Steps");
    EXPECT_EQ(ErrorListText(), "");
    ASSERT_EQ(Code().size() / 4, size_t(row.steps));
  } else {
    EXPECT_TRUE(compiled.empty()) << compiled.front();  // the error list says it
    EXPECT_EQ(Steps(), "");
    EXPECT_EQ(ErrorListText(), tooLarge);
  }
  const std::string code = Code();

  // Downloaded: whole, checksum confirmed; or refused by the compile before
  // anything reached QZ, which keeps its program.
  const std::vector<std::string> downloaded = Command("dxBarLargeButton_Download");
  if (fits) {
    EXPECT_EQ(downloaded, std::vector<std::string>{complete});
    EXPECT_EQ(ProgramInQZ(), HeldFor(code));
  } else {
    EXPECT_TRUE(downloaded.empty()) << downloaded.front();
    EXPECT_EQ(ErrorListText(), tooLarge);
    EXPECT_EQ(ProgramInQZ(), HeldFor(smallCode));
  }

  // The download's compile said it failed (the error list says why).
  EXPECT_EQ(messages, fits ? std::vector<std::string>{} : std::vector<std::string>{"Failed to compile!"});

  // Uploaded: what QZ holds comes back whole: its steps, and its program
  // compiled again to the same code.
  const std::string held = fits ? code : smallCode;
  const std::vector<std::string> uploaded = Command("dxBarLargeButton_Upload");
  ASSERT_EQ(uploaded.size(), 1u);
  EXPECT_EQ(uploaded[0], UploadComplete);
  EXPECT_EQ(Steps(), QString::number(held.size() / 4) + " Steps");
  EXPECT_EQ(w.Project().Model, row.model);
  EXPECT_EQ(Command("dxBarButton_Compile"), std::vector<std::string>{"Compiling is completed!!"});
  EXPECT_EQ(Code(), held);
}

INSTANTIATE_TEST_SUITE_P(Models, ProgramRoom, ::testing::ValuesIn(Rooms),
                         [](const auto& info) { return std::string(info.param.name); });
