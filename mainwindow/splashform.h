#pragma once
// The splash window: the product picture for the first half second of the
// start-up. While it is up the application's title is "Arvane 1.02"; its
// close sets "Arvane" and frees it.
#include <QPointer>
#include <QWidget>

class QLabel;

inline constexpr const char* SplashPictureFile = "\\Sys\\Splash.jpg";
inline constexpr const char* ApplicationName = "Arvane";
// How long the splash stays up.
inline constexpr int SplashMilliseconds = 500;

class TForm_Slash : public QWidget {
  Q_OBJECT
public:
  // The picture is read from the Sys folder; without a readable picture the
  // window shows its empty frame.
  explicit TForm_Slash(QWidget* parent = nullptr);

  QLabel* Image1 = nullptr;
  QLabel* Ver_Lab = nullptr;   // hidden: the version tag
  QLabel* Date_Lab = nullptr;  // hidden: the build date

protected:
  void closeEvent(QCloseEvent* event) override;
};

// The splash window while it exists.
extern QPointer<TForm_Slash> Form_Slash;
