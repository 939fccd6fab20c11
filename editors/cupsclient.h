#pragma once
// How a question to the CUPS print service is asked off the windows' thread:
// the time it may take, its Cancel, and the client settings it is asked
// with.
//
// libcups keeps its client settings (the server, its port, the user, the
// encryption) and its default connection per thread: a thread that asks
// takes over those of the thread that made the budget, so that it talks to
// the scheduler the windows' thread would talk to (CUPS_SERVER, the client
// configuration, or cupsSetServer() there).
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

typedef struct _http_s http_t;

class TCupsBudget {
public:
  // `seconds` from now; the client settings of the calling thread.
  explicit TCupsBudget(double seconds);

  // The question is given up: a wait for the scheduler ends at once.
  void Cancel() { cancelled_ = true; }
  bool Cancelled() const { return cancelled_; }
  // The time is over, or the question was given up.
  bool Spent() const;
  // The seconds left.
  double Remaining() const;
  // On the thread that asks, before its first call to libcups.
  void UseClientSettings() const;

private:
  std::atomic<bool> cancelled_{false};
  std::atomic<std::chrono::steady_clock::rep> deadline_;
  std::string server_, user_;
  int port_ = 0;
  int encryption_ = 0;
};

struct TCupsHttpClose {
  void operator()(http_t* http) const;
};
using TCupsHttp = std::unique_ptr<http_t, TCupsHttpClose>;

// A connection of its own to the scheduler, whose every wait ends when the
// budget is spent; null when none can be made in time. Whether the
// connection failed because no scheduler listens (`noService`), rather than
// one that did not answer in time.
TCupsHttp CupsConnect(const TCupsBudget& budget, bool* noService = nullptr);
