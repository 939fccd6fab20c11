// An edit that a compile, a save or a reopen passes through, then undone or
// redone, is a change like any other: the Modified mark and Close's question
// follow what the file holds. The file holds the IL text, the ladder programs
// and which of a program's sides a compile takes (a program deleted in the
// tree and saved before any compile stays deleted: the next compile takes it
// out). A row is a series of steps as a user takes them (a program deleted
// from the tree, a network deleted, Replace All in the ladder, a line typed
// in the IL window; compiles, saves, a reopen; Undo and Redo in one window);
// at its end the project is closed through the real Close, its question
// answered No and then Yes, and the project opened again: both windows show
// what was saved (No) or what was shown at Close (Yes). A compile of the
// project as its file stands changes nothing the file does not make again:
// no question, and the reopened file compiled shows what was shown at Close.
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <vector>

#include "dialoganswers.h"
#include "findform.h"
#include "ladder.h"
#include "ladderform.h"
#include "pluggedwindows.h"
#include "projecttree.h"
#include "syneditorform.h"
#include "usertyping.h"

namespace {

using W = TEBarMDIDemoMainForm;

const std::string QuestionHead = "Do you want to save the modified project to file ";

enum class S {
  DeleteProgram,  // O100, the only program, deleted from the project tree
  DeleteNetwork,  // the ladder's second network
  ReplaceAll,     // Replace All of Y0 by Y5 in the ladder
  TypeIL,         // a network typed into O100 in the IL window
  Compile,
  Save,
  Reopen,  // closed (nothing to save) and opened again
  UndoIL,
  RedoIL,
  UndoLadder,
  RedoLadder,
};

struct TRow {
  const char* name;
  std::vector<S> steps;
  // The steps end where the windows show what the file holds.
  bool backToSaved = false;
  // The steps end with a compile of the project as its file stands: what
  // the windows show is what the file's next compile makes, so there is
  // nothing to save (nor a question at Close), and the reopened file,
  // compiled, shows it again.
  bool compiledAsFile = false;
};

void PrintTo(const TRow& row, std::ostream* os) { *os << row.name; }

const TRow Rows[] = {
    {"ProgramDeletedSavedReopenedCompiledUndoneInILCompiled",
     {S::DeleteProgram, S::Save, S::Reopen, S::Compile, S::UndoIL, S::Compile}},
    {"ProgramDeletedSavedReopenedCompiledUndoneInIL", {S::DeleteProgram, S::Save, S::Reopen, S::Compile, S::UndoIL}},
    {"ProgramDeletedSavedReopenedCompiledUndoneRedoneInILCompiled",
     {S::DeleteProgram, S::Save, S::Reopen, S::Compile, S::UndoIL, S::RedoIL, S::Compile}},
    {"ProgramDeletedCompiledSavedUndoneInILCompiled", {S::DeleteProgram, S::Compile, S::Save, S::UndoIL, S::Compile}},
    {"ProgramDeletedCompiledSavedUndoneRedoneInIL",
     {S::DeleteProgram, S::Compile, S::Save, S::UndoIL, S::RedoIL},
     true},
    {"NetworkDeletedCompiledSavedUndoneInLadderCompiled",
     {S::DeleteNetwork, S::Compile, S::Save, S::UndoLadder, S::Compile}},
    {"NetworkDeletedSavedUndoneInLadder", {S::DeleteNetwork, S::Save, S::UndoLadder}},
    {"NetworkDeletedSavedUndoneRedoneInLadder", {S::DeleteNetwork, S::Save, S::UndoLadder, S::RedoLadder}, true},
    {"NetworkDeletedCompiledSavedUndoneInILCompiled", {S::DeleteNetwork, S::Compile, S::Save, S::UndoIL, S::Compile}},
    {"NetworkDeletedSavedReopenedCompiled", {S::DeleteNetwork, S::Save, S::Reopen, S::Compile}, false, true},
    {"ReplaceAllSavedUndoneOnceCompiled", {S::ReplaceAll, S::Save, S::UndoLadder, S::Compile}},
    {"SavedReplaceAllUndoneOnce", {S::Save, S::ReplaceAll, S::UndoLadder}, true},
    {"ReplaceAllCompiledSavedUndoneRedoneInLadder",
     {S::ReplaceAll, S::Compile, S::Save, S::UndoLadder, S::RedoLadder},
     true},
    {"ReplaceAllCompiledSavedUndoneInILCompiled", {S::ReplaceAll, S::Compile, S::Save, S::UndoIL, S::Compile}},
    {"TypedInILCompiledSavedUndoneInILCompiled", {S::TypeIL, S::Compile, S::Save, S::UndoIL, S::Compile}},
    {"TypedInILCompiledSavedUndoneRedoneInIL", {S::TypeIL, S::Compile, S::Save, S::UndoIL, S::RedoIL}, true},
    {"SavedTypedInILUndone", {S::Save, S::TypeIL, S::UndoIL}, true},
    {"TypedInILSavedReopenedCompiled", {S::TypeIL, S::Save, S::Reopen, S::Compile}, false, true},
};

// What the windows show and the file keeps of them: the IL window's text,
// each ladder program in its file form, and the sides the next compile
// takes (the file's ProgramEdits line).
struct TShown {
  std::string il;
  std::vector<std::string> ladders;
  std::string edits;
  bool operator==(const TShown&) const = default;
};

void PrintTo(const TShown& s, std::ostream* os) {
  *os << "IL:\n" << s.il << "ladder:\n";
  for (const std::string& l : s.ladders) *os << l;
  *os << "edits: " << s.edits;
}

class UndoClose : public plugged::PluggedTest, public ::testing::WithParamInterface<TRow> {
public:
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  void TearDown() override {
    answers.Forget();
    PluggedTest::TearDown();
  }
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.Done(); }, 30000));
    ASSERT_TRUE(w.ProjectCommands().HasProjectTree());
  }
  void Close(W& w) {
    Run(w, "dxBarButtonClose");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.ProjectCommands().HasProjectTree() && answers.Done(); }, 30000))
        << "the project stayed open";
  }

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

  static TShown Shown(W& w) {
    TShown shown;
    if (TSynEditorForm* il = w.Children().ILEditorForm()) shown.il = il->GetILText();
    // The file holds the text as lines, each with its line break.
    if (!shown.il.empty() && shown.il.back() != '\n') shown.il += "\r\n";
    std::string text = w.Children().ILEditorForm() ? w.Children().ILEditorForm()->GetILText() : w.Project().ILText;
    const std::vector<TLadderProgramForms> forms = w.Project().LadderProgramForms();
    // A ladder that only shows its IL program is none of the file's: the IL
    // text holds the program, and its ladder is built again when opened.
    for (const TLadderProgramForms& form : forms)
      if (!form.showsIL) shown.ladders.push_back(form.title + "\r\n" + form.content);
    shown.edits = w.Project().ProgramSync.Note(text, forms);
    return shown;
  }

  void Step(W& w, S step) {
    switch (step) {
      case S::DeleteProgram: {
        w.TreeView().Refresh();
        QTreeWidgetItem* item = nullptr;
        for (TTreeNode* node : w.Project().Tree.Flat())
          if (node->Role == TTreeRole::LadderO100) item = w.TreeView().ItemOf(node);
        answers.Box(QMessageBox::Ok);
        mwtest::ChooseTreeMenuItem(w, item, "dxBarLargeButton_DelProg");
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.Done() && w.Project().LadderProgramForms().empty(); }, 30000));
        break;
      }
      case S::DeleteNetwork: {
        TForm_Ladder* ladder = Ladder(w);
        ASSERT_NE(ladder, nullptr);
        const int networks = ladder->ladder->NetworkCount();
        const TLDNetwork& network = *std::next(ladder->ladder->networkList.begin(), 1);
        QTest::mouseClick(ladder->viewport(), Qt::LeftButton, {},
                          QPoint(3 - ladder->GetHorzScrollPos(),
                                 network.position.y + TForm_Ladder::CellHeight / 2 - ladder->GetVertScrollPos()));
        Settle();
        ASSERT_TRUE(ladder->CursorNode()->IsStartNode());
        Run(w, "dxBarButtonDelete");
        ASSERT_EQ(ladder->ladder->NetworkCount(), networks - 1);
        break;
      }
      case S::ReplaceAll: {
        TForm_Ladder* ladder = Ladder(w);
        ASSERT_NE(ladder, nullptr);
        const std::string before = ladder->ladder->FileText();
        Run(w, "dxBarButtonReplace");
        ASSERT_TRUE(QTest::qWaitFor([] { return frmFind && frmFind->isVisible(); }, 30000));
        TfrmFind& find = *frmFind;
        TypeInto(find.cmb_FindText, "Y0");
        TypeInto(find.cmb_Replace, "Y5");
        QTest::mouseClick(find.btn_ReplaceAll, Qt::LeftButton);
        Settle();
        QTest::mouseClick(find.btn_Cancel, Qt::LeftButton);
        Settle();
        const std::string after = ladder->ladder->FileText();
        // Every Y0 of the ladder, in two networks.
        ASSERT_EQ(after.find("Y0"), std::string::npos) << after;
        ASSERT_EQ(std::count(before.begin(), before.end(), '\n'), std::count(after.begin(), after.end(), '\n'));
        break;
      }
      case S::TypeIL: {
        TSynEditorForm* il = IL(w);
        ASSERT_NE(il, nullptr);
        il->Editor->setFocus();
        QTest::keyClick(il->Editor, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(il->Editor, Qt::Key_Down);
        QTest::keyClicks(il->Editor, "LD X7");
        QTest::keyClick(il->Editor, Qt::Key_Return);
        QTest::keyClicks(il->Editor, "OUT Y7");
        QTest::keyClick(il->Editor, Qt::Key_Return);
        Settle();
        ASSERT_NE(il->GetILText().find("OUT Y7"), std::string::npos) << il->GetILText();
        break;
      }
      case S::Compile:
        Run(w, "dxBarButton_Compile");
        break;
      case S::Save:
        Run(w, "dxBarButtonSave");
        saved = Shown(w);
        break;
      case S::Reopen:
        Close(w);
        Open(w, work);
        saved = Shown(w);
        break;
      case S::UndoIL:
      case S::RedoIL: {
        TSynEditorForm* il = IL(w);
        ASSERT_NE(il, nullptr);
        if (step == S::UndoIL) ASSERT_TRUE(il->Editor->isUndoAvailable()) << "the IL window has nothing to undo";
        Run(w, step == S::UndoIL ? "dxBarButtonUndo" : "dxBarButtonRedo");
        break;
      }
      case S::UndoLadder:
      case S::RedoLadder:
        ASSERT_NE(Ladder(w), nullptr);
        Run(w, step == S::UndoLadder ? "dxBarButtonUndo" : "dxBarButtonRedo");
        break;
    }
  }

  static void TypeInto(QComboBox* combo, const std::string& text) {
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
    usertyping::Press(combo, Qt::Key_A, Qt::ControlModifier);
    usertyping::Type(combo, QString::fromStdString(text));
    EXPECT_EQ(combo->currentText().toStdString(), text);
  }

  // The example "Start Stop" compiled and saved: the file every row starts
  // from.
  void MakeBase(W& w) {
    base = WriteStartStopExample();
    work = dir.file("Project/Work.pqz");
    Open(w, base);
    Run(w, "dxBarButton_Compile");
    ASSERT_FALSE(w.CompileCommands().CompileFailed);
    Run(w, "dxBarButtonSave");
    Close(w);
  }

  // The row's steps from the base, then Close answered `answer`; false when
  // no question came.
  void Try(W& w, const TRow& row, QMessageBox::StandardButton answer, bool& asked) {
    std::filesystem::copy_file(base, work, std::filesystem::copy_options::overwrite_existing);
    Open(w, work);
    saved = Shown(w);
    for (S step : row.steps) {
      Step(w, step);
      ASSERT_FALSE(HasFatalFailure());
    }
    const TShown now = Shown(w);
    const bool differs = !row.compiledAsFile && now != saved;
    if (row.backToSaved)
      EXPECT_FALSE(differs) << "the windows show what the file holds:\n" << ::testing::PrintToString(now);
    EXPECT_EQ(w.ProjectCommands().IsProjectModified(), differs);
    // The status bar says so, with either window in front.
    ASSERT_NE(IL(w), nullptr);
    EXPECT_EQ(w.Status().Text(2).toStdString(), differs ? "Modified" : "");
    ASSERT_NE(Ladder(w), nullptr);
    EXPECT_EQ(w.Status().Text(2).toStdString(), differs ? "Modified" : "");

    answers.boxes.clear();
    if (differs) answers.Box(answer);
    Close(w);
    asked = false;
    for (const std::string& box : answers.boxes) asked = asked || box.rfind(QuestionHead, 0) == 0;
    EXPECT_EQ(asked, differs);

    Open(w, work);
    EXPECT_EQ(Shown(w), answer == QMessageBox::Yes && asked ? now : saved);
    if (row.compiledAsFile) {
      Step(w, S::Compile);
      EXPECT_EQ(Shown(w), now) << "the file's compile makes what was shown at Close";
    }
    Close(w);
  }

  mwtest::DialogAnswers answers;
  std::string base, work;
  TShown saved;
};

}  // namespace

TEST_P(UndoClose, TheModifiedMarkAndTheCloseQuestionFollowWhatTheFileHolds) {
  W& w = Start();
  w.ProjectCommands().SaveQuestionHook = nullptr;
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  MakeBase(w);
  ASSERT_FALSE(HasFatalFailure());
  for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
    bool asked = false;
    Try(w, GetParam(), answer, asked);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, UndoClose, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TRow>& info) { return std::string(info.param.name); });
