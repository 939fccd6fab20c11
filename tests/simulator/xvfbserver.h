// A virtual X server (Xvfb) on a display number it picks itself, for what
// needs a real X server: OpenGL through Mesa's software renderer. It dies
// with the process that started it, also when that process is killed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

class XvfbServer {
public:
  // Starts the server and waits for it to name its display (at most 60 s).
  XvfbServer() {
    int fds[2];
    if (::pipe(fds) != 0) {
      error_ = "no pipe";
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
      }
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
      ::close(fds[0]);
      error_ = "fork failed";
      return;
    }
    // The server writes its display number and a line end once it is ready.
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 200) <= 0) continue;
      char c;
      if (::read(fds[0], &c, 1) != 1) break;
      if (c == '\n') {
        display_ = ":" + number;
        break;
      }
      number += c;
    }
    ::close(fds[0]);
    if (display_.empty()) error_ = "Xvfb did not start (is it installed?)";
  }
  ~XvfbServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // ":n", empty when the server did not start (Error() says why).
  const std::string& Display() const { return display_; }
  const std::string& Error() const { return error_; }

  // Points this process's Qt at the server, with Mesa's software renderer
  // for OpenGL; call before the application object is made.
  void UseForQt() const {
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv("QT_XCB_GL_INTEGRATION", "xcb_glx", 1);
  }

private:
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};
