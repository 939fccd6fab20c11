// The splash window and its picture.
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "apppaths.h"
#include "jobdialogs.h"
#include "jpegimage.h"
#include "mainwindowtest.h"
#include "qzconst.h"
#include "splashform.h"

namespace {

// Checks the splash from creation to deferred deletion, together with the application title it
// sets and the JPEG decoding of its picture. The tests share the global Form_Slash, which reads as
// null once its window is destroyed, so each test that creates a splash also sees to its deletion.
// Titles are checked in sequence: one while the splash is up, another after it closes. Picture
// tests compare sampled pixels within a tolerance, then feed the decoder damaged bytes and a
// missing file.
class SplashWindow : public mwtest::MainWindowTest {};

// Each channel is compared on its own, bounds included: with 18, 44, 86 and the default 30, red
// may reach 48, green 14 to 74 and blue 56 to 116.
bool Near(QColor c, int r, int g, int b, int tolerance = 30) {
  return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
         std::abs(c.blue() - b) <= tolerance;
}

}  // namespace

TEST_F(SplashWindow, ShowsThePictureAndNamesTheApplicationWhileItIsUp) {
  // A known title set beforehand proves that the splash replaces it.
  SetApplicationTitle("before");
  const QString displayName = QGuiApplication::applicationDisplayName();
  Form_Slash = new TForm_Slash();
  Form_Slash->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form_Slash));
  EXPECT_EQ(GetApplicationTitle(), "Arvane 1.02");
  // Not Qt's display name, which a window system adds to every title.
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), displayName);
  EXPECT_EQ(Form_Slash->size(), QSize(434, 302));
  EXPECT_TRUE(Form_Slash->testAttribute(Qt::WA_TransparentForMouseEvents));  // takes no input
  EXPECT_EQ(Form_Slash->Ver_Lab->text(), "V1.00");
  EXPECT_EQ(Form_Slash->Date_Lab->text(), QString::fromLatin1(BuildDate));
  EXPECT_FALSE(Form_Slash->Ver_Lab->isVisible());

  // The picture as drawn: the background and the orange speed profile.
  const QImage shown = Form_Slash->grab().toImage();
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR")) shown.save(qEnvironmentVariable("QZ_GRAB_DIR") + "/splash.png");
  // Maps the label's corner into window coordinates, so the sample offsets below count from the
  // picture and not from the window frame.
  const QPoint image = Form_Slash->Image1->mapTo(Form_Slash, QPoint(0, 0));
  EXPECT_TRUE(Near(shown.pixelColor(image + QPoint(5, 5)), 18, 44, 86))
      << shown.pixelColor(image + QPoint(5, 5)).name().toStdString();
  // The wider tolerance of 50 accepts red from 205, green 120 to 220 and blue up to 90.
  EXPECT_TRUE(Near(shown.pixelColor(image + QPoint(200, 150)), 255, 170, 40, 50))
      << shown.pixelColor(image + QPoint(200, 150)).name().toStdString();

  // Closing names the application "Arvane" and frees the window.
  Form_Slash->close();
  EXPECT_EQ(GetApplicationTitle(), "Arvane");
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), displayName);
  // Closing only posts the deletion; delivering it here lets the null check below run without
  // returning to an event loop.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Form_Slash.isNull());
}

TEST_F(SplashWindow, TheMainWindowHidesTheSplash) {
  Form_Slash = new TForm_Slash();
  Form_Slash->show();
  MakeForm();
  ASSERT_FALSE(Form_Slash.isNull());
  EXPECT_FALSE(Form_Slash->isVisible());
  // The splash is hidden but still exists, so the test frees it.
  delete Form_Slash.data();
}

TEST_F(SplashWindow, ThePictureDecodesWithLibjpegAndBadDataIsRefused) {
  QString error;
  const QImage picture = DecodeJpegFile(QString::fromStdString(dir.file("Sys/Splash.jpg")), &error);
  ASSERT_FALSE(picture.isNull()) << error.toStdString();
  EXPECT_EQ(picture.size(), QSize(432, 300));
  EXPECT_TRUE(Near(picture.pixelColor(5, 5), 18, 44, 86));

  QFile file(QString::fromStdString(dir.file("Sys/Splash.jpg")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // Four kinds of damage: no bytes, plain text, a file cut after 200 bytes, and one whose first
  // two bytes survive while the next 40 become 0xFF.
  for (const QByteArray& bad : {QByteArray(), QByteArray("not a picture at all"), bytes.left(200),
                                QByteArray(bytes).replace(2, 40, QByteArray(40, '\xFF'))}) {
    // Cleared each round so that an earlier message cannot satisfy the check.
    error.clear();
    EXPECT_TRUE(DecodeJpeg(bad, &error).isNull()) << bad.size();
    EXPECT_FALSE(error.isEmpty()) << bad.size();
  }
  EXPECT_TRUE(DecodeJpegFile(QString::fromStdString(dir.file("Sys/none.jpg")), &error).isNull());

  // Without its picture the splash still shows its frame.
  std::filesystem::remove(dir.path() / "Sys" / "Splash.jpg");
  TForm_Slash bare;
  EXPECT_TRUE(bare.Image1->pixmap().isNull());
}

TEST_F(SplashWindow, MessageBoxesCarryTheApplicationTitleOfTheMoment) {
  auto boxTitle = [](const std::function<void()>& show) {
    QString title;
    // Queued before show() because a modal box blocks there; the timer fires inside the box's own
    // event loop, reads the title and ends the box. Without a modal message box the title stays
    // empty.
    QTimer::singleShot(0, [&title] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        title = box->windowTitle();
        box->done(QMessageBox::Ok);
      }
    });
    show();
    return title.toStdString();
  };
  TEBarMDIDemoMainForm w;  // its own message boxes
  w.show();
  Form_Slash = new TForm_Slash();
  EXPECT_EQ(boxTitle([&w] { w.Dialogs().ShowMessage("while the splash is up"); }), "Arvane 1.02");
  Form_Slash->close();
  EXPECT_EQ(boxTitle([&w] { w.Dialogs().ShowMessage("after it"); }), "Arvane");
  EXPECT_EQ(boxTitle([&w] { w.JobDialogs().ShowMessage("Transfer Complete"); }), "Arvane");
  // The main window's title is the project caption alone.
  w.ProjectCommands().SetProjectCaption("demo1");
  EXPECT_EQ(w.windowTitle(), "demo1 - Norvik Arvane");
  // Delivers the closed splash's pending deletion before the test ends.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
