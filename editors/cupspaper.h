#pragma once
// The paper sources of a CUPS queue and the job option that chooses one;
// the job options of a CUPS printer.
//
// A queue's sources are the choices of its PPD's "InputSlot" option: the
// choice's text is the name shown, its keyword the code a job is given in
// the "InputSlot" option. Queues without a PPD, or whose PPD has no such
// option, have no sources of their own. The server is libcups' default one
// (CUPS_SERVER, the client configuration, or cupsSetServer()).
#include <QString>
#include <QStringList>

class QPrinter;

struct TCupsSources {
  QStringList Names, Codes;
  // The queue's default source: the user's own default for the queue (the
  // destination's options), else the PPD's; empty when neither names one.
  QString Default;
};

// The sources of `queue` ("name" or "name/instance"); empty lists when the
// queue or its PPD cannot be had.
TCupsSources CupsPaperSources(const QString& queue);

// The source a CUPS printer's next job asks for (its "InputSlot" job
// option); empty when none is set.
QString CupsJobSource(QPrinter& printer);
// Sets the printer's "InputSlot" job option to `code`, replacing an earlier
// one, or removes it for an empty code. The option lives in the printer's
// CUPS print engine: a printer switched to a PDF file and back forgets it.
void SetCupsJobSource(QPrinter& printer, const QString& code);

// The job options of a CUPS printer as name and value pairs (empty for a
// PDF file), and the whole list replaced.
QStringList CupsJobOptions(QPrinter& printer);
void SetCupsJobOptions(QPrinter& printer, const QStringList& options);
