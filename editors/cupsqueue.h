#pragma once
// Whether a CUPS queue takes a print, as its scheduler says (libcups' default
// server: CUPS_SERVER, the client configuration, or cupsSetServer()).
//
// Qt's CUPS print engine hands the pages to the queue only when the painter
// ends, and says nothing of a scheduler that refused them or could not be
// reached: the queue is asked before a print starts, and the scheduler's
// answer to the hand-over is read after it.
#include <QString>

enum class TCupsQueueState {
  Accepting,     // takes jobs and prints them
  Paused,        // takes jobs and holds them until it is resumed
  NotAccepting,  // refuses jobs
  Missing,       // the scheduler has no such queue
  Unreachable,   // no scheduler answers
  Refused,       // the scheduler refused the job for a reason of its own
};

struct TCupsQueueAnswer {
  TCupsQueueState State = TCupsQueueState::Unreachable;
  // The scheduler's own words when it refused.
  QString Reason;
};

// The state of `queue` ("name" or "name/instance") now.
TCupsQueueAnswer CupsQueueState(const QString& queue);
// How the scheduler answered the last job handed to it from this thread:
// Accepting when it took it.
TCupsQueueAnswer CupsJobTaken();
