/*
 * Composes the instruction manual as one HTML page in English, traditional Chinese or simplified
 * Chinese. InstructionManualHtml takes a language entry, such as those InstructionManualLanguages
 * returns, with the catalogue's rows, that language's help texts and two lists of mnemonics.
 * Application instructions are described from the rows or the help texts, motion instructions from
 * the table kept here, which MotionDescription searches. The page is returned as a string; saving
 * it is left to the caller.
 */
#include "instructionmanual.h"

#include <algorithm>
#include <map>

namespace {

// The entries are filled by position, so their order must follow the fields of the struct. The
// number at the end picks the column of the motion texts: 0 English, 1 traditional, 2 simplified
// Chinese. The introductions hold markup such as <b> and &gt; and go into the page as they are, so
// a new one must already be valid HTML.
const std::vector<TInstructionManualLanguage> Languages = {
    {"Arvane APP ENG_V1.0.1.html", "en", "DataBase_Eng.txt", "QZ Instruction Manual",
     "The instructions the compilers of the QZ models K7A, K7B and K7AC accept, with what each does. The application "
     "instructions' texts are those of the instruction wizard (<b>Help &gt; Instruction Wizard</b>).",
     "Application instructions", "Motion instructions", "Instruction", "What it does", "Operands", 0},
    {"Arvane APP TC_V1.0.1.html", "zh-Hant", "DataBase_Cht.txt", "QZ 指令手冊",
     "QZ 機型 K7A、K7B 及 K7AC 的編譯器接受的指令及其作用。應用指令的說明與指令精靈 (<b>說明 &gt; 指令精靈</b>) 相同。",
     "應用指令", "運動指令", "指令", "作用", "運算元", 1},
    {"Arvane APP SC.html", "zh-Hans", "DataBase_Chs.txt", "QZ 指令手册",
     "QZ 机型 K7A、K7B 及 K7AC 的编译器接受的指令及其作用。应用指令的说明与指令向导 (<b>帮助 &gt; 指令向导</b>) 相同。",
     "应用指令", "运动指令", "指令", "作用", "操作数", 2},
};

// The three texts stand in the order English, traditional Chinese, simplified Chinese. Each row
// needs all of them, since an omitted one would be a null pointer, from which no std::string may
// be made. A further language means widening this array, the rows and the range check in
// MotionDescription together.
struct TMotionText {
  const char* mnemonic;
  const char* text[3];
};

// Every motion mnemonic of the compilers (a test holds the list to theirs).
const TMotionText MotionTexts[] = {
    {"DRV",
     {"Positioning at high speed: each axis moves to its target at its own speed (its maximum speed, or the speed "
      "given), so the move is no straight line",
      "高速定位：各軸以各自的速度 (最高速度或給定速度) 移動到目標，故移動不是直線",
      "高速定位：各轴以各自的速度 (最高速度或给定速度) 移动到目标，故移动不是直线"}},
    {"G00", {"Rapid move, as DRV", "快速移動，同 DRV", "快速移动，同 DRV"}},
    {"LIN",
     {"Linear interpolation: the axes move together on a straight line to the target at the feed F",
      "直線插補：各軸以進給速度 F 沿直線一起移動到目標", "直线插补：各轴以进给速度 F 沿直线一起移动到目标"}},
    {"G01", {"Linear interpolation, as LIN", "直線插補，同 LIN", "直线插补，同 LIN"}},
    {"CW",
     {"Circular interpolation clockwise to the target, about the centre offset I, J (K7B: I, J, K) or with the radius "
      "R, at the feed F",
      "順時針圓弧插補到目標，以圓心偏移 I、J (K7B：I、J、K) 或半徑 R，進給速度 F",
      "顺时针圆弧插补到目标，以圆心偏移 I、J (K7B：I、J、K) 或半径 R，进给速度 F"}},
    {"CCW", {"Circular interpolation counter-clockwise, as CW", "逆時針圓弧插補，同 CW", "逆时针圆弧插补，同 CW"}},
    {"G02", {"Clockwise arc, as CW", "順時針圓弧，同 CW", "顺时针圆弧，同 CW"}},
    {"G03", {"Counter-clockwise arc, as CCW", "逆時針圓弧，同 CCW", "逆时针圆弧，同 CCW"}},
    {"TIM",
     {"Dwell: waits the time given, counted in 10 ms steps (TIM K30 waits 0.3 s)",
      "暫停：等待給定的時間，以 10 ms 為單位 (TIM K30 暫停 0.3 秒)",
      "暂停：等待给定的时间，以 10 ms 为单位 (TIM K30 暂停 0.3 秒)"}},
    {"G04",
     {"Dwell, as TIM: G04 X in seconds, G04 P in milliseconds", "暫停，同 TIM：G04 X 以秒計，G04 P 以毫秒計",
      "暂停，同 TIM：G04 X 以秒计，G04 P 以毫秒计"}},
    {"DRVZ",
     {"Mechanical zero return of every axis (K7A: X and Y; K7B: X, Y and Z; K7AC: X and Z): each runs until its zero "
      "signal, the DOG (on the simulator, the axis's DOG button); the instruction ends when all are back",
      "所有軸的機械原點復歸 (K7A：X 及 Y；K7B：X、Y 及 Z；K7AC：X 及 Z)：每軸運行到其原點訊號 DOG (模擬器上為該軸的 "
      "DOG "
      "按鈕)，全部回到原點後指令結束",
      "所有轴的机械原点复归 (K7A：X 和 Y；K7B：X、Y 和 Z；K7AC：X 和 Z)：每轴运行到其原点信号 DOG (模拟器上为该轴的 "
      "DOG "
      "按钮)，全部回到原点后指令结束"}},
    {"SETR",
     {"Stores where the axes stand, in pulses, as the electrical zero point", "將各軸目前位置 (脈衝) 存為電氣原點",
      "将各轴当前位置 (脉冲) 存为电气原点"}},
    {"DRVR",
     {"Returns the axes to the electrical zero point SETR stored (the K7B: X and Y)",
      "各軸返回 SETR 儲存的電氣原點 (K7B：X 及 Y)", "各轴返回 SETR 存储的电气原点 (K7B：X 和 Y)"}},
    {"INTR",
     {"Interrupt stop: a linear move that stops where the DOG signal comes, with no distance left",
      "中斷停止：直線移動，在 DOG 訊號到來處停止，不留剩餘距離",
      "中断停止：直线移动，在 DOG 信号到来处停止，不留剩余距离"}},
    {"SINTR",
     {"One-speed interrupt positioning of X or Y: the axis runs at the speed given until the DOG signal, then moves "
      "the distance given",
      "X 或 Y 的一段速中斷定位：該軸以給定速度運行到 DOG 訊號，再移動給定距離",
      "X 或 Y 的一段速中断定位：该轴以给定速度运行到 DOG 信号，再移动给定距离"}},
    {"DINTR",
     {"Two-speed interrupt positioning of X or Y: as SINTR, with a second distance and a second speed",
      "X 或 Y 的二段速中斷定位：同 SINTR，另有第二段距離及第二段速度",
      "X 或 Y 的二段速中断定位：同 SINTR，另有第二段距离及第二段速度"}},
    {"MOVC",
     {"Movement correction: an amount added to the targets of the moves that follow, until CANC",
      "移動量補正：加到其後各移動目標的量，直到 CANC", "移动量补正：加到其后各移动目标的量，直到 CANC"}},
    {"CNTC",
     {"Centre point correction: an amount added to the centre offsets of the arcs that follow, until CANC",
      "圓心補正：加到其後各圓弧圓心偏移的量，直到 CANC", "圆心补正：加到其后各圆弧圆心偏移的量，直到 CANC"}},
    {"RADC",
     {"Radius correction: an amount added to the radius of the arcs that follow, until CANC",
      "半徑補正：加到其後各圓弧半徑的量，直到 CANC", "半径补正：加到其后各圆弧半径的量，直到 CANC"}},
    {"CANC",
     {"Cancels the corrections of MOVC, CNTC and RADC", "取消 MOVC、CNTC 及 RADC 的補正",
      "取消 MOVC、CNTC 和 RADC 的补正"}},
    {"ABST",
     {"Absolute coordinates: targets are positions counted from the zero point", "絕對座標：目標為自原點起算的位置",
      "绝对坐标：目标为自原点起算的位置"}},
    {"INCT",
     {"Incremental coordinates: targets are distances from where the axes stand", "增量座標：目標為自目前位置起的距離",
      "增量坐标：目标为自当前位置起的距离"}},
    {"G90", {"Absolute coordinates, as ABST", "絕對座標，同 ABST", "绝对坐标，同 ABST"}},
    {"G91", {"Incremental coordinates, as INCT", "增量座標，同 INCT", "增量坐标，同 INCT"}},
    {"G17", {"K7B: arcs in the X-Y plane", "K7B：圓弧在 X-Y 平面", "K7B：圆弧在 X-Y 平面"}},
    {"G18", {"K7B: arcs in the X-Z plane", "K7B：圓弧在 X-Z 平面", "K7B：圆弧在 X-Z 平面"}},
    {"G19", {"K7B: arcs in the Y-Z plane", "K7B：圓弧在 Y-Z 平面", "K7B：圆弧在 Y-Z 平面"}},
    {"G00Z",
     {"K7A: a rapid move of Z, run by the program's subroutine P255 with the target in D1328-D1329",
      "K7A：Z 的快速移動，由程式的副程式 P255 執行，目標在 D1328-D1329",
      "K7A：Z 的快速移动，由程序的子程序 P255 执行，目标在 D1328-D1329"}},
    {"G01Z",
     {"K7A: a feed move of Z, as G00Z with the feed in D1330-D1331",
      "K7A：Z 的進給移動，同 G00Z，進給速度在 D1330-D1331", "K7A：Z 的进给移动，同 G00Z，进给速度在 D1330-D1331"}},
    {"SETT",
     {"Sets the position counters of the axes to the values given", "將各軸的位置計數器設為給定值",
      "将各轴的位置计数器设为给定值"}},
};

// Makes plain text fit for the content of an HTML element: LD<> becomes LD&lt;&gt;. Each character
// is looked at once, so the & of an inserted entity is not escaped again, but text that already
// holds entities or tags must not be passed in. UTF-8 Chinese passes unchanged, as the bytes of
// its multi-byte characters never equal these ASCII signs.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
  return out;
}

}  // namespace

// The list is filled during the program's start-up, so read it once main is running and not from
// another file's static initialiser.
const std::vector<TInstructionManualLanguage>& InstructionManualLanguages() { return Languages; }

// Finds the mnemonic by exact, case-sensitive comparison. An unknown mnemonic gives an empty
// string, which the page shows as an empty cell.
std::string MotionDescription(const std::string& mnemonic, int language) {
  // Has to come before the search, because the number is used as an array index without a further
  // check.
  if (language < 0 || language > 2) return {};
  for (const TMotionText& t : MotionTexts)
    if (mnemonic == t.mnemonic) return t.text[language];
  return {};
}

std::string InstructionManualHtml(const TInstructionManualLanguage& language, const std::vector<TCmdRow>& rows,
                                  const TCommandHelpTexts& help, const std::vector<std::string>& basic,
                                  const std::vector<std::string>& motion) {
  // The language's texts where its file holds one line per row.
  const bool translated = help.devices.size() == rows.size() && help.comments.size() == rows.size();
  // The help texts are matched to the rows by position alone. One line missing would shift every
  // later text to the wrong instruction, so if either count differs the whole page falls back to
  // the rows' own texts, for comments and operands alike.
  const auto comment = [&](size_t i) { return translated ? help.comments[i] : rows[i].comment; };
  const auto device = [&](size_t i) { return translated ? help.devices[i] : rows[i].device; };
  // Each mnemonic's first row.
  std::map<std::string, size_t> first;
  // emplace leaves an existing key alone, so the lowest index wins: with MOV in rows 10 and 11 the
  // map holds 10. Plain assignment would leave 11, and the operand loop below would miss the first
  // operand.
  for (size_t i = 0; i < rows.size(); ++i) first.emplace(rows[i].cmd, i);

  std::string out;
  // The page declares UTF-8 while the texts are copied byte for byte, so the string literals have
  // to be compiled as UTF-8.
  out += "<!DOCTYPE html>\n<html lang=\"" + std::string(language.lang) + "\"><head><meta charset=\"utf-8\"><title>" +
         language.title + "</title>\n";
  out +=
      "<style>body{font-family:sans-serif;max-width:60em;margin:1em auto;line-height:1.4}"
      "table{border-collapse:collapse}td,th{border:1px solid #aaa;padding:3px 6px;vertical-align:top}"
      "th{background:#eee;text-align:left}</style>\n</head>\n<body>\n";
  // Title and introduction are not passed through Escaped, which would show the introduction's <b>
  // tags as text.
  out += "<h1>" + std::string(language.title) + "</h1>\n<p>" + language.intro + "</p>\n";
  // Opens a table that the caller has to close; both sections use it and so share the same three
  // columns.
  const auto head = [&] {
    return "<table>\n<tr><th>" + std::string(language.instruction) + "</th><th>" + language.does + "</th><th>" +
           language.operands + "</th></tr>\n";
  };
  out += "<h2>" + std::string(language.basic) + "</h2>\n" + head();
  // The caller's list decides which instructions appear and in what order, not the order of the
  // rows.
  for (const std::string& mnemonic : basic) {
    std::string does, operands;
    // A mnemonic without a row still gets its line in the table, with the description and operands
    // left empty.
    if (const auto at = first.find(mnemonic); at != first.end()) {
      does = comment(at->second);
      // Walks on from the first row until the mnemonic changes, so the rows of an instruction must
      // be adjacent; a later separate run would not be reached. The bound on i ends the walk for
      // the last instruction.
      for (size_t i = at->second; i < rows.size() && rows[i].cmd == mnemonic; ++i) {
        // A row without an operand name adds nothing to the operand cell, though its comment has
        // already been used above.
        if (rows[i].op.empty()) continue;
        // The pieces are escaped here, one by one, because the finished cell contains tags and is
        // inserted below without further escaping. The <br> goes before each operand but the
        // first.
        operands += (operands.empty() ? "" : "<br>") + std::string("<code>") + Escaped(rows[i].op) + "</code> " +
                    Escaped(device(i));
      }
    }
    // The description does need escaping, as texts like "D if S1 > S2, D+1 if S1 = S2, D+2 if S1 <
    // S2" contain both angle brackets.
    out += "<tr><td><code>" + Escaped(mnemonic) + "</code></td><td>" + Escaped(does) + "</td><td>" + operands +
           "</td></tr>\n";
  }
  out += "</table>\n<h2>" + std::string(language.motion) + "</h2>\n" + head();
  // The operand cell stays empty but must be written, to match the three headings; what a motion
  // instruction takes is told in its description.
  for (const std::string& mnemonic : motion)
    out += "<tr><td><code>" + Escaped(mnemonic) + "</code></td><td>" +
           Escaped(MotionDescription(mnemonic, language.motionText)) + "</td><td></td></tr>\n";
  out += "</table>\n</body></html>\n";
  return out;
}
