/*
 * Registers substitute families with QFont, so that a font asked for by its Windows name resolves
 * to an installed one.
 */
#include "fontsetup.h"

#include <QFont>
#include <QStringList>

void InstallFontSubstitutions() {
  const QString cjk[] = {"WenQuanYi Micro Hei", "Noto Sans CJK TC", "Noto Sans CJK SC"};
  // The Latin face comes first and the CJK faces follow, to supply the characters it lacks. The
  // Chinese names at the end take the CJK list alone, with no Latin face before it.
  auto withCjk = [&](const QString& first) {
    QStringList list{first};
    for (const QString& c : cjk) list << c;
    return list;
  };
  const QStringList serif = withCjk("Liberation Serif");
  const QStringList sans = withCjk("Liberation Sans");
  const QStringList mono = withCjk("Liberation Mono");
  // Qt looks a substitution up by the whole family name, so each spelling in use needs an entry of
  // its own.
  for (const char* name : {"Times New Roman", "Time New Roman", "Times"}) QFont::insertSubstitutions(name, serif);
  for (const char* name : {"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Arial", "Tahoma",
                           "Verdana", "Segoe UI"})
    QFont::insertSubstitutions(name, sans);
  for (const char* name : {"Courier New", "Courier", "Fixedsys", "Lucida Console", "Consolas"})
    QFont::insertSubstitutions(name, mono);
  // Chinese faces of the Windows systems the language files were written on.
  for (const char* name :
       {"MingLiU", "PMingLiU", "\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94",
        "\xE6\x96\xB0\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94", "SimSun", "NSimSun", "\xE5\xAE\x8B\xE4\xBD\x93",
        "Microsoft JhengHei", "Microsoft YaHei", "SimHei", "\xE9\xBB\x91\xE4\xBD\x93"})
    QFont::insertSubstitutions(QString::fromUtf8(name), QStringList(std::begin(cjk), std::end(cjk)));
}
