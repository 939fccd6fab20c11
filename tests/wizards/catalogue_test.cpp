// The instruction table the build made from the compilers: its rows, its
// help texts, and every line the wizard can build from it, compiled by each
// model's compiler.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "arvaneencode.h"
#include "arvaneencode_k7ac.h"
#include "arvaneencode_k7b.h"
#include "atomicfile.h"
#include "commandcatalogue.h"
#include "commanddb.h"
#include "commandhelp.h"
#include "instructionline.h"
#include "language.h"
#include "wizardtestutil.h"
#include "wzdapimodel.h"

namespace {

TEST(CommandCatalogue, BuiltTableIsTheCompilersCatalogue) {
  const TCommandCatalogue made = BuildCommandCatalogue();
  EXPECT_TRUE(made.errors.empty()) << made.errors.front();
  EXPECT_EQ(BuiltCatalogue().rows, made.rows);
  EXPECT_EQ(BuiltCatalogue().ranges.size(), 20u);

  // Each instruction is one run of rows in operand order, OP_Num rows long
  // (one row without operands), the runs ordered by number.
  const std::vector<TCmdRow>& rows = BuiltCatalogue().rows;
  std::set<std::string> seen;
  int lastNumber = 0;
  for (size_t i = 0; i < rows.size();) {
    const TCmdRow& first = rows[i];
    EXPECT_TRUE(seen.insert(first.cmd).second) << first.cmd << " appears in two runs";
    EXPECT_GE(first.cmdNum, lastNumber);
    lastNumber = first.cmdNum;
    const size_t length = static_cast<size_t>(std::max(first.opNum, 1));
    for (size_t j = i; j < i + length; ++j) {
      ASSERT_LT(j, rows.size());
      EXPECT_EQ(rows[j].cmd, first.cmd);
      EXPECT_EQ(rows[j].cmdClass, "API");
      EXPECT_GE(PageOfCmdType(rows[j].cmdType), 1) << first.cmd;
    }
    for (size_t j = i; first.opNum > 0 && j < i + length; ++j)
      EXPECT_TRUE(std::any_of(rows[j].kinds.begin(), rows[j].kinds.end(), IsKindOffered)) << first.cmd;
    i += length;
  }
  // The compilers' instruction numbers and operand widths.
  const TApiCatalog& c = BuiltCatalogue();
  EXPECT_EQ(c.rows[static_cast<size_t>(c.FindApiMnemonic("CMPP"))].cmdNum, 48);
  EXPECT_EQ(c.rows[static_cast<size_t>(c.FindApiMnemonic("DSINH"))].cmdNum, 89);
  EXPECT_EQ(c.rows[static_cast<size_t>(c.FindApiMnemonic("MODWR"))].cmdNum, 95);
  EXPECT_FALSE(c.rows[static_cast<size_t>(c.FindApiMnemonic("RMOV")) + 1].bit32);  // its 16-bit result
  EXPECT_TRUE(c.rows[static_cast<size_t>(c.FindApiMnemonic("MMOV")) + 1].bit32);   // its register pair
  EXPECT_TRUE(c.rows[static_cast<size_t>(c.FindApiMnemonic("DCNT"))].bit32);
  EXPECT_EQ(c.rows[static_cast<size_t>(c.FindApiMnemonic("MOV"))].kinds[static_cast<size_t>(KindColumn("D"))], "@");
  EXPECT_EQ(c.rows[static_cast<size_t>(c.FindApiMnemonic("MOV"))].kinds[static_cast<size_t>(KindColumn("V"))], "*");
}

TEST(CommandCatalogue, LanguageFilesHoldOneLinePerRow) {
  const std::vector<TCmdRow>& rows = BuiltCatalogue().rows;
  for (const char* file : {"DataBase_Eng.txt", "DataBase_Cht.txt"}) {
    std::string content;
    ASSERT_TRUE(ReadWholeFile(std::string(QZ_SOURCE_DIR "/data/Language/") + file, content)) << file;
    const TCommandHelpTexts texts = ParseCommandHelpText(content);
    ASSERT_EQ(texts.devices.size(), rows.size()) << file;
    ASSERT_EQ(texts.comments.size(), rows.size()) << file;
    if (std::string(file) != "DataBase_Eng.txt") continue;
    // English is the table's own text. After a change of the compilers'
    // instructions or of their descriptions, write it again with
    //   build/bin/qz_command_catalogue data/Sys/QZCmdData.sql /tmp/t.sql data/Language/DataBase_Eng.txt
    // and give the other languages' files the same lines.
    EXPECT_EQ(content, CommandHelpFileText(rows, content.substr(0, content.find('\n'))))
        << "data/Language/DataBase_Eng.txt is not the table's text";
  }
  // Loaded into the table, the English file changes nothing.
  OpenBuiltDatabase();
  TLanguageSetup setup;
  setup.languageDir = QZ_SOURCE_DIR "/data/Language";
  setup.settingsFile = "";
  TLanguage language(setup);
  EXPECT_TRUE(LoadCommandDataBase(language, "DataBase_Eng.txt").ok);
  QSqlQuery q(QSqlDatabase::database(CommandDbConnection));
  ASSERT_TRUE(q.exec("SELECT Device, Comment FROM QZCmdData ORDER BY RecNo"));
  for (const TCmdRow& row : rows) {
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().toStdString(), row.device);
    EXPECT_EQ(q.value(1).toString().toStdString(), row.comment);
  }
}

// ---- every line the wizard can build compiles ----

// A constant operand's value (K decimal, H hexadecimal), without its index.
bool ConstantValue(const std::string& op, int64_t& value) {
  if (op.size() < 2 || (op[0] != 'K' && op[0] != 'H')) return false;
  if (op[0] == 'K' && op.size() >= 3 && std::string("XYMS").find(op[2]) != std::string::npos) return false;
  const std::string digits = op.substr(1, op.find('@') - 1);
  value = op[0] == 'H' ? HexToInt(digits) : std::stoll(digits);
  return true;
}

// Limits of the compilers that a range table of device kinds cannot hold:
// the reason a line is refused, empty when none of them explains it.
std::string KnownRefusal(const std::string& mnemonic, const std::vector<std::string>& ops) {
  std::string m = mnemonic;
  if (m.size() > 1 && m.back() == 'P' && m != "DEXP") m.pop_back();
  const bool wide = m[0] == 'D' && (m == "DTO" || m == "DFROM");
  if (wide) m.erase(0, 1);
  int64_t v = 0;
  auto constant = [&](size_t i) { return i < ops.size() && ConstantValue(ops[i], v); };
  if (m == "ZRST" && ops[0][0] != ops[1][0]) return "a zone of two device kinds";
  if (m == "TO" || m == "FROM") {
    if (constant(0) && (v < 0 || v > 255)) return "module number outside 0 ~ 255";
    int64_t reg = -1;
    if (constant(1)) {
      if (v < 0 || v > 499) return "module register outside 0 ~ 499";
      reg = v;
    }
    if (constant(3)) {
      if (v <= 0) return "register count below 1";
      if (reg >= 0 && (wide ? v > 250 - reg / 2 : v >= 500 - reg)) return "register count beyond the module";
    }
  }
  if (m == "MODRD" || m == "MODWR") {
    if (constant(0) && (v < 0 || v > 254)) return "station outside 0 ~ 254";
    if (m == "MODRD" && constant(2) && (v < 0 || v > 6)) return "register count outside 0 ~ 6";
  }
  if (m == "DESQR" && ops[0].rfind("F-", 0) == 0) return "square root of a negative constant";
  return {};
}

class TModelCompilers {
public:
  TModelCompilers() {
    compilers_.push_back({"K7A", std::make_unique<TArvaneEncode>()});
    compilers_.push_back({"K7B", std::make_unique<TArvaneEncode_K7B>()});
    compilers_.push_back({"K7AC", std::make_unique<TArvaneEncode_K7AC>()});
  }
  // The models whose compiler refuses the line.
  std::string Refusing(const std::string& line) {
    std::string refusing;
    for (auto& [name, compiler] : compilers_)
      if (!compiler->CheckText(line + ";")) refusing += refusing.empty() ? name : std::string(" ") + name;
    return refusing;
  }

private:
  std::vector<std::pair<const char*, std::unique_ptr<TArvaneEncode>>> compilers_;
};

std::string BoundText(const std::string& kind, int64_t value) {
  if (IsOctalKind(kind)) return OctText(value);
  if (kind == "H") return HexTextLower(value);
  return std::to_string(value);
}

TEST(CommandCatalogue, EveryLineTheWizardBuildsCompiles) {
  TRecordedMessages messages;
  TWzdApiModel model(BuiltCatalogue(), messages);
  model.FormCreate();
  TModelCompilers compilers;
  std::map<std::string, int> expected;  // reason -> lines
  std::vector<std::string> faults;
  long lines = 0;

  std::vector<std::string> mnemonics;
  for (const TCmdRow& r : BuiltCatalogue().rows)
    if (mnemonics.empty() || mnemonics.back() != r.cmd) mnemonics.push_back(r.cmd);

  for (const std::string& m : mnemonics) {
    model.SetMnemonicText(m);
    const int n = model.OpCount();
    auto check = [&] {
      if (model.Ok() != TWzdApiModel::TOkResult::Close) {
        faults.push_back(m + ": OK did not close");
        return;
      }
      ++lines;
      const std::string line = model.InstructionText;
      const std::string refusing = compilers.Refusing(line);
      if (refusing.empty()) return;
      const TLineWords words = SplitInstructionLine(line);
      const std::vector<std::string> ops(words.operands.begin(), words.operands.end());
      const std::string reason = KnownRefusal(m, ops);
      if (reason.empty())
        faults.push_back(line + " (refused by " + refusing + ")");
      else
        ++expected[reason];
    };

    // Every combination of the kinds offered, with the numbers the wizard
    // starts from.
    std::vector<std::vector<std::string>> kinds;
    for (int i = 1; i <= n; ++i) kinds.push_back(model.Row(i).kindItems);
    std::function<void(int)> product = [&](int row) {
      if (row > n) {
        check();
        return;
      }
      for (const std::string& k : kinds[static_cast<size_t>(row - 1)]) {
        model.ChooseKind(row, k);
        product(row + 1);
      }
    };
    product(1);

    // Each operand at both ends of its range, with the smallest and the
    // largest bit group and each end of the index lists.
    for (int p = 1; p <= n; ++p) {
      for (const std::string& k : kinds[static_cast<size_t>(p - 1)]) {
        for (int q = 1; q <= n; ++q) {
          const std::vector<std::string>& offered = kinds[static_cast<size_t>(q - 1)];
          model.ChooseKind(q, std::find(offered.begin(), offered.end(), k) != offered.end() ? k : offered.front());
        }
        const std::vector<std::string> groups = IsBitGroupKind(k)
                                                    ? std::vector<std::string>{"1", model.Row(p).op32 ? "8" : "4"}
                                                    : std::vector<std::string>{"1"};
        for (const std::string& g : groups) {
          model.SetKnText(p, g);
          const TOperandRowState& r = model.Row(p);
          for (int64_t value : {r.bounds.lowest, r.bounds.highest - r.knExtra}) {
            model.SetNumber(p, BoundText(k, value));
            if (!model.ExitNumber(p)) {
              faults.push_back(m + " operand " + std::to_string(p) + " " + k + ": the wizard refuses " +
                               BoundText(k, value));
              continue;
            }
            const std::vector<std::string> indexes =
                model.Row(p).indexVisible ? std::vector<std::string>{"", "V0", "Z7"} : std::vector<std::string>{""};
            for (const std::string& index : indexes) {
              model.SetIndex(p, index);
              check();
            }
            model.SetIndex(p, "");
          }
        }
      }
    }
  }
  EXPECT_GT(lines, 10000);
  for (const auto& [reason, count] : expected) std::printf("expected refusals, %s: %d lines\n", reason.c_str(), count);
  EXPECT_TRUE(faults.empty()) << faults.size() << " lines refused, the first: " << faults.front();
  for (size_t i = 0; i < faults.size() && i < 40; ++i) ADD_FAILURE() << faults[i];
  EXPECT_TRUE(messages.shown.empty()) << messages.Last();
}

}  // namespace
