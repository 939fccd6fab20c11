// Generated page states of the three motion wizards: each line OK builds
// reads back into the same page state, and compiles with the model's
// compiler.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "arvaneencode.h"
#include "arvaneencode_k7ac.h"
#include "arvaneencode_k7b.h"
#include "instructionline.h"
#include "motionwizardtestutil.h"

namespace {

std::vector<TMotionRow> PageRows(const TWzdMotionModel& m, int page) {
  std::vector<TMotionRow> rows;
  for (int r = 0; r < MotionRowCount; ++r)
    if (MotionRowInfo(TMotionRow(r)).page == page && m.HasRow(TMotionRow(r))) rows.push_back(TMotionRow(r));
  return rows;
}

std::vector<TMotionCheck> PageChecks(const TWzdMotionModel& m, int page) {
  std::vector<TMotionCheck> checks;
  for (int c = 0; c < MotionCheckCount; ++c)
    if (MotionCheckInfo(TMotionCheck(c)).page == page && m.HasCheck(TMotionCheck(c))) checks.push_back(TMotionCheck(c));
  return checks;
}

// The selections of each page and their item counts.
std::vector<std::pair<TMotionRadio, int>> PageRadios(int page) {
  switch (page) {
    case PageCircle:
      return {{RadioCircleDirection, 2}, {RadioCircleMethod, 2}};
    case PageSetrDrvr:
      return {{RadioSetrDrvr, 2}};
    case PageSintrDintr:
      return {{RadioDriveMethod, 2}, {RadioSelectAxis, 2}};
    case PageCorrect:
      return {{RadioCorrectItem, 4}};
    case PageAbstInct:
      return {{RadioAbstInct, 2}};
    default:
      return {};
  }
}

// Drives a fresh model as a user would: a page, its selections, the boxes
// that are enabled, the numbers of the rows that are enabled, the M code.
class TPageStateGenerator {
public:
  explicit TPageStateGenerator(uint32_t seed) : rng_(seed) {}

  void Drive(TWzdMotionModel& m, int page) {
    m.SetActivePage(page);
    for (const auto& [radio, items] : PageRadios(page)) m.SetRadio(radio, Pick(items));
    std::vector<TMotionCheck> checks = PageChecks(m, page);
    for (int pass = 0; pass < 2; ++pass) {
      std::shuffle(checks.begin(), checks.end(), rng_);
      for (TMotionCheck c : checks)
        if (m.Check(c).enabled && m.Check(c).visible) m.SetChecked(c, Pick(3) != 0);
    }
    for (TMotionRow r : PageRows(m, page)) {
      if (!m.Row(r).enabled || !m.Row(r).visible) continue;
      const int kind = Pick(MotionKindCount);
      m.SetKind(r, MotionKindNames[static_cast<size_t>(kind)]);
      m.SetNumber(r, Number(kind));
      if (Pick(3) == 0) m.SetIndex(r, IndexRegisters()[static_cast<size_t>(Pick(IndexRegisterCount))]);
    }
    if (Pick(2) == 0) {
      m.SetMcodeChecked(page, true);
      m.SetMcodeText(page, std::to_string(Range(1, 65535)));
    }
    m.SetPageComment(page, "comment " + std::to_string(Pick(100)));
  }

private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  int64_t Range(int64_t lowest, int64_t highest) {
    switch (Pick(8)) {  // the bounds now and then
      case 0:
        return lowest;
      case 1:
        return highest;
      default:
        return std::uniform_int_distribution<int64_t>(lowest, highest)(rng_);
    }
  }
  std::string Number(int kind) {
    static const int64_t bounds[][2] = {
        {-32768, 32767}, {INT32_MIN, INT32_MAX}, {0, 0xFFFF}, {0, 0xFFFFFFFFll}, {0, 9999}, {0, 9998}};
    const int64_t value = Range(bounds[kind][0], bounds[kind][1]);
    if (kind != 2 && kind != 3) return std::to_string(value);
    std::string hex = HexTextLower(value);
    return Pick(2) ? UpperCase(hex) : hex;
  }

  std::mt19937 rng_;
};

// What of a page the command line says: the boxes that can be seen, the rows
// that go into the line (hexadecimal digits in upper case), the selections
// and the M code.
std::vector<std::string> CommandState(const TWzdMotionModel& m, int page) {
  std::vector<std::string> state;
  for (TMotionCheck c : PageChecks(m, page))
    if (m.Check(c).visible) state.push_back(std::string(MotionCheckInfo(c).token) + (m.Check(c).checked ? "+" : "-"));
  const bool radius = page == PageCircle && m.Radio(RadioCircleMethod) == 1;
  const TMotionRow radiusRow = m.Config().threeAxes ? CircleJ : CircleI;
  for (TMotionRow r : PageRows(m, page)) {
    const TMotionCheck c = MotionRowInfo(r).check;
    const bool inLine =
        (radius && r == radiusRow) || (c != NoCheck && m.HasCheck(c) ? m.Check(c).checked : m.Row(r).enabled);
    if (!inLine) continue;
    const TMotionRowState& s = m.Row(r);
    state.push_back(std::string(MotionRowInfo(r).token) + " " + s.kind + " " + UpperCase(s.number) + " " + s.index);
  }
  for (const auto& [radio, items] : PageRadios(page)) state.push_back("radio " + std::to_string(m.Radio(radio)));
  const TMcodeState& mcode = m.Mcode(page);
  state.push_back(mcode.checked ? "M " + mcode.text : "no M");
  return state;
}

std::unique_ptr<TArvaneEncode> Compiler(TMotionModel model) {
  switch (model) {
    case TMotionModel::K7B:
      return std::make_unique<TArvaneEncode_K7B>();
    case TMotionModel::K7AC:
      return std::make_unique<TArvaneEncode_K7AC>();
    default:
      return std::make_unique<TArvaneEncode>();
  }
}

// Lines the wizards build on purpose that their compilers refuse, and why
// (empty: the line compiles). The wizard's rows take any number of their
// kind and its M code 1 to 65535, and K7A's SETT may name no axis; the
// compilers refuse signed speeds and dwell times, the end devices M2 and
// M102 and M codes above 32767, a SETT without an axis, K7AC speeds above
// 500000 and the K7B arcs whose operand letters are X J K, Y I K or Z I J.
std::string ExpectedRefusal(TMotionModel model, const std::string& line) {
  std::istringstream in(line);
  std::string command, word, letters;
  in >> command;
  while (in >> word) {
    if (word[0] == 'M') {
      const long code = std::stol(word.substr(1));
      if (code == 2 || code == 102) return "an end device as M code";
      if (code > 32767) return "an M code above 32767";
      continue;
    }
    letters += word[0];
    const bool speed = word[0] == 'F';
    if (!speed && command != "TIM") continue;
    // The kind and the number after the operand's letters.
    size_t at = speed ? (word.size() > 1 && std::string("XYZ").find(word[1]) != std::string::npos ? 2 : 1) : 0;
    const bool hex = word[at] == 'H';
    const bool constant = word[at] == 'K' || hex;
    while (at < word.size() && std::string("KHD").find(word[at]) != std::string::npos) ++at;
    const std::string number = word.substr(at, word.find('@') - at);
    if (number[0] == '-') return speed ? "a negative speed" : "a negative dwell time";
    if (speed && constant && model == TMotionModel::K7AC && std::stoll(number, nullptr, hex ? 16 : 10) > 500000)
      return "a K7AC speed above 500000";
  }
  if (model == TMotionModel::K7A && command == "SETT" && letters.empty()) return "SETT without an axis";
  if (model == TMotionModel::K7B && (command == "CW" || command == "CCW")) {
    std::erase(letters, 'F');
    if (letters == "XJK" || letters == "YIK" || letters == "ZIJ") return "an arc set the arc table forbids";
  }
  return {};
}

struct TModelCase {
  const char* name;
  TWzdMotionConfig (*config)();
};
const TModelCase Models[] = {{"K7A", WzdMotionConfigK7A}, {"K7B", WzdMotionConfigK7B}, {"K7AC", WzdMotionConfigK7AC}};

TEST(WzdMotionRoundTrip, GeneratedPageStatesReadBackAndCompile) {
  constexpr int StatesPerPage = 150;
  for (const TModelCase& model : Models) {
    TPageStateGenerator generator(20240531u);
    std::unique_ptr<TArvaneEncode> compiler = Compiler(model.config().model);
    std::set<std::string> reasons;
    int built = 0;
    for (int page = 0; page < MotionPageCount; ++page) {
      for (int n = 0; n < StatesPerPage; ++n) {
        TMotionUnderTest original(model.config());
        generator.Drive(original.model, page);
        if (!original.model.Ok()) {
          EXPECT_FALSE(original.messages.shown.empty());
          continue;  // a page that names too little: its message
        }
        ++built;
        const std::string line = original.model.Display();
        SCOPED_TRACE(std::string(model.name) + ": " + line);
        EXPECT_TRUE(original.messages.shown.empty());

        TMotionUnderTest read(model.config());
        read.model.SetComment(original.model.Comment());
        ASSERT_TRUE(read.Parse(line));
        EXPECT_TRUE(read.messages.shown.empty());
        EXPECT_EQ(read.model.ActivePage(), page);
        std::vector<std::string> expected = CommandState(original.model, page);
        // K7A's SETT reads an M code only behind an axis: "SETT M5" loses it.
        const bool bareSett = page == PageSett && line.rfind("SETT M", 0) == 0;
        if (bareSett) expected.back() = "no M";
        EXPECT_EQ(CommandState(read.model, page), expected);
        if (page != PageDrvz) {
          EXPECT_EQ(read.model.PageComment(page), original.model.PageComment(page));
        }
        if (!bareSett) {
          EXPECT_EQ(UpperCase(read.Build()), UpperCase(line));
        }

        const std::string reason = ExpectedRefusal(model.config().model, line);
        EXPECT_EQ(compiler->Encode(line + ";"), !reason.empty()) << (reason.empty() ? "refused" : reason);
        reasons.insert(reason);
      }
    }
    EXPECT_GT(built, MotionPageCount * StatesPerPage / 2) << model.name;
    // The generated states reached the refusals of the model.
    if (model.config().model == TMotionModel::K7B) {
      EXPECT_TRUE(reasons.count("an arc set the arc table forbids"));
    }
    EXPECT_TRUE(reasons.count("a negative speed")) << model.name;
  }
}

// Typical lines of each model's motion instructions, operand forms and
// refusals: each compiles with its model's compiler exactly when the wizard's
// rules accept it.
TEST(WzdMotionRoundTrip, WorkedLinesCompile) {
  const std::pair<TMotionModel, const char*> lines[] = {
      {TMotionModel::K7A, "DRV XK1000 FXK500 YD20V1 M12"},
      {TMotionModel::K7A, "LIN YKK-50000 FD100"},
      {TMotionModel::K7A, "CCW XK100 YK100 RK50"},
      {TMotionModel::K7A, "CW XK0 YK0 IK10@V2 JH1F"},
      {TMotionModel::K7A, "TIM K0"},
      {TMotionModel::K7A, "DINTR YD30 FK100 FK50"},
      {TMotionModel::K7A, "CANC M7"},
      {TMotionModel::K7A, "DRV XHa"},
      {TMotionModel::K7A, "SETT"},
      {TMotionModel::K7B, "DRV ZK-200 FZK300"},
      {TMotionModel::K7B, "DRV XK1000 YD20V1 ZK5 M12"},
      {TMotionModel::K7B, "LIN ZK100 FK50"},
      {TMotionModel::K7B, "CW XK100 ZK0 IK10 KK20"},
      {TMotionModel::K7B, "CW XK100 ZK0 IK10 KKK20"},
      {TMotionModel::K7B, "CCW XK100 YK100 RK50"},
      {TMotionModel::K7B, "SETT XK1 YK2 ZK3 M4"},
      {TMotionModel::K7B, "DRV XK100 YK200 ZK300"},
      {TMotionModel::K7AC, "SETT XK0"},
      {TMotionModel::K7AC, "SETT XK0 ZK5"},
      {TMotionModel::K7AC, "CW XK100 ZK200 IK10 KK20"},
      {TMotionModel::K7AC, "DINTR ZD30 FK100 FK50"},
      {TMotionModel::K7AC, "TIM KK100"},
  };
  for (const auto& [model, line] : lines) {
    const std::string reason = ExpectedRefusal(model, line);
    EXPECT_EQ(Compiler(model)->Encode(std::string(line) + ";"), !reason.empty()) << line;
  }
  EXPECT_EQ(ExpectedRefusal(TMotionModel::K7A, "SETT"), "SETT without an axis");
  for (const char* line : {"CW XK0 JK1 KK2", "CW YK0 IK1 KK2", "CW ZK0 IK1 JK2 FK5"}) {
    EXPECT_EQ(ExpectedRefusal(TMotionModel::K7B, line), "an arc set the arc table forbids");
    EXPECT_TRUE(Compiler(TMotionModel::K7B)->Encode(std::string(line) + ";")) << line;
  }
  EXPECT_EQ(ExpectedRefusal(TMotionModel::K7AC, "LIN XK1 FHH7A121"), "a K7AC speed above 500000");
  EXPECT_EQ(ExpectedRefusal(TMotionModel::K7AC, "LIN XK1 FKK500000 M32767"), "");
}

}  // namespace
