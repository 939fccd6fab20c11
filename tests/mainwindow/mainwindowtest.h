#pragma once
// What the main window tests share: a temporary program folder laid out as
// an installation (English language files, code tables), the message boxes on
// screen, and a main window whose messages are recorded instead of shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apppaths.h"
#include "mainform.h"
#include "testdir.h"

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
  // A main window on the folder; its messages go to `messages`.
  TEBarMDIDemoMainForm& MakeForm() {
    form = std::make_unique<TEBarMDIDemoMainForm>();
    form->MessageHook = [this](const QString& text) { messages.push_back(text.toStdString()); };
    return *form;
  }
  // Closes the window as the user would; true when it closed.
  bool CloseForm() { return form->close(); }

  TestDir dir;
  std::unique_ptr<TEBarMDIDemoMainForm> form;
  std::vector<std::string> messages;
};

}  // namespace mwtest
