#include "splashform.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "apppaths.h"
#include "jpegimage.h"
#include "qzconst.h"

QPointer<TForm_Slash> Form_Slash;

TForm_Slash::TForm_Slash(QWidget* parent)
    : QWidget(parent,
              Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName("Form_Slash");
  setAttribute(Qt::WA_DeleteOnClose);
  // It takes no input; it is not disabled, which would grey the picture.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFixedSize(434, 302);

  auto* panel = new QFrame(this);
  panel->setObjectName("Panel1");
  panel->setFrameStyle(QFrame::Box | QFrame::Plain);
  panel->setLineWidth(1);
  panel->setGeometry(0, 0, 434, 302);
  Image1 = new QLabel(panel);
  Image1->setObjectName("Image1");
  Image1->setGeometry(1, 1, 432, 300);
  const QImage picture = DecodeJpegFile(QString::fromStdString(ReadablePath(SplashPictureFile)));
  if (!picture.isNull())
    Image1->setPixmap(QPixmap::fromImage(picture.scaled(432, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));

  Ver_Lab = new QLabel(QString::fromLatin1(SplashVersion), this);
  Ver_Lab->setObjectName("Ver_Lab");
  Ver_Lab->hide();
  Date_Lab = new QLabel(QString::fromLatin1(BuildDate), this);
  Date_Lab->setObjectName("Date_Lab");
  Date_Lab->hide();

  if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
  // The program's own title, not Qt's application display name: a window
  // system adds that to every window title ("... - Norvik Arvane — Arvane").
  SetApplicationTitle(ApplicationTitle);
}

void TForm_Slash::closeEvent(QCloseEvent* event) {
  SetApplicationTitle(ApplicationName);
  event->accept();  // freed by the event loop (delete on close)
}
