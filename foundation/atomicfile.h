#pragma once
// Whole-file writes that never leave half a file behind.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Writes `content` to a temporary file in the folder of `path`, flushes it to
// disk and renames it over `path`. On failure the previous file (if any) is
// untouched, the temporary file is removed, false is returned and `error`
// (when given) says why. An existing file keeps its permission bits.
bool WriteFileAtomic(const std::string& path, const std::string& content, std::string* error = nullptr);
// The same for content given in pieces, written one after the other.
bool WriteFileAtomic(const std::string& path, const std::vector<std::string_view>& pieces,
                     std::string* error = nullptr);

// A set of files (path, content) written all or none: every file goes to a
// temporary file first, and only when all of them are on disk whole are
// they renamed into place. A failure before the renames leaves every old
// file as it was; a rename that fails puts back the files already
// replaced (from links kept of the old ones), so the old set stays.
// `error` says why; the answer says which set is on disk.
enum class TFileSetWrite { Written, Unchanged, Mixed };
TFileSetWrite WriteFileSet(const std::vector<std::pair<std::string, std::string>>& files, std::string* error = nullptr);

// A file being written, beside the file it is to take the place of, under a
// hidden name that says whose it is: ".<name>.<pid>.<six letters>.part",
// the process id of its writer in it. The writer holds a lock on it as long
// as this object lives. Making one first removes the files of this kind
// that killed writers left in the folder (see RemoveLeftPartialFiles).
class TPartialFile {
public:
  TPartialFile() = default;
  // A new empty file for `target`, made with `mode` (less the umask); empty
  // (Name() "") when none can be made, and `error` says why.
  static TPartialFile Create(const std::string& target, mode_t mode, std::string* error);
  // A link to the file `existing` under a partial file's name (its bytes
  // kept while it is replaced); empty, with `error`, where the disk makes no
  // links.
  static TPartialFile LinkTo(const std::string& existing, std::string* error);
  TPartialFile(TPartialFile&& other) noexcept;
  TPartialFile& operator=(TPartialFile&& other) noexcept;
  TPartialFile(const TPartialFile&) = delete;
  TPartialFile& operator=(const TPartialFile&) = delete;
  // Ends the lock; the file stays (put in place or removed by then).
  ~TPartialFile();

  const std::string& Name() const { return name_; }
  bool Empty() const { return name_.empty(); }
  // The open file (for writing), -1 when empty.
  int Fd() const { return fd_; }
  // The file removed and the lock ended.
  void Remove();

private:
  std::string name_;
  int fd_ = -1;
};

// Removes from `folder` the partial files (as TPartialFile names them) whose
// writer is gone: its process is no longer alive as a process of this same
// program, and nobody holds the file's lock. A file of a live writer, here
// or on another machine sharing the folder, is never touched; neither is a
// file of another user.
void RemoveLeftPartialFiles(const std::string& folder);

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
