/*
 * Puts IL programs into the simulated firmware from a list of lines, from a file or from the
 * firmware's built-in program. A file is split into lines and handed to the list version, which
 * prepares every statement first and then assembles them all in one host.Run call. Each attempt
 * that reaches the firmware ends with host.Nudge, whether it succeeded or not.
 */
#include "programloader.h"

#include <QFile>

#include <string>
#include <vector>

#include "firmwarehost.h"
#include "ilassembler.h"

namespace sim {

namespace {

// The cast keeps Latin-1 bytes above 0x7F, which are negative where char is signed, from counting
// as blanks.
bool Blank(char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; }

// A blank line becomes a lone ";" and still goes to the assembler; " LD X0 " becomes "LD X0;".
std::string Statement(const QString& line) {
  const QByteArray bytes = line.toLatin1();
  qsizetype begin = 0, end = bytes.size();
  while (begin < end && Blank(bytes[begin])) ++begin;
  while (end > begin && Blank(bytes[end - 1])) --end;
  std::string text(bytes.constData() + begin, size_t(end - begin));
  if (text.empty() || text.back() != ';') text.push_back(';');
  return text;
}

}  // namespace

bool AssembleProgramLines(FirmwareHost& host, const QStringList& lines) {
  std::vector<std::string> statements;
  statements.reserve(size_t(lines.size()));
  for (const QString& line : lines) statements.push_back(Statement(line));
  const bool loaded = host.Run([&] {
    fw::BeginAssembledProgram();
    for (std::string& s : statements) {
      // The assembler modifies the text in place; a statement longer
      // than its length field cannot be one.
      if (s.size() > 0xFFFF || fw::AssembleIlLine(uint16_t(s.size()), s.data()) != fw::AssemblyOk) {
        fw::DiscardAssembledProgram();
        return false;
      }
    }
    return fw::EndAssembledProgram();
  });
  host.Nudge();
  return loaded;
}

bool AssembleProgramFile(FirmwareHost& host, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray content = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  QStringList lines = QString::fromLatin1(content).split(QLatin1Char('\n'));
  // A final line break ends the last line; it does not begin another.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return AssembleProgramLines(host, lines);
}

bool LoadBuiltInProgram(FirmwareHost& host) {
  const bool loaded = host.Run([] { return fw::LoadBuiltInProgram() == 0; });
  host.Nudge();
  return loaded;
}

}  // namespace sim
