#include "cupsqueue.h"

#include <cups/cups.h>

namespace {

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

}  // namespace

TCupsQueueAnswer CupsQueueState(const QString& queue) {
  const QByteArray name = queue.section('/', 0, 0).toUtf8();
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                   name.constData());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const wanted[] = {"printer-is-accepting-jobs", "printer-state"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  const ipp_status_t status = cupsLastError();
  if (!response) return FromStatus(status == IPP_STATUS_OK ? IPP_STATUS_ERROR_SERVICE_UNAVAILABLE : status);
  if (status >= IPP_STATUS_REDIRECTION_OTHER_SITE) {
    ippDelete(response);
    return FromStatus(status);
  }
  TCupsQueueAnswer answer;
  ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
  if (accepting && !ippGetBoolean(accepting, 0))
    answer.State = TCupsQueueState::NotAccepting;
  else if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
    answer.State = TCupsQueueState::Paused;
  else
    answer.State = TCupsQueueState::Accepting;
  ippDelete(response);
  return answer;
}

TCupsQueueAnswer CupsJobTaken() {
  const ipp_status_t status = cupsLastError();
  if (status < IPP_STATUS_REDIRECTION_OTHER_SITE) return {TCupsQueueState::Accepting, {}};
  return FromStatus(status);
}
