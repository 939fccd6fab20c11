#include "cupspaper.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <unistd.h>

#include <QPrintEngine>
#include <QPrinter>
#include <memory>

#include "cupsclient.h"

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

struct TDestsFree {
  int count = 0;
  cups_dest_t* dests = nullptr;
  ~TDestsFree() { cupsFreeDests(count, dests); }
};

// The PPD of a queue, read from the server's copy (which is removed at
// once); null when there is none or the scheduler did not answer.
std::unique_ptr<ppd_file_t, TPpdClose> QueuePpd(http_t* http, const char* name) {
  const char* file = cupsGetPPD2(http, name);
  if (!file) return nullptr;
  const std::string path = file;
  std::unique_ptr<ppd_file_t, TPpdClose> ppd(ppdOpenFile(path.c_str()));
  unlink(path.c_str());
  return ppd;
}

// The sizes of the PPD, as Qt's CUPS printer names them (their texts) and
// sizes them (in points).
QList<QPageSize> PpdSizes(ppd_file_t* ppd) {
  QList<QPageSize> sizes;
  const ppd_option_t* option = ppdFindOption(ppd, "PageSize");
  if (!option) return sizes;
  for (int i = 0; i < option->num_choices; ++i) {
    const ppd_size_t* size = ppdPageSize(ppd, option->choices[i].choice);
    if (!size) continue;
    const QSize points(qRound(size->width), qRound(size->length));
    const QString text = QString::fromUtf8(option->choices[i].text).trimmed();
    if (points.isEmpty()) continue;
    const QPageSize pageSize(points, text.isEmpty() ? QString::fromUtf8(size->name) : text, QPageSize::FuzzyMatch);
    if (pageSize.isValid()) sizes << pageSize;
  }
  return sizes;
}

// The sources of the PPD, its default marked.
TCupsSources PpdSources(ppd_file_t* ppd) {
  TCupsSources sources;
  ppdMarkDefaults(ppd);
  const ppd_option_t* option = ppdFindOption(ppd, kSourceOption);
  if (!option) return sources;
  for (int i = 0; i < option->num_choices; ++i) {
    const ppd_choice_t& choice = option->choices[i];
    const QString code = QString::fromUtf8(choice.choice);
    const QString text = QString::fromUtf8(choice.text).trimmed();
    sources.Codes << code;
    sources.Names << (text.isEmpty() ? code : text);
    if (choice.marked) sources.Default = code;
  }
  return sources;
}

}  // namespace

TCupsPaper CupsQueuePaper(const QString& queue, const TCupsBudget& budget) {
  TCupsPaper paper;
  const int slash = queue.indexOf('/');
  const QByteArray name = queue.left(slash).toUtf8();
  const QByteArray instance = slash < 0 ? QByteArray() : queue.mid(slash + 1).toUtf8();
  if (name.isEmpty()) return paper;
  const TCupsHttp http = CupsConnect(budget);
  if (!http) return paper;
  const auto ppd = QueuePpd(http.get(), name.constData());
  if (budget.Spent() || httpError(http.get()) != 0) return paper;
  paper.Answered = true;
  if (!ppd) return paper;
  paper.Sizes = PpdSizes(ppd.get());
  paper.Sources = PpdSources(ppd.get());
  if (paper.Sources.Codes.isEmpty()) return paper;
  // The user's own default for the queue (lpoptions) comes before the PPD's.
  // A scheduler that no longer answers leaves the PPD's.
  TDestsFree dests;
  dests.count = cupsGetDests2(http.get(), &dests.dests);
  const cups_dest_t* dest =
      cupsGetDest(name.constData(), instance.isEmpty() ? nullptr : instance.constData(), dests.count, dests.dests);
  if (dest) {
    const char* own = cupsGetOption(kSourceOption, dest->num_options, dest->options);
    if (own && paper.Sources.Codes.contains(QString::fromUtf8(own))) paper.Sources.Default = QString::fromUtf8(own);
  }
  return paper;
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
