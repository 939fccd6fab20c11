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
}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& content, std::string* error) {
  return WriteFileAtomic(path, std::vector<std::string_view>{content}, error);
}

bool WriteFileAtomic(const std::string& path, const std::vector<std::string_view>& pieces, std::string* error) {
  const fs::path target(path);
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  int fd = ::mkstemp(buf.data());
  if (fd < 0) {
    SetError(error, "cannot create a temporary file in " + dir.string() + ": " + std::strerror(errno));
    return false;
  }
  const std::string tmpName(buf.data());
  auto fail = [&](const std::string& what) {
    const int e = errno;
    ::close(fd);
    ::unlink(tmpName.c_str());
    SetError(error, what + " " + path + ": " + std::strerror(e));
    return false;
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
    return false;
  }
  if (::rename(tmpName.c_str(), path.c_str()) != 0) {
    const int e = errno;
    ::unlink(tmpName.c_str());
    SetError(error, "cannot replace " + path + ": " + std::strerror(e));
    return false;
  }
  // Make the rename itself durable.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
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
