#include "endingsignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <csignal>

namespace {

// The pair of sockets between the handler and the GUI thread: the handler
// may do nothing but write to a descriptor.
int Pair[2] = {-1, -1};
constexpr std::array<int, 3> Signals = {SIGTERM, SIGHUP, SIGINT};

}  // namespace

TEndingSignals::TEndingSignals(std::function<void()> ending, QObject* parent)
    : QObject(parent), ending_(std::move(ending)) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pair) != 0) return;
  ::fcntl(Pair[0], F_SETFL, O_NONBLOCK);
  ::fcntl(Pair[1], F_SETFL, O_NONBLOCK);
  notifier_ = new QSocketNotifier(Pair[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TEndingSignals::Read);
  struct sigaction action {};
  action.sa_handler = &TEndingSignals::Handler;
  sigemptyset(&action.sa_mask);
  // The next signal of the kind takes its default way: a second request to
  // end is not kept waiting.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int s : Signals) ::sigaction(s, &action, nullptr);
}

TEndingSignals::~TEndingSignals() {
  for (int s : Signals) ::signal(s, SIG_DFL);
  delete notifier_;
  for (int& fd : Pair) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void TEndingSignals::Handler(int signal) {
  const char byte = char(signal);
  [[maybe_unused]] const ssize_t written = ::write(Pair[0], &byte, 1);
}

void TEndingSignals::Read() {
  char bytes[16];
  while (::read(Pair[1], bytes, sizeof bytes) > 0) {
  }
  if (ending_) ending_();
}
