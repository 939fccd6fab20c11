#pragma once
// Opening a file or a web address with the desktop's own handler (the
// browser for the manuals and the maker's page). The main window opens
// through this seam; tests put a desktop of their own in its place.
#include <QUrl>

class TDesktopServices {
public:
  virtual ~TDesktopServices() = default;
  // Hands the address to the desktop; false when the desktop reports that
  // nothing could open it. A caller that gets false tells the user.
  virtual bool OpenUrl(const QUrl& url) = 0;
};

// The desktop of the running session.
class TSystemDesktopServices : public TDesktopServices {
public:
  bool OpenUrl(const QUrl& url) override;
};
