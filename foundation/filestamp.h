#pragma once
// What a file held when the program last read or wrote it, to tell whether
// another program (another NewArvane) changed it on disk since.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TFileStamp {
public:
  // The file at `path` as it stands now (taken before the file is read, so
  // that a change while it is read shows), and the bytes read from it or
  // written to it (in pieces, as they follow each other); unknown when there
  // is no such file.
  static TFileStamp Of(const std::string& path);
  void SetContent(const std::vector<std::string_view>& content);
  void SetContent(std::string_view content) { SetContent(std::vector<std::string_view>{content}); }

  // True when the stamp was taken of the file at `path` (the same file,
  // whatever the name it is given by).
  bool IsOf(const std::string& path) const;
  // True when the file now holds other bytes than it held at the stamp.
  // A file that is gone is no change (writing it again loses nobody's
  // work), nor is anything else than a file in its place (a folder, which no
  // write replaces); neither is a file touched without a change of its
  // bytes.
  bool ChangedOnDisk() const;
  bool Known() const { return known_; }
  const std::string& Path() const { return path_; }

private:
  bool known_ = false;
  std::string path_;
  uint64_t device_ = 0, inode_ = 0, size_ = 0;
  int64_t modifiedNs_ = 0;
  uint64_t digest_ = 0;
};
