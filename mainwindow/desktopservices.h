#pragma once
// Opening a file or a web address with the desktop's own handler (the
// browser for the manuals and the maker's page). The main window opens
// through this seam; tests put a desktop of their own in its place.
#include <QObject>
#include <QUrl>
#include <functional>

class TDesktopServices {
public:
  // Told once whether the desktop opened the address.
  using TOpened = std::function<void(bool opened)>;

  virtual ~TDesktopServices() = default;
  // Hands the address to the desktop. `opened` hears the outcome once, on
  // the GUI thread: at once when the desktop answers at once, or when the
  // desktop's opener program has ended (false when it could not start or
  // ended with a failure status). A caller that hears false tells the user.
  // `opened` may be empty.
  virtual void OpenUrl(const QUrl& url, TOpened opened) = 0;
};

// The desktop of the running session. Where the desktop has an opener
// program (xdg-open on the PATH), it runs it and hears its exit status
// without blocking: Qt's own open reports success as soon as the opener
// has started, even when the opener then finds no program for the file.
// Without an opener, Qt's own open answers.
class TSystemDesktopServices : public TDesktopServices {
public:
  TSystemDesktopServices() = default;
  // Openers still running are ended unheard (a browser one of them started
  // goes on).
  ~TSystemDesktopServices() override;

  void OpenUrl(const QUrl& url, TOpened opened) override;

private:
  QObject openers_;  // parent of the running opener processes
};
