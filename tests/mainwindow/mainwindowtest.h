#pragma once
// What the main window tests share: a temporary program folder laid out as
// an installation (English language files, code tables), the message boxes on
// screen, and a main window whose messages are recorded instead of shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <Qsci/qsciscintilla.h>
#include <QMdiArea>
#include "../comm/peerprocess.h"
#include "apppaths.h"

#include "childwindows.h"
#include "commandbars.h"
#include "commcommands.h"
#include "compilecommands.h"
#include "desktopservices.h"
#include "editcommands.h"
#include "fontcommands.h"
#include "maindialogs.h"
#include "mainform.h"
#include "mainhosts.h"
#include "modelswitch.h"
#include "monitorcommands.h"
#include "projectcommands.h"
#include "projectdialogs.h"
#include "projectinfo.h"
#include "projecttree.h"
#include "projecttreecommands.h"
#include "projecttreeview.h"
#include "servocommands.h"
#include "statusbar.h"
#include "syneditorform.h"
#include "testdir.h"
#include "toolscommands.h"
#include "userdialogs.h"
#include "windowcommands.h"

// A bar item by its component name, as the language files and the user name
// it; the test fails on a name the window does not have.
inline QAction* Act(const TEBarMDIDemoMainForm& w, const QString& name) {
  QAction* action = w.Bars().Find(name);
  if (!action) ADD_FAILURE() << "no bar item " << name.toStdString();
  return action;
}

// A click on the radio button of `group` that reads `text`, where the
// button's circle is; false when the group has no such button.
inline bool ClickRadio(QWidget* group, const QString& text) {
  for (auto* button : group->findChildren<QRadioButton*>())
    if (button->text() == text) {
      QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
      return true;
    }
  return false;
}

// A bar group by its component name ("dxBarGroup_PrjClose").
inline TBarGroup GroupNamed(const QString& name) {
  for (int i = 0; i < int(TBarGroup::Count); ++i)
    if (TCommandBars::GroupName(TBarGroup(i)) == name) return TBarGroup(i);
  ADD_FAILURE() << "no bar group " << name.toStdString();
  return TBarGroup::Count;
}

inline QList<QAction*> BarGroupOf(const TEBarMDIDemoMainForm& w, const QString& name) {
  const TBarGroup group = GroupNamed(name);
  return group == TBarGroup::Count ? QList<QAction*>() : w.Bars().Group(group);
}

inline void SetBarGroup(TEBarMDIDemoMainForm& w, const QString& name, bool enabled) {
  if (const TBarGroup group = GroupNamed(name); group != TBarGroup::Count) w.Bars().SetGroupEnabled(group, enabled);
}

// What opening a new project leaves: its tree shown and the project's
// commands enabled.
inline void OpenNewProject(TEBarMDIDemoMainForm& w) {
  BuildProjectTree(w.Project().Tree);
  w.Project().InitProgramTags();
  w.Project().BuildPepTree();
  w.TreeView().Refresh();
  SetBarGroup(w, "dxBarGroup_PrjClose", true);
}

// The project settings dialog while it is the modal dialog on screen.
inline TForm_PrjSetting* PrjSettingDialog() {
  return qobject_cast<TForm_PrjSetting*>(QApplication::activeModalWidget());
}

namespace mwtest {

// The message boxes on screen.
inline std::vector<QMessageBox*> VisibleBoxes() {
  std::vector<QMessageBox*> boxes;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) boxes.push_back(box);
  return boxes;
}

inline void CloseBoxes() {
  for (QMessageBox* box : VisibleBoxes()) box->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The enabled state of every bar item and of the window.
inline std::map<std::string, bool> Enabled(const TEBarMDIDemoMainForm& w) {
  std::map<std::string, bool> state{{"(window)", w.isEnabled()}};
  for (QAction* a : w.Bars().AllActions()) state[a->objectName().toStdString()] = a->isEnabled();
  return state;
}

// The items whose state differs, with the state they have.
inline std::string Differences(const std::map<std::string, bool>& want, const std::map<std::string, bool>& have) {
  std::string out;
  for (const auto& [name, on] : want)
    if (auto it = have.find(name); it == have.end() || it->second != on)
      out += name + (it == have.end() ? " missing" : it->second ? " on" : " off") + "; ";
  return out;
}

// Message boxes put up by the commands, answered OK as they come, their
// texts kept.
class BoxCloser {
public:
  BoxCloser() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QMessageBox* box : VisibleBoxes()) {
        texts.push_back(box->text().toStdString());
        box->done(QMessageBox::Ok);
      }
    });
    timer_.start();
  }
  std::vector<std::string> texts;

private:
  QTimer timer_;
};

// The project tree's item of the first node of a role.
inline QTreeWidgetItem* TreeItemOf(TEBarMDIDemoMainForm& w, TTreeRole role) {
  w.TreeView().Refresh();
  for (TTreeNode* node : w.Project().Tree.Flat())
    if (node->Role == role) return w.TreeView().ItemOf(node);
  ADD_FAILURE() << "no tree node of role " << int(role);
  return nullptr;
}

// The IL window in front, its editor focused and its text replaced by
// typing the lines; null where there is no IL window.
inline QsciScintilla* TypeILLines(TEBarMDIDemoMainForm& w, const QStringList& lines) {
  TSynEditorForm* il = w.Children().GetILEditorForm();
  if (!il) return nullptr;
  w.Children().ShowChild(il);
  QsciScintilla* editor = il->Editor;
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Delete);
  for (int i = 0; i < lines.size(); ++i) {
    if (i) QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, lines[i]);
  }
  return editor;
}

// A tree item double-clicked as a mouse does it (a click, then the double
// click).
inline void DoubleClickTreeItem(TEBarMDIDemoMainForm& w, QTreeWidgetItem* item) {
  ASSERT_NE(item, nullptr);
  QTreeWidget* tree = w.ProjectTreeControl();
  tree->scrollToItem(item);
  const QPoint at = tree->visualItemRect(item).center();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// The item of a tree node's pop-up menu clicked, as a right click shows it;
// the command has ended when this returns.
inline void ChooseTreeMenuItem(TEBarMDIDemoMainForm& w, QTreeWidgetItem* item, const char* name) {
  ASSERT_NE(item, nullptr);
  QTreeWidget* tree = w.ProjectTreeControl();
  tree->scrollToItem(item);
  const QPoint at = tree->visualItemRect(item).center();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
  QApplication::sendEvent(tree->viewport(), &event);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr) << name;
  QAction* chosen = nullptr;
  for (QAction* a : menu->actions())
    if (a->objectName() == name) chosen = a;
  ASSERT_NE(chosen, nullptr) << name;
  ASSERT_TRUE(chosen->isEnabled() && chosen->isVisible()) << name;
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A desktop that opens nothing: it keeps the addresses it is handed (local
// files by their path) and answers `opens`.
class RecordingDesktop : public TDesktopServices {
public:
  void OpenUrl(const QUrl& url, TOpened opened) override {
    urls.push_back((url.isLocalFile() ? url.toLocalFile() : url.toString()).toStdString());
    if (opened) opened(opens);
  }
  std::vector<std::string> urls;
  bool opens = true;
};

// A child window (or the stroke table) that records the routed commands
// reaching it.
class RecordingChild : public QWidget, public TRoutedEditCommands {
public:
  explicit RecordingChild(const QString& title = QString()) { setWindowTitle(title); }
  std::vector<std::string> calls;
  std::vector<TLadderInsertCommand> inserts;
  bool modified = false;
  bool refuseClose = false;
  int closeEvents = 0;
  int line = 0, column = 0;

  void Undo() override { calls.push_back("Undo"); }
  void Redo() override { calls.push_back("Redo"); }
  void Cut() override { calls.push_back("Cut"); }
  void Copy() override { calls.push_back("Copy"); }
  void Paste() override { calls.push_back("Paste"); }
  void Delete() override { calls.push_back("Delete"); }
  void SelectAll() override { calls.push_back("SelectAll"); }
  bool HasSelection() const override { return true; }
  bool CanPaste() const override { return true; }
  void InsertRow() override { calls.push_back("InsertRow"); }
  void Find() override { calls.push_back("Find"); }
  void Replace() override { calls.push_back("Replace"); }
  void FindNext() override { calls.push_back("FindNext"); }
  void FindPrevious() override { calls.push_back("FindPrevious"); }
  void PasteRight() override { calls.push_back("PasteRight"); }
  void PasteDown() override { calls.push_back("PasteDown"); }
  void InsertLadderElement(TLadderInsertCommand c) override { inserts.push_back(c); }
  void SetSelectedNetworksActive(bool on) override { calls.push_back(on ? "ActNet" : "DeActNet"); }
  void ForceBitDevice(bool on) override { calls.push_back(on ? "SetOn" : "SetOff"); }
  void InsertMultipleDevices() override { calls.push_back("InsertMultipleDevices"); }
  void JumpToDevice() override { calls.push_back("JumpTo"); }
  void ExportComments() override { calls.push_back("Export"); }
  void ImportComments() override { calls.push_back("Import"); }
  void Print() override { calls.push_back("Print"); }
  bool IsContentModified() const override { return modified; }
  void SetContentModified(bool m) override { modified = m; }
  bool GetCaretPosition(int& l, int& c) const override {
    l = line;
    c = column;
    return true;
  }

protected:
  void closeEvent(QCloseEvent* event) override {
    ++closeEvents;
    event->setAccepted(!refuseClose);
  }
};

// Adds a recording child of a kind to the window and makes it the active one.
inline RecordingChild* AddRecordingChild(TEBarMDIDemoMainForm& w, int kind, const QString& title = QString()) {
  auto* child = new RecordingChild(title.isEmpty() ? QString("kind %1").arg(kind) : title);
  w.Children().Area().setActiveSubWindow(w.Children().AddChildWindow(child, kind));
  return child;
}

// A program folder in a temporary folder: the tests' own writable root.
class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetAppDir(dir.path().string());
    SetWritableDir(dir.path().string());
    // The shipped Sys folder: code tables, default device comments, the
    // instruction table script, the splash picture.
    std::filesystem::copy(std::filesystem::path(QZ_SOURCE_DIR) / "data" / "Sys", dir.path() / "Sys",
                          std::filesystem::copy_options::recursive);
    // What the build lays beside the program: the instruction table's rows,
    // the parameter table and the homing pictures.
    for (const char* file : {"QZCmdData.sql", "QZParameterData.db", "zero1.bmp", "zero2.bmp", "zero3.bmp", "zero4.bmp"})
      std::filesystem::copy(std::filesystem::path(QZ_BIN_DIR) / "Sys" / file, dir.path() / "Sys" / file,
                            std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    form.reset();
    CloseBoxes();
  }
  void WriteEnglish() {
    dir.write("Language/Data_Eng.txt", "[Native]\nLanguage=English\nShortName=ENG\nFontSize=9\n");
    dir.write("Language/Message_Eng.txt", "[Native]\nLanguage=English\nShortName=ENG\n[Message]\nFile=File\n");
    dir.write("Language/DataBase_Eng.txt", "");
  }
  // The shipped English language files (messages, error codes and their actions).
  void CopyShippedEnglish() {
    std::filesystem::create_directories(dir.path() / "Language");
    for (const char* file : {"Data_Eng.txt", "Message_Eng.txt", "DataBase_Eng.txt"})
      std::filesystem::copy(std::filesystem::path(QZ_SOURCE_DIR) / "data" / "Language" / file,
                            dir.path() / "Language" / file, std::filesystem::copy_options::overwrite_existing);
  }
  // The shipped example projects in QZExamples/, and an empty Project/.
  void CopyExamples() {
    std::filesystem::copy(std::filesystem::path(QZ_SOURCE_DIR) / "data" / "QZExamples", dir.path() / "QZExamples",
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(dir.path() / "Project");
  }
  // The example "K7A Ladder Start Stop" as Project/Start Stop.pqz; its path.
  std::string WriteStartStopExample() {
    std::ifstream in(std::filesystem::path(QZ_SOURCE_DIR) / "data/QZExamples/K7A Ladder Start Stop.pqz",
                     std::ios::binary);
    return dir.write("Project/Start Stop.pqz", std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // The example "Start Stop" opened in a shown main window (`form`) with the
  // shipped English texts; the project file's path.
  std::string ShowStartStop() {
    CopyShippedEnglish();
    const std::string path = WriteStartStopExample();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.ProjectCommands().OpenProjectFile(path));
    return path;
  }
  // A main window on the folder; its messages go to `messages`.
  TEBarMDIDemoMainForm& MakeForm() {
    form = std::make_unique<TEBarMDIDemoMainForm>();
    form->Dialogs().MessageHook = [this](const QString& text) { messages.push_back(text.toStdString()); };
    return *form;
  }
  // A shown main window with the shipped English texts, as a user works
  // with it: the jobs' messages go to `jobMessages`, their questions are
  // answered yes, and no save is asked for.
  TEBarMDIDemoMainForm& StartShown(std::vector<std::string>& jobMessages) {
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.JobDialogs().JobMessageHook = [&jobMessages](const QString& text) { jobMessages.push_back(text.toStdString()); };
    w.JobDialogs().JobQuestionHook = [](const QString&) { return true; };
    w.ProjectCommands().SaveQuestionHook = [](const QString&) { return int(QMessageBox::No); };
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return w;
  }
  // Closes the window as the user would; true when it closed.
  bool CloseForm() { return form->close(); }

  TestDir dir;
  std::unique_ptr<TEBarMDIDemoMainForm> form;
  std::vector<std::string> messages;
};

}  // namespace mwtest
