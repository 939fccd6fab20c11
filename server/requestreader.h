// Reads the requests of one client connection out of the bytes it sends.
//
// Bytes are cut into lines at CR LF, CR or LF; a line is looked at as soon as
// it is complete, so a request is served once its "</Data_C>" line has
// arrived, however the bytes were split between reads, and several requests
// of one read come out in order. A last line "</Data_C>" without its line end
// ends a request too.
//
// Lines, in order:
// - Between requests, a line without tokens is skipped. Any other line is a
//   command line: three or four tokens, the second the command number and the
//   third (of four) the model number, whole numbers. Another line is a bad
//   command line: it comes out at once, and the lines up to the next
//   "</Data_C>" are dropped.
// - After a command line the next line must be exactly "<Data_C>"; the lines
//   up to exactly "</Data_C>" are the request's data lines. A request whose
//   second line is not "<Data_C>" comes out as malformed at its "</Data_C>".
// - While lines are dropped (after a bad command line, in a malformed
//   request), a line whose first token is "<CMD_C>" starts the next request,
//   so a client that sent a stray line is not kept waiting.
//
// The connection is to be dropped when a line grows past MaxLineBytes without
// its end, or a request's data past MaxRequestBytes. Plain C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TServerRequest {
  enum TKind { WellFormed, BadCommandLine, Malformed };
  TKind Kind = WellFormed;
  std::string CommandLine;  // the first line as received
  int32_t Command = 0;
  int32_t Model = 0;  // 0 for a command line of three tokens
  std::vector<std::string> DataLines;
};

class TRequestReader {
public:
  static constexpr size_t MaxLineBytes = 64 * 1024;
  static constexpr size_t MaxRequestBytes = 4 * 1024 * 1024;

  // Takes the bytes of one read; the requests completed by them are appended
  // to `requests` in order. False when the connection has broken a limit
  // (the requests completed before it are still appended).
  bool Feed(std::string_view bytes, std::vector<TServerRequest>& requests);

  // Why the last Feed returned false.
  const std::string& LimitText() const { return limitText_; }

private:
  enum TState { CommandLine, ExpectData, Collect, Dropping, DroppingMalformed };

  // One complete line; false when a limit was broken.
  bool TakeLine(const std::string& line, std::vector<TServerRequest>& requests);
  void TakeCommandLine(const std::string& line, std::vector<TServerRequest>& requests);

  TState state_ = CommandLine;
  std::string partial_;  // the bytes of the line not yet ended
  bool skipLf_ = false;  // the last line ended with a CR: an LF right behind it belongs to it
  TServerRequest request_;
  size_t requestBytes_ = 0;
  std::string limitText_;
};
