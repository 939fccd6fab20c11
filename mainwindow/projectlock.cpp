#include "projectlock.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>

namespace {
std::string Absolute(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
}

// True when the lock file at `lockPath` names no owner and is older than
// `ageMs`: a crash or a power cut came right after it was made, before its
// owner wrote its name (which a program does at once), and nobody will
// take it away.
bool LeftBehindUnowned(const QLockFile& lock, const std::string& lockPath, int ageMs) {
  qint64 pid = 0;
  QString host, application;
  if (lock.getLockInfo(&pid, &host, &application)) return false;
  const QFileInfo file(QString::fromStdString(lockPath));
  return file.exists() && qAbs(file.lastModified().msecsTo(QDateTime::currentDateTime())) > ageMs;
}

// A lock file left behind with no owner removed, unless another program
// does so first or holds it: the check and the removal under a lock of
// their own (the one Qt's own removal of a stale lock takes), so that of
// two programs that find it, the later one finds the lock the earlier one
// took since, which names its owner.
bool RemoveLeftBehind(QLockFile& lock, const std::string& lockPath, int ageMs) {
  QLockFile removing(QString::fromStdString(lockPath) + ".rmlock");
  return removing.tryLock(0) && LeftBehindUnowned(lock, lockPath, ageMs) && lock.removeStaleLockFile();
}

// The lock file at `lockPath` taken within `waitMs` into `taken`; the owner
// of one held by another running program read into `owner`. With
// `unownedAfterMs` from 0 on, a lock file that names no owner and is older
// than that is taken over.
TProjectLock::TResult TakeLockFile(const std::string& lockPath, int waitMs, std::unique_ptr<QLockFile>& taken,
                                   TProjectLock::TOwner* owner, int unownedAfterMs = -1) {
  auto lock = std::make_unique<QLockFile>(QString::fromStdString(lockPath));
  // A lock is stale only when its owner's process is gone: an owner that
  // keeps a project open for days still holds it.
  lock->setStaleLockTime(0);
  // At once, then (a lock that names no owner found young, and older once
  // the wait is over) after the wait.
  for (const int wait : {0, waitMs}) {
    if (lock->tryLock(wait) ||
        (lock->error() == QLockFile::LockFailedError && unownedAfterMs >= 0 &&
         RemoveLeftBehind(*lock, lockPath, unownedAfterMs) && lock->tryLock(0))) {
      taken = std::move(lock);
      return TProjectLock::TResult::Taken;
    }
    if (lock->error() != QLockFile::LockFailedError) return TProjectLock::TResult::NotPossible;
  }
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
  // A save's lock names its owner from its first moment on: one that names
  // none and is older than the wait for a save was left behind.
  const TProjectLock::TResult result = TakeLockFile(LockPathOf(projectPath), waitMs, lock_, owner, waitMs);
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
