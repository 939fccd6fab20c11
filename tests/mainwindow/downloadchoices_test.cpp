// A download sends what is ticked, whatever state the project is in, and its
// closing words list what QZ received. Each row opens its project from a
// file in a main window of its own, brings it to a state through the real
// commands (compiled, edited after a compile, a compile failed, an upload
// from a QZ with no program or with one, a model changed by an upload or by
// Change QZ Type, after Clear QZ Code Area or Restore QZ Default Setting),
// then downloads with a choice of the real "Data Transfer" dialog: Program,
// Parameter, Password and Apply PEP Setting (which only Program enables; PEP
// is the upload's and hidden here), and a project with a CAM chart. What the
// K7A simulator program holds afterwards is read back with pymodbus: its
// code size and checksum and the program start tags against an independent
// compile of the project's program as it stands, its CAM size, a parameter
// register (the X axis's JOG speed), and whether the password and the
// protection password typed now open its locks. A program that cannot be
// compiled stops the download before anything is sent, while parameters
// and passwords need no program at all.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cctype>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "../editors/modalanswers.h"
#include "comminfo.h"
#include "compileinput.h"
#include "deviceinfo.h"
#include "downloadjob.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "passwords.h"
#include "projectdialogs.h"
#include "projectfiletext.h"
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
constexpr int Sentinel = 1234;  // D1826 (the X axis's JOG speed) before the download

// The programs of the rows: the project's; another one QZ may hold before
// (the program an upload brings back); the project's edited after its
// compile; one that cannot be compiled.
const char* const Program = "O100\r\nLD X0\r\nOUT Y0\r\nLD X1\r\nOUT Y1\r\nM102\r\nOX0\r\nG90\r\nM2\r\n";
const char* const OtherProgram = "O100\r\nLD X2\r\nOUT Y2\r\nM102\r\n";
const QStringList EditedProgram = {"O100", "LD X3", "OUT Y3", "LD X4", "OUT Y4", "M102"};
const char* const BadProgram = "O100\r\nLD X0\r\nOUTT Y0\r\nM102\r\n";

constexpr int CamPoints = 11;

// A CAM chart of CamPoints points: one Const Speed section over 360 degrees.
std::string ChartBlock() {
  const std::string r = std::to_string(CamPoints - 1);
  return "<MC_FORM>\r\n<MC_STROKE=1>\r\n0 360 0 100 0 " + r + "\r\n</MC_STROKE>\r\n<MC_SPEED=1>\r\n0 360 0 100 10 " +
         r + "\r\n</MC_SPEED>\r\n<MC_ACC=1>\r\n0 360 0 100 20 " + r +
         "\r\n</MC_ACC>\r\n<MC_FORM_INFO>\r\nDisplacementInfo=360 100 " + r +
         "\r\nVelocityInfo=100 0\r\nAccInfo=100 0\r\nRound=0\r\nApplyBS=0\r\nInitStroke=0\r\nImportData=0\r\n</"
         "MC_FORM_INFO>\r\n<MC_SETTING>\r\nInitStroke=0\r\n1;0;360;100;Const Speed;" +
         r + ";\r\n</MC_SETTING>\r\n</MC_FORM>\r\n";
}

// The project's state when the download starts.
enum class Before {
  Compiled,             // opened from its file and compiled
  NoProgram,            // a project without a program
  CompileFailed,        // its compile failed
  Opened,               // opened from its file, not compiled
  EditedAfterCompile,   // compiled, then its program typed anew
  UploadedEmpty,        // compiled, then an upload from a QZ with no program
  UploadedProgram,      // compiled and downloaded, then uploaded back
  ModelByUpload,        // a K7B project compiled, then an upload from the K7A holding a program
  ModelByChangeQZType,  // a K7B project compiled, then Change QZ Type to K7A
  AfterClearCodeArea,   // compiled and downloaded, then Clear QZ Code Area
  AfterRestoreDefault,  // compiled and downloaded, then Restore QZ Default Setting
};

const char* Name(Before b) {
  switch (b) {
    case Before::Compiled:
      return "Compiled";
    case Before::NoProgram:
      return "NoProgram";
    case Before::CompileFailed:
      return "CompileFailed";
    case Before::Opened:
      return "Opened";
    case Before::EditedAfterCompile:
      return "EditedAfterCompile";
    case Before::UploadedEmpty:
      return "UploadedFromEmptyQZ";
    case Before::UploadedProgram:
      return "UploadedFromQZWithProgram";
    case Before::ModelByUpload:
      return "ModelChangedByUpload";
    case Before::ModelByChangeQZType:
      return "ModelChangedByChangeQZType";
    case Before::AfterClearCodeArea:
      return "AfterClearQZCodeArea";
    case Before::AfterRestoreDefault:
      return "AfterRestoreQZDefaultSetting";
  }
  return "?";
}

struct Choice {
  bool program, parameter, password, applyPep;
  bool cam = false;  // the project has a CAM chart
};

std::string Name(const Choice& c) {
  std::string s;
  for (auto [on, what] : {std::pair{c.program, "Program"},
                          {c.parameter, "Parameter"},
                          {c.password, "Password"},
                          {c.applyPep, "Apply PEP"},
                          {c.cam, "CAM"}})
    if (on) s += std::string(s.empty() ? "" : " + ") + what;
  return s.empty() ? "nothing" : s;
}

// What QZ holds after a row, read back.
struct Held {
  int codeWords = -1;
  int checksum = -1;
  int camSize = -1;
  int jogSpeed = -1;
  std::vector<int> startTags;  // the start-tag registers the program's compile names
  bool password = false;       // the password typed opens its lock
  bool pep = false;            // the protection password typed opens its lock
};

// The code an independent compile makes of the program as it stands, for
// the K7A the rows download to.
struct Expected {
  std::string code;
  std::vector<TProgStartTagInfo> tags;
  int Words() const { return int(code.size() / 4); }
  int Checksum() const {
    uint16_t sum = 0;
    for (size_t at = 0; at + 4 <= code.size(); at += 4)
      sum = uint16_t(sum + std::stoul(code.substr(at, 4), nullptr, 16));
    return sum;
  }
};

Expected CompileOf(const std::string& il) {
  Expected e;
  TArvaneEncode encoder;
  if (encoder.Encode(BuildCompilerInput(il))) return e;
  e.code = encoder.GetCode() + "FFFF";
  e.tags = encoder.GetProgStartTags();
  return e;
}

class DownloadChoiceWindows : public mwtest::MainWindowTest {
protected:
  // The row's project, `model`, opened from its file in a shown window on
  // the simulator's link.
  TEBarMDIDemoMainForm& Start(const char* model, const std::string& il, bool cam) {
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    // Every message in a real box.
    w.Dialogs().MessageHook = nullptr;
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 5;
    static_cast<TDownloadJob*>(w.Thread().Job(DownloadJobNo))->SetCodeSizePause(0);
    w.resize(1200, 900);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    Open(w, model, il, cam);
    return w;
  }

  void Open(TEBarMDIDemoMainForm& w, const char* model, const std::string& il, bool cam) {
    const std::string path = dir.write(std::string("Project/") + model + std::to_string(++opened_) + ".pqz",
                                       mwtest::ProjectFileText(model, il, cam ? ChartBlock() : std::string()));
    // A project open before is not saved.
    w.ProjectCommands().SaveQuestionHook = [](const QString&) { return int(QMessageBox::No); };
    ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
    w.ProjectCommands().SaveQuestionHook = nullptr;
    ASSERT_EQ(w.Project().Model, model);
    TSynEditorForm* editor = w.Children().GetILEditorForm();
    ASSERT_NE(editor, nullptr);
    w.Children().ShowChild(editor);
  }

  // A command through its bar item, its windows answered as a user does:
  // the transfer dialog by `transfer`, the project settings by `setting`, a
  // question whether to save the project No, any other question Yes or OK,
  // a message OK. The messages and questions it showed, once every job has
  // ended and no window is modal.
  std::vector<std::string> Command(TEBarMDIDemoMainForm& w, const char* item,
                                   const std::function<void(TForm_Transfer&)>& transfer = {},
                                   const std::function<void(TForm_PrjSetting&)>& setting = {}) {
    std::vector<std::string> told;
    TModalAnswers answers([&](QWidget* modal, int) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        const std::string text = box->text().toStdString();
        told.push_back(text);
        QAbstractButton* button = text.starts_with("Do you want to save") ? box->button(QMessageBox::No) : nullptr;
        for (QMessageBox::StandardButton yes : {QMessageBox::Yes, QMessageBox::Ok})
          if (!button) button = box->button(yes);
        QTest::mouseClick(button ? button : box->buttons().value(0), Qt::LeftButton);
      } else if (auto* t = qobject_cast<TForm_Transfer*>(modal)) {
        ASSERT_TRUE(transfer) << item;
        transfer(*t);
      } else if (auto* s = qobject_cast<TForm_PrjSetting*>(modal)) {
        ASSERT_TRUE(setting) << item;
        setting(*s);
      }
    });
    Act(w, item)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 90000))
        << item;
    return told;
  }

  // Download with the choice ticked and the passwords typed in the dialog.
  std::vector<std::string> Download(TEBarMDIDemoMainForm& w, const Choice& c) {
    return Command(w, "dxBarLargeButton_Download", [&](TForm_Transfer& t) {
      if (t.cxCheckBox_Program->isChecked() != c.program) Tick(t.cxCheckBox_Program);
      if (t.cxCheckBox_Parameter->isChecked() != c.parameter) Tick(t.cxCheckBox_Parameter);
      if (t.cxCheckBox_Password->isChecked() != c.password) Tick(t.cxCheckBox_Password);
      if (c.password) {
        Type(t.cxMaskEdit_PW1, Password);
        Type(t.cxMaskEdit_PW2, Password);
      }
      if (c.program && t.cxCheckBox_ApplyPEP->isChecked() != c.applyPep) Tick(t.cxCheckBox_ApplyPEP);
      if (c.applyPep) {
        Type(t.cxMaskEdit_PEP_PW1, PepPassword);
        Type(t.cxMaskEdit_PEP_PW2, PepPassword);
      }
      QTest::mouseClick(t.cxButton_Ok, Qt::LeftButton);
    });
  }
  // The program alone, down or up.
  std::vector<std::string> ProgramAlone(TEBarMDIDemoMainForm& w, const char* item) {
    return Command(w, item, [](TForm_Transfer& t) {
      if (!t.cxCheckBox_Program->isChecked()) Tick(t.cxCheckBox_Program);
      if (t.cxCheckBox_Parameter->isChecked()) Tick(t.cxCheckBox_Parameter);
      if (t.cxCheckBox_Password->isEnabled() && t.cxCheckBox_Password->isChecked()) Tick(t.cxCheckBox_Password);
      if (t.cxCheckBox_ApplyPEP->isVisible() && t.cxCheckBox_ApplyPEP->isChecked()) Tick(t.cxCheckBox_ApplyPEP);
      QTest::mouseClick(t.cxButton_Ok, Qt::LeftButton);
    });
  }
  std::vector<std::string> Compile(TEBarMDIDemoMainForm& w) { return Command(w, "dxBarButton_Compile"); }
  std::vector<std::string> ChangeQZType(TEBarMDIDemoMainForm& w, const char* entry) {
    return Command(w, "dxBarLargeButton_ChangeQZType", {}, [entry](TForm_PrjSetting& s) {
      const int index = s.cxComboBox_QZtype->findText(QString::fromLatin1(entry));
      ASSERT_GE(index, 0) << entry;
      s.cxComboBox_QZtype->setCurrentIndex(index);
      QTest::mouseClick(s.cxButton_OK, Qt::LeftButton);
    });
  }

  // What QZ holds, then QZ as the download finds it: no program, no
  // passwords, D1826 at the sentinel, the start tags of `e` unset, the locks
  // open.
  Held ReadBackAndReset(const Expected& e) {
    const std::vector<std::string> lines = PymodbusOps(
        sim.Port(), {"w:0xBA05:" + Words(Password), "r:0xBA00:1", "w:0xBA1B:" + Words(PepPassword), "r:0xBA16:1",
                     "r:0xBA0B:1", "r:" + A("D1003") + ":1", "r:" + A("D1826") + ":1", "r:0xBA14:1"});
    // A write answers with no line of its own.
    Held h;
    if (lines.size() != 6) {
      ADD_FAILURE() << ::testing::PrintToString(lines);
      return h;
    }
    auto value = [](const std::string& line) {
      const std::vector<int> v = OpValues(line);
      return v.size() == 1 ? v[0] : -1;
    };
    h.password = value(lines[0]) == 1;
    h.pep = value(lines[1]) == 1;
    h.codeWords = value(lines[2]);
    h.checksum = value(lines[3]);
    h.jogSpeed = value(lines[4]);
    h.camSize = value(lines[5]);
    // The stored words can be written while both locks are open; the start
    // tags read while they are.
    QStringList reset;
    if (!h.password) reset << "w:0xBA05:0,0,0,0";
    if (!h.pep) reset << "w:0xBA1B:0,0,0,0";
    reset << "w:0xBA17:0,0,0,0"
          << "w:0xBA01:0,0,0,0"
          << "w:0xBA05:0,0,0,0"
          << "w:0xBA1B:0,0,0,0";
    for (const TProgStartTagInfo& tag : e.tags) reset << QStringLiteral("r:%1:1").arg(tag.tag);
    const std::vector<std::string> tags = PymodbusOps(sim.Port(), reset);
    for (const std::string& line : tags) h.startTags.push_back(value(line));
    reset.clear();
    reset << "w:0xBA0B:0" << QStringLiteral("w:%1:%2").arg(A("D1826")).arg(Sentinel);
    for (const TProgStartTagInfo& tag : e.tags) reset << QStringLiteral("w:%1:65535").arg(tag.tag);
    PymodbusOps(sim.Port(), reset);
    return h;
  }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  SimulatorPortKept port_;
  int opened_ = 0;
};

// A row: the project's state and a choice of the dialog.
struct Row {
  Before before;
  Choice choice;
};

void PrintTo(const Row& r, std::ostream* os) { *os << Name(r.before) << ": " << Name(r.choice); }

std::vector<Row> Rows() {
  std::vector<Row> rows;
  // Every choice of the dialog, with a program, with none and with one that
  // does not compile.
  for (Before before : {Before::Compiled, Before::NoProgram, Before::CompileFailed})
    for (bool program : {true, false})
      for (bool parameter : {false, true})
        for (bool password : {false, true})
          for (bool applyPep : {false, true})
            if (program || !applyPep) rows.push_back({before, {program, parameter, password, applyPep}});
  rows.push_back({Before::Compiled, {true, false, false, false, true}});
  rows.push_back({Before::Compiled, {true, true, false, false, true}});
  // The program, the parameters, both, and both with a CAM chart, after
  // every other state.
  for (Before before :
       {Before::Opened, Before::EditedAfterCompile, Before::UploadedEmpty, Before::UploadedProgram,
        Before::ModelByUpload, Before::ModelByChangeQZType, Before::AfterClearCodeArea, Before::AfterRestoreDefault})
    for (Choice c : {Choice{true, false, false, false}, Choice{false, true, false, false},
                     Choice{true, true, false, false}, Choice{true, true, false, false, true}})
      rows.push_back({before, c});
  return rows;
}

class DownloadChoices : public DownloadChoiceWindows, public ::testing::WithParamInterface<Row> {};

}  // namespace

TEST_P(DownloadChoices, EachChoiceSendsWhatItNamesWhateverStateTheProjectIsIn) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  const Before before = GetParam().before;
  const Choice c = GetParam().choice;
  const bool k7b = before == Before::ModelByUpload || before == Before::ModelByChangeQZType;
  const std::string il = before == Before::NoProgram ? "" : before == Before::CompileFailed ? BadProgram : Program;

  // The state.
  TEBarMDIDemoMainForm& w =
      before == Before::ModelByUpload ? Start("VK7A", OtherProgram, c.cam) : Start(k7b ? "VK7B" : "VK7A", il, c.cam);
  if (HasFatalFailure()) return;
  std::vector<std::string> state;
  auto did = [&](const std::vector<std::string>& told) { state.insert(state.end(), told.begin(), told.end()); };
  switch (before) {
    case Before::Compiled:
    case Before::CompileFailed:
      did(Compile(w));
      break;
    case Before::NoProgram:
    case Before::Opened:
      break;
    case Before::EditedAfterCompile:
      did(Compile(w));
      ASSERT_NE(mwtest::TypeILLines(w, EditedProgram), nullptr);
      break;
    case Before::UploadedEmpty:
      did(Compile(w));
      did(ProgramAlone(w, "dxBarLargeButton_Upload"));
      EXPECT_NE(std::find(state.begin(), state.end(), "The controller holds no program. The open project is kept."),
                state.end());
      break;
    case Before::UploadedProgram:
      did(Compile(w));
      did(ProgramAlone(w, "dxBarLargeButton_Download"));
      did(ProgramAlone(w, "dxBarLargeButton_Upload"));
      break;
    case Before::ModelByUpload:
      // QZ holds another program; the K7B project compiled reads it back as
      // a K7A project.
      did(ProgramAlone(w, "dxBarLargeButton_Download"));
      Open(w, "VK7B", il, c.cam);
      did(Compile(w));
      did(ProgramAlone(w, "dxBarLargeButton_Upload"));
      break;
    case Before::ModelByChangeQZType:
      did(Compile(w));
      did(ChangeQZType(w, "20QZK7A"));
      break;
    case Before::AfterClearCodeArea:
      did(Compile(w));
      did(ProgramAlone(w, "dxBarLargeButton_Download"));
      did(Command(w, "dxBarButton_CLRqzCode"));
      EXPECT_NE(std::find(state.begin(), state.end(), "Clear QZ code area successfully"), state.end());
      break;
    case Before::AfterRestoreDefault:
      did(Compile(w));
      did(ProgramAlone(w, "dxBarLargeButton_Download"));
      did(Command(w, "dxBarButton_ReturnDefault"));
      // Its question names the program, which QZ's reset erases.
      EXPECT_NE(std::find(state.begin(), state.end(),
                          "QZ data will be lost and the program in the QZ will be erased!!\n\nContinue to restore QZ "
                          "default setting?"),
                state.end());
      EXPECT_NE(std::find(state.begin(), state.end(), "Restore QZ default status successfully"), state.end());
      EXPECT_EQ(OpValues(PymodbusOps(sim.Port(), {"r:0xBA0B:1"}).at(0)), std::vector<int>{0});
      break;
  }
  if (HasFatalFailure()) return;
  ASSERT_EQ(w.Project().Model, "VK7A") << ::testing::PrintToString(state);
  ReadBackAndReset(CompileOf(w.Children().ILEditorForm()->GetILText()));

  const std::string ilBefore = w.Children().ILEditorForm()->GetILText();
  const std::vector<std::string> told = Download(w, c);
  // The program as it stands when the download is done: what QZ must hold.
  const Expected e = CompileOf(w.Children().ILEditorForm()->GetILText());
  const Held held = ReadBackAndReset(e);

  // A program that cannot be compiled stops the download before
  // anything went out; parameters and passwords need no program.
  const bool stopped = c.program && (before == Before::NoProgram || before == Before::CompileFailed);
  const bool programSent = c.program && !stopped;
  if (programSent) {
    ASSERT_FALSE(e.code.empty());
    EXPECT_EQ(held.codeWords, e.Words());
    EXPECT_EQ(held.checksum, e.Checksum());
    std::vector<int> offsets;
    for (const TProgStartTagInfo& tag : e.tags) offsets.push_back(tag.wordOffset);
    EXPECT_EQ(held.startTags, offsets) << "the program start tags";
    if (c.cam) EXPECT_EQ(held.camSize, 0x4000 + CamPoints);
  } else {
    EXPECT_EQ(held.codeWords, 0);
  }
  EXPECT_EQ(held.jogSpeed != Sentinel, c.parameter && !stopped) << held.jogSpeed;
  EXPECT_EQ(held.password, c.password && !stopped);
  EXPECT_EQ(held.pep, c.applyPep && !stopped);

  // The closing words name each choice QZ received.
  std::vector<std::string> expected;
  if (stopped) {
    if (before == Before::NoProgram) expected = {"No Program Can Be Compiled!!"};
  } else if (!c.program && !c.parameter && !c.password) {
    expected = {"Nothing was sent to QZ: nothing was ticked in Data Transfer"};
  } else {
    std::string words = "Transfer Complete";
    if (c.program)
      words += c.cam ? "\nSent to QZ: the program and its CAM tables, their checksum confirmed"
                     : "\nSent to QZ: the program, its checksum confirmed";
    if (c.parameter) words += "\nSent to QZ: the axis parameters";
    if (c.password) words += "\nSent to QZ: the new controller password";
    if (c.applyPep) words += "\nSent to QZ: the program protection setting and its password";
    expected = {words};
  }
  if (before != Before::CompileFailed || !c.program) {
    EXPECT_EQ(told, expected) << "before it: " << ::testing::PrintToString(state);
  } else {
    // The compile lists its errors; nothing says the transfer went.
    for (const std::string& t : told) EXPECT_EQ(t.find("Transfer Complete"), std::string::npos) << t;
  }
  // A download without the program leaves the IL window alone.
  if (!c.program) EXPECT_EQ(w.Children().ILEditorForm()->GetILText(), ilBefore);
}

INSTANTIATE_TEST_SUITE_P(Rows, DownloadChoices, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           std::string name = std::string(Name(info.param.before)) + "_" + Name(info.param.choice);
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });
