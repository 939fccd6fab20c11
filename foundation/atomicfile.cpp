#include "atomicfile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {
void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// A file that stands at `path` and that the user may not write (a read-only
// file): the reason, else "". A rename would replace it all the same.
std::string RefusedTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
  if (::access(path.c_str(), W_OK) == 0) return std::string();
  return "cannot write " + path + ": " + std::strerror(errno);
}

// The rename of a file into its folder made durable.
void SyncFolderOf(const fs::path& file) {
  fs::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}
}  // namespace

// ---------------------------------------------------------------- partial files

namespace {

constexpr const char* PartialSuffix = ".part";
constexpr size_t RandomLetters = 6;

std::string RandomName() {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
  std::string name;
  for (size_t i = 0; i < RandomLetters; ++i) name += letters[pick(generator)];
  return name;
}

// The writer's process id of a partial file's name, or 0 when the name is
// none of a partial file.
pid_t WriterOf(const std::string& name) {
  const size_t suffix = std::strlen(PartialSuffix);
  if (name.size() < 1 + 1 + 1 + 1 + 1 + RandomLetters + suffix || name.front() != '.' ||
      name.compare(name.size() - suffix, suffix, PartialSuffix) != 0)
    return 0;
  const size_t letters = name.size() - suffix - RandomLetters;
  for (size_t i = letters; i < letters + RandomLetters; ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return 0;
  if (name[letters - 1] != '.') return 0;
  const size_t dot = name.rfind('.', letters - 2);
  if (dot == std::string::npos || dot < 2 || dot + 1 >= letters - 1) return 0;
  long long pid = 0;
  for (size_t i = dot + 1; i < letters - 1; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i])) || pid > 100000000) return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid > 0 ? pid_t(pid) : 0;
}

// Whether process `pid` is alive and runs this same program (a process of
// another program under that id came after the writer was gone). A process
// that cannot be looked at counts as alive.
bool IsAliveWriter(pid_t pid) {
  if (pid == ::getpid()) return true;
  if (::kill(pid, 0) != 0 && errno != EPERM) return false;
  std::error_code ec;
  const fs::path theirs = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
  if (ec) return ec != std::errc::no_such_file_or_directory;  // a zombie has no program left
  const fs::path ours = fs::read_symlink("/proc/self/exe", ec);
  return ec || theirs == ours;
}

}  // namespace

void RemoveLeftPartialFiles(const std::string& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const pid_t writer = WriterOf(name);
    if (writer == 0 || IsAliveWriter(writer)) continue;
    const std::string path = it->path().string();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {
    }, named{};
    // Only a file of this user that no writer holds (a writer on another
    // machine whose process id means nothing here holds its lock), and still
    // the one of that name.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino &&
        named.st_dev == opened.st_dev)
      ::unlink(path.c_str());
    ::close(fd);
  }
}

TPartialFile TPartialFile::Create(const std::string& target, mode_t mode, std::string* error) {
  const fs::path path(target);
  fs::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  RemoveLeftPartialFiles(dir.string());
  const std::string stem = (dir / ("." + path.filename().string() + "." + std::to_string(::getpid()) + ".")).string();
  TPartialFile file;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = stem + RandomName() + PartialSuffix;
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      // Held until the file is in place or removed: a killed writer's lock
      // ends with it.
      ::flock(fd, LOCK_EX);
      file.name_ = name;
      file.fd_ = fd;
      return file;
    }
    if (errno != EEXIST) break;
  }
  SetError(error, "cannot create a temporary file in " + dir.string() + ": " + std::strerror(errno));
  return file;
}

TPartialFile::TPartialFile(TPartialFile&& other) noexcept
    : name_(std::exchange(other.name_, {})), fd_(std::exchange(other.fd_, -1)) {}

TPartialFile& TPartialFile::operator=(TPartialFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    name_ = std::exchange(other.name_, {});
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

TPartialFile::~TPartialFile() {
  if (fd_ >= 0) ::close(fd_);
}

void TPartialFile::Remove() {
  if (!name_.empty()) ::unlink(name_.c_str());
  if (fd_ >= 0) ::close(fd_);
  name_.clear();
  fd_ = -1;
}

TPartialFile TPartialFile::LinkTo(const std::string& existing, std::string* error) {
  const fs::path path(existing);
  fs::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  const std::string stem = (dir / ("." + path.filename().string() + "." + std::to_string(::getpid()) + ".")).string();
  TPartialFile file;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = stem + RandomName() + PartialSuffix;
    if (::link(existing.c_str(), name.c_str()) == 0) {
      file.name_ = name;
      file.fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
      if (file.fd_ >= 0) ::flock(file.fd_, LOCK_EX);
      return file;
    }
    if (errno != EEXIST) break;
  }
  SetError(error, "cannot keep " + existing + ": " + std::strerror(errno));
  return file;
}

// ---------------------------------------------------------------- whole files

bool WriteFileAtomic(const std::string& path, const std::string& content, std::string* error) {
  return WriteFileAtomic(path, std::vector<std::string_view>{content}, error);
}

namespace {

// `pieces` written to a new partial file in the folder of `path`, with the
// permissions of the file there (if any), flushed: the file, or an empty
// one with `error` set (the partial file removed).
TPartialFile WriteTemporary(const std::string& path, const std::vector<std::string_view>& pieces, std::string* error) {
  if (const std::string refused = RefusedTarget(path); !refused.empty()) {
    SetError(error, refused);
    return TPartialFile();
  }
  TPartialFile file = TPartialFile::Create(path, 0600, error);
  if (file.Empty()) return file;
  const int fd = file.Fd();
  auto fail = [&](const std::string& what) {
    const int e = errno;
    file.Remove();
    SetError(error, what + " " + path + ": " + std::strerror(e));
    return TPartialFile();
  };
  for (const std::string_view piece : pieces) {
    const char* p = piece.data();
    size_t left = piece.size();
    while (left > 0) {
      ssize_t n = ::write(fd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        return fail("cannot write");
      }
      p += n;
      left -= static_cast<size_t>(n);
    }
  }
  struct stat st {};
  mode_t mode = 0644;
  if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
  if (::fchmod(fd, mode) != 0) return fail("cannot set the permissions of");
  if (::fsync(fd) != 0) return fail("cannot flush");
  return file;
}

bool RenameInPlace(TPartialFile& file, const std::string& path, std::string* error) {
  if (::rename(file.Name().c_str(), path.c_str()) != 0) {
    const int e = errno;
    file.Remove();
    SetError(error, "cannot replace " + path + ": " + std::strerror(e));
    return false;
  }
  file = TPartialFile();  // in place: the lock ends, nothing to remove
  SyncFolderOf(fs::path(path));
  return true;
}

// The file at `path` kept under a partial file's name while a set is put
// in place: a link to it, or on a disk that has none a copy of its bytes.
// An empty one, with `error`, when neither can be made.
TPartialFile KeepOldFile(const std::string& path, std::string* error) {
  TPartialFile linked = TPartialFile::LinkTo(path, error);
  if (!linked.Empty()) return linked;
  std::string bytes;
  if (!ReadWholeFile(path, bytes, error)) return TPartialFile();
  return WriteTemporary(path, {bytes}, error);
}

}  // namespace

TFileSetWrite WriteFileSet(const std::vector<std::pair<std::string, std::string>>& files, std::string* error) {
  for (const auto& [path, content] : files)
    if (const std::string refused = RefusedTarget(path); !refused.empty()) {
      SetError(error, refused);
      return TFileSetWrite::Unchanged;
    }
  // Every file whole on disk first.
  std::vector<TPartialFile> written;
  for (const auto& [path, content] : files) {
    written.push_back(WriteTemporary(path, {content}, error));
    if (written.back().Empty()) {
      for (TPartialFile& file : written) file.Remove();
      return TFileSetWrite::Unchanged;
    }
  }
  // The old files kept, so that a rename that fails can put them back.
  std::vector<TPartialFile> old(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    struct stat st {};
    if (::lstat(files[i].first.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    old[i] = KeepOldFile(files[i].first, error);
    if (old[i].Empty()) {
      for (TPartialFile& file : written) file.Remove();
      for (TPartialFile& file : old) file.Remove();
      return TFileSetWrite::Unchanged;
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i].first;
    if (::rename(written[i].Name().c_str(), path.c_str()) == 0) {
      written[i] = TPartialFile();
      continue;
    }
    SetError(error, "cannot replace " + path + ": " + std::strerror(errno));
    // The files replaced so far back as they were.
    bool back = true;
    for (size_t j = 0; j < i; ++j) {
      const std::string& replaced = files[j].first;
      if (old[j].Empty()) {
        back = ::unlink(replaced.c_str()) == 0 && back;
      } else if (::rename(old[j].Name().c_str(), replaced.c_str()) == 0) {
        old[j] = TPartialFile();
      } else {
        back = false;
      }
    }
    for (TPartialFile& file : written) file.Remove();
    for (TPartialFile& file : old) file.Remove();
    SyncFolderOf(fs::path(path));
    return back ? TFileSetWrite::Unchanged : TFileSetWrite::Mixed;
  }
  for (TPartialFile& file : old) file.Remove();
  if (!files.empty()) SyncFolderOf(fs::path(files.front().first));
  return TFileSetWrite::Written;
}

bool WriteFileAtomic(const std::string& path, const std::vector<std::string_view>& pieces, std::string* error) {
  TPartialFile file = WriteTemporary(path, pieces, error);
  return !file.Empty() && RenameInPlace(file, path, error);
}

bool PutFileInPlace(const std::string& written, const std::string& target, std::string* error) {
  const auto fail = [&](const std::string& why) {
    ::unlink(written.c_str());
    SetError(error, why);
    return false;
  };
  if (const std::string refused = RefusedTarget(target); !refused.empty()) return fail(refused);
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::chmod(written.c_str(), old.st_mode & 07777) != 0)
    return fail("cannot set the permissions of " + target + ": " + std::strerror(errno));
  if (::rename(written.c_str(), target.c_str()) != 0)
    return fail("cannot replace " + target + ": " + std::strerror(errno));
  SyncFolderOf(fs::path(target));
  return true;
}

bool FlushAndReadBack(const std::string& path, std::string& content, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, std::strerror(errno));
    return false;
  }
  const auto fail = [&] {
    const int e = errno;
    ::close(fd);
    SetError(error, std::strerror(e));
    return false;
  };
  if (::fsync(fd) != 0) return fail();
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail();
  std::string bytes(size_t(st.st_size), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail();
    if (n == 0) break;
    done += size_t(n);
  }
  bytes.resize(done);
  ::close(fd);
  content = std::move(bytes);
  return true;
}

std::string WhyFileTakesNoMoreBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  // More than a page of the device and of any buffer a writer keeps.
  static const std::vector<char> zeros(size_t(256) * 1024, '\0');
  std::string why;
  for (size_t left = zeros.size(); left > 0 && why.empty();) {
    const ssize_t n = ::write(fd, zeros.data(), left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      why = std::strerror(errno);
    else
      left -= size_t(n);
  }
  if (why.empty() && ::fsync(fd) != 0) why = std::strerror(errno);
  ::close(fd);
  return why;
}

bool ReadWholeFile(const std::string& path, std::string& content, std::string* error) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    SetError(error, "file not found: " + path);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetError(error, "cannot open " + path + ": " + std::strerror(errno));
    return false;
  }
  // One read into a buffer of the file's size; a file that grows meanwhile
  // is read to its end all the same.
  std::string bytes;
  const auto size = fs::file_size(path, ec);
  if (!ec) bytes.resize(size_t(size));
  in.read(bytes.data(), std::streamsize(bytes.size()));
  bytes.resize(size_t(in.gcount()));
  if (!in.bad() && in) {
    std::ostringstream rest;
    rest << in.rdbuf();
    bytes += rest.str();
  }
  if (in.bad()) {
    SetError(error, "cannot read " + path);
    return false;
  }
  content = std::move(bytes);
  return true;
}
