#include "textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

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
