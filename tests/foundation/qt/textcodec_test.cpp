// Project texts shown in windows and saved back.
#include "textcodec.h"

#include <gtest/gtest.h>

#include <QStringEncoder>
#include <random>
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

enum class TFileKind {
  Utf8,
  Utf8WithMark,
  Utf16LeWithMark,
  Utf16BeWithMark,
  Utf16LeWithoutMark,
  Utf16BeWithoutMark,
  Gbk,
  Big5,
  German,
  French,
  Spanish,
  RandomBytes,
  DamagedUtf8,
};

struct TFileRow {
  const char* name;
  TFileKind kind;
};

const TFileRow FileRows[] = {
    {"Utf8", TFileKind::Utf8},
    {"Utf8WithMark", TFileKind::Utf8WithMark},
    {"Utf16LeWithMark", TFileKind::Utf16LeWithMark},
    {"Utf16BeWithMark", TFileKind::Utf16BeWithMark},
    {"Utf16LeWithoutMark", TFileKind::Utf16LeWithoutMark},
    {"Utf16BeWithoutMark", TFileKind::Utf16BeWithoutMark},
    {"Gbk", TFileKind::Gbk},
    {"Big5", TFileKind::Big5},
    {"Windows1252German", TFileKind::German},
    {"Windows1252French", TFileKind::French},
    {"Windows1252Spanish", TFileKind::Spanish},
    {"RandomBytes", TFileKind::RandomBytes},
    {"DamagedUtf8", TFileKind::DamagedUtf8},
};

struct THintRow {
  const char* name;
  const char* page;  // the legacy page of the language in use
};

const THintRow HintRows[] = {{"English", "windows-1252"}, {"SimplifiedChinese", "GBK"}, {"TraditionalChinese", "Big5"}};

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

std::string Encoded(const char* page, const std::string& utf8) {
  QStringEncoder encoder(page);
  const QByteArray bytes = encoder.encode(QString::fromUtf8(utf8));
  return std::string(bytes.constData(), size_t(bytes.size()));
}

class TextFile : public ::testing::TestWithParam<std::tuple<TFileRow, THintRow>> {};

}  // namespace

TEST_P(TextFile, IsReadAsTheCharactersItHoldsOrRefusedWithTheLineThatIsNoText) {
  const auto& [file, hint] = GetParam();
  std::string bytes, expected;
  int refusedLine = 0;  // the line named when the file is refused
  std::string refusedWhy;
  switch (file.kind) {
    case TFileKind::Utf8:
      bytes = expected = MixedComments;
      break;
    case TFileKind::Utf8WithMark:
      expected = MixedComments;
      bytes = "\xEF\xBB\xBF" + expected;
      break;
    case TFileKind::Utf16LeWithMark:
      expected = MixedComments;
      bytes = "\xFF\xFE" + Encoded("UTF-16LE", expected);
      break;
    case TFileKind::Utf16BeWithMark:
      expected = MixedComments;
      bytes = "\xFE\xFF" + Encoded("UTF-16BE", expected);
      break;
    case TFileKind::Utf16LeWithoutMark:
      expected = MixedComments;
      bytes = Encoded("UTF-16LE", expected);
      break;
    case TFileKind::Utf16BeWithoutMark:
      expected = MixedComments;
      bytes = Encoded("UTF-16BE", expected);
      break;
    case TFileKind::Gbk:
      expected = SimplifiedComments;
      bytes = Encoded("GBK", expected);
      break;
    case TFileKind::Big5:
      expected = TraditionalComments;
      bytes = Encoded("Big5", expected);
      break;
    case TFileKind::German:
      expected = GermanComments;
      bytes = Encoded("windows-1252", expected);
      break;
    case TFileKind::French:
      expected = FrenchComments;
      bytes = Encoded("windows-1252", expected);
      break;
    case TFileKind::Spanish:
      expected = SpanishComments;
      bytes = Encoded("windows-1252", expected);
      break;
    case TFileKind::RandomBytes: {
      // One line of 64 random bytes after two lines of text.
      std::mt19937 random(111);
      std::string line;
      while (line.size() < 64)
        if (const char c = char(random() & 0xFF); c != '\n' && c != '\r') line += c;
      bytes = "[ExportDevCmt]\r\nX0=Start\r\n" + line + "\r\nX1=Stop\r\n";
      refusedLine = 3;
      refusedWhy = "The line is text in none of the code pages UTF-8, ";
      break;
    }
    case TFileKind::DamagedUtf8:
      // The second byte of the "ö" of line 3 lost.
      bytes =
          "[ExportDevCmt]\r\nX0=Türschalter geöffnet\r\nX1=Gr\xC3"
          "\xC3\x9F"
          "e prüfen\r\nX2=启动按钮\r\nY0=Förderband läuft\r\n";
      refusedLine = 3;
      refusedWhy = "The line is no text of UTF-8, the code page of the rest of the file: the file was damaged";
      break;
  }
  std::string read = "before";
  TTextFileFault fault;
  const bool ok = TextFileToUtf8(bytes, hint.page, read, &fault);
  if (!refusedLine) {
    EXPECT_TRUE(ok) << fault.Line << " " << fault.Why;
    EXPECT_EQ(read, expected);
    return;
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(read, "before");
  EXPECT_EQ(fault.Line, refusedLine);
  EXPECT_EQ(fault.Why.rfind(refusedWhy, 0), 0u) << fault.Why;
}

INSTANTIATE_TEST_SUITE_P(TextCodec, TextFile,
                         ::testing::Combine(::testing::ValuesIn(FileRows), ::testing::ValuesIn(HintRows)),
                         [](const ::testing::TestParamInfo<std::tuple<TFileRow, THintRow>>& info) {
                           return std::string(std::get<0>(info.param).name) + "Under" + std::get<1>(info.param).name;
                         });
