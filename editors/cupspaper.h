#pragma once
// The paper sizes and sources of a CUPS queue and the job option that
// chooses a source; the job options of a CUPS printer.
//
// A queue's sizes are the choices of its PPD's "PageSize" option, named by
// their texts; its sources are the choices of the "InputSlot" option: the
// choice's text is the name shown, its keyword the code a job is given in
// the "InputSlot" option. Queues without a PPD, or whose PPD has no such
// option, have no sizes or sources of their own.
#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

class QPrinter;
class TCupsBudget;

struct TCupsSources {
  QStringList Names, Codes;
  // The queue's default source: the user's own default for the queue (the
  // destination's options), else the PPD's; empty when neither names one.
  QString Default;
};

struct TCupsPaper {
  // The scheduler answered (else the lists are empty: not known).
  bool Answered = false;
  QList<QPageSize> Sizes;
  TCupsSources Sources;
};

// The paper of `queue` ("name" or "name/instance") as the scheduler of the
// budget's client settings gives it, asked on connections whose waits end
// when the budget is spent: it blocks, and is meant for a thread other than
// the one of the windows. Empty lists, answered, when the queue or its PPD
// cannot be had.
TCupsPaper CupsQueuePaper(const QString& queue, const TCupsBudget& budget);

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
