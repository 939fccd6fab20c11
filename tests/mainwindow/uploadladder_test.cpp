// An upload of a plain ladder program into a new project: the ladder shows
// every program a ladder can show, the IL window holds the decoded text, and
// the two agree (a compile in the ladder window asks nothing and gives the
// controller's code; a save writes the ladder block and no note of edits).
// Against the simulator of the model (K7A, K7B) or a stand-in controller of
// python3-pymodbus (K7AC, which has no simulator); every dialog is answered
// through its real exec().
#include <Qsci/qsciscintilla.h>

#include <QImage>
#include <filesystem>

#include "dialoganswers.h"
#include "ladderform.h"
#include "pluggedwindows.h"

namespace {

using mwtest::DialogAnswers;

// O100 of three networks (a timer between two contacts and coils), a
// subroutine and a motion program.
const char* const PlainLadder =
    "O100\r\nLD X0\r\nOUT Y0\r\nLD X1\r\nTMR T0 K50\r\nLD T0\r\nOUT Y1\r\nM102\r\n"
    "P1\r\nLD X2\r\nOUT Y2\r\nSRET\r\n"
    "OX0\r\nG04 X1.5\r\nM2\r\n";

struct UploadCase {
  const char* name;
  int model;  // as NewProject takes it
  const char* modelTag;
  const char* simulator;  // null: the pymodbus stand-in
};

void PrintTo(const UploadCase& c, std::ostream* os) { *os << c.name; }

class UploadLadder : public plugged::PluggedTest, public ::testing::WithParamInterface<UploadCase> {
protected:
  void TearDown() override {
    EXPECT_TRUE(answers.Done()) << "dialogs expected but not seen";
    PluggedTest::TearDown();
  }
  // The controller of the case, holding the code words (4-digit groups,
  // "FFFF" last) a compile of the program gave; its port.
  uint16_t StartController(TEBarMDIDemoMainForm& w, const std::string& code) {
    const UploadCase c = GetParam();
    if (c.simulator) {
      peer = std::make_unique<Peer>(QStringLiteral(QZ_BIN_DIR "/Simulator/") + c.simulator, QStringList{},
                                    QStringLiteral("Listening on 127.0.0.1:"));
      if (!peer->Port()) return 0;
      Connect(w, peer->Port());
      // Downloaded by the ladder window's Download.
      Transfer(w, "dxBarLargeButton_Download", true, false);
      EXPECT_EQ(jobMessages,
                std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
      return peer->Port();
    }
    // Its model code (D1119) is 0, which the upload takes for no model of
    // its own: the project stays K7AC and decodes as K7AC.
    const std::string words = dir.write("controller.txt", code);
    peer = std::make_unique<Peer>(
        QStringLiteral("/usr/bin/python3"),
        QStringList{QStringLiteral(QZ_TEST_FIXTURES "/comm/modbus_controller.py"), QString::fromStdString(words)},
        QString());
    if (!peer->Port()) return 0;
    Connect(w, peer->Port());
    return peer->Port();
  }
  static TForm_Ladder* ViewLadder(TEBarMDIDemoMainForm& w) {
    Act(w, "dxBarLargeButton_ViewLadder")->trigger();
    QCoreApplication::processEvents();
    return qobject_cast<TForm_Ladder*>(w.Children().FindLadderForm());
  }

  std::unique_ptr<Peer> peer;
  DialogAnswers answers;
};

}  // namespace

TEST_P(UploadLadder, TheLadderShowsTheUploadedProgramsAndAgreesWithTheIL) {
  const UploadCase c = GetParam();
  TEBarMDIDemoMainForm& w = Start();

  // The program in the IL window, compiled there (which builds its ladder
  // too), and sent to the controller.
  NewProject(w, c.model);
  ASSERT_EQ(w.Project().Model, c.modelTag);
  IL(w, PlainLadder);
  // (The K7AC project is a file with a ladder of its own: the IL window's
  // program is to replace it.)
  if (c.model == 2) answers.Box(QMessageBox::No);
  Act(w, "dxBarButton_Compile")->trigger();
  ASSERT_TRUE(Idle(w));
  QCoreApplication::processEvents();
  ASSERT_TRUE(answers.Done());
  ASSERT_FALSE(w.CompileCommands().CompileFailed);
  const std::string code = w.CompileCommands().CodeText;
  answers.boxes.clear();
  ASSERT_NE(StartController(w, code), 0) << (peer ? peer->Errors() : std::string());

  // A new project of the model, then Upload (Program).
  NewProject(w, c.model);
  ASSERT_EQ(w.Project().Model, c.modelTag);
  Transfer(w, "dxBarLargeButton_Upload", true, false);
  EXPECT_EQ(jobMessages, std::vector<std::string>{UploadComplete});
  EXPECT_EQ(w.Project().Model, c.modelTag);

  // The IL window: the decoded program.
  const std::vector<std::string> lines = ILLines(w.Children().ILEditorForm()->Editor);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + std::min<size_t>(lines.size(), 8)),
            (std::vector<std::string>{"O100", "LD X0", "OUT Y0", "LD X1", "TMR T0 K50", "LD T0", "OUT Y1", "M102"}));
  // The ladder window: O100 of its three networks.
  TForm_Ladder* ladder = ViewLadder(w);
  ASSERT_NE(ladder, nullptr);
  ASSERT_NE(ladder->formInfo, nullptr);
  EXPECT_EQ(ladder->formInfo->title, "O100");
  EXPECT_EQ(ladder->ladder->NetworkCount(), 3u);
  const QImage uploaded = ladder->grab().toImage();
  const std::vector<TLadderProgramForms> programs = w.Project().LadderProgramForms();
  std::vector<std::string> names;
  for (const TLadderProgramForms& program : programs) names.push_back(program.title);
  EXPECT_EQ(names, (std::vector<std::string>{"O100", "P1", "OX0"}));
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + QString("/upload-%1.png").arg(c.name));

  // The two sides agree: a compile in the ladder window asks nothing,
  // leaves the IL text as it is and gives the controller's code; IL to LD
  // asks nothing and draws the ladder as the upload did.
  const std::string ilText = w.Children().ILEditorForm()->GetILText();
  jobMessages.clear();
  Act(w, "dxBarButton_Compile")->trigger();
  ASSERT_TRUE(Idle(w));
  QCoreApplication::processEvents();
  EXPECT_EQ(jobMessages, std::vector<std::string>{"Compiling is completed!!"});
  EXPECT_EQ(w.CompileCommands().CodeText, code);
  EXPECT_EQ(w.Children().ILEditorForm()->GetILText(), ilText);
  ASSERT_EQ(w.Children().ActiveChildKind(), KindLadderEditor);
  Act(w, "dxBarButton_IL2LD")->trigger();
  ASSERT_TRUE(Idle(w));
  QCoreApplication::processEvents();
  EXPECT_EQ(ladder->grab().toImage(), uploaded) << "the upload drew the ladder otherwise";
  const auto texts = [](const std::vector<TLadderProgramForms>& forms) {
    std::vector<std::string> texts;
    for (const TLadderProgramForms& form : forms) texts.push_back(form.ilText);
    return texts;
  };
  EXPECT_EQ(texts(w.Project().LadderProgramForms()), texts(programs));
  EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();

  // Saved: the ladder block holds the program, and no note of edits is
  // needed.
  std::filesystem::create_directories(dir.path() / "Project");
  const std::string path = dir.file("Project/Uploaded.pqz");
  answers.File(path);
  Act(w, "dxBarButtonSaveAs")->trigger();
  QCoreApplication::processEvents();
  ASSERT_TRUE(std::filesystem::exists(path));
  const std::string saved = dir.read("Project/Uploaded.pqz");
  EXPECT_EQ(saved.find("ProgramEdits="), std::string::npos) << saved.substr(0, 400);
  const size_t ld = saved.find("<LD_FORM>");
  ASSERT_NE(ld, std::string::npos);
  EXPECT_NE(saved.find("TMR T0 K50", ld), std::string::npos) << saved.substr(ld, 300);
}

INSTANTIATE_TEST_SUITE_P(Models, UploadLadder,
                         ::testing::Values(UploadCase{"K7A", 0, "VK7A", "QZsimulator_K7A"},
                                           UploadCase{"K7B", 1, "VK7B", "QZsimulator_K7B"},
                                           UploadCase{"K7AC", 2, "VK7AC", nullptr}),
                         [](const ::testing::TestParamInfo<UploadCase>& info) { return info.param.name; });
