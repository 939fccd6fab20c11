#include "desktopservices.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <memory>

TSystemDesktopServices::~TSystemDesktopServices() {
  for (QProcess* process : openers_.findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
    process->disconnect();
    // Only the opener itself: a browser it started is not killed with it.
    process->kill();
    process->waitForFinished(1000);
  }
}

void TSystemDesktopServices::OpenUrl(const QUrl& url, TOpened opened) {
  const QString opener = QStandardPaths::findExecutable("xdg-open");
  if (opener.isEmpty()) {
    const bool ok = QDesktopServices::openUrl(url);
    if (opened) opened(ok);
    return;
  }
  auto* process = new QProcess(&openers_);
  process->setProgram(opener);
  process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
  // A browser the opener runs in its place may outlive it and write much:
  // nothing is read back.
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  auto told = std::make_shared<bool>(false);
  auto tell = [process, told, opened](bool ok) {
    if (*told) return;
    *told = true;
    process->deleteLater();
    if (opened) opened(ok);
  };
  QObject::connect(process, &QProcess::finished, process, [tell](int exitCode, QProcess::ExitStatus status) {
    tell(status == QProcess::NormalExit && exitCode == 0);
  });
  QObject::connect(process, &QProcess::errorOccurred, process, [tell](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) tell(false);
  });
  process->start();
}
