// Every choice of the download dialog sends what it names and nothing else,
// whatever the project holds: each combination of Program, Parameter,
// Password and Apply PEP Setting (which only Program enables; PEP is the
// upload's and hidden here), ticked and typed as a user does in the real
// "Data Transfer" dialog, in a project with a program, with none and with a
// compile error. What the K7A simulator program holds afterwards is read
// back with pymodbus: its code size and checksum, a parameter register, and
// whether the password and the protection password typed now open its locks.
// The closing words say what was sent; a program that cannot be compiled
// stops the download before anything is sent, while parameters and
// passwords need no program at all.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <cctype>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "../editors/modalanswers.h"
#include "comminfo.h"
#include "deviceinfo.h"
#include "downloadjob.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "passwords.h"
#include "progressform.h"
#include "syneditorform.h"
#include "transferform.h"

namespace {

QString A(const char* device) { return QString::number(TDeviceInfo::GetDevAddress(device).value_or(0)); }

QString Words(const std::string& password) {
  const TPasswordWords w = PackPassword(password);
  return QStringLiteral("%1,%2,%3,%4").arg(w[0]).arg(w[1]).arg(w[2]).arg(w[3]);
}

void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

void Type(QLineEdit* edit, const char* text) {
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

const char* const Password = "ab12cd34";
const char* const PepPassword = "pe56pe78";
constexpr int Sentinel = 4321;  // D1799 before each download

enum class Project { WithProgram, WithoutProgram, CompileError };

struct Choice {
  bool program, parameter, password, applyPep;
};

std::string Name(Project p) {
  return p == Project::WithProgram ? "with a program" : p == Project::WithoutProgram ? "without one" : "compile error";
}

std::string Name(const Choice& c) {
  std::string s;
  for (auto [on, what] : {std::pair{c.program, "Program"},
                          {c.parameter, "Parameter"},
                          {c.password, "Password"},
                          {c.applyPep, "Apply PEP"}})
    if (on) s += std::string(s.empty() ? "" : " + ") + what;
  return s.empty() ? "nothing" : s;
}

// What QZ holds after a row, read back.
struct Held {
  int codeWords = -1;
  int checksum = -1;
  int d1799 = -1;
  bool password = false;  // the password typed opens its lock
  bool pep = false;       // the protection password typed opens its lock
};

class DownloadChoiceWindows : public mwtest::MainWindowTest {
protected:
  TEBarMDIDemoMainForm& Start(Project project) {
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    // Every message in a real box.
    w.Dialogs().MessageHook = nullptr;
    OpenNewProject(w);
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 5;
    static_cast<TDownloadJob*>(w.Thread().Job(DownloadJobNo))->SetCodeSizePause(0);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Children().GetILEditor();
    const char* il = project == Project::WithProgram    ? "O100\nLD X0\nOUT Y0\nLD X1\nOUT Y1\nM102"
                     : project == Project::CompileError ? "O100\nLD X0\nOUTT Y0\nM102"
                                                        : "";
    w.Children().ILEditorForm()->SetILText(il);
    w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(w.Children().ILEditorForm()));
    return w;
  }

  // Download with the choice ticked and the passwords typed in the dialog;
  // the messages shown, once every job has ended.
  std::vector<std::string> Download(TEBarMDIDemoMainForm& w, const Choice& c) {
    std::vector<std::string> told;
    TModalAnswers answers([&](QWidget* modal, int) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        told.push_back(box->text().toStdString());
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        QTest::mouseClick(ok ? ok : box->buttons().value(0), Qt::LeftButton);
      } else if (auto* t = qobject_cast<TForm_Transfer*>(modal)) {
        if (t->cxCheckBox_Program->isChecked() != c.program) Tick(t->cxCheckBox_Program);
        if (t->cxCheckBox_Parameter->isChecked() != c.parameter) Tick(t->cxCheckBox_Parameter);
        if (t->cxCheckBox_Password->isChecked() != c.password) Tick(t->cxCheckBox_Password);
        if (c.password) {
          Type(t->cxMaskEdit_PW1, Password);
          Type(t->cxMaskEdit_PW2, Password);
        }
        if (c.program && t->cxCheckBox_ApplyPEP->isChecked() != c.applyPep) Tick(t->cxCheckBox_ApplyPEP);
        if (c.applyPep) {
          Type(t->cxMaskEdit_PEP_PW1, PepPassword);
          Type(t->cxMaskEdit_PEP_PW2, PepPassword);
        }
        QTest::mouseClick(t->cxButton_Ok, Qt::LeftButton);
      }
    });
    Act(w, "dxBarLargeButton_Download")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 60000));
    return told;
  }

  // What QZ holds, then QZ as every row begins: no program, no passwords,
  // D1799 at the sentinel, the locks open.
  Held ReadBackAndReset() {
    const std::vector<std::string> lines =
        PymodbusOps(sim.Port(), {"w:0xBA05:" + Words(Password), "r:0xBA00:1", "w:0xBA1B:" + Words(PepPassword),
                                 "r:0xBA16:1", "r:0xBA0B:1", "r:" + A("D1003") + ":1", "r:" + A("D1799") + ":1"});
    // A write answers with no line of its own: the five reads.
    Held h;
    if (lines.size() != 5) {
      ADD_FAILURE() << ::testing::PrintToString(lines);
      return h;
    }
    auto value = [&](size_t i) {
      const std::vector<int> v = OpValues(lines[i]);
      return v.size() == 1 ? v[0] : -1;
    };
    h.password = value(0) == 1;
    h.pep = value(1) == 1;
    h.codeWords = value(2);
    h.checksum = value(3);
    h.d1799 = value(4);
    // The stored words can be written while both locks are open.
    QStringList reset;
    if (!h.password) reset << "w:0xBA05:0,0,0,0";
    if (!h.pep) reset << "w:0xBA1B:0,0,0,0";
    reset << "w:0xBA17:0,0,0,0"
          << "w:0xBA01:0,0,0,0"
          << "w:0xBA05:0,0,0,0"
          << "w:0xBA1B:0,0,0,0"
          << "w:0xBA0B:0" << QStringLiteral("w:%1:%2").arg(A("D1799")).arg(Sentinel);
    PymodbusOps(sim.Port(), reset);
    return h;
  }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  SimulatorPortKept port_;
};

// A row: a project and a choice of the dialog.
struct Row {
  Project project;
  Choice choice;
};

void PrintTo(const Row& r, std::ostream* os) { *os << Name(r.project) << ": " << Name(r.choice); }

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (Project project : {Project::WithProgram, Project::WithoutProgram, Project::CompileError})
    for (bool program : {true, false})
      for (bool parameter : {false, true})
        for (bool password : {false, true})
          for (bool applyPep : {false, true})
            if (program || !applyPep) rows.push_back({project, {program, parameter, password, applyPep}});
  return rows;
}

class DownloadChoices : public DownloadChoiceWindows, public ::testing::WithParamInterface<Row> {};

}  // namespace

TEST_P(DownloadChoices, EachChoiceSendsWhatItNamesWhateverTheProjectHolds) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  const Project project = GetParam().project;
  const Choice c = GetParam().choice;
  TEBarMDIDemoMainForm& w = Start(project);
  ReadBackAndReset();
  const std::string ilBefore = w.Children().ILEditorForm()->GetILText();
  const std::vector<std::string> told = Download(w, c);
  const Held held = ReadBackAndReset();

  // A program that cannot be compiled stops the download before
  // anything went out; parameters and passwords need no program.
  const bool stopped = c.program && project != Project::WithProgram;
  const bool programSent = c.program && !stopped;
  const int codeWords = int(w.CompileCommands().CodeText.size() / 4);
  EXPECT_EQ(held.codeWords, programSent ? codeWords : 0);
  if (programSent) {
    uint16_t sum = 0;
    const std::string& code = w.CompileCommands().CodeText;
    for (size_t at = 0; at + 4 <= code.size(); at += 4)
      sum = uint16_t(sum + std::stoul(code.substr(at, 4), nullptr, 16));
    EXPECT_EQ(held.checksum, sum);
  }
  EXPECT_EQ(held.d1799 != Sentinel, c.parameter && !stopped) << held.d1799;
  EXPECT_EQ(held.password, c.password && !stopped);
  EXPECT_EQ(held.pep, c.applyPep && !stopped);

  std::vector<std::string> expected;
  if (stopped) {
    if (project == Project::WithoutProgram) expected = {"No Program Can Be Compiled!!"};
  } else if (!c.program && !c.parameter && !c.password) {
    expected = {"Nothing was sent to QZ: nothing was ticked in Data Transfer"};
  } else {
    std::string words = "Transfer Complete";
    if (c.parameter || c.password || c.applyPep) {
      if (c.program) words += "\nSent to QZ: the program, its checksum confirmed";
      if (c.parameter) words += "\nSent to QZ: the axis parameters";
      if (c.password) words += "\nSent to QZ: the new controller password";
      if (c.applyPep) words += "\nSent to QZ: the program protection setting and its password";
    }
    expected = {words};
  }
  if (project != Project::CompileError || !c.program) {
    EXPECT_EQ(told, expected);
  } else {
    // The compile lists its errors; nothing says the transfer went.
    for (const std::string& t : told) EXPECT_EQ(t.find("Transfer Complete"), std::string::npos) << t;
  }
  // A download without the program leaves the IL window alone.
  if (!c.program) EXPECT_EQ(w.Children().ILEditorForm()->GetILText(), ilBefore);
}

INSTANTIATE_TEST_SUITE_P(Rows, DownloadChoices, ::testing::ValuesIn(Rows()), [](const ::testing::TestParamInfo<Row>& info) {
  std::string name = Name(info.param.project) + "_" + Name(info.param.choice);
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});
