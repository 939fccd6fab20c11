#include "textcodec.h"

#include <optional>
#include <string_view>
#include <vector>

#include <QStringDecoder>
#include <QStringEncoder>
#include <QUtf8StringView>

#include "language.h"
#include "legacycodepage.h"

namespace {

QString Latin1(const std::string& bytes) { return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())); }

}  // namespace

QString ProjectTextToQString(const std::string& bytes, const std::string& codePage, std::string* usedCodePage) {
  if (usedCodePage) *usedCodePage = Latin1CodePage;
  // A byte-order mark (a file saved by another editor) stays in the text as
  // U+FEFF, so that the text still comes back as the same bytes.
  QStringDecoder decoder(codePage.c_str(), QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  if (!decoder.isValid()) return Latin1(bytes);
  const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
  const QString text = decoder.decode(view);
  if (decoder.hasError()) return Latin1(bytes);
  QStringEncoder encoder(codePage.c_str(), QStringEncoder::Flag::Stateless);
  const QByteArray back = encoder.encode(text);
  if (encoder.hasError() || back != QByteArray(view.data(), view.size())) return Latin1(bytes);
  if (usedCodePage) *usedCodePage = codePage;
  return text;
}

bool QStringToProjectText(const QString& text, const std::string& codePage, std::string& bytes) {
  bool ok = true;
  QByteArray out;
  if (codePage == Latin1CodePage) {
    for (const QChar c : text) {
      if (c.unicode() > 0xFF) ok = false;
    }
    out = text.toLatin1();  // '?' for the characters Latin-1 lacks
  } else {
    QStringEncoder encoder(codePage.c_str(), QStringEncoder::Flag::Stateless);
    if (!encoder.isValid()) {
      out = text.toLatin1();
      ok = false;
    } else {
      out = encoder.encode(text);
      ok = !encoder.hasError();
    }
  }
  bytes.assign(out.constData(), size_t(out.size()));
  return ok;
}

namespace {

bool IsUtf8(const std::string& bytes) { return QUtf8StringView(bytes.data(), qsizetype(bytes.size())).isValidUtf8(); }

// The text of one line's bytes in the code page, when they decode and come
// back as the same bytes.
std::optional<QString> DecodedLine(std::string_view line, const std::string& codePage) {
  QStringDecoder decoder(codePage.c_str(), QStringDecoder::Flag::Stateless);
  const QByteArrayView view(line.data(), qsizetype(line.size()));
  QString text = decoder.decode(view);
  if (decoder.hasError()) return std::nullopt;
  QStringEncoder encoder(codePage.c_str(), QStringEncoder::Flag::Stateless);
  const QByteArray back = encoder.encode(text);
  if (encoder.hasError() || QByteArrayView(back) != view) return std::nullopt;
  return text;
}

}  // namespace

// The code pages a file that is not UTF-8 may be in, as the language in use
// tells: that of a Chinese language alone (its users' files are in it);
// under English (whose own files hold no byte past ASCII) the pages of the
// two Chinese languages, plain GB2312 first (the bytes of Big5 text seldom
// all fall in its range), and windows-1252 for a file that is in neither.
namespace {

std::vector<std::string> CodePagesOf(const std::string& languageName) {
  const std::string own = LegacyCodePage(languageName);
  if (own != "windows-1252") return {own};
  return {"GB2312", "Big5", "GBK", own};
}

}  // namespace

bool TextFileToUtf8(const std::string& bytes, std::string& utf8, TTextFileFault* fault) {
  const TLanguage* language = CurrentLanguage();
  const std::string name = language && !language->currentLanguage.empty() ? language->currentLanguage : "English";
  std::vector<std::string> pages = CodePagesOf(name);
  for (size_t i = 0; i + 1 < pages.size(); ++i)
    if (TextFileToUtf8(bytes, pages[i], utf8)) return true;
  return TextFileToUtf8(bytes, pages.back(), utf8, fault);
}

bool TextFileToUtf8(const std::string& bytes, const std::string& codePage, std::string& utf8, TTextFileFault* fault) {
  if (IsUtf8(bytes)) {
    utf8 = bytes;
    return true;
  }
  const bool known = QStringDecoder(codePage.c_str()).isValid();
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  int number = 0;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find('\n', start);
    end = end == std::string::npos ? bytes.size() : end + 1;
    const std::string_view line(bytes.data() + start, end - start);
    ++number;
    const std::optional<QString> text = known ? DecodedLine(line, codePage) : std::nullopt;
    if (!text) {
      if (fault) {
        // What the line holds before its first byte that is not UTF-8.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString shown = decoder.decode(QByteArrayView(line.data(), qsizetype(line.size())));
        shown.truncate(shown.indexOf(QChar::ReplacementCharacter));
        while (shown.endsWith(u'\n') || shown.endsWith(u'\r')) shown.chop(1);
        fault->Line = number;
        fault->LineText = shown.toStdString() + "...";
        fault->Why = TranslateArgs(
            "The line is neither UTF-8 text nor text of the code page %1, that of the language "
            "in use: the file was written in another one",
            {codePage});
      }
      return false;
    }
    out += text->toStdString();
    start = end;
  }
  utf8 = std::move(out);
  return true;
}
