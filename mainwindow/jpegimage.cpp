#include "jpegimage.h"

#include <QFile>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// libjpeg reports a fatal error through error_exit, which must not return:
// it jumps back to the decoder with the library's message.
struct TJpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<TJpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->jump, 1);
}

void OutputMessage(j_common_ptr) {}  // warnings are not shown

// Decodes into `image`; false with `message` set on failure. Only plain data
// lives across the jump: the image is made before the decode starts.
bool Decode(const unsigned char* data, unsigned long size, QImage& image, TJpegError& error) {
  jpeg_decompress_struct info;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = ErrorExit;
  error.manager.output_message = OutputMessage;
  error.message[0] = '\0';
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, size);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  // The image is made only once; a jump after this point leaves it null or
  // complete, never half allocated.
  image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
  if (image.isNull()) {
    std::snprintf(error.message, sizeof error.message, "picture too large");
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.scanLine(int(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& bytes, QString* error) {
  QImage image;
  TJpegError jpegError;
  if (bytes.isEmpty()) {
    if (error) *error = QStringLiteral("no JPEG data");
    return QImage();
  }
  if (!Decode(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()),
              image, jpegError)) {
    if (error) *error = QString::fromLocal8Bit(jpegError.message);
    return QImage();
  }
  return image;
}

QImage DecodeJpegFile(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return QImage();
  }
  return DecodeJpeg(file.readAll(), error);
}
