// Project texts shown in windows and saved back.
#include "textcodec.h"

#include <gtest/gtest.h>

#include <QStringEncoder>
#include <random>
#include <string_view>
#include <tuple>

TEST(TextCodec, TextsComeBackByteForByteThroughTheirCodePage) {
  const struct {
    std::string bytes;
    const char* page;
    QString text;
    const char* used;
  } cases[] = {
      {"Motor \xC3\xBC"
       "ber",
       "UTF-8",
       QString::fromUtf8("Motor \xC3\xBC"
                         "ber"),
       "UTF-8"},
      {"Temp \xB0"
       "C",
       "windows-1252",
       QString::fromUtf8("Temp \xC2\xB0"
                         "C"),
       "windows-1252"},
      {"\xA6\x77\xB8\xCB", "Big5", QString::fromUtf8("\xE5\xAE\x89\xE8\xA3\x9D"), "Big5"},  // two CJK signs
      {"\xB0\xB2\xD7\xB0", "GBK", QString::fromUtf8("\xE5\xAE\x89\xE8\xA3\x85"), "GBK"},
      // Bytes that are no text of the page: shown as Latin-1, every byte kept.
      {"bad \xFF\xFE", "UTF-8", QString::fromLatin1("bad \xFF\xFE"), "ISO-8859-1"},
      {"\x81", "Big5", QString::fromLatin1("\x81"), "ISO-8859-1"},
      {"plain", "no-such-page", "plain", "ISO-8859-1"},
      // A byte-order mark stays a character of the text.
      {"\xEF\xBB\xBFLD X0", "UTF-8", QString(QChar(0xFEFF)) + "LD X0", "UTF-8"},
  };
  for (const auto& c : cases) {
    std::string used;
    const QString text = ProjectTextToQString(c.bytes, c.page, &used);
    EXPECT_EQ(text, c.text) << c.page;
    EXPECT_EQ(used, c.used) << c.page;
    std::string back;
    EXPECT_TRUE(QStringToProjectText(text, used, back)) << c.page;
    EXPECT_EQ(back, c.bytes) << c.page;
  }
}

TEST(TextCodec, ACharacterThePageLacksIsReported) {
  std::string bytes;
  EXPECT_FALSE(QStringToProjectText(QString::fromUtf8("\xE5\xAE\x89"), "windows-1252", bytes));
  EXPECT_FALSE(QStringToProjectText(QString::fromUtf8("\xE5\xAE\x89"), "ISO-8859-1", bytes));
  EXPECT_EQ(bytes, "?");
  EXPECT_TRUE(QStringToProjectText(QString::fromUtf8("\xE5\xAE\x89"), "UTF-8", bytes));
  EXPECT_EQ(bytes, "\xE5\xAE\x89");
}

// A text file is read as the characters it holds, whatever page it was
// written in and whatever language is in use, or refused with the line that
// is no text: never read as other characters. A row per page a file comes
// in × the language in use (its legacy page the hint), judged by the
// characters read back, or by the line refused and nothing read.
namespace {

// Device comments as users write them, in each language.
const char* const MixedComments =
    "[ExportDevCmt]\r\nX0=Türschalter geöffnet\r\nX1=启动按钮\r\nX2=啟動按鈕\r\nY0=Vitesse élevée\r\n";
const char* const SimplifiedComments = "[ExportDevCmt]\r\nX0=启动按钮\r\nX1=停止按钮\r\nX2=急停开关\r\nY0=伺服报警\r\n";
const char* const TraditionalComments =
    "[ExportDevCmt]\r\nX0=啟動按鈕\r\nX1=停止按鈕\r\nX2=急停開關\r\nY0=伺服警報\r\n";
const char* const GermanComments =
    "[ExportDevCmt]\r\nX0=Türschalter geöffnet\r\nX1=Größe prüfen\r\nY0=Förderband läuft\r\n";
const char* const FrenchComments =
    "[ExportDevCmt]\r\nX0=Arrêt d'urgence activé\r\nX1=Vitesse élevée\r\nY0=Pièce présente\r\n";
const char* const SpanishComments =
    "[ExportDevCmt]\r\nX0=Botón de parada\r\nX1=Presión baja\r\nY0=Señal de posición\r\n";
// UTF-8 whose line 3 lost the second byte of its "ö".
const char* const DamagedUtf8 =
    "[ExportDevCmt]\r\nX0=Türschalter geöffnet\r\nX1=Gr\xC3\xC3\x9F"
    "e prüfen\r\nX2=启动按钮\r\nY0=Förderband läuft\r\n";

// A few words in a page their bytes do not settle: each reads as text of
// another page too ("耘釉 紫牧", "Wy潮cznik", "Temp 20蚓", "Weg 5痠").
const char* const RussianWords = "[ExportDevCmt]\r\nX0=тест вода\r\nX1=Stop\r\n";
const char* const PolishWord = "[ExportDevCmt]\r\nX0=Wyłącznik\r\nX1=Stop\r\n";
const char* const Temperature = "[ExportDevCmt]\r\nX0=Temp 20°C\r\nX1=Stop\r\n";
const char* const Distance = "[ExportDevCmt]\r\nX0=Weg 5µm\r\nX1=Stop\r\n";
// UTF-8 of characters another page's bytes seldom make: a combining mark
// after no letter, U+FFFF, private use, a C1 control.
const char* const RareUtf8 = "[ExportDevCmt]\r\nX0=\xCC\x81 Start \xEF\xBF\xBF\r\nX1=\xEE\x80\x80 Stop \xC2\x85\r\n";
// UTF-16 LE behind its mark: line 3 holds a lone surrogate.
constexpr char LoneSurrogateBytes[] =
    "\xFF\xFE[\0\r\0\n\0X\0" "0\0=\0S\0\r\0\n\0X\0" "1\0=\0S\0\x00\xD8t\0\r\0\n\0";
constexpr std::string_view LoneSurrogate(LoneSurrogateBytes, sizeof LoneSurrogateBytes - 1);
const char* const Unsettled = "The bytes do not settle the code page the text was written in (it may be ";

struct TFileRow {
  const char* name;
  const char* page;  // the page the text is written in; none: the bytes as they are
  const char* mark;  // the byte-order mark in front
  const char* text;  // the characters (UTF-8); none: a line of random bytes
  int refusedLine;   // the line named when the file is refused, else 0
  const char* refusedWhy = "";
  size_t cut = 0;             // bytes cut off the end of the file
  std::string_view raw = {};  // the file's bytes, where given
};

const TFileRow FileRows[] = {
    {"Utf8", nullptr, "", MixedComments, 0},
    {"Utf8WithMark", nullptr, "\xEF\xBB\xBF", MixedComments, 0},
    {"Utf16LeWithMark", "UTF-16LE", "\xFF\xFE", MixedComments, 0},
    {"Utf16BeWithMark", "UTF-16BE", "\xFE\xFF", MixedComments, 0},
    {"Utf16LeWithoutMark", "UTF-16LE", "", MixedComments, 0},
    {"Utf16BeWithoutMark", "UTF-16BE", "", MixedComments, 0},
    {"Gbk", "GBK", "", SimplifiedComments, 0},
    {"Big5", "Big5", "", TraditionalComments, 0},
    {"Windows1252German", "windows-1252", "", GermanComments, 0},
    {"Windows1252French", "windows-1252", "", FrenchComments, 0},
    {"Windows1252Spanish", "windows-1252", "", SpanishComments, 0},
    {"RandomBytes", nullptr, "", nullptr, 3, "The line is text in none of the code pages UTF-8, "},
    {"DamagedUtf8", nullptr, "", DamagedUtf8, 3,
     "The line is no text of UTF-8, the code page of the rest of the file: the file was damaged"},
    {"RareCharactersOfUtf8", nullptr, "", RareUtf8, 0},
    {"GbkPast400KB", "GBK", "", nullptr, 0},
    {"Utf16LeCutShortByAByte", "UTF-16LE", "\xFF\xFE", MixedComments, 5,
     "The line is no text of UTF-16LE, the code page of the rest of the file: the file was damaged", 1},
    {"Utf16LeWithALoneSurrogate", nullptr, "", nullptr, 3,
     "The line is no text of UTF-16LE, the code page of the rest of the file: the file was damaged", 0,
     LoneSurrogate},
    // Never read by a guess: refused, naming the pages, where nobody chooses.
    {"Koi8rWords", "KOI8-R", "", RussianWords, 2, Unsettled},
    {"Iso88592Word", "ISO-8859-2", "", PolishWord, 2, Unsettled},
    {"Windows1252Degrees", "windows-1252", "", Temperature, 2, Unsettled},
    {"Windows1252Micro", "windows-1252", "", Distance, 2, Unsettled},
};

struct THintRow {
  const char* name;
  const char* page;  // the legacy page of the language in use
};

const THintRow HintRows[] = {{"English", "windows-1252"}, {"SimplifiedChinese", "GBK"}, {"TraditionalChinese", "Big5"}};

std::string Encoded(const char* page, const std::string& utf8) {
  if (!page) return utf8;
  QStringEncoder encoder(page);
  const QByteArray bytes = encoder.encode(QString::fromUtf8(utf8));
  return std::string(bytes.constData(), size_t(bytes.size()));
}

// One line of 64 random bytes after two lines of text.
std::string RandomLineFile() {
  std::mt19937 random(111);
  std::string line;
  while (line.size() < 64)
    if (const char c = char(random() & 0xFF); c != '\n' && c != '\r') line += c;
  return "[ExportDevCmt]\r\nX0=Start\r\n" + line + "\r\nX1=Stop\r\n";
}

class TextFile : public ::testing::TestWithParam<std::tuple<TFileRow, THintRow>> {};

}  // namespace

TEST_P(TextFile, IsReadAsTheCharactersItHoldsOrRefusedWithTheLineThatIsNoText) {
  const auto& [file, hint] = GetParam();
  // The GBK file's first byte beyond ASCII lies past 400 KB.
  const std::string past400KB = std::string(400 * 1024, ' ') + "\n" + SimplifiedComments;
  std::string bytes = !file.raw.empty() ? std::string(file.raw)
                      : file.text       ? file.mark + Encoded(file.page, file.text)
                      : file.page       ? Encoded(file.page, past400KB)
                                        : RandomLineFile();
  bytes.resize(bytes.size() - file.cut);
  std::string read = "before";
  TTextFileFault fault;
  const bool ok = TextFileToUtf8(bytes, hint.page, read, &fault);
  if (!file.refusedLine) {
    EXPECT_TRUE(ok) << fault.Line << " " << fault.Why;
    EXPECT_EQ(read, file.text ? file.text : past400KB);
    return;
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(read, "before");
  EXPECT_EQ(fault.Line, file.refusedLine);
  EXPECT_EQ(fault.Why.rfind(file.refusedWhy, 0), 0u) << fault.Why;
}

INSTANTIATE_TEST_SUITE_P(TextCodec, TextFile,
                         ::testing::Combine(::testing::ValuesIn(FileRows), ::testing::ValuesIn(HintRows)),
                         [](const ::testing::TestParamInfo<std::tuple<TFileRow, THintRow>>& info) {
                           return std::string(std::get<0>(info.param).name) + "Under" + std::get<1>(info.param).name;
                         });
