// Import G-Code through the real command: its file dialog and its message
// boxes are the real ones, run by their own exec() and answered on screen.
// The import says once which words of the file it left out, refuses a file
// in inches and loses nothing of the program a feed line or M30 carries.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "../editors/modalanswers.h"
#include "mainwindowtest.h"
#include "syneditorform.h"

namespace {

class GCodeImportCommand : public mwtest::MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    CopyShippedEnglish();
    CopyExamples();
    form = std::make_unique<TEBarMDIDemoMainForm>();
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }

  // Runs a menu command; every modal dialog it opens is answered: a file
  // dialog gets `path` and its accept button clicked, a message box's text
  // is kept and its OK (or escape) button clicked.
  void Run(const char* item, const std::string& path) {
    TModalAnswers answers([this, path](QWidget* modal, int) {
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_TRUE(name && buttons);
        name->setText(QString::fromStdString(path));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes.push_back(box->text().toStdString());
        if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
          box->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + QString("/gcode-box-%1.png").arg(++grabs));
        QAbstractButton* button = box->button(QMessageBox::Ok);
        if (!button) button = box->escapeButton();
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
      } else {
        ADD_FAILURE() << "a dialog nobody expected: " << modal->metaObject()->className();
        modal->close();
      }
    });
    Act(*form, item)->trigger();
    QCoreApplication::processEvents();
  }

  std::string GCodeFile(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return dir.write("GCode/part.nc", text);
  }
  std::string ILText() const {
    TSynEditorForm* il = form->Children().ILEditorForm();
    return il ? il->GetILText() : std::string();
  }
  // The lines of the motion program OX0, behind the import's frame.
  std::vector<std::string> MotionLines() const {
    std::vector<std::string> lines;
    std::string text = ILText();
    size_t start = text.find("OX0\r\n");
    if (start == std::string::npos) return lines;
    start += 5;
    while (start < text.size()) {
      const size_t end = text.find("\r\n", start);
      lines.push_back(text.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 2;
    }
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }

  std::vector<std::string> boxes;  // every message box's text, in order
  int grabs = 0;
};

}  // namespace

// One message after the import names the words it left out, how many and
// on which lines; the feed of a line of its own reaches the next feed move,
// M30 stays in front of the program's end, and the program compiles.
TEST_F(GCodeImportCommand, SaysOnceWhichWordsItLeftOut) {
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
            "10 words of the G-code file were left out of the program: the controller's program does not take them. "
            "The first ones, each with its line number: O1000 (2), N10 (3), G21 (3), G54 (3), N20 (4), S1000 (4) ...");
  EXPECT_EQ(MotionLines(),
            (std::vector<std::string>{"G90", "G00X0Y0M03", "G01X10Y0F300", "G02X20Y0I5J0", "M30", "M2"}));
  EXPECT_EQ(form->windowTitle(), "Untitled0 - Norvik Arvane");

  boxes.clear();
  Run("dxBarButton_Compile", std::string());
  EXPECT_FALSE(form->CompileCommands().CompileFailed) << ::testing::PrintToString(boxes);
  EXPECT_EQ(boxes, std::vector<std::string>{"Compiling is completed!!"});
}

// A single word left out is named in the singular.
TEST_F(GCodeImportCommand, NamesOneWordLeftOutInTheSingular) {
  Run("dxBarLargeButton__GcodeImport", GCodeFile({"G90", "G00 X0 Y0", "G01 X10 Y0 F500 S1000", "M2"}));
  EXPECT_EQ(boxes, std::vector<std::string>{"One word of the G-code file was left out of the program: the controller's "
                                            "program does not take it. The word, with its line number: S1000 (3)"});
  EXPECT_EQ(MotionLines(), (std::vector<std::string>{"G90", "G00X0Y0", "G01X10Y0F500", "M2"}));
}

// A file that leaves nothing out imports without a word.
TEST_F(GCodeImportCommand, SaysNothingWhenNothingIsLeftOut) {
  Run("dxBarLargeButton__GcodeImport", GCodeFile({"G90", "G00 X0 Y0", "G01 X10 Y0 F500", "M2"}));
  EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
  EXPECT_EQ(MotionLines(), (std::vector<std::string>{"G90", "G00X0Y0", "G01X10Y0F500", "M2"}));
}

// A file in inches is refused with its G20's line, and the open project
// stays as it was.
TEST_F(GCodeImportCommand, RefusesAFileInInches) {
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
  EXPECT_FALSE(form->ProjectCommands().IsProjectModified());
}
