// What only the IL text holds (comments after a statement, comment lines,
// blank lines, lines between programs) through every way the IL text is
// written anew from the ladder: a compile after a ladder edit, LD to IL, a
// program deleted in the project tree, networks pasted. A comment of a
// statement that still stands stays at its place; one that has no place left
// is a note in the error list naming the program, the line and the comment.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>

#include "compilewindowstest.h"

namespace {

using compilewindows::Has;

enum class Way { LadderEditCompiled, LadderToIL, DeletedInTree, NetworksPasted, GCodeLadderEdit };

const char* WayName(Way way) {
  switch (way) {
    case Way::LadderEditCompiled:
      return "a compile after a ladder edit";
    case Way::LadderToIL:
      return "LD to IL after a ladder edit";
    case Way::DeletedInTree:
      return "a program deleted in the tree";
    case Way::NetworksPasted:
      return "networks pasted";
    default:
      return "a compile after a ladder edit of an imported G-code program";
  }
}

struct KeptCase {
  const char* what;  // what only the IL text holds
  Way way;
  QString typed;         // into the IL window, then compiled there
  std::string expected;  // the IL window's text after
  std::vector<std::string> entries;
};

void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.what << ", " << WayName(c.way); }

// The lines joined with line breaks, one after the last.
QString Lines(std::initializer_list<const char*> lines) {
  QString text;
  for (const char* line : lines) text += QString(line) + "\n";
  return text;
}
std::string CRLF(const QString& typed) { return QString(typed).replace("\n", "\r\n").toStdString(); }
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// O100 of two networks (the second a box the ladder edit changes) and P1, with
// `extra` lines put in before the line `before` (its own text when it ends
// with a comment of its own).
QString Program(const char* before = nullptr, std::initializer_list<const char*> extra = {},
                const char* replaced = nullptr) {
  QString text;
  for (const char* line :
       {"O100", "LD X0", "OUT Y0", "LD X3", "ADD D0 K7 D20", "M102", "P1", "LD X5", "OUT Y5", "SRET"}) {
    if (before && QString(line) == before) {
      for (const char* e : extra) text += QString(e) + "\n";
      if (replaced) {
        text += QString(replaced) + "\n";
        continue;
      }
    }
    text += QString(line) + "\n";
  }
  return text;
}

const char* const ChangedBox = "ADD D0 K7 D20";
const char* const LadderBox = "ADD D0 K9 D20 ";  // the ladder's line of the box typed over
const char* const PastedNetwork = "LD X0\r\nOUT Y0\r\n";

// The G-code file imported in the G-code rows.
const std::vector<std::string> GCode = {"G90", "G00 X0. Y0.", "G01 X10. Y0. F500.", "M2"};

std::vector<KeptCase> Cases() {
  std::vector<KeptCase> cases;
  const struct {
    const char* what;
    QString typed;
  } inO100[] = {
      {"a comment after a statement", Program("LD X3", {}, "LD X3 /* my note */")},
      {"a comment line", Program("LD X3", {"/* count the parts */"})},
      {"a blank line", Program("LD X3", {""})},
      {"lines between programs", Program("P1", {"/* the subroutine */", ""})},
  };
  for (Way way : {Way::LadderEditCompiled, Way::LadderToIL, Way::NetworksPasted}) {
    for (const auto& k : inO100) {
      std::string expected = CRLF(k.typed);
      if (way == Way::NetworksPasted) {
        // The pasted network goes in above the second, before the lines that
        // stood before LD X3.
        expected.insert(expected.find("OUT Y0\r\n") + 8, PastedNetwork);
      } else {
        expected = Replaced(expected, ChangedBox, LadderBox);
      }
      cases.push_back({k.what, way, k.typed, expected, {}});
    }
    // A comment of the statement the ladder changes has no place left.
    const QString typed = Program(ChangedBox, {}, "ADD D0 K7 D20 /* add seven */");
    if (way == Way::NetworksPasted) {
      std::string expected = CRLF(typed);
      expected.insert(expected.find("OUT Y0\r\n") + 8, PastedNetwork);
      cases.push_back({"a comment after a statement the ladder leaves", way, typed, expected, {}});
    } else {
      cases.push_back({"a comment after the statement the ladder changed",
                       way,
                       typed,
                       Replaced(CRLF(typed), "ADD D0 K7 D20 /* add seven */", LadderBox),
                       {"Note at line (5), O100: the statement ADD D0 K7 D20 was changed in the ladder or is gone, "
                        "so its comment is not kept: \"add seven\""}});
    }
  }
  // P1 deleted: what it held is gone with it (a note for each comment), the
  // lines between the programs stay.
  const std::string p1 = "P1\r\nLD X5\r\nOUT Y5\r\nSRET\r\n";
  cases.push_back({"a comment after a statement",
                   Way::DeletedInTree,
                   Program("LD X5", {}, "LD X5 /* my note */"),
                   Replaced(CRLF(Program()), p1, ""),
                   {"Note at line (7), P1: the statement LD X5 was changed in the ladder or is gone, so its comment "
                    "is not kept: \"my note\""}});
  cases.push_back({"a comment line",
                   Way::DeletedInTree,
                   Program("LD X5", {"/* count the parts */"}),
                   Replaced(CRLF(Program()), p1, ""),
                   {"Note at line (7), P1: the statements around the comment were changed in the ladder or are "
                    "gone, so it is not kept: \"count the parts\""}});
  cases.push_back({"a blank line", Way::DeletedInTree, Program("OUT Y5", {""}), Replaced(CRLF(Program()), p1, ""), {}});
  const QString between = Program("P1", {"/* the subroutine */", ""});
  cases.push_back({"lines between programs", Way::DeletedInTree, between, Replaced(CRLF(between), p1, ""), {}});
  // The comment lines of the program an import of G-code writes.
  cases.push_back({"the comment lines of a G-code import", Way::GCodeLadderEdit, "", "", {}});
  return cases;
}

class ILKept : public compilewindows::CompileWindows, public ::testing::WithParamInterface<KeptCase> {
protected:
  // Network n (from 0) of the ladder window's program, laid out.
  static TLDNetwork& Network(TForm_Ladder& ladder, int n) {
    ladder.viewport()->repaint();
    return *std::next(ladder.ladder->networkList.begin(), n);
  }
  // A click on network n's junction: the whole network is the cursor's.
  static void ClickNetwork(TForm_Ladder& ladder, int n) {
    const TLDNode& junction = Network(ladder, n).input.front();
    const QPoint at((junction.topLeft.x + junction.bottomRight.x) / 2 - ladder.GetHorzScrollPos(),
                    (junction.topLeft.y + junction.bottomRight.y) / 2 - ladder.GetVertScrollPos());
    QTest::mouseClick(ladder.viewport(), Qt::LeftButton, {}, at);
  }
  // An element of network n typed over: Home (its first contact) or End
  // (its last output), Insert (typing replaces), then the instruction.
  bool TypeOver(TEBarMDIDemoMainForm& w, int n, Qt::Key element, const QString& typed, const std::string& placed) {
    TForm_Ladder& ladder = FocusLadder(w);
    ClickNetwork(ladder, n);
    usertyping::Press(&ladder, element);
    usertyping::Press(&ladder, Qt::Key_Insert);
    return TypeIntoLadder(w, typed + "\n", placed);
  }
  // The G-code file imported through its file dialog.
  void ImportGCode(TEBarMDIDemoMainForm& w) {
    std::string text;
    for (const std::string& line : GCode) text += line + "\r\n";
    const std::string path = dir.write("GCode/part.nc", text);
    plugged::WhenModal<QFileDialog>(w, [path](QFileDialog* dialog) {
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
      QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open),
                        Qt::LeftButton);
    });
    Act(w, "dxBarLargeButton__GcodeImport")->trigger();
  }
};

}  // namespace

// The project's two sides agree with the IL text typed and compiled in the
// IL window; then the ladder is changed and the IL text written anew from it.
// The IL window keeps what only it holds where it still has a place, notes
// the rest, and holds the ladder's programs; one Undo there brings back the
// text as it was.
TEST_P(ILKept, WhatOnlyTheILHoldsStaysOrIsNoted) {
  const KeptCase& c = GetParam();
  TEBarMDIDemoMainForm& w = StartNew();
  mwtest::Answers answers;
  std::vector<std::string> notedBefore;
  std::string typed = CRLF(c.typed), expected = c.expected;
  if (c.way == Way::GCodeLadderEdit) {
    ImportGCode(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Children().ILEditorForm() != nullptr; }, 60000));
    answers.messages.clear();  // the import's closing words on how its units were written
    typed = ILWindow(w).GetILText();
    ASSERT_TRUE(Has(typed, "/* add machine initial parameter here*/\r\n")) << typed;
    expected = Replaced(typed, "LD m1002", "LD M1003");
    Front(w, &ILWindow(w));
  } else {
    Act(w, "dxBarLargeButton_ViewIL")->trigger();
    ASSERT_TRUE(TypeIntoIL(w, c.typed));
  }
  Compile(w);
  ASSERT_EQ(answers.messages, std::vector<std::string>{"Compiling is completed!!"});
  ASSERT_EQ(ILWindow(w).GetILText(), typed);
  notedBefore = Entries(w);
  if (c.way != Way::GCodeLadderEdit) ASSERT_EQ(notedBefore, std::vector<std::string>{});
  Act(w, "dxBarLargeButton_ViewLadder")->trigger();
  ASSERT_TRUE(Has(LadderIL(w), "LD X0\r\nOUT Y0\r\n") || c.way == Way::GCodeLadderEdit) << LadderIL(w);

  answers.messages.clear();
  switch (c.way) {
    case Way::LadderEditCompiled:
    case Way::LadderToIL:
      ASSERT_TRUE(TypeOver(w, 1, Qt::Key_End, "ADD D0 K9 D20", LadderBox)) << LadderIL(w);
      Act(w, c.way == Way::LadderToIL ? "dxBarButton_LD2IL" : "dxBarButton_Compile")->trigger();
      break;
    case Way::GCodeLadderEdit:
      ASSERT_TRUE(TypeOver(w, 0, Qt::Key_Home, "LD M1003", "LD M1003\r\n")) << LadderIL(w);
      Compile(w);
      break;
    case Way::NetworksPasted: {
      TForm_Ladder& ladder = FocusLadder(w);
      ClickNetwork(ladder, 0);
      usertyping::Press(&ladder, Qt::Key_C, Qt::ControlModifier);
      ClickNetwork(ladder, 1);
      usertyping::Press(&ladder, Qt::Key_V, Qt::ControlModifier);
      ASSERT_TRUE(Has(LadderIL(w), "LD X0\r\nOUT Y0\r\nLD X0\r\nOUT Y0\r\nLD X3\r\n")) << LadderIL(w);
      Compile(w);
      break;
    }
    case Way::DeletedInTree: {
      QTreeWidgetItem* item = nullptr;
      w.TreeView().Refresh();
      for (TTreeNode* node : w.Project().Tree.Flat())
        if (node->Role == TTreeRole::LadderP && node->Text.rfind("1_(", 0) == 0) item = w.TreeView().ItemOf(node);
      mwtest::ChooseTreeMenuItem(w, item, "dxBarLargeButton_DelProg");
      ASSERT_EQ(answers.messages, std::vector<std::string>{"Are you sure to delete P1?"});
      answers.messages.clear();
      Front(w, &LadderWindow(w));
      Compile(w);
      break;
    }
  }
  EXPECT_TRUE(answers.questions.empty()) << answers.questions.front();
  EXPECT_EQ(answers.messages, std::vector<std::string>{"Compiling is completed!!"});
  EXPECT_FALSE(w.CompileCommands().CompileFailed);
  // The IL window.
  EXPECT_EQ(ILWindow(w).GetILText(), expected);
  EXPECT_EQ(Entries(w), c.way == Way::GCodeLadderEdit ? notedBefore : c.entries);
  // The ladder window: its programs are the IL window's.
  if (c.way != Way::GCodeLadderEdit)
    EXPECT_EQ(LadderStatements(w), ComparableILText(ILWindow(w).GetILText()));
  else
    EXPECT_TRUE(Has(ComparableILText(ILWindow(w).GetILText()), ComparableILText(LadderIL(w))));
  Grab(w, QString::fromStdString("ilkept-" + std::string(WayName(c.way)) + "-" + c.what + ".png"));

  // One Undo in the IL window brings the text back as it was.
  QsciScintilla* editor = ILWindow(w).Editor;
  Front(w, &ILWindow(w));
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ILWindow(w).GetILText(), typed);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ILKept, ::testing::ValuesIn(Cases()), [](const auto& info) {
  std::string name = std::string(info.param.what) + " " + WayName(info.param.way);
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});
