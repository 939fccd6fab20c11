/*
 * Checks how the folder given to SetAppDir decides where the program's files are written and read.
 * The tests set the folder first, because GetWritableDir, WritablePath and ReadablePath work on
 * that shared state. Names come in with backslashes or slashes and go out as native paths below
 * the chosen root.
 */
#include "apppaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

class AppPathsTest : public ::testing::Test {
protected:
  // The process id keeps test programs running side by side apart; leftovers under the same id go
  // first.
  void SetUp() override {
    root = fs::temp_directory_path() / ("qz_paths_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "exe" / "Sys");
    std::ofstream(root / "exe" / "Sys" / "QZ.ini") << "[MainForm]\n";
  }
  void TearDown() override {
    fs::permissions(root / "exe", fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root);
  }
  fs::path root;
};

TEST_F(AppPathsTest, WritableExecutableFolderIsUsedDirectly) {
  SetAppDir((root / "exe").string() + "/");
  EXPECT_EQ(GetAppDir(), (root / "exe").string());
  EXPECT_EQ(GetWritableDir(), (root / "exe").string());
  EXPECT_EQ(WritablePath("\\Temp\\LDClipboard.txt"), (root / "exe" / "Temp" / "LDClipboard.txt").string());
  // Nothing else in this test makes Temp, so WritablePath must have created the folder.
  EXPECT_TRUE(fs::is_directory(root / "exe" / "Temp"));
}

TEST_F(AppPathsTest, ReadOnlyInstallWritesBelowUserDataFolder) {
  // /proc/self is a folder nobody can create files in, root included: it
  // stands for an installed, read-only copy of the program.
  const std::string installed = "/proc/self";
  ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
  SetAppDir(installed, "NewArvane");
  EXPECT_EQ(GetWritableDir(), (root / "xdg" / "NewArvane").string());
  // Until a writable copy exists, reads fall back to the installed file.
  EXPECT_EQ(ReadablePath("\\Sys\\QZ.ini"), installed + "/Sys/QZ.ini");
  // An ofstream makes no folders, so this write works only if WritablePath has already created
  // NewArvane/Sys.
  std::ofstream(WritablePath("\\Sys\\QZ.ini")) << "[MainForm]\nFirstRun=0\n";
  EXPECT_EQ(ReadablePath("\\Sys\\QZ.ini"), (root / "xdg" / "NewArvane" / "Sys" / "QZ.ini").string());
}

TEST_F(AppPathsTest, OverriddenWritableRoot) {
  SetAppDir((root / "exe").string());
  SetWritableDir((root / "w").string());
  EXPECT_EQ(WritablePath("Temp/x.txt"), (root / "w" / "Temp" / "x.txt").string());
  // Only exe holds this file, so the read falls back to it.
  EXPECT_EQ(ReadablePath("Sys/QZ.ini"), (root / "exe" / "Sys" / "QZ.ini").string());
}
