#pragma once
// Keys typed into a modal dialog before it has the keyboard, on an X server.
//
// A dialog that a key opens shows a moment after the key: the window
// manager maps it and hands it the keyboard through its own steps. Keys
// typed meanwhile are reported to the window that had the keyboard, which
// the dialog now blocks, and Qt drops them before any widget sees them; so
// it does with keys it had read from the server together with the opening
// key and had not yet delivered. The replay keeps the last keys read; when
// the dialog shows, it takes those read after the opening key, and the keys
// that come until the dialog has the keyboard, off the X connection; once
// the dialog has the keyboard it sends them to the dialog's window through
// the X server, in the order typed, and keys typed while they are on their
// way follow them. Other platforms have nothing to replay.
#include <QAbstractNativeEventFilter>
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

class QWidget;

class TX11KeyReplay : public QAbstractNativeEventFilter {
public:
  // Reads the keys from now on (on an X server).
  explicit TX11KeyReplay(QWidget& dialog);
  ~TX11KeyReplay() override;
  TX11KeyReplay(const TX11KeyReplay&) = delete;
  TX11KeyReplay& operator=(const TX11KeyReplay&) = delete;

  // The dialog shows, opened by the key the server reported with `time` and
  // `scanCode` (0: by no key of the server); it has the keyboard; it hides
  // (nothing more is taken).
  void Start(unsigned long time, uint32_t scanCode);
  void Activated();
  void Stop();

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
  using TKeyEvent = std::array<uint8_t, 32>;  // one X key event as the server reports it
  void Send(TKeyEvent event);

  QWidget& dialog_;
  bool installed_ = false;
  enum class TState { Idle, Taking, Sending } state_ = TState::Idle;
  std::deque<TKeyEvent> recent_;  // the last keys read while no dialog waits
  std::vector<TKeyEvent> taken_;
  int onTheirWay_ = 0;  // keys sent and not yet back from the server
};
