// The instruction manual of each language the Help ships, as the build
// writes it: every instruction the compilers know is listed with what it
// does, the application instructions with the instruction table's own
// description and operands in that language (the wizard's texts), the
// motion instructions with the manual's texts; nothing is listed that the
// compilers do not know.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <filesystem>
#include <set>
#include <string>

#include "atomicfile.h"
#include "commandcatalogue.h"
#include "commandhelp.h"
#include "instructionmanual.h"
#include "mnemoniclist.h"

namespace {

namespace fs = std::filesystem;

const TCommandCatalogue& Catalogue() {
  static const TCommandCatalogue c = BuildCommandCatalogue();
  return c;
}

// A cell's text without its markup.
std::string Plain(QString html) {
  html.replace(QRegularExpression("<br>"), " ");
  html.remove(QRegularExpression("<[^>]*>"));
  html.replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
  return html.toStdString();
}

// The manual's rows: mnemonic -> (what it does, operands).
std::map<std::string, std::pair<std::string, std::string>> ManualRows(const std::string& page) {
  std::map<std::string, std::pair<std::string, std::string>> rows;
  const QRegularExpression row("<tr><td><code>(.*?)</code></td><td>(.*?)</td><td>(.*?)</td></tr>");
  for (auto m = row.globalMatch(QString::fromStdString(page)); m.hasNext();) {
    const QRegularExpressionMatch one = m.next();
    rows[Plain(one.captured(1))] = {Plain(one.captured(2)), Plain(one.captured(3))};
  }
  return rows;
}

class InstructionManual : public ::testing::TestWithParam<TInstructionManualLanguage> {};

TEST_P(InstructionManual, ListsEveryInstructionWithWhatItDoesInTheWizardsWords) {
  const TInstructionManualLanguage& language = GetParam();
  ASSERT_TRUE(Catalogue().errors.empty());
  const std::vector<TCmdRow>& rows = Catalogue().rows;
  // The page the build wrote beside the program.
  std::string page;
  ASSERT_TRUE(ReadWholeFile((fs::path(QZ_BIN_DIR) / "UserManual" / language.file).string(), page)) << language.file;
  std::string helpText;
  ASSERT_TRUE(ReadWholeFile(std::string(QZ_SOURCE_DIR "/data/Language/") + language.helpFile, helpText));
  const TCommandHelpTexts help = ParseCommandHelpText(helpText);
  ASSERT_EQ(help.comments.size(), rows.size());
  const auto manual = ManualRows(page);

  const TMnemonicList list = CompilerMnemonics();
  EXPECT_EQ(manual.size(), list.basic.size() + list.motion.size());
  for (const std::string& mnemonic : list.basic) {
    const auto at = manual.find(mnemonic);
    ASSERT_NE(at, manual.end()) << mnemonic;
    size_t first = 0;
    while (first < rows.size() && rows[first].cmd != mnemonic) ++first;
    ASSERT_LT(first, rows.size()) << mnemonic << " has no row in the instruction table";
    EXPECT_EQ(at->second.first, help.comments[first]) << mnemonic;
    EXPECT_FALSE(at->second.first.empty()) << mnemonic;
    // Each operand with its explanation, as the wizard's grid lists them.
    for (size_t i = first; i < rows.size() && rows[i].cmd == mnemonic; ++i)
      if (!rows[i].op.empty())
        EXPECT_NE(at->second.second.find(rows[i].op + " " + help.devices[i]), std::string::npos)
            << mnemonic << ": " << rows[i].op;
  }
  for (const std::string& mnemonic : list.motion) {
    const auto at = manual.find(mnemonic);
    ASSERT_NE(at, manual.end()) << mnemonic;
    EXPECT_FALSE(at->second.first.empty()) << mnemonic << " has no description";
    EXPECT_EQ(at->second.first, MotionDescription(mnemonic, language.motionText));
  }
  // How a sum out of range folds, as the wizard says it.
  EXPECT_NE(manual.at("ADD").first.find("- 2"), std::string::npos) << manual.at("ADD").first;
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, InstructionManual, ::testing::ValuesIn(InstructionManualLanguages()),
                         [](const ::testing::TestParamInfo<TInstructionManualLanguage>& info) {
                           return std::string(info.param.lang == std::string("en")        ? "English"
                                              : info.param.lang == std::string("zh-Hant") ? "TraditionalChinese"
                                                                                          : "SimplifiedChinese");
                         });

// The manual's motion texts are for the compilers' motion mnemonics only.
TEST(InstructionManualTexts, DescribeNoMotionInstructionTheCompilersDoNotKnow) {
  const TMnemonicList list = CompilerMnemonics();
  const std::set<std::string> known(list.motion.begin(), list.motion.end());
  for (const char* name : {"DRV", "LIN", "TIM", "DRVZ", "G04", "SETT"}) EXPECT_TRUE(known.count(name)) << name;
  for (int language = 0; language < 3; ++language)
    for (const std::string& mnemonic : list.motion) EXPECT_FALSE(MotionDescription(mnemonic, language).empty());
  EXPECT_TRUE(MotionDescription("NOSUCH", 0).empty());
}

}  // namespace
