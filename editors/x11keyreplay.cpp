#include "x11keyreplay.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <iterator>

namespace {

xcb_connection_t* Connection() {
  if (!qGuiApp || QGuiApplication::platformName() != "xcb") return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

constexpr uint8_t SentFlag = 0x80;  // the event came through SendEvent
constexpr size_t RecentKeys = 32;

xcb_key_press_event_t KeyOf(const std::array<uint8_t, 32>& event) {
  xcb_key_press_event_t key;
  static_assert(sizeof key == 32);
  std::memcpy(&key, event.data(), sizeof key);
  return key;
}

}  // namespace

TX11KeyReplay::TX11KeyReplay(QWidget& dialog) : dialog_(dialog) {
  if (!Connection()) return;
  qGuiApp->installNativeEventFilter(this);
  installed_ = true;
}

TX11KeyReplay::~TX11KeyReplay() {
  if (installed_ && qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

void TX11KeyReplay::Start(unsigned long time, uint32_t scanCode) {
  if (!installed_) return;
  taken_.clear();
  onTheirWay_ = 0;
  state_ = TState::Taking;
  // The keys read after the opening one are on their way to the window the
  // dialog blocks: they are the dialog's.
  for (auto key = recent_.begin(); scanCode != 0 && key != recent_.end(); ++key) {
    const xcb_key_press_event_t k = KeyOf(*key);
    if ((k.response_type & ~SentFlag) == XCB_KEY_PRESS && k.detail == scanCode && k.time == time) {
      taken_.assign(std::next(key), recent_.end());
      break;
    }
  }
  recent_.clear();
}

void TX11KeyReplay::Activated() {
  if (state_ != TState::Taking) return;
  state_ = TState::Sending;
  std::vector<TKeyEvent> taken;
  taken.swap(taken_);
  for (const TKeyEvent& event : taken) Send(event);
  if (onTheirWay_ == 0) state_ = TState::Idle;
}

void TX11KeyReplay::Stop() {
  state_ = TState::Idle;
  taken_.clear();
  onTheirWay_ = 0;
}

void TX11KeyReplay::Send(TKeyEvent event) {
  xcb_connection_t* connection = Connection();
  const QWindow* window = dialog_.windowHandle();
  if (!connection || !window) return;
  xcb_key_press_event_t key = KeyOf(event);
  key.response_type &= ~SentFlag;
  key.event = xcb_window_t(window->winId());
  key.child = XCB_NONE;
  // No event mask: the server hands the event to the client that made the
  // window, this program.
  xcb_send_event(connection, false, key.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
  xcb_flush(connection);
  ++onTheirWay_;
}

bool TX11KeyReplay::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const uint8_t type = event->response_type & ~SentFlag;
  if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
  const bool sent = event->response_type & SentFlag;
  TKeyEvent key;
  std::memcpy(key.data(), message, key.size());
  switch (state_) {
    case TState::Idle:
      if (sent) return false;
      recent_.push_back(key);
      if (recent_.size() > RecentKeys) recent_.pop_front();
      return false;
    case TState::Taking:
      if (sent) return false;
      taken_.push_back(key);
      return true;
    case TState::Sending:
      if (sent) {
        // One of the keys sent comes back: Qt gives it to the window that
        // has the keyboard, the dialog.
        if (onTheirWay_ > 0 && --onTheirWay_ == 0) state_ = TState::Idle;
        return false;
      }
      Send(key);  // behind the keys on their way
      return true;
  }
  return false;
}
