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

// Reads a whole file as bytes. False when it does not exist or cannot be read.
bool ReadWholeFile(const std::string& path, std::string& content, std::string* error = nullptr);
