#pragma once
// A folder of a test's program folder on a disk of its own, whose faults a
// test makes: the disk full, the disk read-only.
//
// Run as root (as CI runs), a small tmpfs is mounted over the folder: the
// disk really is full (a write fails with ENOSPC) and really is read-only
// (a read-only bind of the folder over itself: EROFS). Where nothing can be
// mounted (not root, or QZ_TEST_NO_MOUNT set), the folder stays on the
// test's disk and the faults are made otherwise: a file-size limit of the
// whole process stands in for the full disk (SIGXFSZ ignored, a write fails
// with EFBIG), the permissions of the folder and of its files for the
// read-only disk (EACCES; root is not stopped by permissions, so such a row
// is skipped when it runs as root without a mount).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace mwtest {

class FaultyDisk {
public:
  enum class Fault { None, Full, ReadOnly };

  // The folder made, empty, on a disk of its own where one can be mounted.
  explicit FaultyDisk(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    if (std::getenv("QZ_TEST_NO_MOUNT") == nullptr && ::geteuid() == 0 &&
        ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m,mode=0755") == 0)
      mounted_ = true;
  }
  ~FaultyDisk() {
    Lift();
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  // How the faults are made, for the test's log.
  std::string How() const { return mounted_ ? "a tmpfs mounted over the folder" : "a file-size limit and permissions"; }
  const std::filesystem::path& Folder() const { return folder_; }

  // Whether the fault can be made here: a read-only folder cannot be made
  // for root without a mount.
  bool CanMake(Fault fault) const { return fault != Fault::ReadOnly || mounted_ || ::geteuid() != 0; }

  // From now on the folder takes no more bytes (every file of the process,
  // with the file-size limit).
  void Fill() {
    if (mounted_) {
      const int fd = ::open((folder_ / Filler).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      ASSERT_GE(fd, 0) << std::strerror(errno);
      const std::vector<char> block(64 * 1024, 'x');
      for (;;) {
        const ssize_t n = ::write(fd, block.data(), block.size());
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        break;
      }
      ::close(fd);
    } else {
      ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit_), 0);
      oldSignal_ = ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit none = limit_;
      none.rlim_cur = 0;
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    }
    fault_ = Fault::Full;
  }

  // Whether the disk can be filled to a given byte (a tmpfs of its own).
  bool CanFillToAByte() const { return mounted_; }
  // From now on the folder takes `bytes` more bytes, then no more (on a
  // tmpfs of its own only: CanFillToAByte).
  void FillLeaving(size_t bytes) {
    ASSERT_TRUE(mounted_);
    Fill();
    const int fd = ::open((folder_ / Filler).c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    const off_t page = 4096;
    const off_t freed = (off_t(bytes) + page - 1) / page * page;
    ASSERT_GE(st.st_size, freed);
    ASSERT_EQ(::ftruncate(fd, st.st_size - freed), 0) << std::strerror(errno);
    ::close(fd);
  }

  // From now on nothing in the folder can be written.
  void MakeReadOnly() {
    if (mounted_) {
      // A bind of the folder over itself made read-only: the files the
      // program holds open for writing (its project lock) stay on the mount
      // below, which needs no remount.
      ASSERT_EQ(::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
      ASSERT_EQ(::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
          << std::strerror(errno);
    } else {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_)) {
        modes_[entry.path()] = entry.status().permissions();
        std::filesystem::permissions(
            entry.path(), entry.is_directory() ? std::filesystem::perms(0555) : std::filesystem::perms(0444));
      }
      modes_[folder_] = std::filesystem::status(folder_).permissions();
      std::filesystem::permissions(folder_, std::filesystem::perms(0555));
    }
    fault_ = Fault::ReadOnly;
  }

  // The fault taken away: what is in the folder can be read and compared.
  void Lift() {
    switch (fault_) {
      case Fault::Full:
        if (mounted_) {
          ::unlink((folder_ / Filler).c_str());
        } else {
          ::setrlimit(RLIMIT_FSIZE, &limit_);
          ::signal(SIGXFSZ, oldSignal_);
        }
        break;
      case Fault::ReadOnly:
        if (mounted_) {
          ::umount2(folder_.c_str(), MNT_DETACH);
        } else {
          for (const auto& [path, mode] : modes_) std::filesystem::permissions(path, mode);
          modes_.clear();
        }
        break;
      case Fault::None:
        break;
    }
    fault_ = Fault::None;
  }

  // The system's words for the fault, as a failed write gives them.
  std::string Reason(Fault fault) const {
    if (fault == Fault::Full) return std::strerror(mounted_ ? ENOSPC : EFBIG);
    return std::strerror(mounted_ ? EROFS : EACCES);
  }

  // The names in the folder (the filler of a full disk left out).
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      if (entry.path().filename() != Filler) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

private:
  static constexpr const char* Filler = ".filler";
  std::filesystem::path folder_;
  bool mounted_ = false;
  Fault fault_ = Fault::None;
  struct rlimit limit_ {};
  void (*oldSignal_)(int) = SIG_DFL;
  std::map<std::filesystem::path, std::filesystem::perms> modes_;
};

}  // namespace mwtest
