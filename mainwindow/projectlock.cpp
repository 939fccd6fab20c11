#include "projectlock.h"

#include <QFileInfo>
#include <QLockFile>

namespace {
std::string Absolute(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
}

// The lock file at `lockPath` taken within `waitMs` into `taken`; the owner
// of one held by another running program read into `owner`.
TProjectLock::TResult TakeLockFile(const std::string& lockPath, int waitMs, std::unique_ptr<QLockFile>& taken,
                                   TProjectLock::TOwner* owner) {
  auto lock = std::make_unique<QLockFile>(QString::fromStdString(lockPath));
  // A lock is stale only when its owner's process is gone: an owner that
  // keeps a project open for days still holds it.
  lock->setStaleLockTime(0);
  if (lock->tryLock(waitMs)) {
    taken = std::move(lock);
    return TProjectLock::TResult::Taken;
  }
  if (lock->error() != QLockFile::LockFailedError) return TProjectLock::TResult::NotPossible;
  if (owner) {
    qint64 pid = 0;
    QString host, application;
    *owner = TProjectLock::TOwner();
    if (lock->getLockInfo(&pid, &host, &application)) *owner = TProjectLock::TOwner{pid, host.toStdString()};
  }
  return TProjectLock::TResult::HeldByAnother;
}

std::string HiddenBeside(const std::string& projectPath, const char* suffix) {
  const QFileInfo file(QString::fromStdString(projectPath));
  return (file.absolutePath() + "/." + file.fileName() + suffix).toStdString();
}
}  // namespace

TProjectLock::TProjectLock() = default;
TProjectLock::~TProjectLock() = default;
TProjectLock::TProjectLock(TProjectLock&&) noexcept = default;
TProjectLock& TProjectLock::operator=(TProjectLock&&) noexcept = default;

std::string TProjectLock::LockPathOf(const std::string& projectPath) { return HiddenBeside(projectPath, ".lock"); }

TProjectLock::TResult TProjectLock::Take(const std::string& projectPath, TOwner* owner) {
  Release();
  const TResult result = TakeLockFile(LockPathOf(projectPath), 0, lock_, owner);
  if (result == TResult::Taken) project_ = Absolute(projectPath);
  return result;
}

void TProjectLock::Release() {
  lock_.reset();  // unlocks: the lock file goes
  project_.clear();
}

bool TProjectLock::Holds(const std::string& projectPath) const {
  return lock_ && !project_.empty() && Absolute(projectPath) == project_;
}

TProjectSaveLock::TProjectSaveLock() = default;
TProjectSaveLock::~TProjectSaveLock() = default;

std::string TProjectSaveLock::LockPathOf(const std::string& projectPath) {
  return HiddenBeside(projectPath, ".save.lock");
}

TProjectLock::TResult TProjectSaveLock::Take(const std::string& projectPath, int waitMs, TProjectLock::TOwner* owner) {
  Release();
  const TProjectLock::TResult result = TakeLockFile(LockPathOf(projectPath), waitMs, lock_, owner);
  if (result == TProjectLock::TResult::Taken) project_ = Absolute(projectPath);
  return result;
}

void TProjectSaveLock::Release() {
  lock_.reset();
  project_.clear();
}

bool TProjectSaveLock::Holds(const std::string& projectPath) const {
  return lock_ && !project_.empty() && Absolute(projectPath) == project_;
}
