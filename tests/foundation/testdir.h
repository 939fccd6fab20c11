/*
 * Gives file tests a folder whose name joins process id, running counter and address bits, so that
 * tests running side by side do not share one.
 */
#pragma once
// A fresh temporary folder per test, removed afterwards.
#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TestDir {
public:
  TestDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("qz_found_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
             std::to_string(reinterpret_cast<uintptr_t>(this) & 0xFFFF));
    // Clears what an earlier process with the same id may have left.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TestDir() {
    // With an error code a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::string write(const std::string& name, const std::string& content) const {
    // The name may hold subfolders.
    std::filesystem::create_directories((path_ / name).parent_path());
    // Binary keeps CR LF as given; the temporary stream closes here, before the path is returned.
    std::ofstream(path_ / name, std::ios::binary) << content;
    return file(name);
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

private:
  std::filesystem::path path_;
};
