// A question a job asks ends with its job. The serial line is pulled while
// the question is up (the stop question of a download with O100 running, the
// CAM question of a download, the password entry of a download, an upload
// and Clear QZ Code Area, the password setting of the Password command):
// the line's message says what the job left, and the question is gone with
// the job, so no answer can act for it; QZ holds what it held. The command
// then goes again over a new line and asks the same question anew, which
// Cancel answers: the job started clean. Each question is a row of its own,
// with its own window, simulator and serial line into a relay.
#include "cleanstart.h"
#include "passwordforms.h"
#include "projectfiletext.h"

namespace {

using namespace linksweep;

class QuestionEnds;

// The question on screen: the job's question box, or its password dialog.
using Found = std::function<QDialog*()>;

struct Question {
  const char* name;
  const char* command;
  std::function<void(QuestionEnds&)> prepare;  // over a clean link
  Found found;
  // What the line's message says the job left, after "Line Error".
  std::string left;
  // What Cancel to the question asked anew says (nothing for some).
  std::vector<std::string> cancelled;
  // What QZ holds afterwards, read past the relay.
  std::function<void(QuestionEnds&)> check;
};

void PrintTo(const Question& q, std::ostream* os) { *os << q.name; }

// A job's question box whose text starts with `text`.
Found BoxSaying(const std::string& text) {
  return [text]() -> QDialog* {
    for (QMessageBox* box : mwtest::VisibleBoxes())
      if (box->button(QMessageBox::Cancel) && box->text().toStdString().rfind(text, 0) == 0) return box;
    return nullptr;
  };
}
template <class Dialog>
Found Shown() {
  return []() -> QDialog* {
    auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    return d && d->isVisible() ? d : nullptr;
  };
}

void Cancel(QDialog& question) {
  if (auto* box = qobject_cast<QMessageBox*>(&question))
    QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
  else if (auto* entry = qobject_cast<TPasswordEnter*>(&question))
    QTest::mouseClick(entry->cxCancelBtn, Qt::LeftButton);
  else if (auto* setup = qobject_cast<TPasswordSetup*>(&question))
    QTest::mouseClick(setup->cxButton2, Qt::LeftButton);
}

class QuestionEnds : public LinkSweep, public ::testing::WithParamInterface<Question> {
public:
  // The row's command, the question met with `atQuestion`; the messages
  // it gave (every box but the question answered OK, or Yes for the
  // command's own question before it starts).
  std::vector<std::string> Run(const std::function<void(QDialog&)>& atQuestion) {
    const Looking own(*this);
    std::vector<std::string> told;
    // The question met (a box goes when it closes: kept apart from whether
    // it came).
    QPointer<QDialog> met, answered;
    bool asked = false, outlived = false;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (QDialog* question = GetParam().found(); question && !asked) {
        asked = true;
        met = question;
        atQuestion(*question);
        return;
      }
      QWidget* modal = QApplication::activeModalWidget();
      if (met && modal == met && !told.empty()) {
        // Still up once the job's end was said: it outlived its job, and is
        // answered so that the command can end.
        outlived = true;
        Cancel(*met);
        return;
      }
      if (auto* transfer = qobject_cast<TForm_Transfer*>(modal); transfer && transfer->isVisible()) {
        if (answered == transfer) return;
        answered = transfer;
        if (!transfer->cxCheckBox_Program->isChecked()) Tick(transfer->cxCheckBox_Program);
        QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
      } else if (auto* box = qobject_cast<QMessageBox*>(modal);
                 box && box->isVisible() && box != answered && box != met) {
        answered = box;
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
          QTest::mouseClick(yes, Qt::LeftButton);  // Clear QZ Code Area's own question
          return;
        }
        told.push_back(box->text().toStdString());
        // The question the line took away is gone before its message.
        questionGone = questionGone && (!met || !met->isVisible());
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      }
    });
    look.start();
    Act(W(), GetParam().command)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return JobsEnded() && !QApplication::activeModalWidget(); }, 60000));
    EXPECT_TRUE(asked) << "the question never came";
    EXPECT_FALSE(outlived) << "the question outlived its job";
    return told;
  }
  bool OpenProject(const std::string& il, const std::string& blocks) {
    return W().ProjectCommands().OpenProjectFile(
        dir.write("Project/row.pqz", mwtest::ProjectFileText("VK7A", il, blocks)));
  }
  // QZ gets a password of its own ("1133"), which locks it.
  static constexpr const char* Password = "12593,13107,0,0";
  void LockQZ() { PymodbusOps(sim.Port(), {"w:0xBA05:0,0,0,0", QStringLiteral("w:0xBA01:") + Password}); }
  // Whether the password (four words) opens QZ's lock: QZ holds it; the
  // lock is closed again.
  bool Opens(const char* words) {
    const std::vector<std::string> lines = PymodbusOps(
        sim.Port(), {QStringLiteral("w:0xBA05:") + words, "r:0xBA00:1", "w:0xBA05:65535,65535,65535,65535"});
    return lines.size() == 1 && OpValues(lines[0]) == std::vector<int>{1};
  }

  std::vector<std::string> program;
  bool questionGone = true;
};

// A chart of one point, which QZ plays with a (0, 0) point after it.
const char* const OnePointChart =
    "<MC_FORM>\r\n<MC_STROKE=0>\r\n</MC_STROKE>\r\n<MC_SPEED=0>\r\n</MC_SPEED>\r\n<MC_ACC=0>\r\n</MC_ACC>\r\n"
    "<MC_FORM_INFO>\r\nDisplacementInfo=360 100 0\r\nVelocityInfo=100 0\r\nAccInfo=100 0\r\nRound=0\r\nApplyBS=0\r\n"
    "InitStroke=0\r\nImportData=1\r\n</MC_FORM_INFO>\r\n<MC_IMPORT>\r\n10\t5\r\n</MC_IMPORT>\r\n</MC_FORM>\r\n";

const Question Questions[] = {
    {"DownloadStopQuestion",
     "dxBarLargeButton_Download",
     [](QuestionEnds& t) {
       ASSERT_TRUE(t.Command("dxBarLargeButton_O100Run").empty());
       ASSERT_EQ(t.ValueInQZ("M1072", true), 1);
     },
     BoxSaying("Currently program O100 is running."),
     "Transfer stopped: nothing was sent to QZ",
     {"Transfer cancelled: nothing was sent to QZ"},
     [](QuestionEnds& t) {
       // O100 runs on: no answer stopped it.
       EXPECT_EQ(t.ValueInQZ("M1072", true), 1);
       EXPECT_EQ(t.ProgramInQZ(), t.program);
     }},
    {"DownloadCamQuestion",
     "dxBarLargeButton_Download",
     [](QuestionEnds& t) { ASSERT_TRUE(t.OpenProject("O100\r\nLD X0\r\nOUT Y0\r\nM102\r\n", OnePointChart)); },
     BoxSaying("These CAM charts cannot be played as drawn"),
     "Transfer stopped: nothing was sent to QZ",
     {"Transfer cancelled: nothing was sent to QZ"},
     [](QuestionEnds& t) { EXPECT_EQ(t.ProgramInQZ(), t.program); }},
    {"DownloadPassword",
     "dxBarLargeButton_Download",
     [](QuestionEnds& t) { t.LockQZ(); },
     Shown<TPasswordEnter>(),
     "Transfer stopped: nothing was sent to QZ",
     {"Transfer cancelled: nothing was sent to QZ"},
     [](QuestionEnds& t) {
       EXPECT_TRUE(t.Opens(QuestionEnds::Password));
       EXPECT_EQ(t.ProgramInQZ(), t.program);
     }},
    {"UploadPassword",
     "dxBarLargeButton_Upload",
     [](QuestionEnds& t) { t.LockQZ(); },
     Shown<TPasswordEnter>(),
     "Transfer stopped: nothing was taken into the project, the open project is kept",
     {"Transfer cancelled: nothing was taken into the project, the open project is kept"},
     [](QuestionEnds& t) {
       EXPECT_TRUE(t.Opens(QuestionEnds::Password));
       EXPECT_EQ(t.ProgramInQZ(), t.program);
     }},
    {"ClearCodeAreaPassword",
     "dxBarButton_CLRqzCode",
     [](QuestionEnds& t) { t.LockQZ(); },
     Shown<TPasswordEnter>(),
     "",
     {},
     [](QuestionEnds& t) {
       // The code area was not cleared.
       EXPECT_TRUE(t.Opens(QuestionEnds::Password));
       EXPECT_EQ(t.ProgramInQZ(), t.program);
     }},
    {"PasswordSetting",
     "dxBarButton_PSW",
     [](QuestionEnds&) {},
     Shown<TPasswordSetup>(),
     "",
     {},
     [](QuestionEnds& t) {
       EXPECT_TRUE(t.Opens("0,0,0,0"));  // no password was set
       EXPECT_EQ(t.ProgramInQZ(), t.program);
     }},
};

}  // namespace

TEST_P(QuestionEnds, AQuestionEndsWithItsJobWhenTheLineGoesUnderIt) {
  const Question& q = GetParam();
  program = StartWithTheProgramInQZ(*this);
  ASSERT_FALSE(HasFailure());
  q.prepare(*this);
  ASSERT_FALSE(HasFatalFailure());

  // The line is pulled while the question is up.
  NewRelay(Medium::Serial);
  const std::vector<std::string> told = Run([this](QDialog&) { lines.back()->Kill(); });
  EXPECT_EQ(told, std::vector<std::string>{q.left.empty() ? "Line Error" : "Line Error\n\n" + q.left});
  EXPECT_TRUE(questionGone) << "the question was still up under the line's message";
  q.check(*this);

  // Over a new line the job asks anew: it starts clean.
  NewRelay(Medium::Serial);
  EXPECT_EQ(Run([](QDialog& question) { Cancel(question); }), q.cancelled);
  q.check(*this);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

INSTANTIATE_TEST_SUITE_P(Questions, QuestionEnds, ::testing::ValuesIn(Questions),
                         [](const auto& info) { return std::string(info.param.name); });
