// The YMODEM program download against a real sender: lrzsz's sb sends IL
// files through pipes joined to the second serial port's receive ring and
// transmitter, while the firmware runs in step with the clock.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "fwtest.h"
#include "ilassembler.h"
#include "ymodem.h"

using namespace fw;
using namespace fwtest;

namespace {

using Clock = std::chrono::steady_clock;
using Words = std::vector<uint16_t>;

constexpr const char* Sender = "/usr/bin/sb";
constexpr int Channel = 1;

// The built-in program's statements as a text file of CR LF lines.
std::string BuiltInProgramFile() {
  std::string text;
  for (const char* p = BuiltInProgramText(); *p; ++p) {
    if (*p == ';')
      text += "\r\n";
    else
      text += *p;
  }
  return text;
}

// A sender process whose stdin and stdout are pipes held here.
class SenderProcess {
public:
  explicit SenderProcess(const std::vector<std::string>& args) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1], null}) close(fd);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) | O_NONBLOCK);
  }
  ~SenderProcess() {
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Started() const { return pid_ > 0; }
  // What the sender wrote, waiting at most ms milliseconds for it.
  std::string Read(int ms) {
    pollfd p{out_, POLLIN, 0};
    std::string bytes;
    if (poll(&p, 1, ms) <= 0) return bytes;
    char buffer[4096];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n > 0) bytes.assign(buffer, size_t(n));
    return bytes;
  }
  void Write(const std::string& bytes) {
    if (!bytes.empty() && write(in_, bytes.data(), bytes.size()) != ssize_t(bytes.size())) writeFailed_ = true;
  }
  // The exit status once the process has ended, -1 while it runs.
  int ExitStatus() {
    if (exited_) return status_;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return -1;
    exited_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return status_;
  }

private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool exited_ = false, writeFailed_ = false;
  int status_ = -1;
};

class YmodemPeer : public Firmware {
protected:
  void SetUp() override {
    if (access(Sender, X_OK) != 0) GTEST_SKIP() << "no YMODEM sender at " << Sender;
    Firmware::SetUp();
    previousPipeHandler_ = signal(SIGPIPE, SIG_IGN);
    char dir[] = "/tmp/qz_ymodem_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    if (dir_.empty()) return;
    signal(SIGPIPE, previousPipeHandler_);
    for (const std::string& f : files_) unlink(f.c_str());
    rmdir(dir_.c_str());
  }
  std::string File(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    files_.push_back(path);
    return path;
  }

  // Starts the download with ";Ym" on channel 1 and runs the firmware in
  // step with the clock, the sender's bytes into the port's receive ring
  // and the receiver's answers back, until the download and the sender
  // have ended (or a minute has passed). The sender's exit status.
  static int Transfer(SenderProcess& sender) {
    for (char c : std::string(";Ym\r\n")) UartRxPutCharOn(uint8_t(c), Channel);
    SerialReceivePoll();
    std::deque<char> pending;
    const Clock::time_point start = Clock::now();
    int64_t simulated = 0;
    while (Clock::now() - start < std::chrono::seconds(60)) {
      for (char c : sender.Read(1)) pending.push_back(c);
      while (!pending.empty() && UartRxPutCharOn(uint8_t(pending.front()), Channel) == 0) pending.pop_front();
      const int64_t real = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      for (; simulated < real; ++simulated) ShellMillisecond();
      sender.Write(Drain(Channel));
      const int status = sender.ExitStatus();
      if (status >= 0 && !YmodemOwnsChannel(Channel)) return status;
    }
    return -1;
  }

private:
  std::string dir_;
  std::vector<std::string> files_;
  void (*previousPipeHandler_)(int) = nullptr;
};

TEST_F(YmodemPeer, SbSendsIlFilesThatAssembleAndPassTheCheck) {
  const std::string first = File("first.il", "O100\r\nLD X0\r\nOUT Y0\r\nM102\r\n");
  const std::string text = BuiltInProgramFile();
  ASSERT_GT(text.size(), 1024u);  // more than one block
  const std::string second = File("cam.il", text);

  SenderProcess sb({Sender, "--ymodem", "-q", first, second});
  ASSERT_TRUE(sb.Started());
  EXPECT_EQ(Transfer(sb), 0) << "the sender did not end well";
  EXPECT_FALSE(YmodemOwnsChannel(Channel));
  EXPECT_EQ(F.Ymodem.Result, int32_t(text.size()));

  // The last file's program, word for word what the assembler makes of the
  // statements, passes the check at the end of scan.
  const Words received(F.Memory.ProgramMemory, F.Memory.ProgramMemory + ProgramLength());
  for (int i = 0; i < 10; ++i) ShellMillisecond();
  EXPECT_TRUE(F.ProgramChecked);
  EXPECT_EQ(DReg(1802), 0) << std::hex << DReg(1802) << " at " << std::dec << DReg(1803);
  ASSERT_EQ(LoadBuiltInProgram(), 0);
  EXPECT_EQ(received, Words(F.Memory.ProgramMemory, F.Memory.ProgramMemory + ProgramLength()));
}

}  // namespace
