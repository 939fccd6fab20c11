/*
 * Builds the instruction table by experiment: it feeds candidate lines to three compilers and
 * records which device kinds each operand takes, whether they can be indexed and whether the
 * operand is 32 bits wide. For each described form, a prober first finds one line that compiles,
 * then varies it operand by operand; the code words of that line give the instruction number.
 * Disagreements between descriptions and compilers are collected as errors while the build goes
 * on. The rows can then be written out as INSERT statements or as a help text.
 */
#include "commandcatalogue.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>

#include "arvaneencode.h"
#include "arvaneencode_k7ac.h"
#include "arvaneencode_k7b.h"
#include "instructiondescriptions.h"
#include "mnemoniclist.h"
#include "operandrules.h"

namespace {

// The three models' compilers; a line is accepted when all of them compile it.
class TCompilers {
public:
  // The closing semicolon is added here and in Words, so callers pass bare lines. The first
  // compiler to refuse ends the check, and the later ones do not see the line.
  bool Accept(const std::string& line) {
    const std::string text = line + ";";
    return k7a_.CheckText(text) && k7b_.CheckText(text) && k7ac_.CheckText(text);
  }
  // The K7A code words of an accepted line.
  std::vector<uint16_t> Words(const std::string& line) {
    std::vector<uint16_t> words;
    // A nonzero result counts as failure and gives an empty list, which the callers turn into -1.
    if (k7a_.Encode(line + ";")) return words;
    const std::string& code = k7a_.GetCode();
    // Four hex digits make one word: "10020003" gives 0x1002 and 0x0003. An incomplete group at
    // the end is ignored.
    for (size_t i = 0; i + 4 <= code.size(); i += 4)
      words.push_back(static_cast<uint16_t>(std::stoul(code.substr(i, 4), nullptr, 16)));
    return words;
  }

private:
  TArvaneEncode k7a_;
  TArvaneEncode_K7B k7b_;
  TArvaneEncode_K7AC k7ac_;
};

// Kinds in the order the search for a first accepted line tries them.
constexpr int SearchOrder[KindCount] = {7, 0, 13, 12, 14, 11, 15, 16, 10, 2, 1, 5, 4, 6, 3, 8, 9};

// Operands of a kind as the wizard writes them with its first numbers.
std::vector<std::string> KindSamples(int kind) {
  // Each kind gets two samples, and one accepted sample is enough for the kind to count as
  // offered. F needs numbers with a decimal point, and C is tried with 0 and 200 rather than two
  // neighbouring numbers.
  const std::string k = KindColumnNames[static_cast<size_t>(kind)];
  std::vector<std::string> numbers = {"0", "1"};
  if (k == "F") numbers = {"0.0", "1.0"};
  if (k == "C") numbers = {"0", "200"};
  std::vector<std::string> out;
  for (const std::string& n : numbers) out.push_back(BuildOperandText(k, "1", "", n));
  return out;
}

std::string Line(const std::string& mnemonic, const std::vector<std::string>& operands) {
  std::string line = mnemonic;
  for (const std::string& op : operands) line += " " + op;
  return line;
}

// The type word of operand `position` in an instruction's code words; -1
// when the words do not hold it.
int OperandTypeWord(const std::vector<uint16_t>& words, size_t operandCount, size_t position) {
  // Word 0 belongs to the instruction, so the first operand's type word is word 1. Later ones can
  // only be found by stepping over the operands before them, whose lengths differ.
  size_t at = 1;
  for (size_t q = 0; q < operandCount; ++q) {
    if (at >= words.size()) return -1;
    const uint16_t type = words[at];
    if (q == position) return type;
    // The mask drops the middle bits: 0x8127 becomes 0x8007, a three-word operand, so after a
    // first operand of that type the next type word is word 4. With another form it would be word
    // 3.
    const uint16_t form = type & 0xF00F;
    at += form == 0x8007 || form == 0x8006 ? 3 : 2;
  }
  return -1;
}

// `offered` is true exactly when `witness` is not empty, so test it before reading an operand out
// of the witness.
struct TProbe {
  bool offered = false;
  bool indexable = false;
  std::vector<std::string> witness;  // an accepted line with the kind at its place
};

// What the compilers accept of one instruction form with `count` operands.
class TFormProber {
public:
  TFormProber(TCompilers& compilers, std::string mnemonic, size_t count)
      : c_(compilers), mnemonic_(std::move(mnemonic)), count_(count) {}

  // A first accepted line, each operand the first sample that fits.
  bool FindBase() {
    // A depth-first search in which the last operand changes fastest. SearchOrder begins 7, 0, 13,
    // so D is tried first, then K, then M. With 17 kinds of two samples there are 34 choices per
    // operand: four operands give 1,336,336 lines, within the limit, but five give over 45
    // million, so there the search may give up. A count of 0 tries the bare mnemonic.
    std::vector<std::string> line(count_);
    long tries = 0;
    std::function<bool(size_t)> fill = [&](size_t p) {
      if (p == count_) return ++tries < 2000000 && c_.Accept(Line(mnemonic_, line));
      for (int kind : SearchOrder)
        for (const std::string& s : KindSamples(kind)) {
          line[p] = s;
          if (fill(p + 1)) return true;
          // Once the limit is reached, every level returns at once; otherwise the remaining
          // combinations would still be walked, each refused at the innermost level.
          if (tries >= 2000000) return false;
        }
      return false;
    };
    if (!fill(0)) return false;
    base_ = line;
    return true;
  }
  const std::vector<std::string>& Base() const { return base_; }

  // Kind `kind` at operand `p`: the base line with it there, else a line
  // whose other operands keep their base or take the same kind (a range
  // needs both ends of one kind).
  TProbe Probe(size_t p, int kind) {
    // Needs a successful FindBase, since the base line supplies the other operands. The cheap
    // attempt comes first: only operand `p` changes.
    TProbe probe;
    const std::vector<std::string> samples = KindSamples(kind);
    for (const std::string& s : samples) {
      std::vector<std::string> line = base_;
      line[p] = s;
      if (c_.Accept(Line(mnemonic_, line))) {
        probe.witness = line;
        break;
      }
    }
    if (probe.witness.empty()) {
      // Operand `p` may only be a sample of the probed kind; each other operand tries its base
      // text first, then the two samples. For three operands that is at most 2 * 3 * 3 = 18 lines.
      std::vector<std::vector<std::string>> choices(count_);
      for (size_t q = 0; q < count_; ++q) {
        choices[q] = q == p ? samples : std::vector<std::string>{base_[q]};
        if (q != p) choices[q].insert(choices[q].end(), samples.begin(), samples.end());
      }
      std::vector<std::string> line(count_);
      std::function<bool(size_t)> fill = [&](size_t q) {
        if (q == count_) return c_.Accept(Line(mnemonic_, line));
        for (const std::string& s : choices[q]) {
          line[q] = s;
          if (fill(q + 1)) return true;
        }
        return false;
      };
      if (fill(0)) probe.witness = line;
    }
    if (probe.witness.empty()) return probe;
    probe.offered = true;
    const std::string k = KindColumnNames[static_cast<size_t>(kind)];
    // V and Z are the index registers themselves, so they are offered but not marked indexable.
    if (k == "V" || k == "Z") return probe;
    // Indexable: the witness's number with each end of both index lists.
    const std::string number = probe.witness[p].substr(IsBitGroupKind(k) ? 3 : k.size());
    // Holds until one of the four lines is refused: a kind that takes V0 but not Z7 is offered
    // without being indexable.
    probe.indexable = true;
    for (const char* index : {"V0", "V7", "Z0", "Z7"}) {
      std::vector<std::string> line = probe.witness;
      line[p] = BuildOperandText(k, "1", index, number);
      if (!c_.Accept(Line(mnemonic_, line))) {
        probe.indexable = false;
        break;
      }
    }
    return probe;
  }

  // A 32-bit operand: its constants or registers are encoded 32 bits wide
  // (index registers and bit groups say nothing: Z is always wide, a group
  // is marked in every 32-bit instruction), or it takes a register pair.
  bool Is32(size_t p, const std::array<TProbe, KindCount>& probes) {
    for (const char* k : {"K", "H", "F", "D", "T", "C"}) {
      const TProbe& probe = probes[static_cast<size_t>(KindColumn(k))];
      if (!probe.offered) continue;
      const int type = OperandTypeWord(c_.Words(Line(mnemonic_, probe.witness)), count_, p);
      // The test for a negative value is needed because -1 has every bit set and would otherwise
      // pass as a wide operand.
      if (type >= 0 && (type & 0x8000)) return true;
    }
    const TProbe& d = probes[static_cast<size_t>(KindColumn("D"))];
    if (!d.offered) return false;
    std::vector<std::string> line = d.witness;
    // A pair starting at D9999 would need D10000 as its second half. If D9998 compiles and D9999
    // does not, the operand takes two registers. Requiring D9998 to compile keeps a line refused
    // for some other reason from counting as proof.
    line[p] = "D9998";
    const bool below = c_.Accept(Line(mnemonic_, line));
    line[p] = "D9999";
    return below && !c_.Accept(Line(mnemonic_, line));
  }

  int InstructionNumber() {
    const std::vector<uint16_t> words = c_.Words(Line(mnemonic_, base_));
    // The number is the low byte of the first word, so 0x1234 gives 0x34, which is 52. Without
    // code words the result is -1, which sorts before the real numbers.
    return words.empty() ? -1 : words[0] & 0xFF;
  }

private:
  TCompilers& c_;
  std::string mnemonic_;
  size_t count_;
  std::vector<std::string> base_;
};

// Makes an SQL string literal; an apostrophe inside is doubled, so it's becomes 'it''s' and does
// not end the literal early.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

}  // namespace

TCommandCatalogue BuildCommandCatalogue() {
  TCommandCatalogue result;
  TCompilers compilers;
  const TMnemonicList known = CompilerMnemonics();
  const std::set<std::string> applied(known.basic.begin(), known.basic.end());

  struct TInstruction {
    int number;
    size_t order;
    std::vector<TCmdRow> rows;
  };
  std::vector<TInstruction> instructions;
  std::set<std::string> described;

  const std::vector<TInstructionFamily>& families = InstructionFamilies();
  for (const TInstructionFamily& family : families) {
    for (const char* form : family.forms) {
      const std::string mnemonic = form;
      // Recorded before the checks, so a form that fails one of them is not reported a second time
      // as undescribed by the loop after the families.
      described.insert(mnemonic);
      if (!applied.count(mnemonic)) {
        result.errors.push_back(mnemonic + ": described, but the compilers do not know it");
        continue;
      }
      const size_t count = family.operands.size();
      TFormProber prober(compilers, mnemonic, count);
      if (!prober.FindBase()) {
        result.errors.push_back(mnemonic + ": no line with " + std::to_string(count) + " operands compiles");
        continue;
      }
      // Appends one operand too many to the base line, once each as register, constant and relay.
      // An accepted line is reported, but the instruction still gets its rows.
      for (const char* extra : {"D0", "K1", "M0"}) {
        std::vector<std::string> longer = prober.Base();
        longer.push_back(extra);
        if (compilers.Accept(Line(mnemonic, longer)))
          result.errors.push_back(mnemonic + ": the compilers accept more than " + std::to_string(count) + " operands");
      }
      TInstruction instruction;
      instruction.number = prober.InstructionNumber();
      instruction.order = instructions.size();
      const std::string comment = FormComment(family, mnemonic);
      // An instruction without operands still needs one row to appear in the table; its operand
      // texts stay empty and all its kinds stay "N".
      for (size_t p = 0; p < std::max<size_t>(count, 1); ++p) {
        TCmdRow row;
        row.cmdClass = ApiClass;
        row.cmd = mnemonic;
        row.cmdNum = instruction.number;
        row.cmdType = family.page;
        row.opNum = static_cast<int>(count);
        row.comment = comment;
        row.kinds.fill(KindNotOffered);
        if (count > 0) {
          row.op = family.operands[p].name;
          row.device = family.operands[p].explanation;
          std::array<TProbe, KindCount> probes;
          // All kinds are probed before any cell is written, because Is32 below needs the
          // witnesses of several kinds at once.
          for (int kind = 0; kind < KindCount; ++kind) probes[static_cast<size_t>(kind)] = prober.Probe(p, kind);
          for (int kind = 0; kind < KindCount; ++kind) {
            const TProbe& probe = probes[static_cast<size_t>(kind)];
            if (probe.offered) row.kinds[static_cast<size_t>(kind)] = probe.indexable ? KindIndexable : KindOffered;
          }
          row.bit32 = prober.Is32(p, probes);
        }
        instruction.rows.push_back(std::move(row));
      }
      instructions.push_back(std::move(instruction));
    }
  }
  // The reverse check: each mnemonic the compilers list must have been met among the families.
  for (const std::string& m : known.basic)
    if (!described.count(m)) result.errors.push_back(m + ": the compilers know it, the catalogue does not describe it");

  // Table order: by instruction number, the forms of one number together.
  std::stable_sort(instructions.begin(), instructions.end(),
                   [](const TInstruction& a, const TInstruction& b) { return a.number < b.number; });
  // Each instruction's rows move as one block, so its operands stay consecutive and in order, as
  // the table's readers expect.
  for (TInstruction& instruction : instructions)
    for (TCmdRow& row : instruction.rows) result.rows.push_back(std::move(row));
  return result;
}

std::string CatalogueInsertSql(const std::vector<TCmdRow>& rows) {
  std::string sql;
  std::string columns = "RecNo, Cmd_Class, Cmd, Cmd_Num, Cmd_Type, OP_Num, OP, Bit32, Comment, Device";
  for (const char* kind : KindColumnNames) columns += std::string(", ") + kind;
  for (size_t i = 0; i < rows.size(); ++i) {
    const TCmdRow& r = rows[i];
    // RecNo counts from 1 in vector order, so reading the table back sorted by RecNo restores this
    // order. The kind cells are appended last, matching the column list built above.
    sql += "INSERT INTO QZCmdData (" + columns + ") VALUES (" + std::to_string(i + 1) + ", " + Quoted(r.cmdClass) +
           ", " + Quoted(r.cmd) + ", " + std::to_string(r.cmdNum) + ", " + Quoted(r.cmdType) + ", " +
           std::to_string(r.opNum) + ", " + Quoted(r.op) + ", " + (r.bit32 ? "1" : "0") + ", " + Quoted(r.comment) +
           ", " + Quoted(r.device);
    for (const std::string& cell : r.kinds) sql += ", " + Quoted(cell);
    sql += ");\n";
  }
  return sql;
}

std::string CommandHelpFileText(const std::vector<TCmdRow>& rows, const std::string& heading) {
  std::string text = heading + "\n";
  // Both halves have one line per row, so the nth explanation and the nth comment belong to the
  // same row. A line break inside either text would shift the lines after it.
  for (const TCmdRow& r : rows) text += r.device + "\n";
  text += "<Comment>\n";
  for (const TCmdRow& r : rows) text += r.comment + "\n";
  return text + "<END>\n";
}
