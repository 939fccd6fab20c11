#include "projectlock.h"

#include <QFileInfo>
#include <QLockFile>

namespace {
std::string Absolute(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
}
}  // namespace

TProjectLock::TProjectLock() = default;
TProjectLock::~TProjectLock() = default;
TProjectLock::TProjectLock(TProjectLock&&) noexcept = default;
TProjectLock& TProjectLock::operator=(TProjectLock&&) noexcept = default;

std::string TProjectLock::LockPathOf(const std::string& projectPath) {
  const QFileInfo file(QString::fromStdString(projectPath));
  return (file.absolutePath() + "/." + file.fileName() + ".lock").toStdString();
}

TProjectLock::TResult TProjectLock::Take(const std::string& projectPath, TOwner* owner) {
  Release();
  auto lock = std::make_unique<QLockFile>(QString::fromStdString(LockPathOf(projectPath)));
  // A lock is stale only when its owner's process is gone: an owner that
  // keeps a project open for days still holds it.
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) {
    lock_ = std::move(lock);
    project_ = Absolute(projectPath);
    return TResult::Taken;
  }
  if (lock->error() != QLockFile::LockFailedError) return TResult::NotPossible;
  if (owner) {
    qint64 pid = 0;
    QString host, application;
    *owner = TOwner();
    if (lock->getLockInfo(&pid, &host, &application)) *owner = TOwner{pid, host.toStdString()};
  }
  return TResult::HeldByAnother;
}

void TProjectLock::Release() {
  lock_.reset();  // unlocks: the lock file goes
  project_.clear();
}

bool TProjectLock::Holds(const std::string& projectPath) const {
  return lock_ && !project_.empty() && Absolute(projectPath) == project_;
}
