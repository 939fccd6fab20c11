/*
 * Checks how communication settings pass between INI text and their object, how stored values
 * outside the permitted choices are replaced, and how port numbers translate to device paths and
 * back. Most parsing cases feed text through an INI object held in memory, while the round trip
 * writes a real file in a temporary directory and opens it a second time. Two tests change state
 * the whole process shares, a device binding and an environment variable, and put it back before
 * they end so that later tests are unaffected.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "comminfo.h"
#include "inifile.h"
#include "qzconst.h"
#include "serialports.h"

namespace {

TIniFile IniWith(const std::string& text) {
  // The path is one that should not exist, so what a test reads comes only from the text handed to
  // SetText.
  TIniFile ini("/nonexistent/QZ.ini");
  ini.SetText(text);
  return ini;
}

}  // namespace

TEST(CommInfo, NoSectionLeavesTheDefaults) {
  TCommInfo info;
  // The text has a section, but not CommSetting, so Load finds nothing to apply and the
  // constructed values must survive.
  info.Load(IniWith("[MainForm]\nFirstRun=0\n"));
  EXPECT_EQ(info.ComPort, 1);
  EXPECT_EQ(info.LineSettings(), (TLineSettings{9600, 7, 2, 1}));
  EXPECT_EQ(info.StationId, 1);
  EXPECT_EQ(info.TimeOutSec, 1);
  EXPECT_EQ(info.Retry, 0);
  EXPECT_EQ(info.NewStationId, 1);
  EXPECT_EQ(info.FQZCAddress, FQZCDefaultAddress);
  EXPECT_EQ(info.TcpHost(), "127.0.0.1");
}

TEST(CommInfo, RoundTripThroughTheFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("QZ.ini").toStdString();
  TCommInfo out;
  out.ComPort = TCommInfo::FQZCPort;
  // The values set here all differ from the defaults, so a field that Save or Load skipped would
  // show up as a mismatch.
  out.SetLineSettings({115200, 8, 0, 2});
  out.StationId = 0;
  out.TimeOutSec = 7;
  out.Retry = 5;
  out.FQZCAddress = "10.1.2.3";
  {
    // The writer has its own scope and the file is opened afresh afterwards, so the checks below
    // see only what reached the disk.
    TIniFile ini(path);
    // An unrelated section is written first to prove that Save leaves other settings in the file
    // alone.
    ini.WriteString("MainForm", "Language", "English");
    ASSERT_TRUE(out.Save(ini));
  }
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("MainForm", "Language", ""), "English");
  EXPECT_EQ(ini.ReadString("CommSetting", "ComPortNo", ""), "-2");
  EXPECT_EQ(ini.ReadString("CommSetting", "timeOut", ""), "7");
  TCommInfo in;
  in.Load(ini);
  EXPECT_EQ(in.ComPort, TCommInfo::FQZCPort);
  EXPECT_EQ(in.LineSettings(), out.LineSettings());
  EXPECT_EQ(in.StationId, 0);
  EXPECT_EQ(in.TimeOutSec, 7);
  EXPECT_EQ(in.Retry, 5);
  EXPECT_EQ(in.TcpHost(), "10.1.2.3");
}

TEST(CommInfo, ValuesOutsideTheChoicesFallBackToTheDefaults) {
  struct Case {
    // Exactly one of the two member pointers is set in a row, because some fields are int and
    // others int16_t; the null one selects the other when the result is read.
    const char* line;
    int TCommInfo::*field32;
    int16_t TCommInfo::*field16;
    int expected;
  };
  const Case cases[] = {
      {"timeOut=0", &TCommInfo::TimeOutSec, nullptr, 1},
      {"timeOut=11", &TCommInfo::TimeOutSec, nullptr, 1},
      {"timeOut=10", &TCommInfo::TimeOutSec, nullptr, 10},
      {"Parity=7", nullptr, &TCommInfo::Parity, 2},
      {"Parity=0", nullptr, &TCommInfo::Parity, 0},
      {"DataBits=5", nullptr, &TCommInfo::DataBits, 7},
      {"DataBits=8", nullptr, &TCommInfo::DataBits, 8},
      {"StopBits=3", nullptr, &TCommInfo::StopBits, 1},
      {"BaudRate=1234", &TCommInfo::Baud, nullptr, 9600},
      {"BaudRate=4800", &TCommInfo::Baud, nullptr, 4800},  // found by the detection
      {"BaudRate=921600", &TCommInfo::Baud, nullptr, 921600},
      {"BaudRate=fast", &TCommInfo::Baud, nullptr, 9600},
      {"ComPortNo=0", nullptr, &TCommInfo::ComPort, 1},
      {"ComPortNo=-3", nullptr, &TCommInfo::ComPort, 1},
      {"ComPortNo=-1", nullptr, &TCommInfo::ComPort, -1},
      {"ComPortNo=101", nullptr, &TCommInfo::ComPort, 101},
      {"ID=254", &TCommInfo::StationId, nullptr, 1},
      {"ID=0", &TCommInfo::StationId, nullptr, 0},
      {"retry=6", &TCommInfo::Retry, nullptr, 0},
      {"retry=-1", &TCommInfo::Retry, nullptr, 0},
  };
  for (const Case& c : cases) {
    TCommInfo info;
    info.TimeOutSec = 3;  // a value other than the default, to see the fallback
    info.Load(IniWith(std::string("[CommSetting]\n") + c.line + "\n"));
    const int got = c.field32 ? info.*c.field32 : info.*c.field16;
    // A refused value resets the field instead of leaving it: with timeOut=11 it goes from 3 to 1,
    // not back to 3.
    EXPECT_EQ(got, c.expected) << c.line;
  }
  // An absent key keeps the field as it was.
  TCommInfo info;
  info.TimeOutSec = 3;
  info.Load(IniWith("[CommSetting]\nParity=1\n"));
  EXPECT_EQ(info.TimeOutSec, 3);
}

TEST(SerialPorts, NumbersMapToDevicesInOnePlace) {
  struct Case {
    int number;
    // Each device family has a block of one hundred numbers: ttyS starts at 1, ttyUSB at 101,
    // ttyACM at 201 and ttyAMA at 301. So 105 is 105 - 101 = 4, giving ttyUSB4.
    const char* device;
  } cases[] = {{1, "/dev/ttyS0"},     {100, "/dev/ttyS99"},  {101, "/dev/ttyUSB0"},
               {105, "/dev/ttyUSB4"}, {201, "/dev/ttyACM0"}, {301, "/dev/ttyAMA0"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ComPortDevice(c.number).toStdString(), c.device);
    EXPECT_EQ(ComPortNumber(QString::fromLatin1(c.device)), c.number);
  }
  EXPECT_EQ(ComPortNumber("ttyUSB4"), 105);
  for (int n : {0, -1, -2, 401}) EXPECT_TRUE(ComPortDevice(n).isEmpty()) << n;
  // Zero means no number. A leading zero, an index of 100 that would run into the next family's
  // block, and an unknown name all give it.
  for (const char* d : {"ttyS", "ttyS01", "ttyUSB100", "pts/3", "ttyXR0"}) EXPECT_EQ(ComPortNumber(d), 0) << d;

  SetComPortDevice(7, "/dev/pts/9");
  EXPECT_EQ(ComPortDevice(7), "/dev/pts/9");
  EXPECT_EQ(ComPortNumber("/dev/pts/9"), 7);
  // An empty device removes the binding, and 7 falls back to its family's name, ttyS6.
  SetComPortDevice(7, {});
  EXPECT_EQ(ComPortDevice(7), "/dev/ttyS6");

  EXPECT_EQ(ComPortFromLabel("COM12 (ttyS11)"), 12);
  EXPECT_EQ(ComPortFromLabel("COM3"), 3);
  EXPECT_EQ(ComPortFromLabel("FQZC"), 0);
  EXPECT_EQ(ComPortFromLabel("COM"), 0);
  EXPECT_EQ((TComPortEntry{101, "/dev/ttyUSB0"}.Label()), "COM101 (ttyUSB0)");
}

TEST(CommInfo, TheSimulatorsPortFollowsTheEnvironmentLikeTheSimulator) {
  // A null QByteArray means the variable was unset, which differs from set but empty; the restore
  // at the end depends on that difference.
  const QByteArray saved = qgetenv("QZ_SIMULATOR_PORT");
  TCommInfo info;
  info.ComPort = TCommInfo::SimulatorPort;
  const std::pair<const char*, uint16_t> cases[] = {
      {nullptr, 1024}, {"", 1024}, {"5020", 5020}, {"0", 1024}, {"70000", 1024}, {"12ab", 1024},
  };
  for (const auto& [value, port] : cases) {
    if (value)
      qputenv("QZ_SIMULATOR_PORT", value);
    else
      qunsetenv("QZ_SIMULATOR_PORT");
    // The same object is asked after each change of the variable, so the port must be looked up at
    // call time. Text that is not a whole number from 1 to 65535 gives 1024.
    EXPECT_EQ(info.TcpPort(), port) << (value ? value : "unset");
  }
  // The network controller keeps its port.
  qputenv("QZ_SIMULATOR_PORT", "5020");
  info.ComPort = TCommInfo::FQZCPort;
  EXPECT_EQ(info.TcpPort(), 1024);
  if (saved.isNull())
    qunsetenv("QZ_SIMULATOR_PORT");
  else
    qputenv("QZ_SIMULATOR_PORT", saved);
}
