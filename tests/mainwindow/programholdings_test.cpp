// What the ladder window shows of a program is what the project holds,
// whichever way a project file holds the program: as IL only (the shipped
// "K7A IL Motion", and a program whose contact logic the ladder writes in
// another form), as a ladder only (the shipped "K7A Ladder Start Stop"), or
// as both. The ladder of a program held as IL only is built from its IL when
// it is opened, in step with it. Each command of the ladder window (a paste,
// an operand typed over, a network deleted, a compile, Delete Program) runs
// through the real windows on a main window of its own; the row is judged by
// what the project then holds (the ladder, the tree's network count, the IL
// window), by the compile's words (never a question about an edit nobody
// made), by what the K7A simulator holds once the program is downloaded,
// and by the file saved and opened again.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <filesystem>
#include <fstream>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "comminfo.h"
#include "compileinput.h"
#include "deviceinfo.h"
#include "dialoganswers.h"
#include "downloadjob.h"
#include "iltoladder.h"
#include "ladderform.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "projectdialogs.h"
#include "projectinfo.h"
#include "syneditorform.h"
#include "transferform.h"
#include "usertyping.h"

namespace {

enum class Holding { ILMotion, ILOtherForm, LadderOnly, Both };
enum class Command { Paste, Edit, DeleteNetwork, Compile, DeleteProgram };

const char* const OX0 =
    "OX0\nG90\nG00 X0. Y0.\nG01 X100. Y0. F3000.\nG01 X100. Y100. F3000.\nG01 X0. Y100. F3000.\nG01 X0. Y0. "
    "F3000.\nM2\n";
const char* const Completed = "Compiling is completed!!";
const char* const NoProgram = "No Program Can Be Compiled!!";
const char* const DeletedNote =
    "Note at line (1), O100: the program was deleted in the project tree; the next compile takes it out of the IL "
    "window and leaves it out of the code";

struct HoldingCase {
  const char* name;
  Holding holding;
  Command command;
  const char* shown;    // O100's statements as its ladder shows them once opened
  const char* edited;   // ... after the command (null: no ladder program O100)
  std::string il;       // the IL window's statements after the compile (empty: none)
  bool fileLadder;      // the saved file keeps a ladder of O100
  const char* deleted;  // the error list's entry after Delete Program (null: none)
};

void PrintTo(const HoldingCase& c, std::ostream* os) { *os << c.name; }

// O100 of each holding, as its ladder shows it.
#define MOTION_O100 "LD M1002\nMOV K0 D0\nLD X0\nOUT Y0\nLDP X0\nSET M1074\n"
#define OTHER_O100 "LD X0\nOR X1\nAND X2\nOUT Y0\nLD X3\nOUT Y1\n"
#define START_STOP "LD X0\nOR Y0\nAND M1\nOUT Y0\nLD X1\nOUT M1\nLD Y0\nOUT Y1\n"
#define PASTED "LD X5\nOUT Y5\n"
#define PROGRAM(body) std::string("O100\n") + body + "M102\n"

const HoldingCase Cases[] = {
    {"ILMotion_Paste", Holding::ILMotion, Command::Paste, MOTION_O100, PASTED MOTION_O100,
     PROGRAM(PASTED MOTION_O100) + OX0, true, nullptr},
    {"ILMotion_Edit", Holding::ILMotion, Command::Edit, MOTION_O100,
     "LD X7\nMOV K0 D0\nLD X0\nOUT Y0\nLDP X0\nSET M1074\n",
     PROGRAM("LD X7\nMOV K0 D0\nLD X0\nOUT Y0\nLDP X0\nSET M1074\n") + OX0, true, nullptr},
    {"ILMotion_DeleteNetwork", Holding::ILMotion, Command::DeleteNetwork, MOTION_O100,
     "LD M1002\nMOV K0 D0\nLDP X0\nSET M1074\n", PROGRAM("LD M1002\nMOV K0 D0\nLDP X0\nSET M1074\n") + OX0, true,
     nullptr},
    {"ILMotion_Compile", Holding::ILMotion, Command::Compile, MOTION_O100, MOTION_O100, PROGRAM(MOTION_O100) + OX0,
     false, nullptr},
    {"ILMotion_DeleteProgram", Holding::ILMotion, Command::DeleteProgram, MOTION_O100, nullptr, OX0, false,
     DeletedNote},
    // The IL holds LD X0, LD X1, ORB, LD X2, ANB: the ladder writes it as
    // LD X0, OR X1, AND X2. Unedited, the IL stays as it is.
    {"ILOtherForm_Paste", Holding::ILOtherForm, Command::Paste, OTHER_O100, PASTED OTHER_O100,
     PROGRAM(PASTED OTHER_O100), true, nullptr},
    {"ILOtherForm_Edit", Holding::ILOtherForm, Command::Edit, OTHER_O100,
     "LD X0\nOR X1\nAND X2\nOUT Y0\nLD X7\nOUT Y1\n", PROGRAM("LD X0\nOR X1\nAND X2\nOUT Y0\nLD X7\nOUT Y1\n"), true,
     nullptr},
    {"ILOtherForm_DeleteNetwork", Holding::ILOtherForm, Command::DeleteNetwork, OTHER_O100,
     "LD X0\nOR X1\nAND X2\nOUT Y0\n", PROGRAM("LD X0\nOR X1\nAND X2\nOUT Y0\n"), true, nullptr},
    {"ILOtherForm_Compile", Holding::ILOtherForm, Command::Compile, OTHER_O100, OTHER_O100,
     PROGRAM("LD X0\nLD X1\nORB\nLD X2\nANB\nOUT Y0\nLD X3\nOUT Y1\n"), false, nullptr},
    {"ILOtherForm_DeleteProgram", Holding::ILOtherForm, Command::DeleteProgram, OTHER_O100, nullptr, "", false,
     DeletedNote},
    {"LadderOnly_Paste", Holding::LadderOnly, Command::Paste, START_STOP, PASTED START_STOP, PROGRAM(PASTED START_STOP),
     true, nullptr},
    {"LadderOnly_Edit", Holding::LadderOnly, Command::Edit, START_STOP,
     "LD X0\nOR Y0\nAND X7\nOUT Y0\nLD X1\nOUT M1\nLD Y0\nOUT Y1\n",
     PROGRAM("LD X0\nOR Y0\nAND X7\nOUT Y0\nLD X1\nOUT M1\nLD Y0\nOUT Y1\n"), true, nullptr},
    {"LadderOnly_DeleteNetwork", Holding::LadderOnly, Command::DeleteNetwork, START_STOP,
     "LD X0\nOR Y0\nAND M1\nOUT Y0\nLD Y0\nOUT Y1\n", PROGRAM("LD X0\nOR Y0\nAND M1\nOUT Y0\nLD Y0\nOUT Y1\n"), true,
     nullptr},
    {"LadderOnly_Compile", Holding::LadderOnly, Command::Compile, START_STOP, START_STOP, PROGRAM(START_STOP), true,
     nullptr},
    {"LadderOnly_DeleteProgram", Holding::LadderOnly, Command::DeleteProgram, START_STOP, nullptr, "", false, nullptr},
    {"Both_Paste", Holding::Both, Command::Paste, START_STOP, PASTED START_STOP, PROGRAM(PASTED START_STOP), true,
     nullptr},
    {"Both_Edit", Holding::Both, Command::Edit, START_STOP,
     "LD X0\nOR Y0\nAND X7\nOUT Y0\nLD X1\nOUT M1\nLD Y0\nOUT Y1\n",
     PROGRAM("LD X0\nOR Y0\nAND X7\nOUT Y0\nLD X1\nOUT M1\nLD Y0\nOUT Y1\n"), true, nullptr},
    {"Both_DeleteNetwork", Holding::Both, Command::DeleteNetwork, START_STOP,
     "LD X0\nOR Y0\nAND M1\nOUT Y0\nLD Y0\nOUT Y1\n", PROGRAM("LD X0\nOR Y0\nAND M1\nOUT Y0\nLD Y0\nOUT Y1\n"), true,
     nullptr},
    {"Both_Compile", Holding::Both, Command::Compile, START_STOP, START_STOP, PROGRAM(START_STOP), true, nullptr},
    {"Both_DeleteProgram", Holding::Both, Command::DeleteProgram, START_STOP, nullptr, "", false, DeletedNote},
};

#undef MOTION_O100
#undef OTHER_O100
#undef START_STOP
#undef PASTED
#undef PROGRAM

// The operand of each holding's element typed over by the edit (the first
// of its first network that is no parallel branch), and the network the
// delete takes (from 0).
const char* EditedOperand(Holding h) {
  return h == Holding::ILMotion ? "M1002" : h == Holding::ILOtherForm ? "X3" : "M1";
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a file holds after its header.
std::string Body(const std::string& file) {
  const size_t end = file.find("</PROJECT>\r\n");
  return end == std::string::npos ? file : file.substr(end + 12);
}

// The ladder block of a file.
std::string LadderBlock(const std::string& file) {
  const size_t from = file.find("<LD_FORM>"), to = file.find("</LD_FORM>");
  return from == std::string::npos || to == std::string::npos ? std::string() : file.substr(from, to - from);
}

// Statements as a compile reads them.
std::string Statements(const std::string& text) { return ComparableILText(text); }

class HoldingsBase : public mwtest::MainWindowTest {
protected:
  // The project file of a holding in Project/; its path.
  std::string WriteProject(Holding h) {
    std::filesystem::create_directories(dir.path() / "Project");
    auto shipped = [](const char* name) {
      return Bytes((std::filesystem::path(QZ_SOURCE_DIR) / "data/QZExamples" / name).string());
    };
    // A shipped file with another IL program, its checksum made again.
    auto withIL = [](std::string text, const std::string& il) {
      const size_t from = text.find("<IL_FORM>\r\n") + 11, to = text.find("</IL_FORM>");
      text.replace(from, to - from, il);
      const size_t sum = text.find("PrjCheckSum="), line = text.find("\r\n", sum);
      text.replace(sum, line - sum, "PrjCheckSum=" + std::to_string(TProjectInfo::CalcCheckSum(Body(text))));
      return text;
    };
    std::string text;
    switch (h) {
      case Holding::ILMotion:
        text = shipped("K7A IL Motion.pqz");
        break;
      case Holding::ILOtherForm:
        text = withIL(shipped("K7A IL Motion.pqz"),
                      "O100\r\nLD X0\r\nLD X1\r\nORB\r\nLD X2\r\nANB\r\nOUT Y0\r\nLD X3\r\nOUT Y1\r\nM102\r\n");
        break;
      case Holding::LadderOnly:
        text = shipped("K7A Ladder Start Stop.pqz");
        break;
      case Holding::Both:
        // The ladder's program in the IL window too, as a compile left it.
        text = withIL(shipped("K7A Ladder Start Stop.pqz"),
                      "O100\r\nLD X0\r\nOR Y0\r\nAND M1\r\nOUT Y0\r\nLD X1\r\nOUT M1\r\nLD Y0\r\nOUT Y1\r\nM102\r\n");
        break;
    }
    return dir.write("Project/Held.pqz", text);
  }
  // A shown main window with real message boxes, linked to the simulator,
  // with the project file open.
  TEBarMDIDemoMainForm& Open(const std::string& path) {
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.Dialogs().MessageHook = nullptr;
    w.ProjectCommands().SaveQuestionHook = [](const QString&) { return int(QMessageBox::No); };
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 5;
    static_cast<TDownloadJob*>(w.Thread().Job(DownloadJobNo))->SetCodeSizePause(0);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_TRUE(w.ProjectCommands().OpenProjectFile(path));
    return w;
  }
  static TForm_Ladder* Ladder(TEBarMDIDemoMainForm& w) {
    return qobject_cast<TForm_Ladder*>(w.Children().FindLadderForm());
  }
  static std::string ILWindowText(TEBarMDIDemoMainForm& w) {
    const TSynEditorForm* il = w.Children().ILEditorForm();
    return il ? il->GetILText() : w.Project().ILText;
  }
  // The ladder program O100 (null when the project has none).
  static TLDFormInfo* O100(TEBarMDIDemoMainForm& w) {
    for (const auto& program : w.Project().LadderPrograms)
      if (program->title == "O100") return program.get();
    return nullptr;
  }
  // O100's statements as its ladder holds them.
  static std::string LadderStatements(TEBarMDIDemoMainForm& w) {
    TLDFormInfo* program = O100(w);
    return program ? Statements(w.Project().ProgramText(*program, false)) : std::string();
  }
  // The text the project tree shows for O100 now.
  static std::string ShownO100(TEBarMDIDemoMainForm& w) {
    const TTreeNode* o100 = w.Project().Tree.FindRole(TTreeRole::LadderO100);
    for (QTreeWidgetItemIterator it(w.ProjectTreeControl()); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).value<quintptr>() == reinterpret_cast<quintptr>(o100))
        return (*it)->text(0).toStdString();
    return {};
  }
  // The text the project tree shows for O100 once it has followed the
  // project (it is redrawn after the events of the moment).
  static std::string TreeText(TEBarMDIDemoMainForm& w, const std::string& expected) {
    QTest::qWaitFor([&] { return ShownO100(w) == expected; }, 60000);
    return ShownO100(w);
  }
  // The ladder window shows O100 as the project holds it, and the tree its
  // network count.
  static void ExpectShown(TEBarMDIDemoMainForm& w, const char* statements) {
    TForm_Ladder* ladder = Ladder(w);
    ASSERT_NE(ladder, nullptr);
    ASSERT_NE(O100(w), nullptr);
    EXPECT_EQ(ladder->formInfo, O100(w));
    EXPECT_EQ(w.Children().ActiveChild(), ladder);
    EXPECT_EQ(LadderStatements(w), Statements(std::string("O100\n") + statements + "M102\n"));
    const std::string count = "O100_(" + std::to_string(ladder->ladder->NetworkCount()) + ")";
    EXPECT_EQ(TreeText(w, count), count);
    int withContent = 0;
    for (const TLDNetwork& network : ladder->ladder->networkList)
      withContent += network.HasInputElements() || !network.output.empty();
    EXPECT_EQ(withContent, ladder->ladder->NetworkCount()) << "networks the program does not hold";
  }
  static void OpenO100(TEBarMDIDemoMainForm& w) {
    mwtest::DoubleClickTreeItem(w, mwtest::TreeItemOf(w, TTreeRole::LadderO100));
    ASSERT_TRUE(QTest::qWaitFor([&w] { return Ladder(w) && w.Children().ActiveChild() == Ladder(w); }, 60000));
  }
  static QPoint Centre(TForm_Ladder& ladder, const TLDNode& node) {
    return {(node.topLeft.x + node.bottomRight.x) / 2 - ladder.GetHorzScrollPos(),
            node.topLeft.y + ladder.CellHeight / 2 - ladder.GetVertScrollPos()};
  }
  static void Click(TForm_Ladder& ladder, QPoint at) {
    QTest::mouseClick(ladder.viewport(), Qt::LeftButton, {}, at);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // The command of the row, through the ladder window and the tree.
  void Run(TEBarMDIDemoMainForm& w, const HoldingCase& c, mwtest::DialogAnswers& answers) {
    TForm_Ladder& ladder = *Ladder(w);
    ladder.setFocus(Qt::MouseFocusReason);
    ladder.viewport()->repaint();  // lays the networks out
    const std::string before = LadderStatements(w);
    switch (c.command) {
      case Command::Paste:
        // IL text on the clipboard, pasted as networks above the first.
        QGuiApplication::clipboard()->setText("LD X5\nOUT Y5\n");
        usertyping::Press(&ladder, Qt::Key_V, Qt::ControlModifier);
        break;
      case Command::Edit: {
        // The operand clicked and typed over.
        std::vector<TLDNode*> nodes;
        ladder.ladder->networkList.front().CollectNodes(nodes);
        if (c.holding == Holding::ILOtherForm) {
          nodes.clear();
          std::next(ladder.ladder->networkList.begin())->CollectNodes(nodes);
        }
        const TLDNode* element = nullptr;
        for (const TLDNode* node : nodes)
          if (node->operand == EditedOperand(c.holding)) element = node;
        ASSERT_NE(element, nullptr);
        Click(ladder, QPoint(Centre(ladder, *element).x(), element->topLeft.y + 4 - ladder.GetVertScrollPos()));
        usertyping::Type(&ladder, "X7");
        usertyping::Press(&ladder, Qt::Key_Return);
        break;
      }
      case Command::DeleteNetwork: {
        // The network chosen by its start node, and the Delete key.
        const auto network = std::next(ladder.ladder->networkList.begin(), 1);
        Click(ladder, Centre(ladder, network->input.front()));
        usertyping::Press(&ladder, Qt::Key_Delete);
        break;
      }
      case Command::Compile:
        return;
      case Command::DeleteProgram:
        mwtest::ChooseTreeMenuItem(w, mwtest::TreeItemOf(w, TTreeRole::LadderO100), "dxBarLargeButton_DelProg");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.boxes.empty(); }, 60000));
        EXPECT_EQ(answers.boxes, std::vector<std::string>{"Are you sure to delete O100?"});
        answers.boxes.clear();
        return;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return LadderStatements(w) != before; }, 60000)) << before;
  }
  // Download Program (the program alone) to the simulator; the boxes it
  // showed once its job has ended.
  std::vector<std::string> Download(TEBarMDIDemoMainForm& w, mwtest::DialogAnswers& answers) {
    answers.boxes.clear();
    answers.Dialog([](QDialog& d) {
      auto* transfer = qobject_cast<TForm_Transfer*>(&d);
      ASSERT_NE(transfer, nullptr);
      auto tick = [](QCheckBox* box, bool on) {
        if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
      };
      tick(transfer->cxCheckBox_Program, true);
      tick(transfer->cxCheckBox_Parameter, false);
      QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
    });
    Act(w, "dxBarLargeButton_Download")->trigger();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return answers.Done() && !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 60000));
    return answers.boxes;
  }
  // QZ's code size (0xBA0B) and checksum (D1003).
  std::pair<int, int> Held() {
    const std::vector<std::string> lines = PymodbusOps(
        sim.Port(),
        {QStringLiteral("r:0xBA0B:1"), "r:" + QString::number(TDeviceInfo::GetDevAddress("D1003").value_or(0)) + ":1"});
    EXPECT_EQ(lines.size(), 2u);
    if (lines.size() != 2) return {-1, -1};
    const std::vector<int> size = OpValues(lines[0]), sum = OpValues(lines[1]);
    return {size.empty() ? -1 : size[0], sum.empty() ? -1 : sum[0]};
  }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  SimulatorPortKept port_;
};

class ProgramHoldings : public HoldingsBase, public ::testing::WithParamInterface<HoldingCase> {};

}  // namespace

// The kind: a command of the ladder window on a program, for each way a
// project file holds it.
TEST_P(ProgramHoldings, TheLadderWindowShowsWhatTheProjectHolds) {
  const HoldingCase& c = GetParam();
  const std::string path = WriteProject(c.holding);
  const std::string original = Bytes(path);
  TEBarMDIDemoMainForm& w = Open(path);
  mwtest::DialogAnswers answers;

  // Opened from the tree: the ladder of the program as the project holds it.
  OpenO100(w);
  ExpectShown(w, c.shown);
  EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
  EXPECT_FALSE(w.ProjectCommands().IsProjectModified());
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/holdings-" + c.name + "-opened.png");

  Run(w, c, answers);
  if (HasFatalFailure()) return;
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/holdings-" + c.name + "-after.png");
  if (c.edited) {
    ExpectShown(w, c.edited);
  } else {
    EXPECT_EQ(O100(w), nullptr);
    EXPECT_EQ(TreeText(w, "O100"), "O100");
    std::vector<std::string> entries;
    for (int i = 0; i < w.ErrorListControl()->topLevelItemCount(); ++i)
      entries.push_back(w.ErrorListControl()->topLevelItem(i)->text(0).toStdString());
    EXPECT_EQ(entries, c.deleted ? std::vector<std::string>{c.deleted} : std::vector<std::string>{});
  }

  // Compiled from the window in front: no question, the IL window holds the
  // program as the ladder shows it.
  answers.boxes.clear();
  Act(w, "dxBarButton_Compile")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 60000));
  EXPECT_EQ(answers.boxes, std::vector<std::string>{c.il.empty() ? NoProgram : Completed});
  EXPECT_EQ(Statements(ILWindowText(w)), Statements(c.il)) << ILWindowText(w);
  if (c.edited) ExpectShown(w, c.edited);

  // Downloaded: QZ holds the code of that IL program.
  if (!c.il.empty()) {
    EXPECT_EQ(Download(w, answers),
              std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
    std::string code;
    std::vector<TProgStartTagInfo> tags;
    ASSERT_TRUE(CompileK7A(c.il, code, tags));
    int sum = 0;
    for (size_t i = 0; i + 4 <= code.size(); i += 4) sum += std::stoi(code.substr(i, 4), nullptr, 16);
    EXPECT_EQ(Held(), std::make_pair(int(code.size() / 4), sum & 0xFFFF));
  }

  // Saved and opened again: the same program, in the ladder and the IL
  // window. The file keeps a ladder of it only where the ladder was edited
  // or the file had one; a compile alone changes nothing it holds.
  ASSERT_TRUE(w.ProjectCommands().SaveProject(false));
  const std::string saved = Bytes(path);
  EXPECT_EQ(LadderBlock(saved).find("O100") != std::string::npos, c.fileLadder) << LadderBlock(saved);
  if (c.command == Command::Compile && c.holding != Holding::LadderOnly) EXPECT_EQ(Body(saved), Body(original));
  form.reset();
  answers.boxes.clear();
  TEBarMDIDemoMainForm& again = Open(path);
  EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
  EXPECT_EQ(Statements(ILWindowText(again)), Statements(c.il));
  if (c.edited) {
    // The ladder window was saved open on O100: it is made again showing it,
    // also where the file keeps O100 as IL only.
    ASSERT_NE(Ladder(again), nullptr);
    EXPECT_EQ(Ladder(again)->formInfo, O100(again));
    // Saved again with nothing done: the same bytes.
    ASSERT_TRUE(again.ProjectCommands().SaveProject(false));
    EXPECT_EQ(Bytes(path), saved);
    OpenO100(again);
    ExpectShown(again, c.edited);
    EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
  } else {
    EXPECT_EQ(O100(again), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ProgramHoldings, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the ladder built from the IL

namespace {

enum class Built { ByCompile, ByILToLD, NewProjectTyped, GCodeImport, CannotBeShown };

struct BuiltCase {
  const char* name;
  Built built;
  const char*
      shown;       // O100's statements as its ladder shows them ("": the IL window's O100; null: none, `told` is said)
  std::string il;  // the IL window's statements once the paste is compiled
  std::string told;         // what opening O100 says (empty: nothing)
  bool byViewMenu = false;  // O100 opened by View > Ladder, not from the tree
};

void PrintTo(const BuiltCase& c, std::ostream* os) { *os << c.name; }

#define OTHER_FORM "LD X0\nLD X1\nORB\nLD X2\nANB\nOUT Y0\nLD X3\nOUT Y1\n"
#define LADDER_FORM "LD X0\nOR X1\nAND X2\nOUT Y0\nLD X3\nOUT Y1\n"

const BuiltCase BuiltCases[] = {
    {"ByACompile", Built::ByCompile, LADDER_FORM, "O100\nLD X5\nOUT Y5\n" LADDER_FORM "M102\n", ""},
    {"ByILToLD", Built::ByILToLD, LADDER_FORM, "O100\nLD X5\nOUT Y5\n" LADDER_FORM "M102\n", ""},
    {"ANewProjectsO100TypedInTheILWindowByViewLadder", Built::NewProjectTyped, LADDER_FORM,
     "O100\nLD X5\nOUT Y5\n" LADDER_FORM "M102\n", "", true},
    {"AGCodeImport", Built::GCodeImport, "", "", ""},
    {"NoneForAProgramALadderCannotShow", Built::CannotBeShown, nullptr, "",
     "Program O100 cannot be shown as a ladder (line 3: These contact instructions cannot be shown as a ladder "
     "network); it stays in the IL window."},
};

#undef OTHER_FORM
#undef LADDER_FORM

class BuiltFromIL : public HoldingsBase, public ::testing::WithParamInterface<BuiltCase> {
protected:
  // The statements of a program of an IL text, its name and end line
  // included.
  static std::string ILProgram(const std::string& il, const std::string& title) {
    const std::vector<std::string> lines = SplitTextLines(Statements(il));
    std::string program;
    bool in = false;
    for (const std::string& line : lines) {
      in = in || line == title;
      if (in) program += line + "\n";
      if (in && (line == "M102" || line == "M2" || line == "SRET")) break;
    }
    return program;
  }
};

}  // namespace

// The kind: each way a ladder comes to be built from the IL of a program the
// ladder does not hold. Opened, it shows the IL's program (in the form the
// ladder writes it), the tree its network count; a paste compiled then goes
// into the IL window with no question, as only the ladder was edited. A
// program the ladder cannot show is said, and nothing is made.
TEST_P(BuiltFromIL, ShowsTheILsProgramAndTakesItsEditsAlone) {
  const BuiltCase& c = GetParam();
  mwtest::DialogAnswers answers;
  const char* const otherForm =
      "O100\r\nLD X0\r\nLD X1\r\nORB\r\nLD X2\r\nANB\r\nOUT Y0\r\nLD X3\r\nOUT Y1\r\nM102\r\n";
  TEBarMDIDemoMainForm* w = nullptr;
  switch (c.built) {
    case Built::ByCompile:
    case Built::ByILToLD: {
      const std::string path = WriteProject(Holding::ILOtherForm);
      w = &Open(path);
      w->Children().ShowChild(w->Children().GetILEditor());
      Act(*w, c.built == Built::ByCompile ? "dxBarButton_Compile" : "dxBarButton_IL2LD")->trigger();
      ASSERT_TRUE(
          QTest::qWaitFor([&] { return !w->Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 60000));
      EXPECT_EQ(answers.boxes, std::vector<std::string>{Completed});
      break;
    }
    case Built::NewProjectTyped: {
      w = &Open(WriteProject(Holding::ILMotion));
      answers.Dialog([](QDialog& d) {
        auto* setting = qobject_cast<TForm_PrjSetting*>(&d);
        ASSERT_NE(setting, nullptr);
        setting->cxComboBox_QZtype->setCurrentIndex(0);
        QTest::mouseClick(setting->cxButton_OK, Qt::LeftButton);
      });
      Act(*w, "dxBarButtonNew")->trigger();
      ASSERT_TRUE(QTest::qWaitFor([&] { return answers.Done() && w->Children().ILEditorForm(); }, 60000));
      ASSERT_NE(mwtest::TypeILLines(*w, QString(otherForm).split("\r\n", Qt::SkipEmptyParts)), nullptr);
      break;
    }
    case Built::GCodeImport: {
      w = &Open(WriteProject(Holding::ILMotion));
      answers.File(dir.write("GCode/cut.nc", "G00 X100 Y100\r\nG01 X0 Y0 F500\r\n"));
      Act(*w, "dxBarLargeButton__GcodeImport")->trigger();
      ASSERT_TRUE(QTest::qWaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }, 60000));
      // Nothing built yet: the tree counts no networks.
      EXPECT_EQ(TreeText(*w, "O100"), "O100");
      break;
    }
    case Built::CannotBeShown: {
      const std::string il = "O100\r\nLD X0\r\nMPS\r\nAND X1\r\nOUT Y0\r\nMPP\r\nOUT Y1\r\nM102\r\n";
      std::string text = Bytes((std::filesystem::path(QZ_SOURCE_DIR) / "data/QZExamples/K7A IL Motion.pqz").string());
      const size_t from = text.find("<IL_FORM>\r\n") + 11, to = text.find("</IL_FORM>");
      text.replace(from, to - from, il);
      const size_t sum = text.find("PrjCheckSum="), line = text.find("\r\n", sum);
      text.replace(sum, line - sum, "PrjCheckSum=" + std::to_string(TProjectInfo::CalcCheckSum(Body(text))));
      std::filesystem::create_directories(dir.path() / "Project");
      w = &Open(dir.write("Project/Held.pqz", text));
      break;
    }
  }
  answers.boxes.clear();
  const std::string il = ILWindowText(*w);

  if (!c.shown) {
    // Said, and nothing made: no ladder program, no window, no count.
    mwtest::DoubleClickTreeItem(*w, mwtest::TreeItemOf(*w, TTreeRole::LadderO100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.boxes.empty(); }, 60000));
    EXPECT_EQ(answers.boxes, std::vector<std::string>{c.told});
    EXPECT_EQ(O100(*w), nullptr);
    EXPECT_EQ(Ladder(*w), nullptr);
    EXPECT_EQ(TreeText(*w, "O100"), "O100");
    EXPECT_FALSE(w->ProjectCommands().IsProjectModified());
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      w->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/built-" + c.name + ".png");
    return;
  }
  if (c.byViewMenu) {
    ASSERT_EQ(w->Children().ActiveChildKind(), KindILEditor);
    Act(*w, "dxBarLargeButton_ViewLadder")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ladder(*w) && w->Children().ActiveChild() == Ladder(*w); }, 60000));
  } else {
    OpenO100(*w);
  }
  if (*c.shown) {
    ExpectShown(*w, c.shown);
  } else {
    // The imported O100, as the IL window holds it.
    const std::string program = ILProgram(il, "O100");
    ASSERT_FALSE(program.empty()) << il;
    EXPECT_EQ(LadderStatements(*w), program);
    const std::string count = "O100_(" + std::to_string(Ladder(*w)->ladder->NetworkCount()) + ")";
    EXPECT_EQ(TreeText(*w, count), count);
  }
  EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    w->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/built-" + c.name + ".png");
  if (c.il.empty()) return;

  // A paste compiled: no question, the IL window takes the ladder's program.
  TForm_Ladder& ladder = *Ladder(*w);
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  ladder.setFocus(Qt::MouseFocusReason);
  QGuiApplication::clipboard()->setText("LD X5\nOUT Y5\n");
  usertyping::Press(&ladder, Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return LadderStatements(*w).find("LD X5") != std::string::npos; }, 60000));
  Act(*w, "dxBarButton_Compile")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 60000));
  EXPECT_EQ(answers.boxes, std::vector<std::string>{Completed});
  EXPECT_EQ(Statements(ILWindowText(*w)), Statements(c.il)) << ILWindowText(*w);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, BuiltFromIL, ::testing::ValuesIn(BuiltCases),
                         [](const auto& info) { return std::string(info.param.name); });
