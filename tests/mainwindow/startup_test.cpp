// NewArvane's main window started on damaged settings and language files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <filesystem>

#include "mainwindowtest.h"

namespace {

using mwtest::CloseBoxes;
using mwtest::VisibleBoxes;

// Damaged settings and language files on an otherwise complete installation.
class MainWindowStartUp : public mwtest::MainWindowTest {};

}  // namespace

TEST_F(MainWindowStartUp, LostLanguageFilesAreToldWithoutBlockingTheWindow) {
  std::filesystem::create_directories(dir.path() / "Language");  // no files at all
  TEBarMDIDemoMainForm form;
  form.show();
  const auto boxes = VisibleBoxes();
  ASSERT_EQ(boxes.size(), 2u);  // the Data file and the Message file
  for (QMessageBox* box : boxes) {
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_TRUE(box->text().endsWith("was lost!!")) << box->text().toStdString();
  }
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(form.close());
}

TEST_F(MainWindowStartUp, FailedSettingsSaveAtCloseIsToldOnce) {
  WriteEnglish();
  std::filesystem::create_directories(dir.path() / "Sys" / "QZ.ini");  // a folder: never writable as a file
  TEBarMDIDemoMainForm form;
  form.show();
  ASSERT_TRUE(VisibleBoxes().empty());
  EXPECT_TRUE(form.close());
  auto boxes = VisibleBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->windowModality(), Qt::NonModal);
  EXPECT_EQ(boxes[0]->parentWidget(), nullptr);  // outlives the main window
  EXPECT_TRUE(boxes[0]->text().contains("QZ.ini")) << boxes[0]->text().toStdString();
  form.show();
  EXPECT_TRUE(form.close());
  EXPECT_EQ(VisibleBoxes().size(), 1u);

  // A writable settings file: saved, nothing to tell.
  CloseBoxes();
  std::filesystem::remove(dir.path() / "Sys" / "QZ.ini");
  TEBarMDIDemoMainForm second;
  second.show();
  EXPECT_TRUE(second.close());
  EXPECT_TRUE(VisibleBoxes().empty());
  EXPECT_NE(dir.read("Sys/QZ.ini").find("FirstRun=0"), std::string::npos);
}

TEST_F(MainWindowStartUp, StoredLanguageWithoutFilesStartsInEnglishAndIsToldOnce) {
  WriteEnglish();
  dir.write("Sys/QZ.ini", "[MainForm]\nFirstRun=0\nLanguage=Klingon\n");
  {
    TEBarMDIDemoMainForm form;
    form.show();
    const auto boxes = VisibleBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0]->text().contains("Klingon"));
    EXPECT_EQ(form.Language().currentLanguage, "English");
    EXPECT_TRUE(form.close());
  }
  CloseBoxes();
  EXPECT_NE(dir.read("Sys/QZ.ini").find("Language=English"), std::string::npos);
  TEBarMDIDemoMainForm again;  // recovered: nothing more to say
  EXPECT_TRUE(VisibleBoxes().empty());
}
