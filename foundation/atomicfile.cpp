#include "atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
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

bool WriteFileAtomic(const std::string& path, const std::string& content, std::string* error) {
  return WriteFileAtomic(path, std::vector<std::string_view>{content}, error);
}

namespace {

// `pieces` written to a new temporary file in the folder of `path`, with the
// permissions of the file there (if any), flushed and closed: its name, or
// "" with `error` set (the temporary file removed).
std::string WriteTemporary(const std::string& path, const std::vector<std::string_view>& pieces, std::string* error) {
  const fs::path target(path);
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  if (const std::string refused = RefusedTarget(path); !refused.empty()) {
    SetError(error, refused);
    return std::string();
  }
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  int fd = ::mkstemp(buf.data());
  if (fd < 0) {
    SetError(error, "cannot create a temporary file in " + dir.string() + ": " + std::strerror(errno));
    return std::string();
  }
  const std::string tmpName(buf.data());
  auto fail = [&](const std::string& what) {
    const int e = errno;
    ::close(fd);
    ::unlink(tmpName.c_str());
    SetError(error, what + " " + path + ": " + std::strerror(e));
    return std::string();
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
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(tmpName.c_str());
    SetError(error, "cannot close " + path + ": " + std::strerror(e));
    return std::string();
  }
  return tmpName;
}

bool RenameInPlace(const std::string& tmpName, const std::string& path, std::string* error) {
  if (::rename(tmpName.c_str(), path.c_str()) != 0) {
    const int e = errno;
    ::unlink(tmpName.c_str());
    SetError(error, "cannot replace " + path + ": " + std::strerror(e));
    return false;
  }
  SyncFolderOf(fs::path(path));
  return true;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const std::vector<std::string_view>& pieces, std::string* error) {
  const std::string tmpName = WriteTemporary(path, pieces, error);
  return !tmpName.empty() && RenameInPlace(tmpName, path, error);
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
