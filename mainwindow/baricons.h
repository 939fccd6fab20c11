#pragma once
// The pictures of the main window's bar items, by item name; a null icon for
// an item without one (its tool button shows its caption).
#include <QIcon>
#include <QString>

QIcon BarIcon(const QString& name);
// The program's own picture (window icons).
inline QIcon ApplicationIcon() { return BarIcon("Arvane"); }
