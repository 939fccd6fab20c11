#include "desktopservices.h"

#include <QDesktopServices>

bool TSystemDesktopServices::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }
