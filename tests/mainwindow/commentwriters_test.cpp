// Every place that writes a device comment, worked as the user works it with
// the comment it shows left as it is, or with an empty field: a device keeps
// the comment it has, and a device that shows only the default of the
// language gets no comment of its own. The example "Start Stop" has X0
// "Start button" and Y0 "Motor contactor" of its own; X1 and Y1 show their
// defaults "Input X1" and "Output Y1". Dialogs and message boxes are
// answered through their real exec().
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "../comm/roadutil.h"
#include "../editors/modalanswers.h"
#include "cmdinputform.h"
#include "devcomform.h"
#include "findform.h"
#include "ladderform.h"
#include "pluggedwindows.h"
#include "usertyping.h"

namespace {

using plugged::WhenModal;
using W = TEBarMDIDemoMainForm;
using TComments = std::map<std::string, std::string>;

const TComments StartStopComments{{"X0", "Start button"}, {"Y0", "Motor contactor"}};

class CommentWriters : public plugged::PluggedTest {
public:
  using mwtest::MainWindowTest::dir;
  using PluggedTest::Connect;
  using PluggedTest::Idle;
  using PluggedTest::IL;
  using PluggedTest::jobMessages;
  using PluggedTest::Transfer;

  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // The example open in a shown main window; its file.
  W& OpenStartStop() {
    W& w = Start();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    path = WriteStartStopExample();
    EXPECT_TRUE(w.ProjectCommands().OpenProjectFile(path));
    return w;
  }
  // The ladder window in front, holding the keyboard.
  static TForm_Ladder& Ladder(W& w) {
    auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().FindLadderForm());
    EXPECT_NE(ladder, nullptr);
    w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(ladder));
    ladder->setFocus(Qt::MouseFocusReason);
    Settle();
    return *ladder;
  }
  // The first contact or coil of a device in the ladder.
  static TLDNode& Element(TForm_Ladder& ladder, const std::string& device) {
    for (TLDNetwork& network : ladder.ladder->networkList) {
      std::vector<TLDNode*> nodes;
      network.CollectNodes(nodes);
      for (TLDNode& o : network.output) nodes.push_back(&o);
      for (TLDNode* e : nodes)
        if (!e->links && e->operand == device) return *e;
    }
    ADD_FAILURE() << "no element of " << device;
    return ladder.ladder->networkList.front().input.front();
  }
  // A click at a point of the ladder (ladder coordinates): an element's
  // symbol, the band of its device comment.
  static void Click(TForm_Ladder& ladder, TLDPoint p) {
    QTest::mouseClick(ladder.viewport(), Qt::LeftButton, {},
                      QPoint(p.x - ladder.GetHorzScrollPos(), p.y - ladder.GetVertScrollPos()));
    Settle();
  }
  // The network that holds a device's first contact or coil.
  static TLDNetwork& NetworkOf(TForm_Ladder& ladder, const std::string& device) {
    const TLDNode* element = &Element(ladder, device);
    for (TLDNetwork& network : ladder.ladder->networkList) {
      std::vector<TLDNode*> nodes;
      network.CollectNodes(nodes);
      for (TLDNode& o : network.output) nodes.push_back(&o);
      if (std::find(nodes.begin(), nodes.end(), element) != nodes.end()) return network;
    }
    return ladder.ladder->networkList.front();
  }
  static TLDPoint Symbol(const TLDNode& e) {
    return {(e.topLeft.x + e.bottomRight.x) / 2, (e.topLeft.y + e.bottomRight.y) / 2};
  }
  static TLDPoint CommentBand(const TLDNode& e) { return {e.topLeft.x + 5, e.bottomRight.y - 6}; }
  // How often a text stands in the ladder program's file form.
  static int Count(W& w, const std::string& text) {
    std::string program;
    Ladder(w).ladder->ToILText(program, true);
    int n = 0;
    for (size_t at = program.find(text); at != std::string::npos; at = program.find(text, at + 1)) ++n;
    return n;
  }
  // What the device shows.
  static std::string Shown(W& w, const std::string& device) {
    std::string comment;
    w.Project().GetDevComment(device, comment);
    return comment;
  }
  // An instruction typed on the ladder in one burst, its first key opening
  // the new-instruction dialog; `inDialog` works the dialog once it shows
  // the line, and closes it.
  void Instruction(W& w, const QString& typed, std::function<void(TForm_CmdInput&)> inDialog) {
    TForm_Ladder& ladder = Ladder(w);
    bool done = false;
    WhenModal<TForm_CmdInput>(timers, [&](TForm_CmdInput* d) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return d->cxTextEdit_Cmd->text().toUpper() == typed.toUpper(); }, 60000))
          << d->cxTextEdit_Cmd->text().toStdString();
      inDialog(*d);
      done = true;
    });
    for (const QChar c : typed) {
      const int key = c == ' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode());
      QCoreApplication::postEvent(&ladder, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
      QCoreApplication::postEvent(&ladder, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return done && !Form_CmdInput()->isVisible(); }, 60000)) << typed.toStdString();
  }
  // A cell of a grid clicked, then keys pressed where the click put the
  // focus: the grid, or the editor a click on the current cell opens.
  static void InCell(QAbstractItemView* view, int row, int column, std::initializer_list<Qt::Key> keys) {
    const QModelIndex index = view->model()->index(row, column);
    // The window active, as the click makes it on a desktop.
    view->window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(view->window()));
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    Settle();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == view || view->isAncestorOf(focus)) << row << "," << column;
    for (Qt::Key key : keys) usertyping::Press(QApplication::focusWidget(), key);
    Settle();
  }
  // The devices typed into the first rows of a new monitor table, each
  // ended by Enter, which goes on to the next row.
  TForm1* TableOf(W& w, std::initializer_list<const char*> devices) {
    TForm1* table = NewMonitorTable(w, "Inputs");
    EXPECT_NE(table, nullptr);
    if (!table) return nullptr;
    InCell(table->cxTreeList1, 0, DeviceColumn, {});
    int row = 0;
    for (const char* device : devices) {
      usertyping::Type(table->cxTreeList1, device);
      usertyping::Press(table->cxTreeList1, Qt::Key_Return);
      Settle();
      EXPECT_EQ(table->GetRowDevice(row), device);
      EXPECT_EQ(table->GetCellText(row, CommentColumn), Shown(w, device)) << device;
      ++row;
    }
    return table;
  }

  // "LD to IL" from the ladder window; its message boxes, and those of the
  // commands after it while the answers live, answered OK.
  std::unique_ptr<TModalAnswers> LadderToIL(W& w) {
    Ladder(w);
    auto answers = std::make_unique<TModalAnswers>([](QWidget* modal, int) {
      if (auto* box = qobject_cast<QMessageBox*>(modal))
        QTest::mouseClick(box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->buttons().value(0),
                          Qt::LeftButton);
    });
    Act(w, "dxBarButton_LD2IL")->trigger();
    EXPECT_TRUE(Idle(w));
    return answers;
  }

  std::string path;
};

struct WriterCase {
  const char* name;
  std::function<void(CommentWriters&, W&)> run;
  // The project's own comments afterwards: the example's, or none in the
  // project a writer makes anew.
  TComments after = StartStopComments;
};

void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class CommentWriterCases : public CommentWriters, public ::testing::WithParamInterface<WriterCase> {};

const WriterCase Writers[] = {
    {"new instruction dialog",
     [](CommentWriters& t, W& w) {
       // A box and its comment first, with the tick on: the dialog keeps the
       // tick for the next instruction.
       t.Instruction(w, "mov k1 d0", [](TForm_CmdInput& d) {
         EXPECT_EQ(d.cxTextEdit_Cmt->text(), "");
         if (!d.cxCheckBox_ApplyCmt->isChecked())
           QTest::mouseClick(d.cxCheckBox_ApplyCmt, Qt::LeftButton, {}, QPoint(8, d.cxCheckBox_ApplyCmt->height() / 2));
         ASSERT_TRUE(d.cxTextEdit_Cmt->isEnabled());
         QTest::mouseClick(d.cxTextEdit_Cmt, Qt::LeftButton);
         usertyping::Type(d.cxTextEdit_Cmt, "Load");
         usertyping::Press(d.cxTextEdit_Cmt, Qt::Key_Return);
       });
       // Contacts and coils of devices with a comment: the field shows it;
       // OK with it as it is, or emptied, changes nothing.
       const struct {
         const char* typed;
         const char* shown;
         bool emptied;
       } lines[] = {{"ld x0", "Start button", false},
                    {"ld x1", "Input X1", false},
                    {"out y0", "Motor contactor", true},
                    {"out y1", "Output Y1", true}};
       for (const auto& line : lines) {
         t.Instruction(w, line.typed, [&line](TForm_CmdInput& d) {
           EXPECT_TRUE(d.cxCheckBox_ApplyCmt->isChecked());
           EXPECT_EQ(d.cxTextEdit_Cmt->text().toStdString(), line.shown) << line.typed;
           if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
             d.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/new-instruction-" + QString(line.typed) + ".png");
           if (line.emptied) {
             QTest::mouseClick(d.cxTextEdit_Cmt, Qt::LeftButton);
             usertyping::Press(d.cxTextEdit_Cmt, Qt::Key_A, Qt::ControlModifier);
             usertyping::Press(d.cxTextEdit_Cmt, Qt::Key_Backspace);
             EXPECT_EQ(d.cxTextEdit_Cmt->text(), "");
           }
           usertyping::Press(&d, Qt::Key_Return);
         });
       }
       EXPECT_EQ(CommentWriters::Count(w, "MOV K1 D0 //Load"), 1);
       EXPECT_EQ(CommentWriters::Count(w, "OUT Y1"), 2);
     }},
    {"in-place comment band",
     [](CommentWriters&, W& w) {
       for (const char* device : {"X0", "X1", "Y0", "Y1"}) {
         TForm_Ladder& ladder = CommentWriters::Ladder(w);
         CommentWriters::Click(ladder, CommentWriters::CommentBand(CommentWriters::Element(ladder, device)));
         ASSERT_TRUE(ladder.DevNameEdit->isVisible()) << device;
         EXPECT_EQ(ladder.DevNameEdit->text().toStdString(), CommentWriters::Shown(w, device));
         usertyping::Press(ladder.DevNameEdit, Qt::Key_Return);
       }
     }},
    {"in-place comment edits undone and redone",
     [](CommentWriters&, W& w) {
       // Typed over, and emptied; each undone, redone and undone again.
       for (const auto& [device, typed] : {std::pair{"X1", "Limit"}, std::pair{"X0", ""}}) {
         SCOPED_TRACE(device);
         const std::string shown = CommentWriters::Shown(w, device);
         TForm_Ladder& ladder = CommentWriters::Ladder(w);
         CommentWriters::Click(ladder, CommentWriters::CommentBand(CommentWriters::Element(ladder, device)));
         ASSERT_TRUE(ladder.DevNameEdit->isVisible());
         usertyping::Press(ladder.DevNameEdit, Qt::Key_A, Qt::ControlModifier);
         usertyping::Press(ladder.DevNameEdit, Qt::Key_Backspace);
         usertyping::Type(ladder.DevNameEdit, typed);
         usertyping::Press(ladder.DevNameEdit, Qt::Key_Return);
         const TComments edited = w.Project().DevComments;
         EXPECT_EQ(edited.count(device), *typed ? 1u : 0u);
         Act(w, "dxBarButtonUndo")->trigger();
         EXPECT_EQ(CommentWriters::Shown(w, device), shown);
         Act(w, "dxBarButtonRedo")->trigger();
         EXPECT_EQ(w.Project().DevComments, edited);
         Act(w, "dxBarButtonUndo")->trigger();
       }
     }},
    {"replace",
     [](CommentWriters&, W& w) {
       // Device comments are searched when the Find tab's option is ticked;
       // the Replace tab keeps it.
       TForm_Ladder& ladder = CommentWriters::Ladder(w);
       Act(w, "dxBarButtonFind")->trigger();
       ASSERT_TRUE(QTest::qWaitFor([] { return frmFind && frmFind->isVisible(); }, 60000));
       TfrmFind& find = *frmFind;
       if (!find.IsExpanded()) QTest::mouseClick(find.btn_Detail, Qt::LeftButton);
       if (!find.ckbox_DevComment->isChecked())
         QTest::mouseClick(find.ckbox_DevComment, Qt::LeftButton, {}, QPoint(8, find.ckbox_DevComment->height() / 2));
       ASSERT_TRUE(find.ckbox_DevComment->isChecked());
       QTest::mouseClick(find.TabControl, Qt::LeftButton, {}, find.TabControl->tabRect(1).center());
       ASSERT_EQ(find.TabControl->currentIndex(), 1);
       // Each comment replaced by itself, once and then all of them.
       for (const char* text : {"Start button", "Input X1"}) {
         for (QComboBox* combo : {find.cmb_FindText, find.cmb_Replace}) {
           combo->lineEdit()->selectAll();
           QTest::keyClicks(combo->lineEdit(), text);
         }
         QTest::mouseClick(find.btn_Replace, Qt::LeftButton);  // shows the comment
         EXPECT_EQ(ladder.DevNameEdit->text().toStdString(), text);
         QTest::mouseClick(find.btn_Replace, Qt::LeftButton);
         QTest::mouseClick(find.btn_ReplaceAll, Qt::LeftButton);
         CommentWriters::Settle();
       }
       find.close();
     }},
    {"paste of cells",
     [](CommentWriters&, W& w) {
       for (const char* device : {"X0", "X1"}) {
         const int before = CommentWriters::Count(w, device);
         TForm_Ladder& ladder = CommentWriters::Ladder(w);
         CommentWriters::Click(ladder, CommentWriters::Symbol(CommentWriters::Element(ladder, device)));
         Act(w, "dxBarButtonCopy")->trigger();
         CommentWriters::Click(ladder, CommentWriters::Symbol(CommentWriters::Element(ladder, "M1")));
         Act(w, "dxBarButtonPaste")->trigger();
         CommentWriters::Settle();
         EXPECT_EQ(CommentWriters::Count(w, device), before + 1) << device;
       }
     }},
    {"paste of networks",
     [](CommentWriters&, W& w) {
       TForm_Ladder& ladder = CommentWriters::Ladder(w);
       // The network of X1 and the coil M1.
       CommentWriters::Click(ladder, CommentWriters::Symbol(CommentWriters::NetworkOf(ladder, "X1").input.front()));
       Act(w, "dxBarButtonCopy")->trigger();
       Act(w, "dxBarButtonPaste")->trigger();
       CommentWriters::Settle();
       EXPECT_EQ(CommentWriters::Count(w, "LD X1"), 2);
     }},
    {"monitor table",
     [](CommentWriters& t, W& w) {
       TForm1* table = t.TableOf(w, {"X1", "X0"});
       ASSERT_NE(table, nullptr);
       // Each comment opened (F2) and left as it is (Tab ends the memo).
       for (int row : {0, 1}) CommentWriters::InCell(table->cxTreeList1, row, CommentColumn, {Qt::Key_F2, Qt::Key_Tab});
       // Both rows copied and pasted.
       CommentWriters::InCell(table->cxTreeList1, 0, DeviceColumn, {});
       QTest::mouseClick(table->cxTreeList1->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                         table->cxTreeList1->visualRect(table->cxTreeList1->model()->index(1, DeviceColumn)).center());
       Act(w, "dxBarButtonCopy")->trigger();
       Act(w, "dxBarButtonPaste")->trigger();
       CommentWriters::Settle();
       EXPECT_GE(table->GetRowCount(), 4);
     }},
    {"monitor table saved and reopened",
     [](CommentWriters& t, W& w) {
       ASSERT_NE(t.TableOf(w, {"X1", "X0"}), nullptr);
       ASSERT_TRUE(w.ProjectCommands().SaveProject(false));
       const std::string saved = t.dir.read("Project/Start Stop.pqz");
       ASSERT_NE(saved.find("<MON_FORM>"), std::string::npos);
       w.ProjectCommands().CloseProject();
       ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(t.path));
       CommentWriters::Settle();
       // Saved again, it is the file it was.
       ASSERT_TRUE(w.ProjectCommands().SaveProject(false));
       EXPECT_EQ(t.dir.read("Project/Start Stop.pqz"), saved);
     }},
    {"device comment window",
     [](CommentWriters&, W& w) {
       Act(w, "dxBarLargeButton_DevCmtTable")->trigger();
       CommentWriters::Settle();
       auto* comments = qobject_cast<TForm_DevCom*>(w.Children().ActiveChild());
       ASSERT_NE(comments, nullptr);
       TDevCmtGrid* grid = comments->CommentGrid;
       const auto cell = [grid](int row) {
         return grid->visualRect(grid->model()->index(row, grid->CommentColumn)).center();
       };
       // X0 and X1 selected, copied and pasted onto themselves.
       QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(0));
       QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, cell(1));
       EXPECT_EQ(grid->SelectedRows(), (std::vector<int>{0, 1}));
       Act(w, "dxBarButtonCopy")->trigger();
       Act(w, "dxBarButtonPaste")->trigger();
       // Delete in X1's open comment, the caret at its end: nothing to delete.
       QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(1));
       QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell(1));
       QLineEdit* editor = grid->Editor();
       ASSERT_NE(editor, nullptr);
       EXPECT_EQ(editor->text(), "Input X1");
       usertyping::Press(editor, Qt::Key_End);
       Act(w, "dxBarButtonDelete")->trigger();
       usertyping::Press(editor, Qt::Key_Return);
       CommentWriters::Settle();
     }},
    {"device comment window, edits undone and redone",
     [](CommentWriters&, W& w) {
       Act(w, "dxBarLargeButton_DevCmtTable")->trigger();
       CommentWriters::Settle();
       auto* comments = qobject_cast<TForm_DevCom*>(w.Children().ActiveChild());
       ASSERT_NE(comments, nullptr);
       TDevCmtGrid* grid = comments->CommentGrid;
       // X1 typed over (it shows its default), X0 emptied; each undone,
       // redone and undone again.
       for (const auto& [row, typed] : {std::pair{1, "Limit"}, std::pair{0, ""}}) {
         SCOPED_TRACE(row);
         const std::string device = grid->NameAt(row);
         const std::string shown = CommentWriters::Shown(w, device);
         const QPoint cell = grid->visualRect(grid->model()->index(row, grid->CommentColumn)).center();
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
         QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
         QLineEdit* editor = grid->Editor();
         ASSERT_NE(editor, nullptr);
         usertyping::Press(editor, Qt::Key_A, Qt::ControlModifier);
         usertyping::Press(editor, Qt::Key_Backspace);
         usertyping::Type(editor, typed);
         usertyping::Press(editor, Qt::Key_Return);
         CommentWriters::Settle();
         const TComments edited = w.Project().DevComments;
         EXPECT_EQ(edited.count(device), *typed ? 1u : 0u);
         Act(w, "dxBarButtonUndo")->trigger();
         EXPECT_EQ(CommentWriters::Shown(w, device), shown);
         EXPECT_EQ(grid->CommentAt(row).toStdString(), shown);
         Act(w, "dxBarButtonRedo")->trigger();
         EXPECT_EQ(w.Project().DevComments, edited);
         Act(w, "dxBarButtonUndo")->trigger();
       }
     }},
    {"device comment window, the used devices' page",
     [](CommentWriters&, W& w) {
       Act(w, "dxBarLargeButton_DevCmtTable")->trigger();
       CommentWriters::Settle();
       auto* comments = qobject_cast<TForm_DevCom*>(w.Children().ActiveChild());
       ASSERT_NE(comments, nullptr);
       QTabBar* pages = comments->DevCmtPgCtrl->tabBar();
       QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(1).center());
       ASSERT_TRUE(comments->UsedPageShown());
       TDevCmtGrid* grid = comments->CommentUsedGrid;
       const std::vector<std::string> names = grid->Names();
       for (const char* device : {"X0", "X1", "Y0", "Y1"})
         ASSERT_NE(std::find(names.begin(), names.end(), device), names.end()) << device;
       const auto cell = [grid](int row) {
         return grid->visualRect(grid->model()->index(row, grid->CommentColumn)).center();
       };
       // Each comment opened and left as it is.
       for (int row = 0; row < int(names.size()); ++row) {
         SCOPED_TRACE(names[size_t(row)]);
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(row));
         QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell(row));
         QLineEdit* editor = grid->Editor();
         ASSERT_NE(editor, nullptr);
         EXPECT_EQ(editor->text().toStdString(), CommentWriters::Shown(w, names[size_t(row)]));
         usertyping::Press(editor, Qt::Key_Return);
         CommentWriters::Settle();
       }
       // Every row selected, copied and pasted onto itself.
       QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(0));
       QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, cell(int(names.size()) - 1));
       Act(w, "dxBarButtonCopy")->trigger();
       Act(w, "dxBarButtonPaste")->trigger();
       CommentWriters::Settle();
     }},
    {"device comment export and import",
     [](CommentWriters&, W& w) {
       mwtest::BoxCloser boxes;
       Act(w, "dxBarLargeButton_DevCmtTable")->trigger();
       CommentWriters::Settle();
       Act(w, "dxBarLargeButton_Export")->trigger();
       Act(w, "dxBarLargeButton_Import")->trigger();
       EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() == 2; }, 60000));
     }},
    {"IL to LD",
     [](CommentWriters& t, W& w) {
       const auto answers = t.LadderToIL(w);
       Act(w, "dxBarButton_IL2LD")->trigger();
       ASSERT_TRUE(t.Idle(w));
       EXPECT_FALSE(w.CompileCommands().CompileFailed);
     }},
    {"the rebuild of a ladder program from its IL text",
     [](CommentWriters& t, W& w) {
       const auto answers = t.LadderToIL(w);
       TSynEditorForm* il = w.Children().ILEditorForm();
       ASSERT_NE(il, nullptr);
       std::string text = il->GetILText();
       const size_t at = text.find("OUT Y1");
       ASSERT_NE(at, std::string::npos) << text;
       text.insert(at, "AND X1\r\n");
       CommentWriters::IL(w, text);
       CommentWriters::Ladder(w);
       Act(w, "dxBarButton_Compile")->trigger();
       ASSERT_TRUE(t.Idle(w));
       EXPECT_FALSE(w.CompileCommands().CompileFailed);
       std::string rebuilt;
       CommentWriters::Ladder(w).ladder->ToILText(rebuilt, false);
       EXPECT_NE(rebuilt.find("AND X1"), std::string::npos) << rebuilt;
     }},
    {"upload",
     [](CommentWriters& t, W& w) {
       Peer simulator(QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {},
                      QStringLiteral("Listening on 127.0.0.1:"));
       ASSERT_NE(simulator.Port(), 0) << simulator.Errors();
       t.Connect(w, simulator.Port());
       CommentWriters::Ladder(w);
       t.Transfer(w, "dxBarLargeButton_Download", true, false);
       EXPECT_EQ(t.jobMessages,
                 std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
       t.Transfer(w, "dxBarLargeButton_Upload", true, false);
       EXPECT_EQ(t.jobMessages, std::vector<std::string>{UploadComplete});
       // The uploaded program's devices show their defaults.
       for (const char* device : {"X0", "X1", "Y0", "Y1"}) EXPECT_FALSE(CommentWriters::Shown(w, device).empty());
     },
     {}},
};

}  // namespace

TEST_P(CommentWriterCases, KeepTheCommentThatIsAndGiveNoDefaultAsOwn) {
  W& w = OpenStartStop();
  ASSERT_EQ(w.Project().DevComments, StartStopComments);
  ASSERT_EQ(Shown(w, "X1"), "Input X1");
  GetParam().run(*this, w);
  Settle();
  EXPECT_EQ(w.Project().DevComments, GetParam().after);
  EXPECT_EQ(Shown(w, "X1"), "Input X1");
  EXPECT_EQ(Shown(w, "Y1"), "Output Y1");
}

INSTANTIATE_TEST_SUITE_P(Writers, CommentWriterCases, ::testing::ValuesIn(Writers), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
});
