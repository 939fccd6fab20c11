#pragma once
// Whole-file writes that never leave half a file behind.
#include <string>
#include <string_view>
#include <vector>

// Writes `content` to a temporary file in the folder of `path`, flushes it to
// disk and renames it over `path`. On failure the previous file (if any) is
// untouched, the temporary file is removed, false is returned and `error`
// (when given) says why. An existing file keeps its permission bits.
bool WriteFileAtomic(const std::string& path, const std::string& content, std::string* error = nullptr);
// The same for content given in pieces, written one after the other.
bool WriteFileAtomic(const std::string& path, const std::vector<std::string_view>& pieces,
                     std::string* error = nullptr);

// Puts the finished file `written` (in the folder of `target`) in the place
// of `target` and makes the rename durable; a file that stood there keeps its
// permission bits. A target the user may not write (a read-only file) is
// refused: `written` is then removed, false returned and `error` says why.
bool PutFileInPlace(const std::string& written, const std::string& target, std::string* error = nullptr);

// A file another writer made (one that says nothing of a failed write)
// flushed to disk and read back whole into `content`; false and why (the
// system's words, without the path) when that fails.
bool FlushAndReadBack(const std::string& path, std::string& content, std::string* error = nullptr);

// Why the file at `path` takes no more bytes (no space left on its device,
// the file-size limit, a quota), found by appending to it: a file about to
// be removed, whose last write was lost. "" when it takes them.
std::string WhyFileTakesNoMoreBytes(const std::string& path);

// Reads a whole file as bytes. False when it does not exist or cannot be read.
bool ReadWholeFile(const std::string& path, std::string& content, std::string* error = nullptr);
