// Import G-Code through the real command: its file dialog and its message
// boxes are the real ones, run by their own exec() and answered on screen.
// The import names every line it leaves out in the error list and says how
// many in its closing message, refuses a file in inches or with parameters,
// expressions or program flow, and writes each form of G-code the way the
// project's model compiles it.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "../editors/modalanswers.h"
#include "dialoganswers.h"
#include "mainwindowtest.h"
// After the test framework, which it uses.
#include "../compiler/compilertestutil.h"
#include "syneditorform.h"

namespace {

// The fixture drives a real main window: Run triggers a command and collects the message boxes'
// texts, while the small readers below it fetch what the command left in the IL window, the error
// list and the project. The tests compare those readings with whole expected texts, so a changed
// word in a message shows up here. Boxes pile up over several Run calls on one fixture, and a test
// that runs more than one command has to clear them or count on their being empty.
class GCodeImportCommand : public mwtest::MainWindowTest {
protected:
  // The base set-up runs first, as the steps after it work with what the base class provides. The
  // window is shown and waited for because the tests send real mouse clicks to its widgets and to
  // the dialogs above it.
  void SetUp() override {
    MainWindowTest::SetUp();
    CopyShippedEnglish();
    CopyExamples();
    form = std::make_unique<TEBarMDIDemoMainForm>();
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }

  // Runs a menu command; every modal dialog it opens is answered: a file
  // dialog gets `path` and its accept button clicked, the save question its
  // No, any other message box's text is kept and its OK (or escape) button
  // clicked.
  void Run(const char* item, const std::string& path) {
    // The answering object has to exist before the command is triggered: a modal dialog blocks
    // inside its own exec(), so nothing after the trigger could answer it. It lives to the end of
    // Run and so covers dialogs opened one after another by the same command. An ASSERT inside
    // this lambda leaves only the lambda, not the test, so the caller goes on after such a
    // failure.
    TModalAnswers answers([this, path](QWidget* modal, int) {
      // Ordered by type: a file dialog gets the path, a message box is read and clicked, and a
      // modal widget of another kind fails the test. A command that opens no file dialog leaves
      // the path unused, which is why the compile runs pass an empty string.
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        ASSERT_TRUE(mwtest::ChooseFileInDialog(*dialog, path));
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // The picture is taken before the click, because the click closes the box. The counter
        // goes up first, so the first picture is gcode-box-1.png, and it keeps counting when a
        // test clears the boxes, so later pictures in one test do not overwrite earlier ones.
        if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
          box->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + QString("/gcode-box-%1.png").arg(++grabs));
        // A No button is what tells the save question from a plain message. It is tested first and
        // returns early, so that the question's text stays out of boxes; otherwise an import over
        // a changed project would add one to the box counts the tests check.
        if (QAbstractButton* no = box->button(QMessageBox::No)) {
          questions.push_back(box->text().toStdString());
          QTest::mouseClick(no, Qt::LeftButton);
          return;
        }
        boxes.push_back(box->text().toStdString());
        // A box without a standard OK button is closed through its escape button. If it has
        // neither, the assertion reports that instead of clicking on a null pointer.
        QAbstractButton* button = box->button(QMessageBox::Ok);
        if (!button) button = box->escapeButton();
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
      } else {
        // The failure is recorded and the dialog is closed as well: without the close its exec()
        // would go on waiting and the test would hang instead of failing.
        ADD_FAILURE() << "a dialog nobody expected: " << modal->metaObject()->className();
        modal->close();
      }
    });
    // The trigger runs the command's handlers directly, so it returns after the dialogs they run
    // with exec() have been answered.
    Act(*form, item)->trigger();
    // Events the command left in the queue are handled here, so that the readers called after Run
    // see a window that has caught up.
    QCoreApplication::processEvents();
  }

  // Writes the lines with CR LF endings and hands back what the write returns, the path given to
  // the file dialog. The line at index i is line i + 1 in the import's messages. The file name is
  // the same on each call, so a test imports one file before it writes the next.
  std::string GCodeFile(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return dir.write("GCode/part.nc", text);
  }
  // Without an IL window the result is an empty string, the same as for an empty window. Comparing
  // the text before and after a refused import therefore also works when no IL window was open.
  std::string ILText() const {
    TSynEditorForm* il = form->Children().ILEditorForm();
    return il ? il->GetILText() : std::string();
  }
  // The lines of the motion program OX0, behind the import's frame.
  std::vector<std::string> MotionLines() const {
    // Cuts the text behind the program's heading into lines without their endings. The result is
    // empty when the heading is missing, and a comparison with an expected program then fails
    // instead of reading from a wrong place.
    std::vector<std::string> lines;
    std::string text = ILText();
    size_t start = text.find("OX0\r\n");
    if (start == std::string::npos) return lines;
    // Skips the heading itself: three characters of OX0 and two of its line ending. With the
    // heading at 0 and the text "OX0\r\nG90\r\nM2\r\n", start becomes 5, the first line is read
    // from 5 to 8, the second from 10 to 12, and start then reaches the size, 14, which ends the
    // loop.
    start += 5;
    while (start < text.size()) {
      const size_t end = text.find("\r\n", start);
      // On a last line without an ending, end is npos and the length becomes a huge number, which
      // substr cuts down to the rest of the text.
      lines.push_back(text.substr(start, end - start));
      // The loop has to stop before the next statement: npos + 2 wraps round to 1, and the text
      // would be read again from near its beginning, without end.
      if (end == std::string::npos) break;
      start = end + 2;
    }
    // Takes away one empty line at the end, as a text closing with two line endings leaves it.
    // Further empty lines stay in the result and would show as a difference.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }
  // The entries of the error list, in order.
  std::vector<std::string> ErrorEntries() const {
    // Reads the first column of the top-level entries in the order they are displayed. A list that
    // cannot be found by its object name gives the same empty result as a list without entries.
    std::vector<std::string> entries;
    auto* list = form->findChild<QTreeWidget*>("cxTreeView_ErrMsg");
    if (!list) return entries;
    for (int i = 0; i < list->topLevelItemCount(); ++i) entries.push_back(list->topLevelItem(i)->text(0).toStdString());
    return entries;
  }
  // The titles of the project's ladder programs.
  std::vector<std::string> LadderTitles() const {
    // The titles come in the project's own order, and the comparison in the table test depends on
    // that order as well as on the names.
    std::vector<std::string> titles;
    for (const auto& program : form->Project().LadderPrograms) titles.push_back(program->title);
    return titles;
  }

  // Run only appends here. A second command in the same test needs a clear() first, or a check
  // that nothing was added before, else the texts of the first command are compared again.
  std::vector<std::string> boxes;      // every message box's text, in order
  std::vector<std::string> questions;  // the save questions, answered No
  int grabs = 0;
};

// The error list's entry of a line left out, of its words left out, of its
// numbers in thousandths, and of a refused file's line.
std::string LeftOut(int il, int line, const std::string& why, const std::string& text) {
  return "Note at line (" + std::to_string(il) + "): G-code line " + std::to_string(line) + " was left out, " + why +
         ": " + text;
}
std::string WordsOut(int il, int line, const std::string& words, const std::string& text) {
  // Here the rest of the line is kept, so il is the line of its own statement: "N20 G00 X0 Y0
  // S1000 M03" loses S1000 and the note points to G00X0Y0M03. Several words are joined by blanks
  // in the order of the file.
  return "Note at line (" + std::to_string(il) + "): G-code line " + std::to_string(line) + ", words left out (" +
         words + "): " + text;
}
std::string Thousandths(int il, int line, const std::string& words, const std::string& text) {
  // The words are written as in the file, joined by blanks. Zeros are not among them, since 0 is
  // the same in thousandths and in whole units: of "X20 Y0 I5 J0" the note names "X20 I5". The
  // feed is not named either, because F400 and F400. both become F40.
  return "Note at line (" + std::to_string(il) + "): G-code line " + std::to_string(line) + " writes " + words +
         " without a decimal point, counted in thousandths: " + text;
}
std::string Refused(int line, const std::string& text) {
  // There is no IL line in this entry, because a refused file writes no program the entry could
  // point to. The text is the file's line as it stands.
  return "G-code line " + std::to_string(line) + " uses parameters, expressions or program flow: " + text;
}
std::string FeedRounded(int il, int line, const std::string& feed, const std::string& written,
                        const std::string& text) {
  // A feed is divided by 10 and rounded to a whole number, but not below 1. F1234.5 gives 123.45
  // and is written F123, F2345.5 gives 234.55 and becomes F235, F3. gives 0.3 and becomes F1. A
  // feed that divides evenly, such as F400., gets no note.
  return "Note at line (" + std::to_string(il) + "): G-code line " + std::to_string(line) + " writes the feed " + feed +
         " (mm/min), which the controller's whole cm/min cannot hold: written as " + written + " (cm/min): " + text;
}
std::string MovedStart(int il, int line, const std::string& text) {
  // An R arc takes its circle from its start, its end and the radius, so a move left out before it
  // changes the curve though the arc's own words are the same. The arc is still written and this
  // note goes with it. For G28 X7. in front of G2 X15. Y0 R5. the arc starts at X5., where the
  // last kept move ended.
  return "Note at line (" + std::to_string(il) + "): G-code line " + std::to_string(line) +
         " draws its R arc from another start than the file's, as a move before it was left out: " + text;
}
// The code may bring its parameters along, as in "M700 P0 I20 L5": words that belong to the code
// are named with it, while an S word on the same line is not.
std::string NoSuch(const std::string& code) { return "the controller has no " + code; }
// The IL line of the file's first line: behind the 21 lines of the frame and "G90".
constexpr int L1 = 23;
// On these lines X, Y and Z are values of the M code. Read as axis words they would continue the
// motion code in force: after a G1, "M205 X20 Y20" would become a cut to that point.
std::string Settings(const std::string& m) { return "its axis words are settings of " + m + ", no move"; }
std::string OffCircle(const std::string& mm) {
  // The distance is the difference between the radius at the start and at the end, in mm with
  // three decimals. From X45. Y0 with I-5. J0 the centre is X40. Y0 and the radius 5. The end X35.
  // Y1. is the root of 26, 5.099, away from the centre, so the text says 0.099.
  return "its arc ends " + mm + " mm off the circle through its start, more than the controller allows";
}
std::string OutOfRange(const std::string& word) {
  // The limits are those of a signed 32-bit number counted in thousandths. In G91 it is the sum
  // that counts: X2147483. is accepted from zero and refused when repeated, as two of them pass
  // the limit, and the text still names the word as the file has it.
  return word + " lies beyond the controller's range (-2147483.648 to 2147483.647)";
}
// The reason applies when Z really changes. A Z word equal to the height the tool is at is dropped
// and the arc kept: at Z-.1 the words Z-.1 and Z-0.100 are both taken as no move, but Z-1. makes
// the line a helix and leaves it out.
const std::string ArcPlane = "the controller draws arcs in the X-Y plane only, without a Z move";
// The counterpart for the model with X and Z: an arc under G17 is left out with this reason, and
// the same arc after G18 is written.
const std::string ArcPlaneXZ = "the controller draws arcs in the X-Z plane only";
// A centre word outside the plane does not count as a centre. "G2 X10. K0." in the X-Y plane is
// left out with this reason, because K belongs to Z.
const std::string NoCentre = "its arc has no centre in its plane (I, J, K) and no radius (R)";
std::string CentreAtStart(const std::string& words) {
  // Centre distances that vanish at the controller's resolution count as zero. I0.0005 J0 is such
  // a case, and so is I0.0004 K0.0001. The words are quoted as the file writes them, not as the
  // numbers they come to.
  return "its arc's centre (" + words + ") lies on its start at the controller's 0.001 mm: no circle to draw";
}
// A line with this reason can still pass on its modes and feed. After "G91 G1 X1. X2. F200." the
// next X1. runs relative and with F20. With two feeds on one line, "G1 X1. F1. F2.", neither is
// taken and the next feed move has no feed in force.
const std::string NotGCode = "it is no G-code the import can read";
// Holds for G1, G2 and G3; a rapid move needs no feed. A feed written on a G0 line is not put on
// that move but kept for the next feed move: "G0 X30. Y30. F4000." followed by "G1 X1." gives
// G1X1.F400.
const std::string NoFeed = "no feed (F) is in force for its move";
std::string FeedRange(const std::string& feed, const std::string& max) {
  // The limit applies after the rounding to cm/min. With a limit of 99999990 mm/min, F99999994. is
  // more, yet it rounds to 9999999 cm/min and is accepted, while F99999999 rounds to 10000000 and
  // is left out.
  return "its feed " + feed + " (mm/min) is none the controller runs: above 0 and at most " + max + " mm/min";
}
std::string FeedMode(const std::string& code) {
  // Given to feed moves while the mode is in force, up to the next G94. Rapid moves in between are
  // written as usual, since they take no feed.
  return "its feed counts as " + code +
         " says (G93 inverse time, G95 per revolution); the controller's feeds count per minute only";
}
const std::string RNoEnd = "its R arc has no end point";
// Through one point alone pass any number of circles of a given radius, so start and end must
// differ. A second "G2 X30.008 Y0 R5." in a row is such a line, as the first one has already
// reached the point.
const std::string RClosed = "its R arc ends where it starts, which R cannot draw";
std::string RShort(const std::string& mm) {
  // The distance is the straight line from start to end. From X30. Z-39. to X32. Z-40. it is the
  // root of 5, 2.236, more than twice R1. A few thousandths are let pass: an end 10.008 away with
  // R5. is still written as an arc.
  return "its R arc ends " + mm + " mm from its start, more than twice its radius";
}
// The line is left out instead of choosing between the two, even where both could describe an arc.
const std::string CentreAndR = "its arc has both a centre (I, J, K) and a radius (R)";
std::string DwellRange(const std::string& word) {
  // The word is quoted with its letter, because X counts seconds and P milliseconds. Both ends are
  // part of the range: X999999.99 and P999999999 are written, X-10. and P-150 are not. A P with a
  // fraction is written as seconds, G4 P0.5 becoming G4X0.5.
  return "its dwell " + word + " lies beyond the controller's range (X0 to X999999.99 seconds, P0 to P999999999 ms)";
}
// The closing words of every import that writes a move.
const std::string UnitsWords =
    "Positions are written in mm as the file gives them, feeds in the controller's cm/min (F400, 400 mm/min, as "
    "F40). They hold only with every axis in mechanical units of mm at the scale 0.001 (Parameter dialog); the "
    "import does not set the axes: set them so before the program runs.";

// A file of feed moves with no feed, F0, feeds beyond the range and feed
// modes other than per minute; `second` is the model's second axis.
std::vector<std::string> FeedFile(char second) {
  // Two one-letter strings that fit the same file to each model: Y goes with J, Z with K. The
  // round brackets matter: in braces, 1 and the letter would be taken as two characters of the
  // string.
  const std::string b(1, second), c(1, second == 'Y' ? 'J' : 'K');
  return {"G0 X0 " + b + "0",
          "G1 X10.",
          "G2 X10. " + b + "0 I5. " + c + "0",
          "G1 X1. F0",
          "G1 X2. F-5",
          "G1 X3. F99999999",
          "G1 X4. F1000000000000000000",
          "G1 X5. F100.",
          "G93",
          "G1 X6. F200.",
          "G0 X0",
          "G94",
          "G1 X7.",
          "G95 G1 X8. F0.1",
          "G1 X9.",
          "G94 G1 X10. F300."};
}
// Its notes, on a model whose fastest feed is `max` mm/min; `keeps` the
// K7B, which runs F99999999 (rounded).
std::vector<std::string> FeedNotes(char second, const std::string& max, bool keeps) {
  // The file is built again to quote its lines in the notes; line n of the file is file[n - 1].
  const std::vector<std::string> file = FeedFile(second);
  const int k = keeps ? 1 : 0;  // the IL lines F99999999 adds
  std::vector<std::string> notes = {LeftOut(L1 + 1, 2, NoFeed, file[1]), LeftOut(L1 + 1, 3, NoFeed, file[2]),
                                    LeftOut(L1 + 1, 4, FeedRange("F0", max), file[3]),
                                    LeftOut(L1 + 1, 5, FeedRange("F-5", max), file[4])};
  // 99999999 mm/min is 9999999.9 cm/min and rounds to 10000000. Where the model runs that, the
  // line is written and its note tells of the rounding; on the others the same line gets a range
  // note. Either way there is one entry, so the order of the list is the same for the three
  // models.
  if (keeps)
    notes.push_back("Note at line (" + std::to_string(L1 + 1) +
                    "): G-code line 6 writes the feed F99999999 (mm/min), which the controller's whole cm/min cannot "
                    "hold: written as F10000000 (cm/min): G1 X3. F99999999");
  else
    notes.push_back(LeftOut(L1 + 1, 6, FeedRange("F99999999", max), file[5]));
  notes.push_back(LeftOut(L1 + 1 + k, 7, FeedRange("F1000000000000000000", max), file[6]));
  notes.push_back(LeftOut(L1 + 2 + k, 9, NoSuch("G93"), file[8]));
  notes.push_back(LeftOut(L1 + 2 + k, 10, FeedMode("G93"), file[9]));
  notes.push_back(LeftOut(L1 + 4 + k, 14, NoSuch("G95"), file[13]));
  notes.push_back(LeftOut(L1 + 4 + k, 15, FeedMode("G95"), file[14]));
  return notes;
}

}  // namespace

// One message after the import says how many lines it left out in whole or
// in part and how many count in thousandths; the error list names each line
// with its number and text. The feed of a line of its own reaches the next
// feed move, M30 stays in front of the program's end, and the program
// compiles.
TEST_F(GCodeImportCommand, SaysHowManyLinesItLeftOutAndTheErrorListNamesEach) {
  // A small file with a frame of % signs, a program number and line numbers, none of which reach
  // the program or the notes. The whole numbers without a point in N40 and N50 are there on
  // purpose, as is the feed on a line of its own in N30.
  const std::string file = GCodeFile({
      "%",
      "O1000 (part)",
      "N10 G21 G90 G54",
      "N20 G00 X0 Y0 S1000 M03",
      "N30 F300",
      "N40 G01 X10 Y0",
      "N50 G02 X20 Y0 I5 J0",
      "N60 M30",
      "%",
  });
  Run("dxBarLargeButton__GcodeImport", file);
  ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
  EXPECT_EQ(boxes[0],
            "One line of the G-code file was left out of the program, or words of it: the controller's program does "
            "not take them.\n\n"
            "2 lines of the G-code file write positions, centres or a radius without a decimal point: the "
            "controller counts such a number in thousandths (X10 is 0.010, X10. is 10). Add the points where the "
            "file means whole units.\n\n" +
                UnitsWords + "\n\nThe error list names each line with its number and text.");
  EXPECT_EQ(ErrorEntries(), (std::vector<std::string>{
                                WordsOut(24, 4, "S1000", "N20 G00 X0 Y0 S1000 M03"),
                                Thousandths(25, 6, "X10", "N40 G01 X10 Y0"),
                                Thousandths(26, 7, "X20 I5", "N50 G02 X20 Y0 I5 J0"),
                            }));
  // The first G90 and the last M2 belong to the frame and stand there whatever the file holds.
  // F300 arrives on the G01 as F30; the G02 repeats no feed.
  EXPECT_EQ(MotionLines(),
            (std::vector<std::string>{"G90", "G90", "G00X0Y0M03", "G01X10Y0F30", "G02X20Y0I5J0", "M30", "M2"}));
  // The import goes into the open project and gives it no new name, so the title is still that of
  // an untitled one.
  EXPECT_EQ(form->windowTitle(), "Untitled0 - Norvik Arvane");
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    form->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/gcode-import-window.png");

  // A double click on an entry shows its line in the IL window.
  auto* list = form->findChild<QTreeWidget*>("cxTreeView_ErrMsg");
  ASSERT_NE(list, nullptr);
  QTreeWidgetItem* entry = list->topLevelItem(1);
  ASSERT_NE(entry, nullptr);
  // The rectangle is in the coordinates of the list's viewport, so the clicks have to go to the
  // viewport and not to the list itself.
  const QPoint at = list->visualItemRect(entry).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  TSynEditorForm* il = form->Children().ILEditorForm();
  ASSERT_NE(il, nullptr);
  int line = -1, column = -1;
  il->Editor->getCursorPosition(&line, &column);
  // The editor counts its lines from 0 and the notes count from 1. The start value -1 would give 0
  // here, which is no line, if the position were not filled in.
  EXPECT_EQ(line + 1, 25);
  EXPECT_EQ(il->LineText(line), "G01X10Y0F30");

  // Without this the import's message would still be the first entry when the compile's message is
  // compared.
  boxes.clear();
  Run("dxBarButton_Compile", std::string());
  EXPECT_FALSE(form->CompileCommands().CompileFailed) << ::testing::PrintToString(boxes);
  EXPECT_EQ(boxes, std::vector<std::string>{"Compiling is completed!!"});
}

// A single line is named in the singular.
TEST_F(GCodeImportCommand, NamesOneLineInTheSingular) {
  Run("dxBarLargeButton__GcodeImport", GCodeFile({"G90", "G00 X0 Y0", "G01 X10 Y0 F500 S1000", "M2"}));
  EXPECT_EQ(boxes, std::vector<std::string>{
                       "One line of the G-code file was left out of the program, or words of it: the controller's "
                       "program does not take them.\n\n"
                       "One line of the G-code file writes a position, centre or radius without a decimal point: the "
                       "controller counts such a number in thousandths (X10 is 0.010, X10. is 10). Add the points "
                       "where the file means whole units.\n\n" +
                       UnitsWords + "\n\nThe error list names each line with its number and text."});
  EXPECT_EQ(ErrorEntries(), (std::vector<std::string>{
                                WordsOut(25, 3, "S1000", "G01 X10 Y0 F500 S1000"),
                                Thousandths(25, 3, "X10", "G01 X10 Y0 F500 S1000"),
                            }));
  EXPECT_EQ(MotionLines(), (std::vector<std::string>{"G90", "G90", "G00X0Y0", "G01X10Y0F50", "M2"}));
}

// The closing words count each line once: a line left out in whole or in
// part is told as left out, not also as one that runs otherwise, though its
// feed runs rounded on the moves behind it or its R arc would have started
// elsewhere; the error list still names each fact.
TEST_F(GCodeImportCommand, CountsEachLineOnceInItsClosingWords) {
  const std::vector<std::string> file = {
      "G0 X0 Y0", "G28 X7.", "G2 X10. Y0 R5.", "G1 X1. Q1 F1234.5", "X2.", "G1 X3. F2345.5 S100", "G1 X4. F3456.5",
  };
  Run("dxBarLargeButton__GcodeImport", GCodeFile(file));
  ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
  EXPECT_EQ(boxes[0],
            "4 lines of the G-code file were left out of the program, or words of them: the controller's program "
            "does not take them.\n\n"
            "One line of the G-code file runs otherwise than it is written: a feed rounded to the controller's whole "
            "cm/min, or an R arc drawn from another start.\n\n" +
                UnitsWords + "\n\nThe error list names each line with its number and text.");
  EXPECT_EQ(ErrorEntries(), (std::vector<std::string>{
                                LeftOut(L1 + 1, 2, NoSuch("G28"), file[1]),
                                LeftOut(L1 + 1, 3, NoFeed, file[2]),
                                LeftOut(L1 + 1, 4, "the controller takes no Q1", file[3]),
                                FeedRounded(L1 + 1, 4, "F1234.5", "F123", file[3]),
                                WordsOut(L1 + 2, 6, "S100", file[5]),
                                FeedRounded(L1 + 2, 6, "F2345.5", "F235", file[5]),
                                FeedRounded(L1 + 3, 7, "F3456.5", "F346", file[6]),
                            }));
  EXPECT_EQ(MotionLines(), (std::vector<std::string>{"G90", "G0X0Y0", "G1X2.F123", "G1X3.F235", "G1X4.F346", "M2"}));
}

// A file that leaves nothing out is told only how its positions and feeds
// were written and what the axes must be set to; one without moves gets no
// message at all.
TEST_F(GCodeImportCommand, ACleanFileIsToldOnlyHowItsUnitsWereWritten) {
  // Two M codes without a position or a feed give nothing to say about units, so no box opens at
  // all. The boxes are still empty for the second import and need no clear().
  Run("dxBarLargeButton__GcodeImport", GCodeFile({"M3", "M5"}));
  EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
  Run("dxBarLargeButton__GcodeImport", GCodeFile({"G90", "G00 X0 Y0", "G01 X10. Y0 F500.", "M2"}));
  // The comparison with the whole list also proves that no other box came up, and a save question
  // would not show here because Run keeps it apart.
  EXPECT_EQ(boxes, std::vector<std::string>{UnitsWords});
  EXPECT_TRUE(ErrorEntries().empty()) << ::testing::PrintToString(ErrorEntries());
  EXPECT_EQ(MotionLines(), (std::vector<std::string>{"G90", "G90", "G00X0Y0", "G01X10.Y0F50", "M2"}));
}

// A file in inches is refused with its G20's line, and the open project
// stays as it was.
TEST_F(GCodeImportCommand, RefusesAFileInInches) {
  // An example is opened first so that there is a title and a text the refused import could
  // damage. The assertions stop the test if it did not open, since the comparisons below would
  // then prove nothing.
  Run("dxBarLargeButton_OpenExamples", dir.file("QZExamples/K7A IL Motion.pqz"));
  ASSERT_EQ(form->windowTitle(), "K7A IL Motion - Norvik Arvane");
  ASSERT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
  const std::string before = form->Project().ILText;

  Run("dxBarLargeButton__GcodeImport", GCodeFile({"%", "N10 G90", "N20 G20 G00 X1 Y1", "N30 G01 X2 F10"}));
  ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
  EXPECT_EQ(
      boxes[0],
      "The G-code file gives its distances in inches (G20 on line 3); the controller's program takes millimetres. "
      "Nothing was imported.");
  EXPECT_EQ(form->windowTitle(), "K7A IL Motion - Norvik Arvane");
  EXPECT_EQ(form->Project().ILText, before);
  // The project must not be marked as changed either, or the user would be asked to save something
  // the import never touched.
  EXPECT_FALSE(form->ProjectCommands().IsProjectModified());
}

namespace {

// A form of G-code, imported into a project of a model: what the motion
// program OX0 holds (empty: the file is refused, the open project stays),
// the error list's entries, and what a compile then says.
struct TGCodeForm {
  // Used as the trace in a failure's output. Several rows share a name where the models translate
  // the same case differently; the model's own trace then tells them apart.
  const char* form;
  // The strings are compared with the project's Model, letter for letter. A row with several
  // models expects the same program and the same notes from each of them.
  std::vector<std::string> models;  // the models it is imported for: "VK7A", "VK7B", "VK7AC"
  // Lines without their endings, which GCodeFile adds. The line numbers in the notes are the
  // positions in this list, counted from 1.
  std::vector<std::string> file;
  std::vector<std::string> motion;
  // The complete list in its order, not a selection: a row with an empty list demands that the
  // error list is empty after the import.
  std::vector<std::string> notes;
  // Has to be set when motion is empty, since the refusal branch builds a string from it and a
  // null pointer cannot be turned into one.
  const char* box = nullptr;           // a refusal's message
  const char* compileError = nullptr;  // what the compile's error names; none: it compiles
  // The feed (cm/min) each move with a feed compiles to, in the model's
  // compiler, in the order of the motion program.
  std::vector<uint32_t> feeds = {};
};

// Each row is a file of its own, imported over the result of the row before. The expected lines
// show what the import settles by itself: moves repeat their motion code, words stand in a fixed
// order, a full circle gets its end point (G2 J-1.1 at X1. Y0 becomes G2X1.Y0J-1.1), and VK7AC
// swaps the direction of arcs, G2 to G3 and G3 to G2. Rows are filled by position, so a row that
// gives feeds must write nullptr for the two members before them.
const TGCodeForm GCodeForms[] = {
    // ---- comments, line numbers, case, order
    {"\";\" starts a comment to the end of the line",
     {"VK7A"},
     {"G0 X0 Y0", "G1 X10. F100. ;M3 S10000", ";M3 S10000", "; fill_density = 20%", "G0 Z5. ; lift Z up 5"},
     {"G90", "G0X0Y0", "G1X10.F10", "G0Z5.", "M2"},
     {}},
    {"lower case", {"VK7A"}, {"g0 x1. y2.", "g1 x3. f100."}, {"G90", "G0X1.Y2.", "G1X3.F10", "M2"}, {}},
    {"N numbers, % and ( ) comments",
     {"VK7A"},
     {"%", "O0010 (part)", "N10 (rapid) G0 X1. Y1.", "N20 G1 X2. (cut) F100.", "%"},
     {"G90", "G0X1.Y1.", "G1X2.F10", "M2"},
     {}},
    {"word order: the motion code, axes and feed in any order",
     {"VK7A"},
     {"Y2. X1. G0", "F100. Y1. X3. G1"},
     {"G90", "G0X1.Y2.", "G1X3.Y1.F10", "M2"},
     {}},
    {"modal lines continue the motion code",
     {"VK7A"},
     {"G1 X1. F100.", "X2. Y2.", "Y3."},
     {"G90", "G1X1.F10", "G1X2.Y2.", "G1Y3.", "M2"},
     {}},
    {"a modal line before the first motion code",
     {"VK7A"},
     {"Z5.", "G0 X0 Y0"},
     {"G90", "G0X0Y0", "M2"},
     {LeftOut(L1, 1, "no motion code (G0 to G3) is in force before it", "Z5.")}},
    // ---- modes
    {"G90 starts the program; the file's G91 follows",
     {"VK7A"},
     {"G91", "G1 X1. F100."},
     {"G90", "G91", "G1X1.F10", "M2"},
     {}},
    {"G17, G21, G40, G49, G54, G80, G94: modes the controller is in",
     {"VK7A"},
     {"G17 G21 G40 G49 G54 G80 G94 G90", "G0 X1. Y1."},
     {"G90", "G90", "G0X1.Y1.", "M2"},
     {}},
    {"G20: a file in inches",
     {"VK7A"},
     {"G20", "G0 X1."},
     {},
     {},
     "The G-code file gives its distances in inches (G20 on line 1); the controller's program takes millimetres. "
     "Nothing was imported."},
    {"G41, G43: compensation",
     {"VK7A"},
     {"G0 X0 Y0", "G41 D1 X1. Y1.", "G43 H1 Z5.", "G40 G49", "G1 X2. F100."},
     {"G90", "G0X0Y0", "G1X2.F10", "M2"},
     {LeftOut(L1 + 1, 2, NoSuch("G41"), "G41 D1 X1. Y1."), LeftOut(L1 + 1, 3, NoSuch("G43"), "G43 H1 Z5.")}},
    {"G55 to G59: other work coordinates",
     {"VK7A"},
     {"G54 G0 X0 Y0", "G55", "G0 X1."},
     {"G90", "G0X0Y0", "G0X1.", "M2"},
     {LeftOut(L1 + 1, 2, NoSuch("G55"), "G55")}},
    {"G93: inverse time feed",
     {"VK7A"},
     {"G93", "G94 G1 X1. F100."},
     {"G90", "G1X1.F10", "M2"},
     {LeftOut(L1, 1, NoSuch("G93"), "G93")}},
    {"G64: path blending",
     {"VK7A"},
     {"G64 P0.125", "G0 X1."},
     {"G90", "G0X1.", "M2"},
     {LeftOut(L1, 1, NoSuch("G64"), "G64 P0.125")}},
    // ---- motion the controller has no such for
    {"G28, G30: home; the line's G91 and G90 kept",
     {"VK7A"},
     {"G0 X1. Y1.", "G28 X0 Y0", "G91 G28 Z0", "G90 G30", "G1 X2. F100."},
     {"G90", "G0X1.Y1.", "G91", "G90", "G1X2.F10", "M2"},
     {LeftOut(L1 + 1, 2, NoSuch("G28"), "G28 X0 Y0"), LeftOut(L1 + 1, 3, NoSuch("G28"), "G91 G28 Z0"),
      LeftOut(L1 + 2, 4, NoSuch("G30"), "G90 G30")}},
    {"G81 to G89: a drilling cycle and its further holes, to G80",
     {"VK7A"},
     {"G0 X0 Y0", "G81 X3. Y4. R0.2 Z-1.1 F100.", "X5. Y5.", "G80", "G1 X1. F50."},
     {"G90", "G0X0Y0", "G1X1.F5", "M2"},
     {LeftOut(L1 + 1, 2, NoSuch("G81"), "G81 X3. Y4. R0.2 Z-1.1 F100."), LeftOut(L1 + 1, 3, NoSuch("G81"), "X5. Y5.")}},
    {"G38.2: a probe move",
     {"VK7A"},
     {"G0 X0 Y0", "G38.2 X10. F1000.", "G1 X1. F100."},
     {"G90", "G0X0Y0", "G1X1.F10", "M2"},
     {LeftOut(L1 + 1, 2, NoSuch("G38.2"), "G38.2 X10. F1000.")}},
    {"G5.2: a spline and its points",
     {"VK7A"},
     {"G0 X0 Y0", "G5.2 X1. Y2. P2 L3", "X3. Y4. P1", "G5.3", "G1 X1. F100."},
     {"G90", "G0X0Y0", "G1X1.F10", "M2"},
     {LeftOut(L1 + 1, 2, NoSuch("G5.2"), "G5.2 X1. Y2. P2 L3"), LeftOut(L1 + 1, 3, NoSuch("G5.2"), "X3. Y4. P1"),
      LeftOut(L1 + 1, 4, NoSuch("G5.3"), "G5.3")}},
    // ---- planes and Z
    {"K7A: Z moves",
     {"VK7A"},
     {"G0 X0 Y0", "G0 Z5.", "G1 Z-1. F100.", "G1 X1. Y1. Z-2."},
     {"G90", "G0X0Y0", "G0Z5.", "G1Z-1.F10", "G1X1.Y1.Z-2.", "M2"},
     {}},
    {"K7A: G18 and G19 arcs, and a helix",
     {"VK7A"},
     {"G0 X0 Y0 Z0", "G18 G2 X1. Z1. I1. F100.", "G17 G2 X1. Y0 I.5", "G2 X1. Y1. Z-1. I1. J0"},
     {"G90", "G0X0Y0Z0", "G2X1.Y0I.5F10", "M2"},
     {LeftOut(L1 + 1, 2, ArcPlane, "G18 G2 X1. Z1. I1. F100."),
      LeftOut(L1 + 2, 4, ArcPlane, "G2 X1. Y1. Z-1. I1. J0")}},
    {"K7B: G17, G18 and G19 arcs, and a helix",
     {"VK7B"},
     {"G0 X0 Y0 Z0", "G18 G2 X1. Z1. I1. K0 F100.", "G19 G3 Y1. Z2. J1. K0", "G17 G2 X2. Y1. I.5 J0",
      "G2 X4. Y1. Z-1. I1. J0"},
     {"G90", "G0X0Y0Z0", "G18G2X1.Z1.I1.K0F10", "G19G3Y1.Z2.J1.K0", "G17G2X2.Y1.I.5J0", "G2X4.Y1.Z-1.I1.J0", "M2"},
     {}},
    {"K7AC: X-Z moves and arcs",
     {"VK7AC"},
     {"G0 X0 Z0", "G1 X1. Z-1. F100.", "G2 X2. Z-2. I1. K0", "G2 I-1."},
     {"G90", "G0X0Z0", "G1X1.Z-1.F10", "G3X2.Z-2.I1.K0", "G3X2.Z-2.I-1.", "M2"},
     {}},
    {"K7AC: a Y axis it has not",
     {"VK7AC"},
     {"G0 X0 Z0", "G1 X1. Y1. F100.", "G2 X1. Y1. I1. J0", "G1 X2."},
     {"G90", "G0X0Z0", "G1X2.F10", "M2"},
     {LeftOut(L1 + 1, 2, "the controller has no Y axis (Y1.)", "G1 X1. Y1. F100."),
      LeftOut(L1 + 1, 3, "the controller has no Y axis (Y1. J0)", "G2 X1. Y1. I1. J0")}},
    {"K7AC: a lathe file's Y0 on each move goes, the moves kept",
     {"VK7AC"},
     {"G18 G90", "G0 X30. Y0 Z5.", "G1 X20. Y0 Z0 F200.", "G1 X20. Y0. Z-10.", "G2 X24. Y-0.000 Z-12. R3.",
      "G91 G1 X1. Y0", "G90 G0 X30. Y5. Z5.", "G0 X30. Z5."},
     {"G90", "G90", "G0X30.Z5.", "G1X20.Z0F20", "G1X20.Z-10.", "G3X24.Z-12.R3.", "G91G1X1.", "G90", "G0X30.Z5.", "M2"},
     {"Note at line (" + std::to_string(L1 + 1) +
          "): G-code line 2 and 4 lines after it write a Y word that keeps Y at 0 (Y0), which moves nothing on a "
          "controller without a Y axis: the Y words were left out, the rest of each line kept: G0 X30. Y0 Z5.",
      LeftOut(L1 + 6, 7, "the controller has no Y axis (Y5.)", "G90 G0 X30. Y5. Z5.")}},
    // ---- what a line left out sets for the lines behind it
    {"a feed on a line that turns out no move reaches the next feed move",
     {"VK7A", "VK7B"},
     {"G0 X0 Y0", "G1", "F100", "I1", "X5."},
     {"G90", "G0X0Y0", "G1", "G1X5.F10", "M2"},
     {WordsOut(L1 + 2, 4, "I1", "I1")}},
    {"the modes and the feed of lines left out stay in force",
     {"VK7A", "VK7B"},
     {"G0 X0 Y0", "G1 X1. F100.", "G91 G28 X0 F300.", "X1.", "G90 M205 X20 Y20 F500.", "G1 X5.", "G91 G1 X1. X2. F200.",
      "X1.", "G1 X1. F1. F2.", "X1.", "G90 F400. $", "X9."},
     {"G90", "G0X0Y0", "G1X1.F10", "G91", "G1X1.F30", "G90", "G1X5.F50", "G91", "G1X1.F20", "G90", "G1X9.F40", "M2"},
     {LeftOut(L1 + 2, 3, NoSuch("G28"), "G91 G28 X0 F300."),
      LeftOut(L1 + 4, 5, Settings("M205"), "G90 M205 X20 Y20 F500."),
      LeftOut(L1 + 6, 7, NotGCode, "G91 G1 X1. X2. F200."), LeftOut(L1 + 8, 9, NotGCode, "G1 X1. F1. F2."),
      LeftOut(L1 + 8, 10, NoFeed, "X1."), LeftOut(L1 + 8, 11, NotGCode, "G90 F400. $")}},
    // ---- the reasons named as the line has it
    {"an arc whose centre lies on its start at the controller's 0.001 mm",
     {"VK7A", "VK7B"},
     {"G0 X0 Y0", "G2 X0.001 Y0 I0.0005 J0 F100.", "G3 X1. Y0 I0 J0", "G1 X1. F100."},
     {"G90", "G0X0Y0", "G1X1.F10", "M2"},
     {LeftOut(L1 + 1, 2, CentreAtStart("I0.0005 J0"), "G2 X0.001 Y0 I0.0005 J0 F100."),
      LeftOut(L1 + 1, 3, CentreAtStart("I0 J0"), "G3 X1. Y0 I0 J0")}},
    {"an arc whose centre lies on its start at the controller's 0.001 mm",
     {"VK7AC"},
     {"G0 X0 Z0", "G2 X0.001 Z0 I0.0004 K0.0001 F100.", "G1 X1. F100."},
     {"G90", "G0X0Z0", "G1X1.F10", "M2"},
     {LeftOut(L1 + 1, 2, CentreAtStart("I0.0004 K0.0001"), "G2 X0.001 Z0 I0.0004 K0.0001 F100.")}},
    {"an M code's centre and radius words are its parameters",
     {"VK7A", "VK7B", "VK7AC"},
     {"M700 P0 I20 L5 S100", "M301 I0.5", "M3"},
     {"G90", "M3", "M2"},
     {LeftOut(L1, 1, NoSuch("M700 P0 I20 L5"), "M700 P0 I20 L5 S100"),
      LeftOut(L1, 2, NoSuch("M301 I0.5"), "M301 I0.5")}},
    {"program stops: M0, M1",
     {"VK7A", "VK7B", "VK7AC"},
     {"M0", "M01", "M3 M00"},
     {"G90", "M0", "M01", "M3", "M00", "M2"},
     {}},
    // ---- feeds and circles the controller takes in another form
    {"a feed before the axes",
     {"VK7A"},
     {"G1 X0 Y0 F100.", "F750. Y-34."},
     {"G90", "G1X0Y0F10", "G1Y-34.F75", "M2"},
     {}},
    {"a feed on a rapid move",
     {"VK7A"},
     {"G0 X30. Y30. F4000.", "G1 X1."},
     {"G90", "G0X30.Y30.", "G1X1.F400", "M2"},
     {}},
    {"a full circle without its end point",
     {"VK7A"},
     {"G0 X1. Y0", "G2 J-1.1 F100."},
     {"G90", "G0X1.Y0", "G2X1.Y0J-1.1F10", "M2"},
     {}},
    {"a full circle in G91", {"VK7A"}, {"G91", "G2 I1. F100."}, {"G90", "G91", "G2X0Y0I1.F10", "M2"}, {}},
    {"K7B: a full circle in G18",
     {"VK7B"},
     {"G0 X1. Z2.", "G18", "G2 I-1. F100."},
     {"G90", "G0X1.Z2.", "G18", "G2X1.Z2.I-1.F10", "M2"},
     {}},
    {"a full circle from a point not known",
     {"VK7A"},
     {"G2 I1. J0 F100.", "G0 X0 Y0"},
     {"G90", "G0X0Y0", "M2"},
     {LeftOut(L1, 1, "its full circle starts where no line before it has set the axes", "G2 I1. J0 F100.")}},
    {"G4: a dwell in milliseconds or seconds",
     {"VK7A"},
     {"G4 P100", "G4 X1.5", "G4 P0.5", "G4"},
     {"G90", "G4P100", "G4X1.5", "G4X0.5", "M2"},
     {LeftOut(L1 + 3, 4, "its dwell has no time", "G4")}},
    // ---- M codes, S and T
    {"M3, M5, M6, M8, M9, M30 with S and T",
     {"VK7A"},
     {"T1 M6", "S1000 M3", "G0 X0 Y0 M8", "M9", "M5", "M30"},
     {"G90", "M6", "M3", "G0X0Y0M8", "M9", "M5", "M30", "M2"},
     {WordsOut(L1, 1, "T1", "T1 M6"), WordsOut(L1 + 1, 2, "S1000", "S1000 M3")}},
    {"two M codes on a line", {"VK7A"}, {"M3 M8"}, {"G90", "M3", "M8", "M2"}, {}},
    {"the program's end on a move's line", {"VK7A"}, {"G0 X0 Y0 M02"}, {"G90", "G0X0Y0", "M02"}, {}},
    {"M52 P1: an M code with a parameter",
     {"VK7A"},
     {"M52 P1", "M3"},
     {"G90", "M3", "M2"},
     {LeftOut(L1, 1, NoSuch("M52 P1"), "M52 P1")}},
    {"M102: the end of the main program",
     {"VK7A"},
     {"M102", "G0 X1."},
     {"G90", "G0X1.", "M2"},
     {LeftOut(L1, 1, NoSuch("M102"), "M102")}},
    {"a 3D printer's words",
     {"VK7A"},
     {"G0 X0 Y0", "G1 X1. Y1. E0.5 F1200.", "M117 Printing...", "M104 S200"},
     {"G90", "G0X0Y0", "G1X1.Y1.F120", "M104", "M2"},
     {WordsOut(L1 + 1, 2, "E0.5", "G1 X1. Y1. E0.5 F1200."),
      LeftOut(L1 + 2, 3, "it is no G-code the import can read", "M117 Printing..."),
      WordsOut(L1 + 2, 4, "S200", "M104 S200")}},
    // ---- numbers without a decimal point
    {"whole numbers count in thousandths",
     {"VK7A"},
     {"G0 X0 Y0", "G1 X10 Y5 F300", "G2 X20 Y5 I5 J0", "G1 X1.5 Y0 F300."},
     {"G90", "G0X0Y0", "G1X10Y5F30", "G2X20Y5I5J0", "G1X1.5Y0F30", "M2"},
     {Thousandths(L1 + 1, 2, "X10 Y5", "G1 X10 Y5 F300"), Thousandths(L1 + 2, 3, "X20 Y5 I5", "G2 X20 Y5 I5 J0")}},
    // ---- feeds: the file's mm/min in the controller's cm/min (1 cm/min is 10 mm/min)
    {"feeds in mm/min, written in cm/min",
     {"VK7A", "VK7B"},
     {"G0 X0 Y0", "G1 X10. F400", "G1 X20. F400.", "G1 X30. F400.000000", "G1 Y10. F1234.5", "G1 Y20. F3.",
      "G1 Z-1. F100."},
     {"G90", "G0X0Y0", "G1X10.F40", "G1X20.F40", "G1X30.F40", "G1Y10.F123", "G1Y20.F1", "G1Z-1.F10", "M2"},
     {FeedRounded(L1 + 4, 5, "F1234.5", "F123", "G1 Y10. F1234.5"), FeedRounded(L1 + 5, 6, "F3.", "F1", "G1 Y20. F3.")},
     nullptr,
     nullptr,
     {40, 40, 40, 123, 1, 10}},
    {"feeds in mm/min, written in cm/min",
     {"VK7AC"},
     {"G0 X0 Z0", "G1 X10. F400", "G1 Z-5. F400.000000", "G2 X20. Z-5. I5. K0 F1234.5", "G1 X30. F2400."},
     {"G90", "G0X0Z0", "G1X10.F40", "G1Z-5.F40", "G3X20.Z-5.I5.K0F123", "G1X30.F240", "M2"},
     {FeedRounded(L1 + 3, 4, "F1234.5", "F123", "G2 X20. Z-5. I5. K0 F1234.5")},
     nullptr,
     nullptr,
     {40, 40, 123, 240}},
    // ---- a printer's settings: the axis words of M92, M17, M18, M84 and of M100 on are no move
    {"M codes whose axis words are settings",
     {"VK7A", "VK7B"},
     {"G0 X75. Y0", "G1 X80. F2400.", "M205 X20 Y20", "M201 X500 Y500 Z100", "M92 X80. Y80.", "M851 Z-1.5",
      "G1 X10. Y5. M8", "X12. Y5. M9", "M220 S100"},
     {"G90", "G0X75.Y0", "G1X80.F240", "G1X10.Y5.M8", "G1X12.Y5.M9", "M220", "M2"},
     {LeftOut(L1 + 2, 3, Settings("M205"), "M205 X20 Y20"), LeftOut(L1 + 2, 4, Settings("M201"), "M201 X500 Y500 Z100"),
      LeftOut(L1 + 2, 5, Settings("M92"), "M92 X80. Y80."), LeftOut(L1 + 2, 6, Settings("M851"), "M851 Z-1.5"),
      WordsOut(L1 + 4, 9, "S100", "M220 S100")}},
    {"M codes whose axis words are settings",
     {"VK7AC"},
     {"G0 X75. Z0", "G1 X80. F2400.", "M205 X20 Y20", "M92 X80. Z400.", "G1 X10. Z5. M8", "X12. M9"},
     {"G90", "G0X75.Z0", "G1X80.F240", "G1X10.Z5.M8", "G1X12.M9", "M2"},
     {LeftOut(L1 + 2, 3, Settings("M205"), "M205 X20 Y20"), LeftOut(L1 + 2, 4, Settings("M92"), "M92 X80. Z400.")}},
    // ---- arcs at the Z they are at
    {"arcs that write the Z they are at",
     {"VK7A"},
     {"G0 X0 Y0 Z5.", "G1 Z-.1 F100.", "G2 X10. Y0 Z-.1 I5. J0", "G3 X0 Y0 Z-0.100 I-5. J0", "G2 X10. Y0 Z-1. I5. J0",
      "G1 X20."},
     {"G90", "G0X0Y0Z5.", "G1Z-.1F10", "G2X10.Y0I5.J0", "G3X0Y0I-5.J0", "G1X20.", "M2"},
     {LeftOut(L1 + 4, 5, ArcPlane, "G2 X10. Y0 Z-1. I5. J0")}},
    {"arcs that write the Z they are at",
     {"VK7B"},
     {"G0 X0 Y0 Z5.", "G1 Z-.1 F100.", "G2 X10. Y0 Z-.1 I5. J0", "G3 X0 Y0 Z-0.100 I-5. J0", "G2 X10. Y0 Z-1. I5. J0",
      "G1 X20."},
     {"G90", "G0X0Y0Z5.", "G1Z-.1F10", "G2X10.Y0Z-.1I5.J0", "G3X0Y0Z-0.100I-5.J0", "G2X10.Y0Z-1.I5.J0", "G1X20.", "M2"},
     {}},
    {"arcs that write the Y they have not",
     {"VK7AC"},
     {"G0 X0 Z0", "G2 X10. Z0 I5. K0 F100.", "G2 X0 Y0 Z0 I-5. K0"},
     {"G90", "G0X0Z0", "G3X10.Z0I5.K0F10", "G3X0Z0I-5.K0", "M2"},
     {"Note at line (" + std::to_string(L1 + 2) +
      "): G-code line 3 writes Y0, which keeps Y at 0 and moves nothing on a controller without a Y axis: the word "
      "was left out, the rest of the line kept: G2 X0 Y0 Z0 I-5. K0"}},
    // ---- centre words of the axis outside the plane
    {"centre words of the axis outside the plane",
     {"VK7A"},
     {"G0 X0 Y0 Z0", "G2 X10. Y0. I5. J0. K0. F100.", "G3 X0 Y0 I-5. J0 K1."},
     {"G90", "G0X0Y0Z0", "G2X10.Y0.I5.J0.F10", "G3X0Y0I-5.J0", "M2"},
     {WordsOut(L1 + 2, 3, "K1.", "G3 X0 Y0 I-5. J0 K1.")}},
    {"centre words of the axis outside the plane",
     {"VK7B"},
     {"G0 X0 Y0 Z0", "G2 X10. Y0. I5. J0. K0. F100.", "G3 X0 Y0 I-5. J0 K1.", "G18 G2 X10. Z0 I5. J1. K0",
      "G19 G2 Y0 Z10. I0 J0 K5."},
     {"G90", "G0X0Y0Z0", "G2X10.Y0.I5.J0.F10", "G3X0Y0I-5.J0", "G18G2X10.Z0I5.K0", "G19G2Y0Z10.J0K5.", "M2"},
     {WordsOut(L1 + 2, 3, "K1.", "G3 X0 Y0 I-5. J0 K1."), WordsOut(L1 + 3, 4, "J1.", "G18 G2 X10. Z0 I5. J1. K0")}},
    {"centre words of the axis outside the plane",
     {"VK7AC"},
     {"G0 X0 Z0", "G2 X10. Z0 I5. J0 K0 F100.", "G3 X0 Z0 I-5. J1. K0"},
     {"G90", "G0X0Z0", "G3X10.Z0I5.K0F10", "G2X0Z0I-5.K0", "M2"},
     {WordsOut(L1 + 2, 3, "J1.", "G3 X0 Z0 I-5. J1. K0")}},
    // ---- arcs of another plane, and arcs whose end is off their circle
    {"arcs of another plane or off their circle",
     {"VK7A"},
     {"G0 X35. Y0 Z-20.", "G02 X51. Z-36. I16. K0 F100.", "G2 X45. Y0 I5. J0", "G2 X35. Y1. I-5. J0", "G1 X5."},
     {"G90", "G0X35.Y0Z-20.", "G2X45.Y0I5.J0F10", "G1X5.", "M2"},
     {LeftOut(L1 + 1, 2, ArcPlane, "G02 X51. Z-36. I16. K0 F100."),
      LeftOut(L1 + 2, 4, OffCircle("0.099"), "G2 X35. Y1. I-5. J0")}},
    {"arcs of another plane or off their circle",
     {"VK7B"},
     {"G0 X35. Y0 Z-20.", "G02 X51. Z-36. I16. K0 F100.", "G18", "G02 X51. Z-36. I16. K0", "G17", "G2 X61. Y0 I5. J0",
      "G2 X51. Y1. I-5. J0"},
     {"G90", "G0X35.Y0Z-20.", "G18", "G02X51.Z-36.I16.K0F10", "G17", "G2X61.Y0I5.J0", "M2"},
     {LeftOut(L1 + 1, 2, "its arc lies in the plane of G18, not in the plane in force", "G02 X51. Z-36. I16. K0 F100."),
      LeftOut(L1 + 5, 7, OffCircle("0.099"), "G2 X51. Y1. I-5. J0")}},
    {"arcs of another plane or off their circle",
     {"VK7AC"},
     {"G0 X0 Z0", "G17", "G2 X2. Z0 I1. F100.", "G18", "G2 X2. Z0 I1.", "G2 X0 Z1. I-1."},
     {"G90", "G0X0Z0", "G3X2.Z0I1.F10", "M2"},
     {LeftOut(L1 + 1, 3, ArcPlaneXZ, "G2 X2. Z0 I1. F100."), LeftOut(L1 + 2, 6, OffCircle("0.414"), "G2 X0 Z1. I-1.")}},
    // ---- arcs without centre or radius
    {"an arc without centre or radius",
     {"VK7A"},
     {"G0 X0 Y0", "G2", "X.75", "G1 X1. F100."},
     {"G90", "G0X0Y0", "G2", "G1X1.F10", "M2"},
     {LeftOut(L1 + 2, 3, NoCentre, "X.75")}},
    {"an arc without centre or radius",
     {"VK7B"},
     {"G0 X0 Y0", "G2", "X.75", "G2 X10. K0.", "G1 X1. F100."},
     {"G90", "G0X0Y0", "G2", "G1X1.F10", "M2"},
     {LeftOut(L1 + 2, 3, NoCentre, "X.75"), LeftOut(L1 + 2, 4, NoCentre, "G2 X10. K0.")}},
    {"an arc without centre or radius",
     {"VK7AC"},
     {"G0 X0 Z0", "G2", "X.75", "G1 X1. F100."},
     {"G90", "G0X0Z0", "G3", "G1X1.F10", "M2"},
     {LeftOut(L1 + 2, 3, NoCentre, "X.75")}},
    // ---- stray characters, program numbers, positions past the range, R arcs from a moved start
    {"stray characters, a program number, positions past the range, an R arc from a moved start",
     {"VK7A", "VK7B"},
     {"G$20", "M9{8", "O1000", "G0 X0 Y0", "G91 G1 X9999999999999. F100.", "X2147483.", "X2147483.", "G90 G0 X5. Y0",
      "G28 X7.", "G2 X15. Y0 R5."},
     {"G90", "G0X0Y0", "G91", "G1X2147483.F10", "G90G0X5.Y0", "G2X15.Y0R5.", "M2"},
     {LeftOut(L1, 1, NotGCode, "G$20"), LeftOut(L1, 2, NotGCode, "M9{8"),
      LeftOut(L1 + 1, 5, OutOfRange("X9999999999999."), "G91 G1 X9999999999999. F100."),
      LeftOut(L1 + 3, 7, OutOfRange("X2147483."), "X2147483."), LeftOut(L1 + 4, 9, NoSuch("G28"), "G28 X7."),
      MovedStart(L1 + 4, 10, "G2 X15. Y0 R5.")}},
    {"stray characters, a program number, positions past the range, an R arc from a moved start",
     {"VK7AC"},
     {"G$20", "M9{8", "O1000", "G0 X0 Z0", "G91 G1 X9999999999999. F100.", "X2147483.", "X2147483.", "G90 G0 X5. Z0",
      "G28 X7.", "G2 X15. Z0 R5."},
     {"G90", "G0X0Z0", "G91", "G1X2147483.F10", "G90G0X5.Z0", "G3X15.Z0R5.", "M2"},
     {LeftOut(L1, 1, NotGCode, "G$20"), LeftOut(L1, 2, NotGCode, "M9{8"),
      LeftOut(L1 + 1, 5, OutOfRange("X9999999999999."), "G91 G1 X9999999999999. F100."),
      LeftOut(L1 + 3, 7, OutOfRange("X2147483."), "X2147483."), LeftOut(L1 + 4, 9, NoSuch("G28"), "G28 X7."),
      MovedStart(L1 + 4, 10, "G2 X15. Z0 R5.")}},
    // ---- parameters, expressions, program flow: the file refused
    {"#, [ ]: parameters and expressions",
     {"VK7A"},
     {"#1 = 50.", "G1 X[#1] F100."},
     {},
     {Refused(1, "#1 = 50."), Refused(2, "G1 X[#1] F100.")},
     "The G-code file uses parameters, expressions or program flow (#, [ ], O-words, GOTO, M98, M99) on 2 lines, the "
     "first on line 1, \"#1 = 50.\": the controller's program takes none of them. Nothing was imported. The error "
     "list names each line."},
    {"O-words",
     {"VK7A"},
     {"o100 repeat [5]", "G1 X1. F100.", "o100 endrepeat"},
     {},
     {Refused(1, "o100 repeat [5]"), Refused(3, "o100 endrepeat")},
     "The G-code file uses parameters, expressions or program flow (#, [ ], O-words, GOTO, M98, M99) on 2 lines, the "
     "first on line 1, \"o100 repeat [5]\": the controller's program takes none of them. Nothing was imported. The "
     "error list names each line."},
    {"M98, M99, GOTO",
     {"VK7A"},
     {"N10 G0 X1.", "M98 P1000", "GOTO 10", "M99"},
     {},
     {Refused(2, "M98 P1000"), Refused(3, "GOTO 10"), Refused(4, "M99")},
     "The G-code file uses parameters, expressions or program flow (#, [ ], O-words, GOTO, M98, M99) on 3 lines, the "
     "first on line 2, \"M98 P1000\": the controller's program takes none of them. Nothing was imported. The error "
     "list names each line."},
    // ---- feeds the controller would not run as the file says: none, F0, beyond the model's range, G93, G95
    {"feeds it would not run as written",
     {"VK7A"},
     FeedFile('Y'),
     {"G90", "G0X0Y0", "G1X5.F10", "G0X0", "G1X7.F20", "G1X10.F30", "M2"},
     FeedNotes('Y', "99999990", false)},
    {"feeds it would not run as written",
     {"VK7B"},
     FeedFile('Y'),
     {"G90", "G0X0Y0", "G1X3.F10000000", "G1X5.F10", "G0X0", "G1X7.F20", "G1X10.F30", "M2"},
     FeedNotes('Y', "21474836470", true)},
    {"feeds it would not run as written",
     {"VK7AC"},
     FeedFile('Z'),
     {"G90", "G0X0Z0", "G1X5.F10", "G0X0", "G1X7.F20", "G1X10.F30", "M2"},
     FeedNotes('Z', "5000000", false)},
    // ---- R arcs the controller cannot draw as written
    {"R arcs: start = end, chord > 2R, R0, no end point, a centre beside R",
     {"VK7A", "VK7B"},
     {"G0 X0 Y0", "G1 X10. Y0 F100.", "G2 X20. Y0 R5.002", "G2 X30.008 Y0 R5.", "G2 X30.008 Y0 R5.",
      "G2 X52.008 Y0 R1.", "G2 X40.008 Y0 R0", "G3 R3.", "G3 Y10. J3. R5.", "G1 X0"},
     {"G90", "G0X0Y0", "G1X10.Y0F10", "G2X20.Y0R5.002", "G2X30.008Y0R5.", "G1X0", "M2"},
     {LeftOut(L1 + 4, 5, RClosed, "G2 X30.008 Y0 R5."), LeftOut(L1 + 4, 6, RShort("22."), "G2 X52.008 Y0 R1."),
      LeftOut(L1 + 4, 7, RShort("10."), "G2 X40.008 Y0 R0"), LeftOut(L1 + 4, 8, RNoEnd, "G3 R3."),
      LeftOut(L1 + 4, 9, CentreAndR, "G3 Y10. J3. R5.")}},
    {"R arcs: start = end, chord > 2R, R0, no end point, a centre beside R",
     {"VK7AC"},
     {"G0 X30. Z-30.", "G1 Z-39. F100.", "G2 X32. Z-41. R2.", "G1 X30. Z-39.", "G02 X32. Z-40. R1.",
      "G2 X30. Z-39. R5.", "G2 X40. Z-39. R0", "G3 R3.", "G3 Z-30. K3. R5.", "G1 X40."},
     {"G90", "G0X30.Z-30.", "G1Z-39.F10", "G3X32.Z-41.R2.", "G1X30.Z-39.", "G1X40.", "M2"},
     {LeftOut(L1 + 4, 5, RShort("2.236"), "G02 X32. Z-40. R1."), LeftOut(L1 + 4, 6, RClosed, "G2 X30. Z-39. R5."),
      LeftOut(L1 + 4, 7, RShort("10."), "G2 X40. Z-39. R0"), LeftOut(L1 + 4, 8, RNoEnd, "G3 R3."),
      LeftOut(L1 + 4, 9, CentreAndR, "G3 Z-30. K3. R5.")}},
    // ---- M codes, dwells and G91 sums at and beyond the controller's range
    {"M codes, dwells and G91 sums at and beyond the controller's range",
     {"VK7A", "VK7B", "VK7AC"},
     {"M33000", "M32767", "M300 150", "G4 X-10.", "G4 P-150", "G4 X1503500.", "G4 X999999.99", "G4 P999999999", "G28 X",
      "G91", "G0 X2147483.", "G0 X2147483.", "G0 X-1."},
     {"G90", "M32767", "G4X999999.99", "G4P999999999", "G91", "G0X2147483.", "G0X-1.", "M2"},
     {LeftOut(L1, 1, NoSuch("M33000"), "M33000"), LeftOut(L1 + 1, 3, NotGCode, "M300 150"),
      LeftOut(L1 + 1, 4, DwellRange("X-10."), "G4 X-10."), LeftOut(L1 + 1, 5, DwellRange("P-150"), "G4 P-150"),
      LeftOut(L1 + 1, 6, DwellRange("X1503500."), "G4 X1503500."), LeftOut(L1 + 3, 9, NoSuch("G28"), "G28 X"),
      LeftOut(L1 + 5, 12, OutOfRange("X2147483."), "G0 X2147483.")}},
    {"positions and feeds at the ends of the controller's range",
     {"VK7A", "VK7B"},
     {"G0 X2147483.647 Y-2147483.648", "G0 X2147483.648", "G1 X0 Y0 F5.", "G1 X1. F99999994."},
     {"G90", "G0X2147483.647Y-2147483.648", "G1X0Y0F1", "G1X1.F9999999", "M2"},
     {LeftOut(L1 + 1, 2, OutOfRange("X2147483.648"), "G0 X2147483.648"),
      FeedRounded(L1 + 1, 3, "F5.", "F1", "G1 X0 Y0 F5."),
      FeedRounded(L1 + 2, 4, "F99999994.", "F9999999", "G1 X1. F99999994.")},
     nullptr,
     nullptr,
     {1, 9999999}},
    {"positions and feeds at the ends of the controller's range",
     {"VK7AC"},
     {"G0 X2147483.647 Z-2147483.648", "G0 X2147483.648", "G1 X0 Z0 F5.", "G1 X1. F5000004."},
     {"G90", "G0X2147483.647Z-2147483.648", "G1X0Z0F1", "G1X1.F500000", "M2"},
     {LeftOut(L1 + 1, 2, OutOfRange("X2147483.648"), "G0 X2147483.648"),
      FeedRounded(L1 + 1, 3, "F5.", "F1", "G1 X0 Z0 F5."),
      FeedRounded(L1 + 2, 4, "F5000004.", "F500000", "G1 X1. F5000004.")},
     nullptr,
     nullptr,
     {1, 500000}},
    {"a [ ends the word it stands in",
     {"VK7A", "VK7B", "VK7AC"},
     {"G0 [20"},
     {},
     {Refused(1, "G0 [20")},
     "The G-code file uses parameters, expressions or program flow (#, [ ], O-words, GOTO, M98, M99) on line 1, "
     "\"G0 [20\": the controller's program takes none of them. Nothing was imported."},
};

}  // namespace

namespace {

// The feed each motion line with a feed compiles to in the model's compiler:
// the line's last operand, a 32-bit constant (0x8007, high word, low word),
// which the controller counts in cm/min.
std::vector<uint32_t> CompiledFeeds(const std::string& model, const std::vector<std::string>& motion) {
  // Maps the project's model name to the compiler's value; a name other than the two tested here
  // is compiled as K7A.
  const TArvaneModel m = model == "VK7B"    ? TArvaneModel::K7B
                         : model == "VK7AC" ? TArvaneModel::K7AC
                                            : TArvaneModel::K7A;
  std::vector<uint32_t> feeds;
  for (const std::string& line : motion) {
    // Lines without an F carry no feed operand and add nothing, so the result has one number for
    // each written feed, not for each move.
    if (line.find('F') == std::string::npos) continue;
    // A line can be compiled alone because the import writes the motion code on each move and
    // leaves no line that depends on the one before.
    const TCompiled compiled = CompileText(m, line);
    EXPECT_FALSE(compiled.failed) << line;
    const std::vector<uint16_t>& w = compiled.words;
    // The size is tested first: with fewer than three words the subtraction would wrap round and
    // read far outside the vector. 0x8007 marks the constant, so 40 cm/min ends in 0x8007, 0x0000,
    // 0x0028.
    if (w.size() < 3 || w[w.size() - 3] != 0x8007) {
      ADD_FAILURE() << "no feed operand at the end of " << line;
      continue;
    }
    // The high word is widened before the shift, as a 16-bit value would be shifted as a signed
    // int. For 9999999 the words are 0x0098 and 0x967F.
    feeds.push_back(uint32_t(w[w.size() - 2]) << 16 | w[w.size() - 1]);
  }
  return feeds;
}

}  // namespace

// Each form of G-code imported into a project of its model: translated into
// statements that compile, left out whole and named with its line, or the
// file refused with its lines named.
TEST_F(GCodeImportCommand, EachFormOfGCodeIsTranslatedLeftOutOrRefused) {
  // One window serves the three models one after another. The new window's project is used for
  // VK7A as it is, so that model has to come first, before an example of another model is opened.
  for (const char* model : {"VK7A", "VK7B", "VK7AC"}) {
    SCOPED_TRACE(model);
    // A project of the model; the import keeps it. No command makes a K7AC
    // project: a file that says so, opened.
    if (std::string(model) == "VK7B") {
      Run("dxBarLargeButton_OpenExamples", dir.file("QZExamples/K7B Program.pqz"));
    } else if (std::string(model) == "VK7AC") {
      Run("dxBarLargeButton_OpenExamples", dir.file("QZExamples/K7A IL Motion.pqz"));
      // Setting the name changes the project in memory only. Saving it under a new name and
      // opening that file takes the model through the program's own loading, so the window is set
      // up for it like for a user's file.
      form->Project().Model = "VK7AC";
      Run("dxBarButtonSaveAs", dir.file("Project/Lathe.pqz"));
      Run("dxBarButtonOpen", dir.file("Project/Lathe.pqz"));
    }
    // The rows below are chosen by the model's name. If the project were of another model, a long
    // row of misleading differences would follow, so the test stops here.
    ASSERT_EQ(form->Project().Model, model);
    for (const TGCodeForm& row : GCodeForms) {
      // The loop's model is a plain C string; compared with the std::string entries it goes by
      // content, not by address.
      if (std::find(row.models.begin(), row.models.end(), model) == row.models.end()) continue;
      SCOPED_TRACE(row.form);
      // Text and title are taken before the import, as a refused file must leave both as they are.
      // By then the window may hold the program of the row before, so the check compares with real
      // content.
      const std::string before = ILText();
      const QString title = form->windowTitle();
      boxes.clear();
      Run("dxBarLargeButton__GcodeImport", GCodeFile(row.file));
      ASSERT_EQ(form->Project().Model, model);
      // Compared before the two kinds of row part, because a refused file fills the error list
      // too, with the lines that caused it.
      EXPECT_EQ(ErrorEntries(), row.notes);
      if (row.motion.empty()) {
        // Refused: the open project stays as it was.
        EXPECT_EQ(boxes, std::vector<std::string>{row.box});
        // The old text must still be there in full; an import that cleared the window before it
        // looked at the file would fail here.
        EXPECT_EQ(ILText(), before);
        EXPECT_EQ(form->windowTitle(), title);
        continue;
      }
      EXPECT_EQ(MotionLines(), row.motion);
      if (!row.notes.empty() && !qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
        form->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") +
                          QString("/gcode-form-%1-%2.png").arg(model).arg(&row - GCodeForms));
      // The closing message: what was left out, and how the units were written.
      const bool moves = std::any_of(row.motion.begin(), row.motion.end(), [](const std::string& line) {
        // A dwell may hold an X, as G4X1.5 does, but it moves nothing. rfind with position 0 looks
        // at the start of the line only, so the test is whether the line begins with G4.
        return line.find_first_of("XYZ") != std::string::npos && line.rfind("G4", 0) != 0;
      });
      // A program stop gets a closing message even without a move or a note. Whole lines are
      // compared, which is enough because a stop is written on a line of its own: "M3 M00" becomes
      // M3 and M00.
      const bool stops = std::any_of(row.motion.begin(), row.motion.end(), [](const std::string& line) {
        return line == "M0" || line == "M00" || line == "M1" || line == "M01";
      });
      // The condition as a whole chooses the count: no box if there is no note, no move and no
      // stop, otherwise exactly one. "M3 M8" is a row without a box.
      EXPECT_EQ(boxes.size(), row.notes.empty() && !moves && !stops ? 0u : 1u) << ::testing::PrintToString(boxes);
      // The count above is checked without stopping the test, so boxes may be empty here in a
      // failing run and must be tested before its first entry is read.
      if (moves && !boxes.empty()) {
        EXPECT_NE(boxes[0].find(UnitsWords), std::string::npos) << boxes[0];
      }
      // No ladder program yet; the compile builds them from the IL window.
      EXPECT_EQ(LadderTitles(), std::vector<std::string>{});

      // Kept so that the compile can be shown to read the IL text without rewriting it.
      const std::string imported = ILText();
      boxes.clear();
      Run("dxBarButton_Compile", std::string());
      EXPECT_EQ(ILText(), imported);
      if (!row.compileError) {
        EXPECT_FALSE(form->CompileCommands().CompileFailed) << ::testing::PrintToString(ErrorEntries());
        EXPECT_EQ(boxes, std::vector<std::string>{"Compiling is completed!!"});
        // The heads of the frame's two other programs come before the motion program, and the
        // compile creates the three in this order.
        EXPECT_EQ(LadderTitles(), (std::vector<std::string>{"O100", "P255", "OX0"}));
        // A row without feeds leaves the compiled numbers unchecked. With them, the check goes
        // past the written text to the value the controller receives: F40 has to arrive as 40.
        if (!row.feeds.empty()) {
          EXPECT_EQ(CompiledFeeds(model, MotionLines()), row.feeds);
        }
      } else {
        EXPECT_TRUE(form->CompileCommands().CompileFailed);
        const std::vector<std::string> errors = ErrorEntries();
        // Exactly one error is expected, and the assertion also protects the access to the first
        // entry below. The expected text needs to be only a part of it.
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(row.compileError), std::string::npos) << errors[0];
        if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
          form->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + QString("/gcode-compile-error-%1.png").arg(model));
      }
    }
  }
}
