// Cutting a client's bytes into requests: line ends, requests split anywhere
// between reads, several requests in one read, the broken requests and the
// bounds that drop a client.
#include <gtest/gtest.h>

#include "requestreader.h"

namespace {

// A request as "kind|command line|command|model|data lines joined by '/'".
std::string Describe(const TServerRequest& r) {
  static const char* const kinds[] = {"ok", "bad", "malformed"};
  std::string text = std::string(kinds[r.Kind]) + "|" + r.CommandLine;
  if (r.Kind == TServerRequest::WellFormed) {
    text += "|" + std::to_string(r.Command) + "|" + std::to_string(r.Model) + "|";
    for (size_t i = 0; i < r.DataLines.size(); ++i) text += (i ? "/" : "") + r.DataLines[i];
  }
  return text;
}

std::vector<std::string> Read(const std::vector<std::string>& reads, bool* ok = nullptr) {
  TRequestReader reader;
  std::vector<TServerRequest> requests;
  bool allOk = true;
  for (const std::string& r : reads) allOk = reader.Feed(r, requests) && allOk;
  if (ok) *ok = allOk;
  std::vector<std::string> described;
  for (const auto& r : requests) described.push_back(Describe(r));
  return described;
}

using Described = std::vector<std::string>;

}  // namespace

TEST(RequestReader, GrammarAndLineEnds) {
  const struct {
    std::string text;
    Described requests;
  } cases[] = {
      {"<CMD_C> 1 </CMD_C>\r\n<Data_C>\r\nO100\r\nM102\r\n</Data_C>\r\n", {"ok|<CMD_C> 1 </CMD_C>|1|0|O100/M102"}},
      {"<CMD_C> 1 2 </CMD_C>\n<Data_C>\n</Data_C>\n", {"ok|<CMD_C> 1 2 </CMD_C>|1|2|"}},
      {"<CMD_C> 2 </CMD_C>\r<Data_C>\r D100 2\t\r</Data_C>\r", {"ok|<CMD_C> 2 </CMD_C>|2|0| D100 2\t"}},
      // The first and last tokens are not compared; only their count tells.
      {"a 3 b\n<Data_C>\nD1 1 2\n</Data_C>\n", {"ok|a 3 b|3|0|D1 1 2"}},
      {"<CMD_C> 9 </CMD_C>\n<Data_C>\n</Data_C>\n", {"ok|<CMD_C> 9 </CMD_C>|9|0|"}},
      // The last "</Data_C>" needs no line end.
      {"<CMD_C> 2 </CMD_C>\n<Data_C>\nD1 2\n</Data_C>", {"ok|<CMD_C> 2 </CMD_C>|2|0|D1 2"}},
      // Lines after the end: the next request, blank lines skipped.
      {"<CMD_C> 2 </CMD_C>\n<Data_C>\n</Data_C>\n\r\n  \n<CMD_C> 3 </CMD_C>\n<Data_C>\n</Data_C>\n",
       {"ok|<CMD_C> 2 </CMD_C>|2|0|", "ok|<CMD_C> 3 </CMD_C>|3|0|"}},
      // Not three or four tokens, or no whole numbers: out at once, and the
      // rest of that request is dropped.
      {"<CMD_C> </CMD_C>\n<Data_C>\nD1 2\n</Data_C>\n", {"bad|<CMD_C> </CMD_C>"}},
      {"<CMD_C> 1 2 3 </CMD_C>\n", {"bad|<CMD_C> 1 2 3 </CMD_C>"}},
      {"<CMD_C> x </CMD_C>\n", {"bad|<CMD_C> x </CMD_C>"}},
      {"<CMD_C> 1 y </CMD_C>\n", {"bad|<CMD_C> 1 y </CMD_C>"}},
      {"hello\n", {"bad|hello"}},
      // A stray line does not swallow the request after it.
      {"hello\n<CMD_C> 2 </CMD_C>\n<Data_C>\n</Data_C>\n", {"bad|hello", "ok|<CMD_C> 2 </CMD_C>|2|0|"}},
      {"</Data_C>\n<CMD_C> 2 </CMD_C>\n<Data_C>\n</Data_C>\n", {"bad|</Data_C>", "ok|<CMD_C> 2 </CMD_C>|2|0|"}},
      {"<CMD_C> </CMD_C>\nD1 2\n<CMD_C> 1 2 3 </CMD_C>\n", {"bad|<CMD_C> </CMD_C>", "bad|<CMD_C> 1 2 3 </CMD_C>"}},
      // The second line must be exactly "<Data_C>".
      {"<CMD_C> 2 </CMD_C>\n <Data_C>\nD1 2\n</Data_C>\n", {"malformed|<CMD_C> 2 </CMD_C>"}},
      {"<CMD_C> 2 </CMD_C>\n</Data_C>\n", {"malformed|<CMD_C> 2 </CMD_C>"}},
      {"<CMD_C> 2 </CMD_C>\n<CMD_C> 3 </CMD_C>\n<Data_C>\n</Data_C>\n",
       {"malformed|<CMD_C> 2 </CMD_C>", "ok|<CMD_C> 3 </CMD_C>|3|0|"}},
      // No end yet: nothing comes out.
      {"<CMD_C> 2 </CMD_C>\n<Data_C>\nD1 2\n", {}},
      {"<CMD_C> 2 </CMD_C>\n<Data_C>\n</Data_C", {}},
      {"</Data_C>", {}},
  };
  for (const auto& c : cases) {
    bool ok = false;
    EXPECT_EQ(Read({c.text}, &ok), c.requests) << c.text;
    EXPECT_TRUE(ok);
  }
}

// Two requests, every way of splitting them between two reads, and byte by
// byte: the same two requests, each as soon as its end has arrived.
TEST(RequestReader, RequestsSplitAnywhereBetweenReads) {
  const std::string text =
      "<CMD_C> 3 </CMD_C>\r\n<Data_C>\r\nD100 5 2\r\n</Data_C>\r\n<CMD_C> 2 1 </CMD_C>\r\n<Data_C>\r\nD100 "
      "2\r\n</Data_C>\r\n";
  const Described both = {"ok|<CMD_C> 3 </CMD_C>|3|0|D100 5 2", "ok|<CMD_C> 2 1 </CMD_C>|2|1|D100 2"};
  const size_t firstEnd = text.find("</Data_C>") + 9;
  const size_t secondEnd = text.rfind("</Data_C>") + 9;
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    TRequestReader reader;
    std::vector<TServerRequest> requests;
    ASSERT_TRUE(reader.Feed(text.substr(0, cut), requests));
    // The first request is out once its "</Data_C>" has arrived, also when
    // its line end has not.
    EXPECT_EQ(requests.size(), cut >= secondEnd ? 2u : cut >= firstEnd ? 1u : 0u) << cut;
    ASSERT_TRUE(reader.Feed(text.substr(cut), requests));
    std::vector<std::string> described;
    for (const auto& r : requests) described.push_back(Describe(r));
    EXPECT_EQ(described, both) << cut;
  }
  std::vector<std::string> bytes;
  for (char c : text) bytes.push_back(std::string(1, c));
  EXPECT_EQ(Read(bytes), both);
}

TEST(RequestReader, BoundsDropTheClient) {
  TRequestReader reader;
  std::vector<TServerRequest> requests;
  // A line of 64 KB is still a line; one byte more without its end is not.
  EXPECT_TRUE(reader.Feed(std::string(TRequestReader::MaxLineBytes, 'A'), requests));
  EXPECT_FALSE(reader.Feed("A", requests));
  EXPECT_NE(reader.LimitText().find("no line end"), std::string::npos);

  // A request before the bound in the same read still comes out.
  TRequestReader second;
  const std::string request = "<CMD_C> 2 </CMD_C>\n<Data_C>\n</Data_C>\n";
  EXPECT_FALSE(second.Feed(request + std::string(TRequestReader::MaxLineBytes + 1, 'B'), requests));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Command, 2);

  // The data of one request is bounded too.
  TRequestReader third;
  requests.clear();
  ASSERT_TRUE(third.Feed("<CMD_C> 1 </CMD_C>\n<Data_C>\n", requests));
  const std::string line = std::string(1000, 'L') + "\n";
  bool ok = true;
  size_t sent = 0;
  while (ok && sent <= TRequestReader::MaxRequestBytes + line.size()) {
    ok = third.Feed(line, requests);
    sent += line.size();
  }
  EXPECT_FALSE(ok);
  EXPECT_NE(third.LimitText().find("request larger"), std::string::npos);
  EXPECT_TRUE(requests.empty());
}
