#pragma once
// The signals that end NewArvane from outside: SIGTERM (the desktop session
// ends, a service manager stops it), SIGHUP (its terminal went away) and
// SIGINT (Ctrl+C in its terminal). Each is turned into a call on the GUI
// thread, so that NewArvane ends as its window's close ends it: a jog it
// started is stopped first. A second signal of the same kind ends it at once,
// as the signal does by default.
#include <QObject>
#include <functional>

class QSocketNotifier;

class TEndingSignals : public QObject {
public:
  // `ending` runs on the GUI thread after each of the signals; one object at
  // a time.
  explicit TEndingSignals(std::function<void()> ending, QObject* parent = nullptr);
  ~TEndingSignals() override;
  TEndingSignals(const TEndingSignals&) = delete;
  TEndingSignals& operator=(const TEndingSignals&) = delete;

private:
  static void Handler(int signal);
  void Read();

  std::function<void()> ending_;
  QSocketNotifier* notifier_ = nullptr;
};
