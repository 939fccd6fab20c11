#include "cupsclient.h"

#include <cups/cups.h>

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait for the scheduler looks whether it is to end.
constexpr double WaitSlice = 0.1;

// A slice of the wait is over: it goes on while the budget lasts.
int WaitOn(http_t*, void* budget) { return !static_cast<const TCupsBudget*>(budget)->Spent(); }

}  // namespace

TCupsBudget::TCupsBudget(double seconds)
    : deadline_((Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)))
                    .time_since_epoch()
                    .count()),
      server_(cupsServer()),
      user_(cupsUser()),
      port_(ippPort()),
      encryption_(cupsEncryption()) {}

bool TCupsBudget::Spent() const { return cancelled_ || Clock::now().time_since_epoch().count() >= deadline_.load(); }

double TCupsBudget::Remaining() const {
  if (cancelled_) return 0;
  const Clock::duration left = Clock::duration(deadline_.load()) - Clock::now().time_since_epoch();
  return std::max(0.0, std::chrono::duration<double>(left).count());
}

void TCupsBudget::UseClientSettings() const {
  cupsSetServer(server_.c_str());
  ippSetPort(port_);
  cupsSetUser(user_.c_str());
  cupsSetEncryption(http_encryption_t(encryption_));
}

void TCupsHttpClose::operator()(http_t* http) const { httpClose(http); }

TCupsHttp CupsConnect(const TCupsBudget& budget, bool* noService) {
  if (noService) *noService = false;
  if (budget.Spent()) return nullptr;
  // The connection itself is given up with the budget's time.
  TCupsHttp http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              std::max(1, int(budget.Remaining() * 1000)), nullptr));
  if (!http) {
    // Refused before the time was over: nothing listens where the
    // scheduler would.
    if (noService) *noService = !budget.Spent();
    return nullptr;
  }
  httpSetTimeout(http.get(), WaitSlice, WaitOn, const_cast<TCupsBudget*>(&budget));
  return http;
}
