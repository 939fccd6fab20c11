/*
 * Turns a byte stream into requests with a state machine that lives on between reads. Feed cuts
 * the lines and hands each to TakeLine, which acts by state_; TakeCommandLine parses an opening
 * line and picks the state that follows. request_ is filled on the way and moved to the caller's
 * vector when it ends, so a half-received request waits in the members for the next Feed. A false
 * return resets nothing, and the bytes behind the break are not looked at.
 */
#include "requestreader.h"

#include <optional>

#include "serverprotocol.h"

using namespace ServerProtocol;

namespace {

// A line that begins the next request while the lines of a broken one are
// dropped: its first token is "<CMD_C>", which no data line begins with.
bool StartsRequest(const std::string& line) {
  const std::vector<std::string> tokens = SplitTokens(line);
  return !tokens.empty() && tokens[0] == CommandStart;
}

}  // namespace

bool TRequestReader::Feed(std::string_view bytes, std::vector<TServerRequest>& requests) {
  limitText_.clear();
  for (const char c : bytes) {
    // The flag outlives the call, so a CR that ends one read and an LF that opens the next still
    // make one line end. Taken as an empty line, that LF would turn ExpectData into
    // DroppingMalformed or add an empty data line in Collect.
    if (skipLf_) {
      skipLf_ = false;
      if (c == '\n') continue;
    }
    if (c == '\r' || c == '\n') {
      skipLf_ = c == '\r';
      const std::string line = std::move(partial_);
      partial_.clear();
      if (!TakeLine(line, requests)) return false;
      continue;
    }
    partial_ += c;
    if (partial_.size() > MaxLineBytes) {
      limitText_ = "no line end within " + std::to_string(MaxLineBytes) + " bytes";
      return false;
    }
  }
  // A request may end with "</Data_C>" and no line end; a line end that
  // follows later ends an empty line, which is skipped.
  if (state_ != CommandLine && partial_ == DataEnd) {
    const std::string line = std::move(partial_);
    partial_.clear();
    return TakeLine(line, requests);
  }
  return true;
}

bool TRequestReader::TakeLine(const std::string& line, std::vector<TServerRequest>& requests) {
  const auto finish = [&](TServerRequest::TKind kind) {
    request_.Kind = kind;
    requests.push_back(std::move(request_));
    request_ = TServerRequest{};
    state_ = CommandLine;
  };
  switch (state_) {
    case CommandLine:
      if (!SplitTokens(line).empty()) TakeCommandLine(line, requests);
      return true;
    case ExpectData:
      if (line == DataStart) {
        state_ = Collect;
      } else if (line == DataEnd) {
        finish(TServerRequest::Malformed);
      } else if (StartsRequest(line)) {
        // finish has to come first: TakeCommandLine overwrites request_ and replaces the state
        // that finish has just set.
        finish(TServerRequest::Malformed);
        TakeCommandLine(line, requests);
      } else {
        state_ = DroppingMalformed;
      }
      return true;
    case Collect:
      if (line == DataEnd) {
        finish(TServerRequest::WellFormed);
        return true;
      }
      // Two bytes stand for the line end, whichever it was, so empty lines count too: 2097152 of
      // them just reach the limit and the next one breaks it.
      requestBytes_ += line.size() + 2;
      if (requestBytes_ > MaxRequestBytes) {
        limitText_ = "request larger than " + std::to_string(MaxRequestBytes) + " bytes";
        return false;
      }
      request_.DataLines.push_back(line);
      return true;
    // The bad command line has already come out, so its end adds no request here, unlike in
    // DroppingMalformed.
    case Dropping:
      if (line == DataEnd)
        state_ = CommandLine;
      else if (StartsRequest(line))
        TakeCommandLine(line, requests);
      return true;
    case DroppingMalformed:
      if (line == DataEnd) {
        finish(TServerRequest::Malformed);
      } else if (StartsRequest(line)) {
        finish(TServerRequest::Malformed);
        TakeCommandLine(line, requests);
      }
      return true;
  }
  return true;
}

void TRequestReader::TakeCommandLine(const std::string& line, std::vector<TServerRequest>& requests) {
  request_ = TServerRequest{};
  request_.CommandLine = line;
  requestBytes_ = 0;
  const std::vector<std::string> tokens = SplitTokens(line);
  if (tokens.size() == 3 || tokens.size() == 4) {
    const std::optional<int32_t> command = ParseWholeNumber(tokens[1]);
    const std::optional<int32_t> model = tokens.size() == 4 ? ParseWholeNumber(tokens[2]) : std::optional<int32_t>(0);
    if (command && model) {
      request_.Command = *command;
      request_.Model = *model;
      state_ = ExpectData;
      return;
    }
  }
  request_.Kind = TServerRequest::BadCommandLine;
  requests.push_back(std::move(request_));
  request_ = TServerRequest{};
  // A stray end line ends nothing more; the rest of any other bad request
  // is dropped.
  state_ = line == DataEnd ? CommandLine : Dropping;
}
