// The Speed page: JOG, maximum and bias speeds, acceleration and
// deceleration times, and their trapezoid.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "paramdrawing.h"
#include "paramviews.h"

TSpeedPageView::TSpeedPageView(TParameterModel& model, TMessageSink messages, QWidget* parent)
    : TParameterPageView(model, std::move(messages), QStringLiteral("Sp"), QStringLiteral("cxLabel_SpeedAxis"),
                         parent) {
  setObjectName(QStringLiteral("cxTabSheet_Speed"));
  cxMaskEdit_JogSp = AddEdit(QStringLiteral("cxMaskEdit_JogSp"), TPageEdit::JogSpeed);
  cxMaskEdit_MaxSp = AddEdit(QStringLiteral("cxMaskEdit_MaxSp"), TPageEdit::MaxSpeed);
  cxMaskEdit_BiasSp = AddEdit(QStringLiteral("cxMaskEdit_BiasSp"), TPageEdit::BiasSpeed);
  cxMaskEdit_Acctime = AddEdit(QStringLiteral("cxMaskEdit_Acctime"), TPageEdit::AccTime);
  cxMaskEdit_Dectime = AddEdit(QStringLiteral("cxMaskEdit_Dectime"), TPageEdit::DecTime);
  // Checked and kept, never saved: the backlash edit is not shown.
  cxMaskEdit_Backlash = AddEdit(QStringLiteral("cxMaskEdit_Backlash"), TPageEdit::Backlash);
  cxMaskEdit_Backlash->hide();
  cxLabel_JogUnit = Label(QStringLiteral("cxLabel_JogUnit"), QString(), this);
  cxLabel_MaxSp = Label(QStringLiteral("cxLabel_MaxSp"), QString(), this);
  cxLabel_BiasSp = Label(QStringLiteral("cxLabel_BiasSp"), QString(), this);

  QGridLayout* grid = EditGrid(
      {{"cxLabel_JogSpeed", "JOG Speed", cxMaskEdit_JogSp, cxLabel_JogUnit},
       {"cxLabel_MaxSpeed", "Max Speed", cxMaskEdit_MaxSp, cxLabel_MaxSp},
       {"cxLabel_BiasSpeed", "Bias Speed", cxMaskEdit_BiasSp, cxLabel_BiasSp},
       {"cxLabel_AccTime", "Acc time", cxMaskEdit_Acctime, Label(QStringLiteral("cxLabel_AccMs"), "ms", this)},
       {"cxLabel_DecTime", "Dec time", cxMaskEdit_Dectime, Label(QStringLiteral("cxLabel_DecMs"), "ms", this)}},
      80);
  PageLayout()->addLayout(grid);

  auto* picture = new QHBoxLayout;
  // The label is fixed at the logical size DrawSpeedProfile paints, so the layout neither
  // stretches nor crops the picture.
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(SpeedProfileWidth, SpeedProfileHeight);
  cxButton_Draw = new QPushButton(QStringLiteral("Draw"), this);
  cxButton_Draw->setObjectName(QStringLiteral("cxButton_Draw"));
  // In a dialog a push button is auto-default, and Enter typed in an edit could press it; Draw has
  // to be pressed on purpose.
  cxButton_Draw->setAutoDefault(false);
  connect(cxButton_Draw, &QPushButton::clicked, this, &TSpeedPageView::DrawSpeedProfile);
  picture->addWidget(Image1);
  picture->addWidget(cxButton_Draw, 0, Qt::AlignBottom);
  picture->addStretch(1);
  PageLayout()->addLayout(picture);
  PageLayout()->addStretch(1);
}

// The base class goes first, so that the picture is made from what the edits hold once its part of
// the load is done.
void TSpeedPageView::PageLoaded() {
  TParameterPageView::PageLoaded();
  DrawSpeedProfile();
}

// The picture has the unit text painted into its pixels, so a change of language needs a new
// drawing and not just new label texts.
void TSpeedPageView::Retranslate() {
  TParameterPageView::Retranslate();
  DrawSpeedProfile();
}

// The order matters: DrawSpeedProfile reads the edits and cxLabel_MaxSp, not the model, so both
// must show the new axis before it runs. Drawn earlier, the picture would still be that of the
// axis shown before.
void TSpeedPageView::ShowAxis(int axis) {
  ShowEdits(axis);
  ShowUnit(cxLabel_MaxSp, RowMaxSpeed, axis);
  ShowUnit(cxLabel_BiasSp, RowBiasSpeed, axis);
  // The JOG speed has its unit looked up through the zero return speed's row.
  ShowUnit(cxLabel_JogUnit, RowZeroReturnSpeed, axis);
  DrawSpeedProfile();  // its title names the speeds' unit
}

// Works from the texts now in the edits, so Draw shows values as typed. Times that
// SpeedProfileGeometry refuses are handed on as an empty optional. The "::" below picks the free
// function; without it the name would mean this method, which takes no arguments.
void TSpeedPageView::DrawSpeedProfile() {
  const qreal ratio = devicePixelRatioF();
  // The pixmap is sized in device pixels and then told its ratio, so the painter keeps working in
  // logical coordinates: at ratio 2 it has twice the pixels each way and the lines stay sharp. Its
  // contents start undefined, so the drawing has to cover the background too.
  QPixmap pixmap(QSize(SpeedProfileWidth, SpeedProfileHeight) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  QPainter painter(&pixmap);
  ::DrawSpeedProfile(
      painter,
      SpeedProfileGeometry(cxMaskEdit_Acctime->text().toStdString(), cxMaskEdit_Dectime->text().toStdString(),
                           cxMaskEdit_BiasSp->text().toStdString()),
      cxMaskEdit_MaxSp->text(), cxMaskEdit_BiasSp->text(), cxLabel_MaxSp->text());
  // The painter must let go of the pixmap before the label takes its copy.
  painter.end();
  Image1->setPixmap(pixmap);
  // The picture's words, for those who do not see it.
  Image1->setAccessibleName(SpeedProfileTitles(cxLabel_MaxSp->text()).join(QStringLiteral(" / ")));
}
