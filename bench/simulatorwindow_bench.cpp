// Whether the simulator's window ever starves its simulation: the built
// simulator program, shown offscreen, jogs its X axis (its lamps and link
// logs changing, the window refreshing) while a client polls the position;
// the motion clock D1013 (firmware milliseconds) is compared with wall time
// over the run.
//
// usage: bench_simulator_window [simulator executable] [seconds, default 10]
#include <QCoreApplication>

#include <thread>

#include "benchsimulator.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString program =
      argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A");
  const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
  SimulatorProgram simulator(program);
  if (simulator.Port() == 0) return 1;
  Client c(simulator.Port());
  c.Exchange(WriteRegister(RegisterD(1846), 4));  // jog X forward
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  const auto t0 = Clock::now();
  const uint16_t start = ReadWord(c, RegisterD(1013));
  const auto read0 = Clock::now();
  int polls = 0;
  while (Seconds(Clock::now() - t0) < seconds) {
    ReadWord(c, RegisterD(1852));
    ++polls;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto t1 = Clock::now();
  const uint16_t end = ReadWord(c, RegisterD(1013));
  const auto read1 = Clock::now();
  const bool jogging = ReadWord(c, RegisterD(1856)) & 4;
  c.Exchange(WriteRegister(RegisterD(1846), 0));
  // Each read took effect within its round trip.
  const double wallMs = Seconds((t1 - t0) + (read1 - read0)) / 2 * 1000;
  const unsigned firmwareMs = uint16_t(end - start);
  std::printf(
      "firmware time over wall time with X jogging%s and the window refreshing (%d polls): "
      "%.1f %% (%u ms in %.0f ms)   target >= 98 %%\n",
      jogging ? "" : " (it had stopped!)", polls, 100 * firmwareMs / wallMs, firmwareMs, wallMs);
  return 0;
}
