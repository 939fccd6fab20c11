/*
 * Reports the axes whose jog may still be running, and can first try to release them. StopNow
 * writes the release for each such axis and passes those left unconfirmed to Say, which prints the
 * words and keeps the axis letters in a file. TakeKept turns that file back into words once and
 * deletes it. The jog writer, found as a direct child of the monitor thread, is the source of the
 * axes.
 */
#include "jogsatend.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "apppaths.h"
#include "deviceinfo.h"
#include "jogwriter.h"
#include "language.h"
#include "monitorthread.h"
#include "qzconst.h"
#include "stopwrites.h"
#include "transfer.h"

namespace jogsatend {

namespace {

std::function<void()>& EndWithoutClose() {
  static std::function<void()> stop;
  return stop;
}

void AtExit() {
  // Taken first: it runs once, and never again should what it calls end
  // the program itself.
  const std::function<void()> stop = std::exchange(EndWithoutClose(), nullptr);
  if (stop) stop();
}

std::string KeptPath() { return WritablePath(std::string(SysFolder) + KeptFile); }

}  // namespace

std::vector<std::string> AxesLeft(const TMonitorThread& thread, const std::string& modelTag) {
  std::vector<std::string> axes;
  const TJogWriter* jogs = thread.findChild<TJogWriter*>(QString(), Qt::FindDirectChildrenOnly);
  if (!jogs) return axes;  // no jog was ever pressed
  for (TRoutingAxis axis : jogs->AxesThatMayJog()) axes.push_back(AxisBlockLetter(axis, modelTag));
  return axes;
}

std::string Words(const std::vector<std::string>& axes) {
  std::string text = Translate("NewArvane ended before QZ confirmed the stop of a jog it started.");
  for (const std::string& axis : axes) text += "\n\n" + JogLeftRunningNote(axis);
  return text;
}

void Say(const std::vector<std::string>& axes) {
  // With no axes a file kept earlier stays untouched; otherwise it is replaced.
  if (axes.empty()) return;
  std::fprintf(stderr, "%s\n", Words(axes).c_str());
  std::fflush(stderr);
  std::ofstream out(KeptPath(), std::ios::binary | std::ios::trunc);
  // Letters are kept, not words, so that TakeKept can compose the text in the language of the next
  // start.
  for (const std::string& axis : axes) out << axis << "\n";
}

std::string TakeKept() {
  const std::string path = KeptPath();
  std::vector<std::string> axes;
  {
    // Binary on both sides keeps line ends as plain "\n", so a line compares equal to "X". Lines
    // other than the three letters are ignored.
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);)
      if (line == "X" || line == "Y" || line == "Z") axes.push_back(line);
  }
  // The stream is closed by now, which Windows needs for the removal. With `ec` a missing file
  // raises no exception.
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return axes.empty() ? std::string() : Words(axes);
}

void StopNow(TMonitorThread& thread, const std::string& modelTag, int timeoutMs) {
  TJogWriter* jogs = thread.findChild<TJogWriter*>(QString(), Qt::FindDirectChildrenOnly);
  if (!jogs) return;
  std::vector<std::string> left;
  for (TRoutingAxis axis : jogs->AxesThatMayJog()) {
    const std::optional<uint16_t> address = TDeviceInfo::GetDevAddress(JogRegister(axis));
    TTransData* link = thread.TransData();
    // Tested in this order, so a write is tried only with a known address and an open link;
    // lacking either, the axis counts as unconfirmed.
    if (!address || !link || !link->WriteRegisterNow(*address, JogReleaseValue, timeoutMs))
      left.push_back(AxisBlockLetter(axis, modelTag));
  }
  Say(left);
}

void OnEndWithoutClose(std::function<void()> stop) {
  static const bool registered = std::atexit(&AtExit) == 0;
  (void)registered;
  EndWithoutClose() = std::move(stop);
}

}  // namespace jogsatend
