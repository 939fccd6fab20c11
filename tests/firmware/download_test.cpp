// A program downloaded through Modbus frames runs: O100 / LD X0 / OUT Y0 / M102.
#include "fwtest.h"

using namespace fw;
using namespace fwtest;

namespace {

using Download = Firmware;

const std::vector<unsigned> Words = {99, 1, 10480, 29, 0, 1024, 67, 0, 1280, 96, 7, 102, 0xFFFF};

bool ReadY0() { return Read(1, 0x0500, 1) == Frame("01010101"); }

TEST_F(Download, ProgramRunsAndFollowsTheInput) {
  F.HostLinkOnChannel0 = true;  // as in the simulator: nothing but replies on channel 0
  EXPECT_EQ(WriteSingle(0xBA0B, 0), Frame("0106BA0B0000"));
  EXPECT_EQ(WriteMultiple(0xC000, Words), Frame("0110C000000D"));
  EXPECT_EQ(WriteSingle(0xA8F0, 3), Frame("0106A8F00003"));
  EXPECT_EQ(WriteSingle(0xBA0B, unsigned(Words.size())), Frame("0106BA0B000D"));
  EXPECT_TRUE(F.CheckRequested);
  // Checksums: D1003 sums the program with its end word; D1004 adds the
  // empty reserved area's one word (0xFFFF) and 1, which cancel.
  unsigned sum = 0;
  for (unsigned w : Words) sum += w;
  EXPECT_EQ(ReadRegister(0x1000 + 1003), sum & 0xFFFF);
  EXPECT_EQ(ReadRegister(0x1000 + 1004), (sum + 0xFFFF + 1) & 0xFFFF);
  EXPECT_EQ(Registers(Read(3, 0xC000, 3)), (std::vector<unsigned>{99, 1, 10480}));

  EXPECT_EQ(WriteCoil(0x0800 + 1072, true), Frame("01050C30FF00"));
  for (int i = 0; i < 200; ++i) ShellPass(true);
  EXPECT_TRUE(MainContext().ProgramFlags & 1);
  EXPECT_EQ(DReg(1802), 0);
  EXPECT_FALSE(ReadY0());

  F.InputRegister = 0x0100;  // X0 on
  for (int i = 0; i < 200; ++i) ShellPass(true);
  EXPECT_EQ(Word(64) & 1, 1);
  EXPECT_TRUE(ReadY0());
  F.InputRegister = 0;
  for (int i = 0; i < 200; ++i) ShellPass(true);
  EXPECT_FALSE(ReadY0());
  EXPECT_FALSE(M(1008));
  EXPECT_EQ(DReg(1011) <= DReg(1012), true);
}

TEST_F(Download, StopAtTheEndOfTheScan) {
  StartMainProgram({29, 0, BitX(0), 67, 0, BitY(0)});
  EXPECT_TRUE(MainContext().ProgramFlags & 1);
  SetM(1072, false);
  RunScans(1);
  for (int i = 0; i < 10; ++i) FirmwareStep();
  EXPECT_FALSE(MainContext().ProgramFlags & 1);
  EXPECT_EQ(MainContext().StateFunction, &EndOfScan);
}

TEST_F(Download, ProtectedWordsStayProtected) {
  LoadMainProgram(MainProgram({29, 0, BitX(0), 67, 0, BitY(0)}));
  WriteSingle(0xBA01, 0x1234);  // store a controller code: the lock closes
  EXPECT_EQ(Registers(Read(3, 0xC000, 2)), (std::vector<unsigned>{0xFFFF, 0xFFFF}));
  EXPECT_EQ(WriteSingle(0xC000, 5), ExceptionReply(6, 3));
  // A monitoring list cannot read program words either.
  WriteMultiple(0x40DC, {1, 0xC000});
  EXPECT_EQ(Read(3, 0x4190, 1), ExceptionReply(3, 3));
  WriteSingle(0xBA05, 0x1234);
  EXPECT_EQ(Registers(Read(3, 0xC000, 2)), (std::vector<unsigned>{99, 1}));
}

TEST_F(Download, ProgramWindowPages) {
  WriteSingle(0xBA0A, 1);  // page 1: program words 0x4000 and up
  WriteSingle(0xC005, 0x1234);
  EXPECT_EQ(F.Memory.ProgramMemory[0x4005], 0x1234);
  WriteSingle(0xBA0A, 4);  // beyond program memory
  EXPECT_EQ(WriteSingle(0xC000, 1), ExceptionReply(6, 3));
  EXPECT_EQ(Read(3, 0xC000, 1), ExceptionReply(3, 3));
}

// The check that power-on asks for must not run over a program while it is
// being downloaded: a download that begins before the first end of scan, with
// a scan between its blocks, still ends with a program that starts cleanly.
TEST_F(Download, CheckPendingFromPowerOnWaitsForTheDownloadsEnd) {
  F.HostLinkOnChannel0 = true;
  ASSERT_TRUE(F.CheckRequested);
  EXPECT_EQ(WriteSingle(0xBA0B, 0), Frame("0106BA0B0000"));
  const std::vector<unsigned> head(Words.begin(), Words.begin() + 6);
  const std::vector<unsigned> tail(Words.begin() + 6, Words.end());
  EXPECT_EQ(WriteMultiple(0xC000, head), Frame("0110C0000006"));
  for (int i = 0; i < 50; ++i) ShellPass(true);  // scans while the download is half done
  EXPECT_EQ(WriteMultiple(0xC006, tail), Frame("0110C0060007"));
  EXPECT_EQ(WriteSingle(0xA8F0, 3), Frame("0106A8F00003"));
  EXPECT_EQ(WriteSingle(0xBA0B, unsigned(Words.size())), Frame("0106BA0B000D"));
  EXPECT_EQ(WriteCoil(0x0800 + 1072, true), Frame("01050C30FF00"));
  for (int i = 0; i < 200; ++i) ShellPass(true);
  EXPECT_EQ(DReg(1802), 0);
  EXPECT_FALSE(StatusWord(MainContext(), 3) & 2);
  EXPECT_TRUE(MainContext().ProgramFlags & 1);
}

}  // namespace
