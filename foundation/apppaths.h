#pragma once
// The folders every program reads relative to its own executable.
//
// Programs call SetAppDir() once at start-up with their executable's folder.
// Read-only data (Sys tables, Language files) is read from there. Files the
// program writes (QZ.ini, Temp, clipboard files, exports) go to the
// executable's folder when it is writable, else to the same layout under the
// user's data folder (an installed, read-only copy).
#include <string>

void SetAppDir(const std::string& exeDir, const std::string& programName = "NewArvane");
// The executable's folder, without a trailing separator.
std::string GetAppDir();
// Root of the writable layout: GetAppDir() when writable, else
// $XDG_DATA_HOME/<programName> (or ~/.local/share/<programName>). Before
// SetAppDir (a test, a tool) a folder of the process's own below the system's
// temporary folder, removed at exit.
std::string GetWritableDir();
// Overrides the writable root (tests).
void SetWritableDir(const std::string& dir);

// A path below the writable root for a file the program writes, given as the
// relative text the constants use ("\Sys\QZ.ini" or "Sys/QZ.ini"); its folder
// is created when missing.
std::string WritablePath(const std::string& relative);
// The file to read: the writable copy when one exists, else the one beside the
// executable.
std::string ReadablePath(const std::string& relative);

// The application's title, the caption of its message boxes: "Arvane" unless
// the program sets another (NewArvane's splash window, while it is up).
std::string GetApplicationTitle();
void SetApplicationTitle(const std::string& title);
