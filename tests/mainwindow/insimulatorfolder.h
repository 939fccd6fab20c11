#pragma once
// The simulator window run in a test's own process reads its language files
// and keeps its settings in a program folder of its own, "Simulator" in the
// test's folder: while one of these stands, the program's folders are that
// one; then they are the test's again.
#include <filesystem>

#include "apppaths.h"

class InSimulatorFolder {
public:
  explicit InSimulatorFolder(const std::filesystem::path& testDir) : testDir_(testDir) {
    const std::filesystem::path folder = testDir / "Simulator";
    if (!std::filesystem::exists(folder / "Language")) {
      std::filesystem::create_directories(folder);
      std::filesystem::copy(std::filesystem::path(QZ_SOURCE_DIR) / "data/Simulator/Language", folder / "Language",
                            std::filesystem::copy_options::recursive);
    }
    SetAppDir(folder.string(), "QZsimulator");
    SetWritableDir(folder.string());
  }
  ~InSimulatorFolder() {
    SetAppDir(testDir_.string());
    SetWritableDir(testDir_.string());
  }
  InSimulatorFolder(const InSimulatorFolder&) = delete;
  InSimulatorFolder& operator=(const InSimulatorFolder&) = delete;

private:
  std::filesystem::path testDir_;
};
