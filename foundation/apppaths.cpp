/*
 * Resolves relative names to full paths under two roots, one for reading and one for writing. The
 * writable root is chosen on first use and then cached in the globals, which one mutex guards.
 * WritablePath builds on that root alone, while ReadablePath tries it first and falls back to the
 * program's folder. SetAppDir should run before the first path is asked for, else a temporary
 * folder serves as the writable root until it is called.
 */
#include "apppaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::mutex g_mutex;
std::string g_appDir;       // empty: SetAppDir not called (read from ".")
std::string g_writableDir;  // empty: not yet decided
std::string g_scratchDir;   // the fallback writable root made for this process
std::string g_programName = "NewArvane";
std::string g_applicationTitle = "Arvane";

// The size test keeps a lone "/" intact, so the root folder does not become an empty string.
std::string StripTrailingSeparator(std::string s) {
  while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

// "\Sys\QZ.ini" -> "Sys/QZ.ini"
std::string NormaliseRelative(const std::string& relative) {
  std::string r = relative;
  for (char& c : r)
    if (c == '\\') c = '/';
  size_t start = r.find_first_not_of('/');
  return start == std::string::npos ? std::string() : r.substr(start);
}

// Tries a real file creation, which also fails on a read-only mount. The inner block closes the
// probe before it is removed.
bool IsWritableFolder(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return false;
  fs::path probe = dir / ".qz_write_probe";
  {
    std::ofstream f(probe);
    if (!f) return false;
  }
  fs::remove(probe, ec);
  return true;
}

std::string UserDataRoot(const std::string& programName) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home && *home ? home : "/tmp") / ".local" / "share";
  }
  return (base / programName).string();
}

void RemoveScratchDir() {
  std::error_code ec;
  if (!g_scratchDir.empty()) fs::remove_all(g_scratchDir, ec);
}

// A program that never named its folder (a test, a tool) writes into a
// folder of its own below the system's temporary folder, removed at exit:
// never into whatever the current folder is.
std::string ScratchDir() {
  // Runs with g_mutex held by GetWritableDir. The folder is made once, so the exit handler is
  // registered once too.
  if (g_scratchDir.empty()) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    fs::path dir = base / ("qz-" + std::to_string(static_cast<long long>(getpid())));
    fs::create_directories(dir, ec);
    g_scratchDir = dir.string();
    std::atexit(RemoveScratchDir);
  }
  return g_scratchDir;
}
}  // namespace

void SetAppDir(const std::string& exeDir, const std::string& programName) {
  std::lock_guard lock(g_mutex);
  g_appDir = StripTrailingSeparator(exeDir.empty() ? std::string(".") : exeDir);
  g_programName = programName;
  // Forces a new choice of the writable root for the new folder; a root set earlier through
  // SetWritableDir is dropped as well.
  g_writableDir.clear();
}

std::string GetAppDir() {
  std::lock_guard lock(g_mutex);
  return g_appDir.empty() ? std::string(".") : g_appDir;
}

void SetWritableDir(const std::string& dir) {
  std::lock_guard lock(g_mutex);
  g_writableDir = StripTrailingSeparator(dir);
}

std::string GetApplicationTitle() {
  std::lock_guard lock(g_mutex);
  return g_applicationTitle;
}

void SetApplicationTitle(const std::string& title) {
  std::lock_guard lock(g_mutex);
  g_applicationTitle = title;
}

std::string GetWritableDir() {
  std::lock_guard lock(g_mutex);
  if (g_writableDir.empty()) {
    if (g_appDir.empty())
      g_writableDir = ScratchDir();
    else
      g_writableDir = IsWritableFolder(g_appDir) ? g_appDir : UserDataRoot(g_programName);
  }
  return g_writableDir;
}

// Takes no lock itself: GetWritableDir locks g_mutex, which is not recursive. A failure to create
// the folder is not reported here and shows when the caller opens the file.
std::string WritablePath(const std::string& relative) {
  fs::path p = fs::path(GetWritableDir()) / NormaliseRelative(relative);
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  return p.string();
}

std::string ReadablePath(const std::string& relative) {
  const std::string rel = NormaliseRelative(relative);
  fs::path writable = fs::path(GetWritableDir()) / rel;
  std::error_code ec;
  if (fs::exists(writable, ec)) return writable.string();
  // Returned without a check that the file exists, so the caller must handle a missing one.
  return (fs::path(GetAppDir()) / rel).string();
}
