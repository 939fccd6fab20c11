// A ladder network whose line in the IL text would open or close a comment
// ("/*", "*/": an instruction box of a project file's ladder) would hide what
// follows it from the compile, its program's end line and the programs after
// it included, so that a download left them out without a word. The compile
// and the download refuse such a ladder and name each such network; the IL
// window stays as it was and nothing is sent. One row per place of the
// marks; Compile and Download from the ladder window.
#include <fstream>

#include "compilewindowstest.h"

namespace {

using namespace compilewindows;

struct TMarkRow {
  const char* name;
  std::string ladder;                // the project file's ladder block
  std::vector<std::string> entries;  // the error list after the compile
};

void PrintTo(const TMarkRow& row, std::ostream* os) { *os << row.name; }

const std::string Net0 = "NETCMD\r\nNETEND\r\n";
const std::string Net = "NETCMD \r\n..\r\nNETEND\r\n";

std::string Entry(const std::string& program, int network, const std::string& line) {
  return program + " network " + std::to_string(network) + ": the line \"" + line +
         "\" opens or closes a comment in the IL window, which would leave the statements after it out of the code; "
         "nothing is compiled";
}

const TMarkRow Rows[] = {
    {"OpenedInO100ClosedInP1",
     "O100\r\n" + Net0 + "LD X0\r\nOUT Y0\r\n" + Net + "LD X1\r\n/*\r\n" + Net + "M102\r\n" + Net0 + "P1\r\n" + Net0 +
         "LD X2\r\nOUT Y2\r\n" + Net + "LD X3\r\n*/\r\n" + Net + "SRET\r\n" + Net0,
     {Entry("O100", 2, "/*"), Entry("P1", 2, "*/")}},
    {"OpenedInO100",
     "O100\r\n" + Net0 + "LD X0\r\nOUT Y0\r\n" + Net + "LD X1\r\n/*\r\n" + Net + "M102\r\n" + Net0,
     {Entry("O100", 2, "/*")}},
    {"ClosedInP1",
     "O100\r\n" + Net0 + "LD X0\r\nOUT Y0\r\n" + Net + "M102\r\n" + Net0 + "P1\r\n" + Net0 + "LD X3\r\n*/\r\n" + Net +
         "LD X2\r\nOUT Y2\r\n" + Net + "SRET\r\n" + Net0,
     {Entry("P1", 1, "*/")}},
};

class CommentMarks : public CompileWindows, public ::testing::WithParamInterface<TMarkRow> {};

}  // namespace

TEST_P(CommentMarks, ALadderLineThatWouldHideWhatFollowsIsRefusedAndNamed) {
  const TMarkRow& row = GetParam();
  std::ifstream in(std::filesystem::path(QZ_SOURCE_DIR) / "data/QZExamples/K7A Ladder Start Stop.pqz",
                   std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const size_t sum = text.find("PrjCheckSum=");
  text.erase(sum, text.find('\n', sum) + 1 - sum);
  const size_t from = text.find("<LD_FORM>\r\n") + 11, to = text.find("\r\n</LD_FORM>");
  text.replace(from, to - from, row.ladder);
  const std::string path = dir.write("Project/Marks.pqz", text);
  TEBarMDIDemoMainForm& w = Shown();
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
  const std::string il = ILWindow(w).GetILText();
  // The ladder holds the lines as boxes of their networks.
  std::string ladder;
  for (const TLadderProgramForms& form : w.Project().LadderProgramForms()) ladder += form.ilText;
  for (const char* mark : {"/*", "*/"}) EXPECT_EQ(Has(ladder, mark), Has(row.ladder, mark)) << ladder;

  for (const char* command : {"dxBarButton_Compile", "dxBarLargeButton_Download"}) {
    SCOPED_TRACE(command);
    mwtest::Answers answers;
    Front(w, &LadderWindow(w));
    Act(w, command)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.messages.empty(); }, 60000));
    EXPECT_EQ(answers.messages, std::vector<std::string>{"Failed to compile!"});
    EXPECT_EQ(Entries(w), row.entries);
    EXPECT_EQ(ILWindow(w).GetILText(), il);
    EXPECT_TRUE(sent.empty()) << sent.front();
    Grab(w, QString("commentmarks-%1.png").arg(row.name));
  }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, CommentMarks, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TMarkRow>& info) { return std::string(info.param.name); });
