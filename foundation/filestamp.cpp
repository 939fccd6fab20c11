/*
 * Remembers a file's identity, size, time and a digest of its bytes, to tell later whether the
 * bytes changed. Of takes the metadata and SetContent must then supply the bytes. ChangedOnDisk
 * compares the metadata first and reads the file only when the size agrees but something else
 * differs.
 */
#include "filestamp.h"

#include <sys/stat.h>
#include <filesystem>

#include "atomicfile.h"

namespace {

// FNV-1a over the bytes, piece after piece.
constexpr uint64_t DigestStart = 14695981039346656037ull;
uint64_t Digest(uint64_t digest, std::string_view bytes) {
  for (const char c : bytes) {
    digest ^= static_cast<unsigned char>(c);
    digest *= 1099511628211ull;
  }
  return digest;
}

}  // namespace

TFileStamp TFileStamp::Of(const std::string& path) {
  TFileStamp stamp;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return stamp;
  stamp.known_ = true;
  std::error_code error;
  // Made absolute so that a later change of the working directory does not lead to another file.
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  stamp.path_ = error ? path : absolute.string();
  stamp.device_ = uint64_t(st.st_dev);
  stamp.inode_ = uint64_t(st.st_ino);
  stamp.size_ = uint64_t(st.st_size);
  stamp.modifiedNs_ = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

void TFileStamp::SetContent(const std::vector<std::string_view>& content) {
  // Starts afresh at each call; the cuts between pieces do not affect the digest.
  digest_ = DigestStart;
  for (const std::string_view piece : content) digest_ = Digest(digest_, piece);
}

bool TFileStamp::IsOf(const std::string& path) const {
  if (!known_) return false;
  if (path == path_) return true;
  std::error_code a, b;
  // Resolves links and dot parts on both sides; an error on either counts as a different file.
  const std::filesystem::path one = std::filesystem::weakly_canonical(path, a);
  const std::filesystem::path other = std::filesystem::weakly_canonical(path_, b);
  return !a && !b && one == other;
}

bool TFileStamp::ChangedOnDisk() const {
  if (!known_) return false;
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int64_t modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  if (uint64_t(st.st_dev) == device_ && uint64_t(st.st_ino) == inode_ && uint64_t(st.st_size) == size_ &&
      modified == modifiedNs_)
    return false;
  if (uint64_t(st.st_size) != size_) return true;
  std::string bytes;
  // A file that cannot be read counts as changed.
  if (!ReadWholeFile(path_, bytes)) return true;
  return Digest(DigestStart, bytes) != digest_;
}
