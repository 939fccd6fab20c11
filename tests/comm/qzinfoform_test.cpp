// The controller information dialog offscreen, filled through the job
// windows' label operations as the service job fills it.
#include <gtest/gtest.h>

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "commtestutil.h"
#include "jobdialogs.h"
#include "neutraljobhosts.h"
#include "qzinfoform.h"

namespace {

QLabel* Label(TForm_QZInfo& d, const char* name) { return d.findChild<QLabel*>(QString::fromLatin1(name)); }

// Shows the dialog modally, runs `whileOpen` once it is up, then presses the
// keys and finally "Close"; the dialog's result.
int RunModal(TForm_QZInfo& dialog, const std::function<void()>& whileOpen) {
  QTimer::singleShot(0, &dialog, [&] {
    whileOpen();
    QTest::keyClick(&dialog, Qt::Key_Escape);  // no way out but Close
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cxButton1")), Qt::LeftButton);
  });
  return dialog.exec();
}

TEST(QZInfoDialog, LabelsByIndexAndTheWayOut) {
  CommTestApp();
  TForm_QZInfo dialog;
  TestJobDialogs windows;
  windows.SetInfoForm(&dialog);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(dialog.windowTitle(), "QZ Information");
  EXPECT_EQ(dialog.size(), QSize(585, 472));

  // The table holds the named labels; 28-30 and 40-41 hold none.
  TForm_QZInfoBase::TLabelTable& t = dialog.GetInfoLabels();
  EXPECT_EQ(t[ModelNameLabel], Label(dialog, "ModelName"));
  EXPECT_EQ(t[CheckSumCaptionLabel], Label(dialog, "cxLabel1"));
  EXPECT_EQ(t[CamStepsLabel], Label(dialog, "CamSteps"));
  EXPECT_EQ(t[OyStatusCaptionLabel], Label(dialog, "cxLabel_OyStatus"));
  for (int i : {28, 29, 30, 40, 41}) EXPECT_EQ(t[size_t(i)], nullptr) << i;
  for (int i = 0; i < InfoLabelCount; ++i) {
    if (t[size_t(i)]) {
      EXPECT_EQ(std::count(t.begin(), t.end(), t[size_t(i)]), 1) << i;
    }
  }

  const QRect group = dialog.cxGroupBox1->geometry();
  dialog.SetModelLayout("VK7B");
  EXPECT_EQ(dialog.cxGroupBox1->geometry(), group);

  const int first = RunModal(dialog, [&] {
    windows.SetInfoLabelText(IssuedDateLabel, "(3050)");
    windows.SetInfoLabelText(ModelNameLabel, "20QZK7A");
    windows.SetInfoLabelText(ProgVersionLabel, "V1.6 " + windows.InfoLabelText(IssuedDateLabel));
    windows.SetInfoLabelText(ComInfoLabel, "ASCII, 9600, E, 7, 1");
    windows.SetInfoLabelVisible(O100ErrNoLabel, false);
    for (int i : {ProgStepsCaptionLabel, PepStepsCaptionLabel, CamStepsCaptionLabel})
      windows.SetInfoLabelEnabled(i, false);
    EXPECT_FALSE(Label(dialog, "cxLabel_CamSteps")->isEnabled());
    EXPECT_EQ(Label(dialog, "ProgVersion")->text(), "V1.6 (3050)");
    EXPECT_FALSE(Label(dialog, "O100ErrNo")->isVisible());
    const QImage grab = dialog.grab().toImage();
    const QByteArray dir = qgetenv("QZ_GRAB_DIR");
    if (!dir.isEmpty()) grab.save(QDir(QString::fromLocal8Bit(dir)).filePath("qzinfo_dialog.png"));
    // Value labels draw their texts: some dark pixels beside "Model Name :".
    const QRect model = Label(dialog, "ModelName")->geometry().translated(dialog.cxGroupBox1->pos());
    int dark = 0;
    for (int y = model.top(); y <= model.bottom(); ++y)
      for (int x = model.left(); x < model.left() + 60; ++x) dark += qGray(grab.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
  });
  EXPECT_EQ(first, QDialog::Accepted);
  // Closing enables the step captions again; the texts stay until the next
  // showing, which empties the values but not the issue date.
  EXPECT_TRUE(Label(dialog, "cxLabel_CamSteps")->isEnabled());
  EXPECT_EQ(Label(dialog, "ModelName")->text(), "20QZK7A");
  RunModal(dialog, [&] {
    EXPECT_EQ(Label(dialog, "ModelName")->text(), "");
    EXPECT_EQ(Label(dialog, "ComInfo")->text(), "");
    EXPECT_EQ(windows.InfoLabelText(IssuedDateLabel), "(3050)");
    EXPECT_FALSE(Label(dialog, "IssuedDate")->isVisible());
  });
  windows.SetInfoForm(nullptr);
  EXPECT_EQ(windows.InfoLabelText(ModelNameLabel), "");  // no dialog, no text
}

}  // namespace
