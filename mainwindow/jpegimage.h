#pragma once
// JPEG pictures decoded with libjpeg (the splash window's picture).
#include <QImage>
#include <QString>

class QByteArray;

// The picture of JPEG bytes as an RGB image; a null image, with `error` set,
// when the bytes are no JPEG picture libjpeg can decode.
QImage DecodeJpeg(const QByteArray& bytes, QString* error = nullptr);
// The same for a file; a missing or unreadable file gives a null image too.
QImage DecodeJpegFile(const QString& path, QString* error = nullptr);
