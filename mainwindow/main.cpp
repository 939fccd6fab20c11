// NewArvane's entry point: the splash window for half a second, then the
// main window, then the message loop. A signal that ends NewArvane (SIGTERM,
// SIGHUP, SIGINT) closes the main window as its close does: a jog it started
// is stopped first.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <exception>
#include <memory>

#include "apppaths.h"
#include "endingsignals.h"
#include "fontsetup.h"
#include "mainform.h"
#include "splashform.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  SetAppDir(QCoreApplication::applicationDirPath().toStdString(), "NewArvane");

  std::unique_ptr<TEBarMDIDemoMainForm> mainForm;
  const TEndingSignals ending([&mainForm] {
    if (mainForm)
      mainForm->Terminate();
    else
      QCoreApplication::quit();
  });
  try {
    Form_Slash = new TForm_Slash();
    Form_Slash->show();
    Form_Slash->repaint();
    // The splash stays up while the event loop runs (nothing sleeps); then
    // the main window is made and shown, and the splash closes.
    QTimer::singleShot(SplashMilliseconds, [&mainForm] {
      try {
        mainForm = std::make_unique<TEBarMDIDemoMainForm>();
        mainForm->show();
        if (Form_Slash) Form_Slash->close();
      } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QString::fromLatin1(ApplicationName), QString::fromLocal8Bit(e.what()));
        QCoreApplication::exit(0);
      }
    });
    app.exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QString::fromLatin1(ApplicationName), QString::fromLocal8Bit(e.what()));
  } catch (...) {
    QMessageBox::critical(nullptr, QString::fromLatin1(ApplicationName), QString());
  }
  mainForm.reset();
  return 0;
}
