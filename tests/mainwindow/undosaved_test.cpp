// An undo or a redo after a save is a change like any other: in every window
// with an undo (the ladder, the IL window, the device comments), each of
// edit, undo and redo after a save (a Replace All in the IL window one undo
// step like a typed line) leaves the project modified exactly when
// what the windows show differs from what the file holds, and Close asks
// then: No leaves the file as it was saved, Yes writes what the windows
// show. An undo back to exactly what was saved asks nothing where the window
// can tell (the ladder, the IL window). Deactivating a network is an edit
// and an undo step as the others.
//
// Judged by the file: the project is opened again after each Close, and
// what its ladder window, its IL window and its device comments then show
// is what was saved (No) or what was shown at Close (Yes). The save
// question is the real message box, answered through its exec().
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <filesystem>
#include <functional>
#include <map>

#include "devcomform.h"
#include "dialoganswers.h"
#include "ladder.h"
#include "ladderform.h"
#include "pluggedwindows.h"
#include "searchdialogs.h"
#include "syneditorform.h"
#include "usertyping.h"

namespace {

using W = TEBarMDIDemoMainForm;

const std::string QuestionHead = "Do you want to save the modified project to file ";

// What the windows show: the ladder window's program in its file form, the
// IL window's text and the project's device comments.
struct TShown {
  std::string ladder;
  std::string il;
  std::map<std::string, std::string> comments;
  bool operator==(const TShown&) const = default;
};

void PrintTo(const TShown& s, std::ostream* os) {
  *os << "ladder:\n" << s.ladder << "IL:\n" << s.il << "comments:";
  for (const auto& [device, comment] : s.comments) *os << " " << device << "=" << comment;
}

// When the change is made, relative to the save.
enum class TStep {
  EditAfterSave,  // saved, then the edit
  UndoAfterSave,  // the edit, saved, then Undo
  RedoAfterSave,  // the edit, Undo, saved, then Redo
  UndoToSaved,    // saved, the edit, then Undo: back to what was saved
};

const char* StepName(TStep step) {
  switch (step) {
    case TStep::EditAfterSave:
      return "edit after a save";
    case TStep::UndoAfterSave:
      return "undo after a save";
    case TStep::RedoAfterSave:
      return "redo after a save";
    case TStep::UndoToSaved:
      return "undo back to the saved state";
  }
  return "";
}

class UndoSaved;

// One window and one edit in it.
struct TWindowRow {
  const char* name;
  // The window in front (for Undo and Redo).
  std::function<void(W&)> front;
  std::function<void(UndoSaved&, W&)> edit;
  // An undo back to what was saved clears the mark: the window tells the
  // saved state from another (else the project stays modified: asked, never
  // lost).
  bool knowsSavedState;
};

class UndoSaved : public plugged::PluggedTest {
public:
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  void TearDown() override {
    EXPECT_TRUE(answers.Done()) << "dialogs expected but not seen";
    PluggedTest::TearDown();
  }
  // A command of the main window; its dialogs are answered by `answers`.
  void Run(W& w, const char* item) {
    QAction* action = Act(w, item);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << item;
    action->trigger();
    Settle();
  }
  void Open(W& w, const std::string& path) {
    answers.File(path);
    Run(w, "dxBarButtonOpen");
    ASSERT_TRUE(w.ProjectCommands().HasProjectTree());
    ASSERT_FALSE(w.ProjectCommands().IsProjectModified());
  }

  // ---- The windows ----
  static TForm_Ladder* Ladder(W& w) {
    auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
    if (!ladder) return nullptr;
    w.Children().ShowChild(ladder);
    ladder->setFocus();
    ladder->viewport()->repaint();  // lays the networks out
    Settle();
    return ladder;
  }
  static TSynEditorForm* IL(W& w) {
    Act(w, "dxBarLargeButton_ViewIL")->trigger();
    Settle();
    return w.Children().ILEditorForm();
  }
  static TForm_DevCom* Comments(W& w) {
    Act(w, "dxBarLargeButton_DevCmtTable")->trigger();
    Settle();
    return qobject_cast<TForm_DevCom*>(w.Children().ActiveChild());
  }
  static TLDNetwork& Network(TForm_Ladder& ladder, int n) { return *std::next(ladder.ladder->networkList.begin(), n); }
  // A click at a point of the ladder (ladder coordinates).
  static void Click(TForm_Ladder& ladder, TLDPoint p) {
    QTest::mouseClick(ladder.viewport(), Qt::LeftButton, {},
                      QPoint(p.x - ladder.GetHorzScrollPos(), p.y - ladder.GetVertScrollPos()));
    Settle();
  }
  // Network n (from 0) chosen by a click left of its elements: the cursor on
  // its start node, the network selected.
  static void ChooseNetwork(TForm_Ladder& ladder, int n) {
    const TLDNetwork& network = Network(ladder, n);
    Click(ladder, {3, network.position.y + TForm_Ladder::CellHeight / 2});
    ASSERT_TRUE(ladder.CursorNode()->IsStartNode());
    ASSERT_EQ(&*ladder.CursorNetwork(), &network);
  }
  // The first contact of network n; points of its operand and comment bands.
  static TLDNode& FirstContact(TForm_Ladder& ladder, int n) { return *std::next(Network(ladder, n).input.begin()); }
  static TLDPoint Upper(const TLDNode& e) { return {e.topLeft.x + 5, e.topLeft.y + 3}; }
  static TLDPoint Lower(const TLDNode& e) { return {e.topLeft.x + 5, e.bottomRight.y - 6}; }
  // The in-place editor's text typed over, then Enter.
  static void TypeOver(TForm_Ladder& ladder, const QString& text) {
    ASSERT_TRUE(ladder.DevNameEdit->isVisible());
    usertyping::Press(ladder.DevNameEdit, Qt::Key_A, Qt::ControlModifier);
    usertyping::Press(ladder.DevNameEdit, Qt::Key_Backspace);
    usertyping::Type(ladder.DevNameEdit, text);
    usertyping::Press(ladder.DevNameEdit, Qt::Key_Return);
    Settle();
  }

  TShown Shown(W& w) {
    TShown shown;
    TSynEditorForm* il = IL(w);
    EXPECT_NE(il, nullptr);
    if (il) shown.il = il->GetILText();
    // The file holds the text as lines, each with its line break.
    if (!shown.il.empty() && shown.il.back() != '\n') shown.il += "\r\n";
    TForm_Ladder* ladder = Ladder(w);
    EXPECT_NE(ladder, nullptr);
    if (ladder && ladder->ladder) {
      // The file form, the last compile's map left as it was.
      TLadder& program = *ladder->ladder;
      const auto map = program.ilLineMap;
      const auto problems = program.ilProblems;
      program.ToILText(shown.ladder, true);
      program.ilLineMap = map;
      program.ilProblems = problems;
      shown.ladder = ladder->formInfo->title + "\r\n" + shown.ladder;
    }
    shown.comments = w.Project().DevComments;
    return shown;
  }

  // The example "Start Stop" compiled (its IL window holds the program the
  // ladder shows), saved and closed: the base of every row.
  void MakeBase(W& w) {
    base = WriteStartStopExample();
    work = dir.file("Project/Work.pqz");
    Open(w, base);
    ASSERT_NE(Ladder(w), nullptr);
    Run(w, "dxBarButton_Compile");
    ASSERT_FALSE(w.CompileCommands().CompileFailed);
    ASSERT_NE(IL(w)->GetILText().find("LD X1"), std::string::npos);
    Run(w, "dxBarButtonSave");
    answers.boxes.clear();
    Run(w, "dxBarButtonClose");
    ASSERT_FALSE(w.ProjectCommands().HasProjectTree());
    ASSERT_TRUE(answers.boxes.empty()) << answers.boxes.front();
  }

  // One row, one step, the save question answered `answer`: what the
  // reopened project shows.
  void Try(W& w, const TWindowRow& row, TStep step, QMessageBox::StandardButton answer) {
    std::filesystem::copy_file(base, work, std::filesystem::copy_options::overwrite_existing);
    Open(w, work);
    const auto undo = [&](const char* command) {
      row.front(w);
      Run(w, command);
    };
    TShown saved;
    switch (step) {
      case TStep::EditAfterSave:
        saved = Shown(w);
        row.edit(*this, w);
        break;
      case TStep::UndoAfterSave:
        row.edit(*this, w);
        Run(w, "dxBarButtonSave");
        saved = Shown(w);
        undo("dxBarButtonUndo");
        break;
      case TStep::RedoAfterSave:
        row.edit(*this, w);
        undo("dxBarButtonUndo");
        Run(w, "dxBarButtonSave");
        saved = Shown(w);
        undo("dxBarButtonRedo");
        break;
      case TStep::UndoToSaved:
        saved = Shown(w);
        row.edit(*this, w);
        ASSERT_NE(Shown(w), saved) << "the edit changed nothing";
        undo("dxBarButtonUndo");
        break;
    }
    ASSERT_FALSE(HasFatalFailure());
    const TShown now = Shown(w);
    const bool differs = now != saved;
    if (step != TStep::UndoToSaved) EXPECT_TRUE(differs) << "the step changed nothing the windows show";
    const bool asks = differs || !row.knowsSavedState;
    EXPECT_EQ(w.ProjectCommands().IsProjectModified(), asks);
    // The status bar says so with the window in front.
    row.front(w);
    EXPECT_EQ(w.Status().Text(2).toStdString(), asks ? "Modified" : "");
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/undosaved-" + QString::number(++grabs) + ".png");

    answers.boxes.clear();
    if (asks) answers.Box(answer);
    Run(w, "dxBarButtonClose");
    // A question nobody expected was cancelled: the project stays open.
    ASSERT_FALSE(w.ProjectCommands().HasProjectTree()) << "a save question came with nothing to save";
    std::vector<std::string> questions;
    for (const std::string& box : answers.boxes)
      if (box.rfind(QuestionHead, 0) == 0) questions.push_back(box);
    EXPECT_EQ(questions.size(), asks ? 1u : 0u);
    if (!answers.Done()) {
      answers.Forget();
      return;
    }

    Open(w, work);
    EXPECT_EQ(Shown(w), answer == QMessageBox::Yes && asks ? now : saved);
    answers.boxes.clear();
    Run(w, "dxBarButtonClose");
    EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
  }

  mwtest::DialogAnswers answers;
  std::string base, work;
  int grabs = 0;
};

const TWindowRow Rows[] = {
    {"ladder: a network deleted", [](W& w) { UndoSaved::Ladder(w); },
     [](UndoSaved& t, W& w) {
       TForm_Ladder* ladder = UndoSaved::Ladder(w);
       ASSERT_NE(ladder, nullptr);
       const int networks = ladder->ladder->NetworkCount();
       UndoSaved::ChooseNetwork(*ladder, 1);
       t.Run(w, "dxBarButtonDelete");
       EXPECT_EQ(ladder->ladder->NetworkCount(), networks - 1);
     },
     true},
    {"ladder: a network deactivated", [](W& w) { UndoSaved::Ladder(w); },
     [](UndoSaved& t, W& w) {
       TForm_Ladder* ladder = UndoSaved::Ladder(w);
       ASSERT_NE(ladder, nullptr);
       UndoSaved::ChooseNetwork(*ladder, 1);
       t.Run(w, "dxBarLargeButton_DeActNet");
       EXPECT_FALSE(UndoSaved::Network(*ladder, 1).active);
     },
     true},
    {"ladder: a contact's device typed", [](W& w) { UndoSaved::Ladder(w); },
     [](UndoSaved&, W& w) {
       TForm_Ladder* ladder = UndoSaved::Ladder(w);
       ASSERT_NE(ladder, nullptr);
       UndoSaved::Click(*ladder, UndoSaved::Upper(UndoSaved::FirstContact(*ladder, 1)));
       UndoSaved::TypeOver(*ladder, "X5");
       EXPECT_EQ(UndoSaved::FirstContact(*ladder, 1).operand, "X5");
     },
     true},
    {"ladder: a device comment typed in its band", [](W& w) { UndoSaved::Ladder(w); },
     [](UndoSaved&, W& w) {
       TForm_Ladder* ladder = UndoSaved::Ladder(w);
       ASSERT_NE(ladder, nullptr);
       UndoSaved::Click(*ladder, UndoSaved::Lower(UndoSaved::FirstContact(*ladder, 1)));
       UndoSaved::TypeOver(*ladder, "Limit");
       EXPECT_EQ(w.Project().DevComments["X1"], "Limit");
     },
     false},
    {"IL window: a line typed", [](W& w) { UndoSaved::IL(w); },
     [](UndoSaved&, W& w) {
       TSynEditorForm* il = UndoSaved::IL(w);
       ASSERT_NE(il, nullptr);
       il->Editor->setFocus();
       QTest::keyClick(il->Editor, Qt::Key_End, Qt::ControlModifier);
       QTest::keyClicks(il->Editor, "/*changed*/");
       UndoSaved::Settle();
     },
     true},
    {"IL window: a Replace All", [](W& w) { UndoSaved::IL(w); },
     [](UndoSaved& t, W& w) {
       TSynEditorForm* il = UndoSaved::IL(w);
       ASSERT_NE(il, nullptr);
       il->Editor->setFocus();
       QTest::keyClick(il->Editor, Qt::Key_Home, Qt::ControlModifier);
       // Y0 by Y7 on every line that names it, as one undo step: Edit >
       // Replace, the texts typed, OK, and "Yes to all" at the first hit.
       const std::string before = il->GetILText();
       t.answers.Dialog([](QDialog& d) {
         auto* search = qobject_cast<TTextSearchDialog*>(&d);
         ASSERT_NE(search, nullptr);
         for (auto [combo, text] : {std::pair{search->cbSearchText, "Y0"}, std::pair{search->cbReplaceText, "Y7"}}) {
           QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
           usertyping::Press(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
           usertyping::Type(combo->lineEdit(), text);
         }
         QTest::mouseClick(search->btnOK, Qt::LeftButton);
       });
       t.answers.Dialog([](QDialog& d) {
         auto* prompt = qobject_cast<TConfirmReplaceDialog*>(&d);
         ASSERT_NE(prompt, nullptr);
         QTest::mouseClick(prompt->btnReplaceAll, Qt::LeftButton);
       });
       t.Run(w, "dxBarButtonReplace");
       std::string expected = before;
       for (size_t at = 0; (at = expected.find("Y0", at)) != std::string::npos; at += 2) expected[at + 1] = '7';
       ASSERT_NE(expected, before);
       EXPECT_EQ(il->GetILText(), expected);
     },
     true},
    {"device comments: one typed", [](W& w) { UndoSaved::Comments(w); },
     [](UndoSaved&, W& w) {
       TForm_DevCom* comments = UndoSaved::Comments(w);
       ASSERT_NE(comments, nullptr);
       QLineEdit* editor = comments->CommentGrid->Editor();
       ASSERT_NE(editor, nullptr);
       ASSERT_EQ(comments->CommentGrid->NameAt(comments->CommentGrid->currentRow()), "X0");
       editor->setFocus();
       editor->selectAll();
       QTest::keyClicks(editor, "Motor on");
       QTest::keyClick(editor, Qt::Key_Return);
       UndoSaved::Settle();
       EXPECT_EQ(w.Project().DevComments["X0"], "Motor on");
     },
     false},
};

}  // namespace

// Windows with an undo × (edit, undo, redo after a save, an undo back to the
// saved state) × the save question answered No and Yes.
TEST_F(UndoSaved, TheModifiedMarkAndTheCloseQuestionFollowWhatTheFileHolds) {
  W& w = Start();
  w.ProjectCommands().SaveQuestionHook = nullptr;
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  MakeBase(w);
  ASSERT_FALSE(HasFatalFailure());
  for (const TWindowRow& row : Rows) {
    for (TStep step : {TStep::EditAfterSave, TStep::UndoAfterSave, TStep::RedoAfterSave, TStep::UndoToSaved}) {
      for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(std::string(row.name) + ", " + StepName(step) + ", " +
                     (answer == QMessageBox::Yes ? "Yes" : "No"));
        Try(w, row, step, answer);
        // Whatever a failure left open goes.
        answers.Forget();
        if (w.ProjectCommands().HasProjectTree()) {
          w.ProjectCommands().SaveQuestionHook = [](const QString&) { return int(QMessageBox::No); };
          Act(w, "dxBarButtonClose")->trigger();
          if (!HasFatalFailure()) w.ProjectCommands().SaveQuestionHook = nullptr;
        }
        if (HasFatalFailure()) return;
      }
    }
  }
}
