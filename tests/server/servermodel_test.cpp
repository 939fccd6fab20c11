// The server model over a host that ends its operations when the test says:
// the three commands step by step with their log, replies and failures, the
// registers the monitoring rounds read, and the order of requests of one and
// of several connections.
#include <gtest/gtest.h>

#include "codegenerator.h"
#include "qbuffer.h"
#include "serverfakes.h"

namespace {

using Lines = std::vector<std::string>;

const char* const Program =
    "<CMD_C> 1 1 </CMD_C>\r\n<Data_C>\r\nO100\r\nLD M1000 /* on while running */\r\n"
    "OUT Y0\r\nM102\r\n</Data_C>\r\n";

class ServerModel : public ::testing::Test {
protected:
  ServerModel() {
    model.Connected(1);
    model.Connected(2);
  }
  bool Send(int connection, const std::string& text) { return model.Received(connection, text); }
  Lines Replies(int connection) { return link.replies[connection]; }

  FakeHost host;
  FakeLink link;
  TCommandServerModel model{host, link};
};

}  // namespace

TEST_F(ServerModel, DownloadCommandRunsEveryStepThenReplies) {
  EXPECT_EQ(model.LogLines(), (Lines{"Connected", "Connected"}));
  ASSERT_TRUE(Send(1, Program));
  EXPECT_EQ(host.calls, (Lines{"model VK7A", "encode", "check", "target"}));
  EXPECT_EQ(host.compiled, "O100\nLD M1000 /* on while running */\nOUT Y0\nM102");
  EXPECT_EQ(model.DataLines(), (Lines{"O100", "LD M1000 /* on while running */", "OUT Y0", "M102"}));
  EXPECT_TRUE(model.IsCommandPending());
  EXPECT_EQ(model.LogLines(), (Lines{"Connected", "Connected", "Cmd: <CMD_C> 1 1 </CMD_C>", "Encoding..........Done",
                                     "Rule Checking..........Done", "Checking QZ"}));

  ASSERT_TRUE(host.Complete());
  EXPECT_EQ(host.calls.back(), "stop");
  EXPECT_EQ(model.LogLines().back(), "Stop Program");
  ASSERT_TRUE(host.Complete());
  EXPECT_EQ(host.calls.back(), "download");
  EXPECT_EQ(model.LogLines().back(), "Writing program to QZ");
  ASSERT_TRUE(host.Complete());
  EXPECT_EQ(host.calls.back(), "run");
  EXPECT_TRUE(Replies(1).empty());
  ASSERT_TRUE(host.Complete());

  EXPECT_EQ(Replies(1), (Lines{"<CMD_S> 1 1 </CMD_S>"}));
  EXPECT_TRUE(Replies(2).empty());
  EXPECT_FALSE(model.IsCommandPending());
  EXPECT_EQ(model.LogLines(),
            (Lines{"Connected", "Connected", "Cmd: <CMD_C> 1 1 </CMD_C>", "Encoding..........Done",
                   "Rule Checking..........Done", "Checking QZ..........Done", "Stop Program..........Done",
                   "Writing program to QZ..........Done", "Run Program..........Done", "Process Complete"}));
  EXPECT_EQ(link.idle, (std::vector<int>{1}));
  EXPECT_EQ(host.ended, 1);
}

TEST_F(ServerModel, ModelNumberChoosesTheModelAndComesBack) {
  const struct {
    const char* line;
    const char* model;
    const char* reply;
  } cases[] = {
      {"<CMD_C> 1 </CMD_C>", "model VK7A", "<CMD_S> 1 0 </CMD_S>"},
      {"<CMD_C> 1 1 </CMD_C>", "model VK7A", "<CMD_S> 1 1 </CMD_S>"},
      {"<CMD_C> 1 2 </CMD_C>", "model VK7B", "<CMD_S> 1 2 </CMD_S>"},
      {"<CMD_C> 1 3 </CMD_C>", "model VK7A", "<CMD_S> 1 3 </CMD_S>"},
  };
  for (const auto& c : cases) {
    host.calls.clear();
    link.replies.clear();
    ASSERT_TRUE(Send(1, std::string(c.line) + "\n<Data_C>\nO100\nM102\n</Data_C>\n"));
    host.CompleteAll();
    EXPECT_EQ(host.calls.front(), c.model) << c.line;
    EXPECT_EQ(Replies(1), (Lines{c.reply})) << c.line;
  }
}

// The failing step is marked failed, and why follows it: the compiler's
// or the rule checker's errors (the first ten), or what the host says of a
// job that failed (nothing when the job's own messages said it).
TEST_F(ServerModel, DownloadCommandStopsAtTheFirstFailingStep) {
  const struct {
    const char* failing;
    Lines calls;
    const char* failedStep;
    Lines reasons;
  } cases[] = {
      // The open project is of another model: nothing is done, not even
      // the compile.
      {"model", {"model VK7A"}, "Cmd: <CMD_C> 1 1 </CMD_C>", {"the project's model"}},
      {"encode", {"model VK7A", "encode"}, "Encoding..........Failed", {"Error at line (3)"}},
      {"check", {"model VK7A", "encode", "check"}, "Rule Checking..........Failed", {"Error at line (3)"}},
      // What QZ refuses is found before the stop.
      {"target", {"model VK7A", "encode", "check", "target"}, "Checking QZ..........Failed", {"why target"}},
      {"stop", {"model VK7A", "encode", "check", "target", "stop"}, "Stop Program..........Failed", {"why stop"}},
      {"download",
       {"model VK7A", "encode", "check", "target", "stop", "download"},
       "Writing program to QZ..........Failed",
       {"why download"}},
      {"run",
       {"model VK7A", "encode", "check", "target", "stop", "download", "run"},
       "Run Program..........Failed",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    host.calls.clear();
    link.replies.clear();
    host.encodes = std::string(c.failing) != "encode";
    host.checks = std::string(c.failing) != "check";
    host.modelRefusal = std::string(c.failing) == "model" ? "the project's model" : "";
    host.compileErrors = {"Error at line (3)"};
    ASSERT_TRUE(Send(1, Program));
    while (!host.pending.empty()) {
      const std::string op = host.pendingNames.front();
      host.Complete(op != c.failing, op == "run" ? "" : "why " + op);
    }
    EXPECT_EQ(host.calls, c.calls);
    EXPECT_EQ(Replies(1), (Lines{"<CMD_S> 0 </CMD_S>"}));
    const Lines& log = model.LogLines();
    ASSERT_GT(log.size(), c.reasons.size());
    EXPECT_EQ(Lines(log.end() - static_cast<ptrdiff_t>(c.reasons.size()) - 1, log.end()), [&] {
      Lines tail{c.failedStep};
      tail.insert(tail.end(), c.reasons.begin(), c.reasons.end());
      return tail;
    }());
    EXPECT_FALSE(model.IsCommandPending());
  }
  // A compile of many errors: the first ten in the log, the rest counted.
  host.modelRefusal.clear();
  host.calls.clear();
  host.encodes = false;
  host.compileErrors.clear();
  for (int i = 1; i <= 12; ++i) host.compileErrors.push_back("Error at line (" + std::to_string(i) + ")");
  ASSERT_TRUE(Send(1, Program));
  const Lines& log = model.LogLines();
  EXPECT_EQ(Lines(log.end() - 12, log.end()), [] {
    Lines tail{"Encoding..........Failed"};
    for (int i = 1; i <= 10; ++i) tail.push_back("Error at line (" + std::to_string(i) + ")");
    tail.push_back("... and 2 more errors in the error list");
    return tail;
  }());
}

TEST_F(ServerModel, ReadCommandReadsItsRegistersInOneRound) {
  TCodeGenerator generator;
  TQBuffer buffer(generator);
  // One monitoring round: the fixed devices, then the server's.
  host.onRead = [&] {
    buffer.AddFixedDevices();
    model.AddRegistersToMonitor(buffer);
    buffer.BitValues["M1072"].Value = 1;
    buffer.WordValues["D100"] = {{0x00, 0x05, 0x00, 0x00}};
    buffer.WordValues["D200"] = {{0x23, 0x45, 0x00, 0x01}};
    buffer.WordValues["D300"] = {{0xFF, 0xFF, 0xFF, 0xFF}};
    model.CollectRegisterValues(buffer);
  };
  ASSERT_TRUE(
      Send(1, "<CMD_C> 2 </CMD_C>\r\n<Data_C>\r\n\tD100 \t 2 \r\nm1072 1\r\nD200 3\r\n\r\nD300 3\r\n</Data_C>\r\n"));
  EXPECT_EQ(host.calls, (Lines{"read"}));
  // Lower case is monitored.
  EXPECT_EQ(buffer.BitValues.count("M1072"), 1u);
  EXPECT_TRUE(Replies(1).empty());
  ASSERT_TRUE(host.Complete());
  EXPECT_EQ(Replies(1),
            (Lines{"<Data_S>\r\nD100 5 2\r\nm1072 1 1\r\nD200 74565 3\r\nD300 4294967295 3\r\n</Data_S>\r\n"}));
  EXPECT_EQ(model.LogLines(), (Lines{"Connected", "Connected", "Cmd: <CMD_C> 2 </CMD_C>",
                                     "Reading register data..........Done", "Process Complete"}));

  // The records stay in every later round until the next read or write.
  buffer.ClearBitMap();
  buffer.ClearWordMap();
  model.AddRegistersToMonitor(buffer);
  EXPECT_EQ(buffer.WordValues.size(), 3u);
  ASSERT_TRUE(Send(1, "<CMD_C> 3 </CMD_C>\n<Data_C>\nD7 1 2\n</Data_C>\n"));
  buffer.ClearWordMap();
  model.AddRegistersToMonitor(buffer);
  EXPECT_EQ(buffer.WordValues.size(), 1u);
}

TEST_F(ServerModel, ReadCommandWithoutRegistersStillRunsARound) {
  ASSERT_TRUE(Send(1, "<CMD_C> 2 </CMD_C>\n<Data_C>\n\n</Data_C>\n"));
  EXPECT_EQ(host.calls, (Lines{"read"}));
  host.CompleteAll();
  EXPECT_EQ(Replies(1), (Lines{"<Data_S>\r\n</Data_S>\r\n"}));
  // A round that failed (monitoring could not run) is a failure, with why.
  ASSERT_TRUE(Send(1, "<CMD_C> 2 </CMD_C>\n<Data_C>\nD100 2\n</Data_C>\n"));
  ASSERT_TRUE(host.Complete(false, "Monitoring did not start"));
  EXPECT_EQ(Replies(1).back(), "<CMD_S> 0 </CMD_S>");
  const Lines& log = model.LogLines();
  EXPECT_EQ(Lines(log.end() - 2, log.end()),
            (Lines{"Reading register data..........Failed", "Monitoring did not start"}));
}

TEST_F(ServerModel, WriteCommandWritesEveryRecordOrNone) {
  ASSERT_TRUE(Send(1, "<CMD_C> 3 </CMD_C>\n<Data_C>\nD100 5 2\nM1 1 1\n \t\nd200 -2 3\n</Data_C>\n"));
  ASSERT_EQ(host.calls, (Lines{"write"}));
  ASSERT_EQ(host.written.size(), 3u);
  EXPECT_EQ(host.written[0].DevName, "D100");
  EXPECT_EQ(host.written[0].Value, 5);
  EXPECT_EQ(host.written[0].Type, 2);
  EXPECT_EQ(host.written[2].DevName, "d200");
  EXPECT_EQ(host.written[2].Value, -2);
  EXPECT_EQ(host.written[2].Type, 3);
  host.CompleteAll();
  EXPECT_EQ(Replies(1), (Lines{"<CMD_S> 3 </CMD_S>"}));
  EXPECT_EQ(model.LogLines(), (Lines{"Connected", "Connected", "Cmd: <CMD_C> 3 </CMD_C>",
                                     "Writing register data..........Done", "Process Complete"}));

  // A name that is no device, a value that is no whole number, a type of
  // none of 1, 2 and 3 (not even in its low bits), an input while QZ takes
  // no writes to its inputs: nothing is written.
  for (const char* bad :
       {"Q5 1 2", "D1.5 1 2", "D10000 1 2", "X8 1 1", "D100 five 2", "D100 1 x", "D100 1 258", "X0 1 1"}) {
    host.calls.clear();
    link.replies.clear();
    ASSERT_TRUE(Send(1, std::string("<CMD_C> 3 </CMD_C>\n<Data_C>\nD1 1 2\n") + bad + "\n</Data_C>\n"));
    EXPECT_TRUE(host.calls.empty()) << bad;
    EXPECT_EQ(Replies(1), (Lines{"<CMD_S> 0 </CMD_S>"})) << bad;
  }
  // While QZ takes them, an input is written as any bit.
  host.calls.clear();
  host.inputsTaken = true;
  ASSERT_TRUE(Send(1, "<CMD_C> 3 </CMD_C>\n<Data_C>\nD1 1 2\nX0 1 1\n</Data_C>\n"));
  EXPECT_EQ(host.calls, (Lines{"write"}));
  ASSERT_EQ(host.written.size(), 2u);
  EXPECT_EQ(host.written[1].DevName, "X0");
  ASSERT_TRUE(host.Complete());
  EXPECT_EQ(Replies(1).back(), "<CMD_S> 3 </CMD_S>");
  // A write that fails: the host's reason, a line of the log each.
  host.calls.clear();
  ASSERT_TRUE(Send(1, "<CMD_C> 3 </CMD_C>\n<Data_C>\nD1 1 2\nP0 1 2\n</Data_C>\n"));
  ASSERT_TRUE(host.Complete(false, "Written to QZ: D1\nQZ refused to write P0"));
  EXPECT_EQ(Replies(1).back(), "<CMD_S> 0 </CMD_S>");
  const Lines& log = model.LogLines();
  EXPECT_EQ(Lines(log.end() - 3, log.end()),
            (Lines{"Writing register data..........Failed", "Written to QZ: D1", "QZ refused to write P0"}));
}

TEST_F(ServerModel, UnknownCommandsAndBrokenRequestsAnswerZeroAtOnce) {
  const struct {
    const char* request;
    Lines log;
  } cases[] = {
      {"<CMD_C> 9 </CMD_C>\n<Data_C>\n</Data_C>\n",
       {"Client Command Error:", "<CMD_C> 9 </CMD_C>",
        "No command 9: 1 downloads and runs a program, 2 reads, 3 writes"}},
      {"<CMD_C> 0 </CMD_C>\n<Data_C>\n</Data_C>\n",
       {"Client Command Error:", "<CMD_C> 0 </CMD_C>",
        "No command 0: 1 downloads and runs a program, 2 reads, 3 writes"}},
      {"<CMD_C> 1 2 3 </CMD_C>\n<Data_C>\nD1 2\n</Data_C>\n",
       {"Client Command Error:", "<CMD_C> 1 2 3 </CMD_C>",
        "A command line is 3 or 4 words (<CMD_C>, the command number, the model number of a download, </CMD_C>), "
        "not 5"}},
      // A bad line alone: the next line that begins with "<CMD_C>" is the
      // next request.
      {"<CMD_C> </CMD_C>\n",
       {"Client Command Error:", "<CMD_C> </CMD_C>",
        "A command line is 3 or 4 words (<CMD_C>, the command number, the model number of a download, </CMD_C>), "
        "not 2"}},
      {"<CMD_C> x </CMD_C>\n",
       {"Client Command Error:", "<CMD_C> x </CMD_C>", "The command number is no whole number: x"}},
      {"<CMD_C> 1 y </CMD_C>\n",
       {"Client Command Error:", "<CMD_C> 1 y </CMD_C>", "The model number is no whole number: y"}},
      {"<CMD_C> 2 </CMD_C>\nD100 2\n</Data_C>\n",
       {"Client Command Error:", "<CMD_C> 2 </CMD_C>", "The line after the command line is not <Data_C>"}},
  };
  for (const auto& c : cases) {
    link.replies.clear();
    ASSERT_TRUE(Send(1, c.request));
    EXPECT_EQ(Replies(1), (Lines{"<CMD_S> 0 </CMD_S>"})) << c.request;
    const Lines& log = model.LogLines();
    EXPECT_EQ(Lines(log.end() - 3, log.end()), c.log) << c.request;
    EXPECT_FALSE(model.IsCommandPending());
    EXPECT_FALSE(model.IsBusy(1));
  }
  EXPECT_TRUE(host.calls.empty());
}

// While a job of the user's own waits for a click, every command is
// refused at once, before it does anything, and why is logged; the
// requests queued behind it are answered at once too. A command under way
// meets it at its next step.
TEST_F(ServerModel, WhileNewArvaneIsBusyEveryCommandIsRefusedAtOnce) {
  host.busy = "NewArvane is busy: its own job waits for a click in the window \"Transfer Complete\"";
  ASSERT_TRUE(Send(1, Program));
  ASSERT_TRUE(Send(2, "<CMD_C> 3 </CMD_C>\n<Data_C>\nD1 1 2\n</Data_C>\n"));
  ASSERT_TRUE(Send(2, "<CMD_C> 2 </CMD_C>\n<Data_C>\nD1 2\n</Data_C>\n"));
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(Replies(1), (Lines{"<CMD_S> 0 </CMD_S>"}));
  EXPECT_EQ(Replies(2), (Lines{"<CMD_S> 0 </CMD_S>", "<CMD_S> 0 </CMD_S>"}));
  EXPECT_FALSE(model.IsCommandPending());
  const Lines& log = model.LogLines();
  EXPECT_EQ(Lines(log.end() - 6, log.end()), (Lines{"Cmd: <CMD_C> 1 1 </CMD_C>", host.busy, "Cmd: <CMD_C> 3 </CMD_C>",
                                                    host.busy, "Cmd: <CMD_C> 2 </CMD_C>", host.busy}));

  host.busy.clear();
  ASSERT_TRUE(Send(1, Program));
  host.busy = "busy";
  ASSERT_TRUE(host.Complete());  // the check of QZ
  EXPECT_EQ(host.calls, (Lines{"model VK7A", "encode", "check", "target"}));
  EXPECT_EQ(Replies(1).back(), "<CMD_S> 0 </CMD_S>");
  EXPECT_EQ(model.LogLines().back(), "busy");
}

// The log keeps the commands before: a refusal's reason stays when the
// next client's command runs.
TEST_F(ServerModel, TheLogKeepsEachCommandsOutcomeAndReason) {
  ASSERT_TRUE(Send(1, "<CMD_C> 3 </CMD_C>\n<Data_C>\nFOO 1 2\n</Data_C>\n"));
  ASSERT_TRUE(Send(2, "<CMD_C> 3 </CMD_C>\n<Data_C>\nD1 1 2\n</Data_C>\n"));
  host.CompleteAll();
  EXPECT_EQ(model.LogLines(),
            (Lines{"Connected", "Connected", "Cmd: <CMD_C> 3 </CMD_C>", "Data Error: FOO is no device: FOO 1 2",
                   "Cmd: <CMD_C> 3 </CMD_C>", "Writing register data..........Done", "Process Complete"}));
}

TEST_F(ServerModel, RequestsOfOneReadAreServedInOrder) {
  ASSERT_TRUE(Send(1,
                   "<CMD_C> 3 </CMD_C>\n<Data_C>\nD100 5 2\n</Data_C>\n<CMD_C> 9 </CMD_C>\n<Data_C>\n</Data_C>\n"
                   "<CMD_C> 2 </CMD_C>\n<Data_C>\nD100 2\n</Data_C>\n"));
  EXPECT_EQ(host.calls, (Lines{"write"}));
  EXPECT_TRUE(Replies(1).empty());
  EXPECT_TRUE(model.IsBusy(1));
  ASSERT_TRUE(host.Complete());
  EXPECT_EQ(host.calls, (Lines{"write", "read"}));
  EXPECT_EQ(Replies(1), (Lines{"<CMD_S> 3 </CMD_S>", "<CMD_S> 0 </CMD_S>"}));
  EXPECT_TRUE(link.idle.empty());
  ASSERT_TRUE(host.Complete());
  EXPECT_EQ(Replies(1).back(), "<Data_S>\r\nD100 0 2\r\n</Data_S>\r\n");
  EXPECT_FALSE(model.IsBusy(1));
  EXPECT_EQ(link.idle, (std::vector<int>{1}));
}

TEST_F(ServerModel, EachConnectionGetsItsOwnReplies) {
  ASSERT_TRUE(Send(1, "<CMD_C> 2 </CMD_C>\n<Data_C>\nD1 2\n</Data_C>\n"));
  ASSERT_TRUE(Send(2, "<CMD_C> 3 </CMD_C>\n<Data_C>\nD2 7 2\n</Data_C>\n"));
  // The second waits for the first.
  EXPECT_EQ(host.calls, (Lines{"read"}));
  EXPECT_TRUE(model.IsBusy(2));
  host.CompleteAll();
  EXPECT_EQ(host.calls, (Lines{"read", "write"}));
  EXPECT_EQ(Replies(1), (Lines{"<Data_S>\r\nD1 0 2\r\n</Data_S>\r\n"}));
  EXPECT_EQ(Replies(2), (Lines{"<CMD_S> 3 </CMD_S>"}));
}

TEST_F(ServerModel, AConnectionThatGoesLosesItsWaitingRequests) {
  ASSERT_TRUE(Send(1, "<CMD_C> 2 </CMD_C>\n<Data_C>\nD1 2\n</Data_C>\n"));
  ASSERT_TRUE(Send(2, "<CMD_C> 3 </CMD_C>\n<Data_C>\nD2 7 2\n</Data_C>\n"));
  model.Disconnected(2);
  // The running command of a connection that went runs on; its reply goes
  // nowhere.
  model.Disconnected(1);
  EXPECT_TRUE(model.IsCommandPending());
  host.CompleteAll();
  EXPECT_EQ(host.calls, (Lines{"read"}));
  EXPECT_TRUE(link.replies.empty());
  EXPECT_FALSE(model.IsCommandPending());
  EXPECT_FALSE(Send(1, "<CMD_C> 2 </CMD_C>\n"));
}

TEST_F(ServerModel, AClientPastABoundIsDroppedAndLogged) {
  EXPECT_FALSE(Send(1, std::string(TRequestReader::MaxLineBytes + 1, 'x')));
  EXPECT_EQ(model.LogLines().back(), "Dropped a client: no line end within 65536 bytes");
  EXPECT_FALSE(Send(1, "<CMD_C> 2 </CMD_C>\n"));
  // The others are served.
  ASSERT_TRUE(Send(2, "<CMD_C> 9 </CMD_C>\n<Data_C>\n</Data_C>\n"));
  EXPECT_EQ(Replies(2), (Lines{"<CMD_S> 0 </CMD_S>"}));
}

TEST_F(ServerModel, WindowCommandRunsTheProgramLinesWithoutAReply) {
  host.autoComplete = false;
  model.SetDataLines({"O100", "M102"});
  model.RunDownloadOnDataLines();
  host.CompleteAll();
  EXPECT_EQ(host.calls, (Lines{"model VK7A", "encode", "check", "target", "stop", "download", "run"}));
  EXPECT_EQ(host.compiled, "O100\nM102");
  EXPECT_TRUE(link.replies.empty());
  EXPECT_EQ(model.LogLines()[2], "Cmd: ");
  EXPECT_EQ(model.LogLines().back(), "Process Complete");
}

TEST_F(ServerModel, TheLogKeepsItsLastLines) {
  for (size_t i = 0; i < TCommandServerModel::MaxLogLines + 10; ++i) model.AddLog(std::to_string(i));
  EXPECT_EQ(model.LogLines().size(), TCommandServerModel::MaxLogLines);
  EXPECT_EQ(model.LogLines().back(), std::to_string(TCommandServerModel::MaxLogLines + 9));
}
