// The whole-file writers against a target the user may not write, the read
// back of a file another writer made, and the stamp that tells whether
// another program changed a file since it was read or written.
#include "atomicfile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>

#include "filestamp.h"
#include "testdir.h"

namespace {

// ---------------------------------------------------------------- a read-only target

struct Writer {
  const char* name;
  // Writes "new" over `target` in its folder; false and why when refused.
  std::function<bool(const std::string& target, std::string& error)> write;
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the bytes
// of the struct.
void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

const Writer Writers[] = {
    {"WriteFileAtomic",
     [](const std::string& target, std::string& error) { return WriteFileAtomic(target, std::string("new"), &error); }},
    {"WriteFileAtomicInPieces",
     [](const std::string& target, std::string& error) {
       // The two pieces joined give the same "new" as the other writers write.
       return WriteFileAtomic(target, std::vector<std::string_view>{"ne", "w"}, &error);
     }},
    {"PutFileInPlace",
     [](const std::string& target, std::string& error) {
       // The new content first goes to a file beside the target. The folder may be written, so
       // this step succeeds and the refusal has to come from PutFileInPlace, which must then also
       // leave no ".written" behind.
       const std::string written = std::filesystem::path(target).parent_path() / ".written";
       if (!WriteFileAtomic(written, std::string("new"), &error)) return false;
       return PutFileInPlace(written, target, &error);
     }},
};

class ReadOnlyTarget : public ::testing::TestWithParam<Writer> {};

// Runs `write` as a user who may write the folder but not the file: as
// root, a process of its own under another user (root may write any file),
// otherwise this one over a file made read-only.
bool WriteAsAUserWhoMayNotWriteTheFile(const Writer& writer, const std::string& target, std::string& error) {
  // Permission bits bind an ordinary user, so the read-only mode is enough here and no second
  // process is needed.
  if (::geteuid() != 0) {
    ::chmod(target.c_str(), 0444);
    return writer.write(target, error);
  }
  ::chmod(std::filesystem::path(target).parent_path().c_str(), 0777);
  ::chmod(target.c_str(), 0444);
  int channel[2];
  // True means "written", so a failed pipe fails the caller's EXPECT_FALSE instead of passing as a
  // refusal.
  if (::pipe(channel) != 0) return true;
  // The child works on a copy of the memory: an error text set there would not reach the parent,
  // hence the pipe for the text and the exit code for the result.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    // The group goes first, since a process that has given up root may no longer change it. Exit
    // code 2 keeps this failure apart from 1, a refused write.
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(2);
    std::string why;
    const bool written = writer.write(target, why);
    [[maybe_unused]] const ssize_t n = ::write(channel[1], why.data(), why.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(channel[1]);
  char buffer[512];
  ssize_t n = 0;
  // The loop below ends when no write end of the pipe is open. That is why the parent closes its
  // own copy before reading; otherwise it would wait for itself forever.
  error.clear();
  while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0) error.append(buffer, size_t(n));
  ::close(channel[0]);
  // Waiting comes after reading, so a child blocked on a full pipe could not hold up both
  // processes.
  int status = 0;
  ::waitpid(child, &status, 0);
  // Without this check exit code 2 would come back as false and look like the refusal the test
  // hopes for.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not become another user";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST_P(ReadOnlyTarget, IsRefusedAndStaysAsItWas) {
  TestDir dir;
  const std::string target = dir.write("folder/kept.txt", "old");
  std::string error;
  EXPECT_FALSE(WriteAsAUserWhoMayNotWriteTheFile(GetParam(), target, error));
  EXPECT_EQ(dir.read("folder/kept.txt"), "old");
  // The message must name the target the user knows, not a temporary file.
  EXPECT_NE(error.find(target), std::string::npos) << error;
  EXPECT_NE(error.find(std::strerror(EACCES)), std::string::npos) << error;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "folder"))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"kept.txt"}) << "a file was left beside it";
}

INSTANTIATE_TEST_SUITE_P(Writers, ReadOnlyTarget, ::testing::ValuesIn(Writers),
                         [](const ::testing::TestParamInfo<Writer>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- read back

TEST(FlushAndReadBack, ReadsTheWholeFileOrSaysWhy) {
  TestDir dir;
  // The explicit length 5 keeps the bytes after the null; a plain C string would end after "a".
  // The null and the CR LF must come back unchanged.
  const std::string path = dir.write("made.bin", std::string("a\0b\r\n", 5));
  std::string content, error;
  ASSERT_TRUE(FlushAndReadBack(path, content, &error)) << error;
  EXPECT_EQ(content, std::string("a\0b\r\n", 5));
  EXPECT_FALSE(FlushAndReadBack(dir.file("gone.bin"), content, &error));
  EXPECT_EQ(error, std::strerror(ENOENT));
}

TEST(WhyFileTakesNoMoreBytes, GivesTheReasonOfTheFileSizeLimit) {
  TestDir dir;
  const std::string path = dir.write("cut.pdf", "%PDF-");
  EXPECT_EQ(WhyFileTakesNoMoreBytes(path), "");
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // SIGXFSZ ends the process by default. Ignored, it lets a write beyond the limit fail with EFBIG
  // instead.
  const auto handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit drops, so it can be raised again without privileges. The file holds 5
  // bytes, far below 4096, and the limit must still be found as the reason.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and compared after the limit is lifted, because the limit holds for the
  // whole process, GoogleTest's own output files included.
  const std::string why = WhyFileTakesNoMoreBytes(path);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, handler);
  EXPECT_EQ(why, std::strerror(EFBIG));
}

// ---------------------------------------------------------------- the stamp of a file

namespace {

struct Change {
  const char* name;
  // What another program does to the file "project.pqz" (holding "one two")
  // after the stamp; whether that is a change of it.
  std::function<void(TestDir&)> make;
  // The expected ChangedOnDisk after make has run. It is false for a removed file and for a folder
  // in its place too: only other bytes in a readable file count.
  bool changed;
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

// A later modification time than the stamp's, whatever the clock's grain.
void Touch(const std::string& path) {
  // The step starts from the file's present time, so it must come after the rewrite it is to mark.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
}

const Change Changes[] = {
    {"Nothing", [](TestDir&) {}, false},
    {"TouchedOnly", [](TestDir& d) { Touch(d.file("project.pqz")); }, false},
    {"RewrittenWithTheSameBytes",
     [](TestDir& d) {
       // Size and bytes equal the stamped ones while the time differs, so a stamp going by time
       // alone would wrongly report a change.
       WriteFileAtomic(d.file("project.pqz"), std::string("one two"));
       Touch(d.file("project.pqz"));
     },
     false},
    {"OtherBytesOfTheSameSize",
     [](TestDir& d) {
       // "one 2wo" has 7 bytes like "one two", so the size gives nothing away. Touch makes the
       // time differ even when the write falls into the same clock tick as the stamp.
       d.write("project.pqz", "one 2wo");
       Touch(d.file("project.pqz"));
     },
     true},
    {"OtherBytesInPlace", [](TestDir& d) { d.write("project.pqz", "one two three"); }, true},
    {"ReplacedByAnotherFile", [](TestDir& d) { WriteFileAtomic(d.file("project.pqz"), std::string("three")); }, true},
    {"Removed", [](TestDir& d) { std::filesystem::remove(d.file("project.pqz")); }, false},
    {"AFolderInItsPlace",
     [](TestDir& d) {
       std::filesystem::remove(d.file("project.pqz"));
       std::filesystem::create_directories(d.file("project.pqz"));
     },
     false},
};

class FileStamp : public ::testing::TestWithParam<Change> {};

}  // namespace

TEST_P(FileStamp, TellsAChangeOfTheBytesOnly) {
  TestDir dir;
  const std::string path = dir.write("project.pqz", "one two");
  TFileStamp stamp = TFileStamp::Of(path);
  // The pieces join to the bytes on disk, "one two". This content is what lets the stamp tell a
  // touched file from a changed one.
  stamp.SetContent(std::vector<std::string_view>{"one ", "two"});
  ASSERT_TRUE(stamp.Known());
  EXPECT_FALSE(stamp.ChangedOnDisk());
  GetParam().make(dir);
  EXPECT_EQ(stamp.ChangedOnDisk(), GetParam().changed);
}

INSTANTIATE_TEST_SUITE_P(Changes, FileStamp, ::testing::ValuesIn(Changes),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST(FileStampOf, IsOfTheFileWhateverTheNameItIsGivenBy) {
  TestDir dir;
  const std::string path = dir.write("Project/Work.pqz", "x");
  const TFileStamp stamp = TFileStamp::Of(path);
  EXPECT_TRUE(stamp.IsOf(path));
  EXPECT_TRUE(stamp.IsOf((dir.path() / "Project" / ".." / "Project" / "Work.pqz").string()));
  // The other file holds the same "x", so equal content must not be enough for a match.
  EXPECT_FALSE(stamp.IsOf(dir.write("Project/Other.pqz", "x")));
  // A missing file gives a stamp that is not Known, and a default-made stamp belongs to no path.
  EXPECT_FALSE(TFileStamp::Of(dir.file("gone.pqz")).Known());
  EXPECT_FALSE(TFileStamp().IsOf(path));
}
