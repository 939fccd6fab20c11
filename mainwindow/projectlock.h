#pragma once
// The lock a NewArvane holds beside the project file it has open, so that
// another NewArvane opening the same file can say so. The lock file names
// its owner (process and host); a lock whose process is gone (a crash, a
// kill) is stale and taken over by the next one who asks.
#include <memory>
#include <string>

class QLockFile;

class TProjectLock {
public:
  TProjectLock();
  ~TProjectLock();
  TProjectLock(TProjectLock&&) noexcept;
  TProjectLock& operator=(TProjectLock&&) noexcept;

  enum class TResult {
    Taken,          // this program holds the lock now
    HeldByAnother,  // a running NewArvane holds it: `owner` names it
    NotPossible,    // no lock can be made beside the file (a read-only folder)
  };
  // Who holds a lock: the process and its host (0 and empty when the lock
  // file cannot be read).
  struct TOwner {
    long long pid = 0;
    std::string host;
  };
  // The lock of the project file at `projectPath` taken (a lock held
  // already is released first).
  TResult Take(const std::string& projectPath, TOwner* owner = nullptr);
  void Release();
  // True when this program holds the lock of the project file at `projectPath`.
  bool Holds(const std::string& projectPath) const;

  // The lock file beside a project file: ".{file name}.lock" in its folder.
  static std::string LockPathOf(const std::string& projectPath);

private:
  std::unique_ptr<QLockFile> lock_;
  std::string project_;  // the project file locked, absolute
};

// The lock every NewArvane takes for the moment of a save of a project
// file, held from the check of what the file holds on disk to its
// replacement: those are one step, so that of two saves at the same moment
// the later one finds what the earlier one wrote. Its file (".{file
// name}.save.lock" beside the project file) names its owner and stands only
// while a save runs; one left by a program that is gone is taken over, and
// so is one that names no owner (a crash or a power cut right after it was
// made) once it is older than the wait for a save.
class TProjectSaveLock {
public:
  TProjectSaveLock();
  ~TProjectSaveLock();

  // Taken, waiting up to `waitMs` for another NewArvane's save to end;
  // HeldByAnother (with `owner`: none when the lock names none and could
  // not be taken over) when it has not ended by then; NotPossible
  // when no lock can be made beside the file (the save is left to fail or
  // not on its own).
  TProjectLock::TResult Take(const std::string& projectPath, int waitMs, TProjectLock::TOwner* owner = nullptr);
  void Release();
  bool Holds(const std::string& projectPath) const;

  static std::string LockPathOf(const std::string& projectPath);

private:
  std::unique_ptr<QLockFile> lock_;
  std::string project_;
};
