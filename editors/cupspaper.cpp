#include "cupspaper.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <unistd.h>

#include <QPrintEngine>
#include <QPrinter>
#include <memory>

// The PPD interface is the one way to a queue's "InputSlot" choices with
// their texts and keywords (the IPP attributes give only the PWG keywords the
// scheduler maps them to); libcups marks it deprecated.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

constexpr char kSourceOption[] = "InputSlot";

// The job options Qt's CUPS print engine hands to cupsPrintFile, as name and
// value pairs: Qt's own key for them (QCUPSSupport's, outside Qt's public
// headers; the same value since Qt 4).
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

struct TPpdClose {
  void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};

struct TDestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};

// The PPD of a queue, read from the server's copy (which is removed at once).
std::unique_ptr<ppd_file_t, TPpdClose> QueuePpd(const char* name) {
  const char* file = cupsGetPPD2(CUPS_HTTP_DEFAULT, name);
  if (!file) return nullptr;
  const std::string path = file;
  std::unique_ptr<ppd_file_t, TPpdClose> ppd(ppdOpenFile(path.c_str()));
  unlink(path.c_str());
  return ppd;
}

}  // namespace

TCupsSources CupsPaperSources(const QString& queue) {
  TCupsSources sources;
  const int slash = queue.indexOf('/');
  const QByteArray name = queue.left(slash).toUtf8();
  const QByteArray instance = slash < 0 ? QByteArray() : queue.mid(slash + 1).toUtf8();
  if (name.isEmpty()) return sources;
  const auto ppd = QueuePpd(name.constData());
  if (!ppd) return sources;
  ppdMarkDefaults(ppd.get());
  const ppd_option_t* option = ppdFindOption(ppd.get(), kSourceOption);
  if (!option) return sources;
  for (int i = 0; i < option->num_choices; ++i) {
    const ppd_choice_t& choice = option->choices[i];
    const QString code = QString::fromUtf8(choice.choice);
    const QString text = QString::fromUtf8(choice.text).trimmed();
    sources.Codes << code;
    sources.Names << (text.isEmpty() ? code : text);
    if (choice.marked) sources.Default = code;
  }
  // The user's own default for the queue (lpoptions) comes before the PPD's.
  const std::unique_ptr<cups_dest_t, TDestFree> dest(
      cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), instance.isEmpty() ? nullptr : instance.constData()));
  if (dest) {
    const char* own = cupsGetOption(kSourceOption, dest->num_options, dest->options);
    if (own && sources.Codes.contains(QString::fromUtf8(own))) sources.Default = QString::fromUtf8(own);
  }
  return sources;
}

QString CupsJobSource(QPrinter& printer) {
  const QStringList options = printer.printEngine()->property(kCupsOptions).toStringList();
  for (qsizetype i = 0; i + 1 < options.size(); i += 2)
    if (options[i] == kSourceOption) return options[i + 1];
  return {};
}

void SetCupsJobSource(QPrinter& printer, const QString& code) {
  QPrintEngine* engine = printer.printEngine();
  const QStringList options = engine->property(kCupsOptions).toStringList();
  // Name and value pairs.
  QStringList kept;
  for (qsizetype i = 0; i + 1 < options.size(); i += 2)
    if (options[i] != kSourceOption) kept << options[i] << options[i + 1];
  if (!code.isEmpty()) kept << kSourceOption << code;
  engine->setProperty(kCupsOptions, kept);
}

QStringList CupsJobOptions(QPrinter& printer) { return printer.printEngine()->property(kCupsOptions).toStringList(); }

void SetCupsJobOptions(QPrinter& printer, const QStringList& options) {
  printer.printEngine()->setProperty(kCupsOptions, options);
}
