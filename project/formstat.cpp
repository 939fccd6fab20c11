/*
 * Converts a window's state to and from one line of project text, and picks the window to show in
 * front. The line holds a key, the kind, the caption and five numbers, parted by commas. ToLine
 * does not escape commas in the caption, so Parse finds its fields from both ends.
 */
#include "projecttext.h"
#include "projecttypes.h"
#include "qzconst.h"

bool TFormStat::Parse(std::string_view line) {
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  const std::string_view text = line.substr(eq + 1);

  // Kind: up to the first comma; the five numbers after the caption: from the
  // sixth-last comma on, counted from the right.
  const size_t first = text.find(',');
  if (first == std::string_view::npos) return false;
  size_t cuts[5];
  size_t pos = text.size();
  for (int i = 4; i >= 0; --i) {
    if (pos == 0) return false;
    const size_t c = text.rfind(',', pos - 1);
    // Reaching the kind's comma means too few fields. In "=1,a,b,0,10,20,300,400" the cuts end at
    // the comma after b, leaving the caption "a,b".
    if (c == std::string_view::npos || c <= first) return false;
    cuts[i] = c;
    pos = c;
  }
  int32_t numbers[6];
  if (!ParseInt32(text.substr(0, first), numbers[0])) return false;
  for (int i = 0; i < 5; ++i) {
    const size_t b = cuts[i] + 1;
    const size_t e = i < 4 ? cuts[i + 1] : text.size();
    if (!ParseInt32(text.substr(b, e - b), numbers[i + 1])) return false;
  }
  // Members are set only once every number has parsed, so a refused line leaves the object as it
  // was.
  Kind = numbers[0];
  Caption = std::string(text.substr(first + 1, cuts[0] - first - 1));
  WindowState = numbers[1];
  Top = numbers[2];
  Left = numbers[3];
  Height = numbers[4];
  Width = numbers[5];
  return true;
}

std::string TFormStat::ToLine() const {
  std::string caption = Caption;
  // A line break in the caption would split the entry in two.
  for (char& c : caption)
    if (c == '\r' || c == '\n') c = ' ';
  return std::string(KeyMDIChildInfo) + std::to_string(Kind) + "," + caption + "," + std::to_string(WindowState) + "," +
         std::to_string(Top) + "," + std::to_string(Left) + "," + std::to_string(Height) + "," + std::to_string(Width);
}

TFormStat TFormStat::Closed(int kind, const std::string& caption) {
  TFormStat s;
  s.Kind = kind;
  s.Caption = caption;
  s.WindowState = -1;
  return s;
}

// The last window in state 2 wins, else the last one not in state 1; none if neither exists.
std::optional<TProjectWindow> DefaultFrontWindow(const std::vector<TProjectWindow>& made) {
  std::optional<TProjectWindow> front;
  for (const TProjectWindow& window : made)
    if (window.WindowState == 2) front = window;
  if (front) return front;
  for (const TProjectWindow& window : made)
    if (window.WindowState != 1) front = window;
  return front;
}
