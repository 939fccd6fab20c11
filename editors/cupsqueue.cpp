#include "cupsqueue.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <unistd.h>

#include <QFile>
#include <memory>

namespace {

struct TIppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using TIpp = std::unique_ptr<ipp_t, TIppDelete>;

// A refusal in the scheduler's terms, in ours.
TCupsQueueAnswer FromStatus(ipp_status_t status) {
  TCupsQueueAnswer answer;
  switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      answer.State = TCupsQueueState::NotAccepting;
      break;
    case IPP_STATUS_ERROR_NOT_FOUND:
      answer.State = TCupsQueueState::Missing;
      break;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
      answer.State = TCupsQueueState::Unreachable;
      break;
    default:
      answer.State = TCupsQueueState::Refused;
      answer.Reason = QString::fromUtf8(cupsLastErrorString());
      break;
  }
  return answer;
}

// Why a request on `http` failed: no answer came (the connection failed or
// the scheduler did not answer in time), or the scheduler's refusal.
TCupsQueueAnswer Failed(http_t* http) {
  if (httpError(http) != 0) return TCupsQueueAnswer{TCupsQueueState::Unreachable, {}, false};
  return FromStatus(cupsLastError());
}

bool Ok(ipp_status_t status) { return status < IPP_STATUS_REDIRECTION_OTHER_SITE; }

QByteArray QueueName(const QString& queue) { return queue.section('/', 0, 0).toUtf8(); }

// The resource of the queue's requests.
QByteArray QueueResource(const QByteArray& queue) { return "/printers/" + queue; }

// An IPP request about the queue or a job of it, with the user's name.
TIpp Request(ipp_op_t op, const QByteArray& queue, int job = 0) {
  ipp_t* request = ippNewRequest(op);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                   queue.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  if (job > 0) ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return TIpp(request);
}

// The printer's state as its attributes give it.
TCupsQueueAnswer QueueStateOf(ipp_t* response) {
  TCupsQueueAnswer answer;
  ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
  if (accepting && !ippGetBoolean(accepting, 0))
    answer.State = TCupsQueueState::NotAccepting;
  else if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
    answer.State = TCupsQueueState::Paused;
  else
    answer.State = TCupsQueueState::Accepting;
  return answer;
}

TCupsQueueAnswer AskQueue(http_t* http, const QByteArray& queue) {
  TIpp request = Request(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
  static const char* const wanted[] = {"printer-is-accepting-jobs", "printer-state"};
  ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
  const TIpp response(cupsDoRequest(http, request.release(), "/"));
  if (!response) return Failed(http);
  if (!Ok(cupsLastError())) return FromStatus(cupsLastError());
  return QueueStateOf(response.get());
}

// What the scheduler says of the job it took, on the queue it is in: it
// was cancelled or aborted (with the scheduler's words), it is held, it
// waits in a paused queue, or it is printed. A scheduler that does not say
// took the job all the same.
TCupsQueueAnswer JobState(http_t* http, const QByteArray& queue, int job) {
  TCupsQueueAnswer answer{TCupsQueueState::Accepting, {}, false};
  TIpp request = Request(IPP_OP_GET_JOB_ATTRIBUTES, queue, job);
  static const char* const wanted[] = {"job-state", "job-state-message", "job-state-reasons"};
  ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
  const TIpp response(cupsDoRequest(http, request.release(), "/"));
  if (!response || !Ok(cupsLastError())) return answer;
  ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
  const int jobState = state ? ippGetInteger(state, 0) : IPP_JSTATE_PENDING;
  if (jobState == IPP_JSTATE_CANCELED || jobState == IPP_JSTATE_ABORTED) {
    answer.State = TCupsQueueState::Refused;
    ipp_attribute_t* message = ippFindAttribute(response.get(), "job-state-message", IPP_TAG_TEXT);
    ipp_attribute_t* reasons = ippFindAttribute(response.get(), "job-state-reasons", IPP_TAG_KEYWORD);
    answer.Reason = QString::fromUtf8(message   ? ippGetString(message, 0, nullptr)
                                      : reasons ? ippGetString(reasons, 0, nullptr)
                                                : "");
    return answer;
  }
  if (jobState == IPP_JSTATE_HELD) {
    answer.State = TCupsQueueState::Held;
    return answer;
  }
  const TCupsQueueAnswer queueState = AskQueue(http, queue);
  if (jobState == IPP_JSTATE_STOPPED || queueState.State == TCupsQueueState::Paused)
    answer.State = TCupsQueueState::Paused;
  return answer;
}

// How long a job that was handed over may still take to be withdrawn once
// its hand-over failed or was given up.
constexpr double WithdrawSeconds = 1;

// The job withdrawn from its queue, on a connection of its own with a
// budget of its own (the hand-over's may be spent or cancelled); true when
// the scheduler says so.
bool Withdraw(const QByteArray& queue, int job) {
  const TCupsBudget budget(WithdrawSeconds);
  const TCupsHttp http = CupsConnect(budget);
  return http && cupsCancelJob2(http.get(), queue.constData(), job, 0) == IPP_STATUS_OK;
}

// A new job on the queue, as the scheduler numbers it (0 when it made none),
// with the options encoded as libcups encodes a job's. It names the queue
// alone: libcups' own cupsCreateJob first looks the destination up, which
// waits on a connection the budget does not bound.
int CreateJob(http_t* http, const QByteArray& queue, const QByteArray& title, const QStringList& jobOptions) {
  TIpp request = Request(IPP_OP_CREATE_JOB, queue);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
  int count = 0;
  cups_option_t* options = nullptr;
  for (qsizetype i = 0; i + 1 < jobOptions.size(); i += 2)
    count = cupsAddOption(jobOptions[i].toUtf8().constData(), jobOptions[i + 1].toUtf8().constData(), count, &options);
  for (const ipp_tag_t group : {IPP_TAG_OPERATION, IPP_TAG_JOB, IPP_TAG_SUBSCRIPTION})
    cupsEncodeOptions2(request.get(), count, options, group);
  cupsFreeOptions(count, options);
  const TIpp response(cupsDoRequest(http, request.release(), QueueResource(queue).constData()));
  ipp_attribute_t* id = response ? ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER) : nullptr;
  return id && Ok(cupsLastError()) ? ippGetInteger(id, 0) : 0;
}

// The destinations as every CUPS program sees them, with the user's default
// (LPDEST, PRINTER, lpoptions) else the scheduler's marked.
struct TDestinations {
  QStringList Names;  // "name" or "name/instance"
  QString Default;    // empty when none is marked
};

// The destinations the scheduler on `http` names; false when it did not
// answer in time.
bool ReadDestinations(http_t* http, const TCupsBudget& budget, TDestinations& read) {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(http, &dests);
  const bool answered = !budget.Spent() && httpError(http) == 0;
  for (int i = 0; answered && i < count; ++i) {
    QString name = QString::fromUtf8(dests[i].name);
    if (dests[i].instance) name += '/' + QString::fromUtf8(dests[i].instance);
    read.Names << name;
    if (dests[i].is_default && read.Default.isEmpty()) read.Default = name;
  }
  cupsFreeDests(count, dests);
  return answered;
}

}  // namespace

TCupsQueueAnswer CupsQueueState(const QString& queue, const TCupsBudget& budget) {
  const TCupsHttp http = CupsConnect(budget);
  if (!http) return TCupsQueueAnswer{TCupsQueueState::Unreachable, {}, false};
  return AskQueue(http.get(), QueueName(queue));
}

TCupsQueueAnswer CupsHandOver(const TCupsJob& job, const TCupsBudget& budget) {
  QFile document(job.Document);
  if (!document.open(QIODevice::ReadOnly))
    return TCupsQueueAnswer{TCupsQueueState::Refused, document.errorString(), false};
  const TCupsHttp http = CupsConnect(budget);
  if (!http) return TCupsQueueAnswer{TCupsQueueState::Unreachable, {}, false};
  const QByteArray queue = QueueName(job.Queue);
  const QByteArray title = job.Title.toUtf8();
  const int id = CreateJob(http.get(), queue, title, job.Options);
  if (id <= 0) return Failed(http.get());

  // The document; a failure withdraws the job, which holds no page yet.
  bool whole = cupsStartDocument(http.get(), queue.constData(), id, title.constData(), CUPS_FORMAT_PDF, 1) ==
               HTTP_STATUS_CONTINUE;
  char block[65536];
  while (whole) {
    const qint64 n = document.read(block, sizeof block);
    if (n <= 0) {
      whole = n == 0;
      break;
    }
    whole = cupsWriteRequestData(http.get(), block, size_t(n)) == HTTP_STATUS_CONTINUE;
  }
  if (!whole) {
    // The request is cut off with the connection: the job holds no page.
    const TCupsQueueAnswer failed = Failed(http.get());
    Withdraw(queue, id);
    return failed;
  }
  const ipp_status_t finished = cupsFinishDocument(http.get(), queue.constData());
  if (!Ok(finished)) {
    // The scheduler refused the document, or did not answer after it had
    // it all: withdrawn, it prints nothing.
    TCupsQueueAnswer failed = Failed(http.get());
    if (!Withdraw(queue, id) && failed.State == TCupsQueueState::Unreachable) failed.MayPrint = true;
    return failed;
  }
  const TCupsQueueAnswer taken = JobState(http.get(), queue, id);
  if (!budget.Cancelled()) return taken;
  // The hand-over was given up (Cancel) once the scheduler had the job: it
  // is withdrawn still.
  return TCupsQueueAnswer{TCupsQueueState::Unreachable, {}, !Withdraw(queue, id)};
}

TCupsDefault CupsDefaultPrinter(const TCupsBudget& budget) {
  TCupsDefault answer;
  bool noService = false;
  const TCupsHttp http = CupsConnect(budget, &noService);
  if (!http) {
    answer.State = noService ? TCupsDefault::NoService : TCupsDefault::NoAnswer;
    return answer;
  }
  TDestinations read;
  if (!ReadDestinations(http.get(), budget, read)) return answer;
  answer.State = read.Default.isEmpty() ? TCupsDefault::NoneNamed : TCupsDefault::Named;
  answer.Name = read.Default;
  answer.Queues = int(read.Names.size());
  return answer;
}

TCupsDialogAnswer CupsAskAsThePrintDialog(const QString& queue, const TCupsBudget& budget) {
  bool noService = false;
  const TCupsHttp http = CupsConnect(budget, &noService);
  if (!http) return noService ? TCupsDialogAnswer::NoService : TCupsDialogAnswer::NoAnswer;
  TDestinations read;
  if (!ReadDestinations(http.get(), budget, read)) return TCupsDialogAnswer::NoAnswer;
  const QString shown = read.Names.contains(queue) ? queue : !read.Default.isEmpty() ? read.Default : read.Names.value(0);
  if (shown.isEmpty()) return TCupsDialogAnswer::Answered;
  const QByteArray name = QueueName(shown);
  const QByteArray instance = shown.section('/', 1).toUtf8();
  cups_dest_t* dest = cupsGetNamedDest(http.get(), name.constData(), instance.isEmpty() ? nullptr : instance.constData());
  cupsFreeDests(dest ? 1 : 0, dest);
  if (budget.Spent() || httpError(http.get()) != 0) return TCupsDialogAnswer::NoAnswer;
  // Its PPD, which Qt reads for the sizes, sources and sides it offers (the
  // copy is removed at once; a queue without one answers not found).
  // (libcups marks the PPD interface deprecated; Qt reads it.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (const char* ppd = cupsGetPPD2(http.get(), name.constData())) unlink(ppd);
#pragma GCC diagnostic pop
  return budget.Spent() || httpError(http.get()) != 0 ? TCupsDialogAnswer::NoAnswer : TCupsDialogAnswer::Answered;
}
