#pragma once
// Whether a CUPS queue takes a print, and the hand-over of a print's pages
// to it, as its scheduler says (libcups' default server: CUPS_SERVER, the
// client configuration, or cupsSetServer()).
//
// Each call talks to the scheduler on a connection of its own that gives up
// when the scheduler has not answered for `timeout` seconds (a scheduler
// that takes the connection and never answers is one that cannot be
// reached): the calls block, and are meant for a thread other than the one
// of the windows. Any thread may call them.
#include <QString>
#include <QStringList>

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
TCupsQueueAnswer CupsQueueState(const QString& queue, double timeout);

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
// was refused, or whose hand-over failed, is withdrawn: nothing is printed
// (unless MayPrint says so).
TCupsQueueAnswer CupsHandOver(const TCupsJob& job, double timeout);
