#pragma once
// Whether a CUPS queue takes a print, the hand-over of a print's pages to
// it, and the default printer, as the scheduler says (the one of the budget's
// client settings).
//
// Each call talks to the scheduler on connections of its own whose waits end
// when the budget is spent (a scheduler that takes the connection and does
// not answer in time is one that cannot be reached): the calls block, and
// are meant for a thread other than the one of the windows. Any thread may
// call them.
#include <QString>
#include <QStringList>

#include "cupsclient.h"

enum class TCupsQueueState {
  Accepting,     // takes jobs and prints them
  Paused,        // takes jobs and holds them until it is resumed
  Held,          // took the job and holds it until it is released
  NotAccepting,  // refuses jobs
  Missing,       // the scheduler has no such queue
  Unreachable,   // no scheduler answers
  Refused,       // the scheduler refused the job for a reason of its own
};

struct TCupsQueueAnswer {
  TCupsQueueState State = TCupsQueueState::Unreachable;
  // The scheduler's own words when it refused (libcups' last error, or what
  // the scheduler says of the job).
  QString Reason;
  // The whole document reached the scheduler, which then did not answer,
  // and the job could not be withdrawn: it may still be printed.
  bool MayPrint = false;
};

// The state of `queue` ("name" or "name/instance") now.
TCupsQueueAnswer CupsQueueState(const QString& queue, const TCupsBudget& budget);

// A print for a queue: its document (a PDF file), its title, and its job
// options as name and value pairs.
struct TCupsJob {
  QString Queue;
  QString Document;
  QString Title;
  QStringList Options;
};

// Hands `job` to its queue, then reads what the scheduler says of it: it
// prints it (Accepting), holds it in a paused queue (Paused) or otherwise
// (Held), or cancelled it (Refused, with the scheduler's words). A job that
// was refused, whose hand-over failed or was given up (the budget spent or
// cancelled), is withdrawn: nothing is printed (unless MayPrint says so).
// The job is asked for by the queue's name alone: a queue removed since it
// was asked about is Missing.
TCupsQueueAnswer CupsHandOver(const TCupsJob& job, const TCupsBudget& budget);

// The printer a print goes to when none is chosen: the user's (LPDEST,
// PRINTER, lpoptions) else the scheduler's default destination.
struct TCupsDefault {
  enum TState {
    Named,      // Name is the default
    NoneNamed,  // the scheduler answered: there is no default (Queues say how many queues there are)
    NoService,  // no scheduler listens
    NoAnswer,   // the scheduler did not answer in time, or the question was given up
  };
  TState State = NoAnswer;
  QString Name;
  int Queues = 0;
};
TCupsDefault CupsDefaultPrinter(const TCupsBudget& budget);

// Whether the scheduler answers what Qt's print dialog asks it, in time:
// the destinations and the default (as CupsDefaultPrinter reads them),
// then the destination the dialog shows (`queue` when there is such a
// destination, else the default, else the first) and its PPD.
enum class TCupsDialogAnswer {
  Answered,   // every question was answered (a queue not found too)
  NoService,  // no scheduler listens: each question fails at once
  NoAnswer,   // the scheduler did not answer in time, or the question was given up
};
TCupsDialogAnswer CupsAskAsThePrintDialog(const QString& queue, const TCupsBudget& budget);
