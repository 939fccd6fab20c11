// Build step: makes the Sys folder's parameter table from its SQL script and
// draws the four homing pictures.
//   qz_parameter_data <QZParameterData.sql> <Sys folder>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <cstdio>
#include <string>

#include "paramdrawing.h"
#include "parameterdb.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: qz_parameter_data <QZParameterData.sql> <Sys folder>\n");
    return 2;
  }
  const std::string sysDir = argv[2];
  std::string error;
  if (!BuildParameterDatabase(argv[1], sysDir + "/" + ParameterTableFile, error)) {
    std::fprintf(stderr, "qz_parameter_data: %s\n", error.c_str());
    return 1;
  }
  for (int n = 1; n <= 4; ++n) {
    QSaveFile file(QString::fromStdString(sysDir) + QStringLiteral("/zero%1.bmp").arg(n));
    if (!file.open(QIODevice::WriteOnly) || !DrawHomingPicture(n).save(&file, "BMP") || !file.commit()) {
      std::fprintf(stderr, "qz_parameter_data: cannot write %s\n", file.fileName().toLocal8Bit().constData());
      return 1;
    }
  }
  return 0;
}
