// The Units page: system of units, unit kind, scale, pulse rate and feed rate.
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "language.h"
#include "parameterunits.h"
#include "paramviews.h"

TUnitsPageView::TUnitsPageView(TParameterModel& model, TMessageSink messages, QWidget* parent)
    : TParameterPageView(model, std::move(messages), QStringLiteral("Unit"), QStringLiteral("cxLabel_UnitsAxis"),
                         parent) {
  setObjectName(QStringLiteral("cxTabSheet_Units"));
  auto* groups = new QHBoxLayout;
  // Both radio groups call SetUnitSystem and ignore the id they are given, because the model needs
  // system and kind together and SetUnitSystem reads both groups itself.
  groups->addWidget(RadioGroup(QStringLiteral("cxRadioGroup_UnitSystem"), QStringLiteral("System of Units"),
                               {{QStringLiteral("Motor"), UnitsMotor},
                                {QStringLiteral("Mechanical"), UnitsMechanical},
                                {QStringLiteral("Compound"), UnitsCompound}},
                               SystemButtons, [this](int) { SetUnitSystem(); }));
  groups->addWidget(
      RadioGroup(QStringLiteral("cxRadioGroup_UnitKind"), QStringLiteral("Unit"),
                 {{QStringLiteral("mm"), KindMm}, {QStringLiteral("deg"), KindDeg}, {QStringLiteral("inch"), KindInch}},
                 KindButtons, [this](int) { SetUnitSystem(); }));
  groups->addStretch(1);
  PageLayout()->addLayout(groups);

  auto* grid = new QGridLayout;
  cxComboBox_Scale = new QComboBox(this);
  cxComboBox_Scale->setObjectName(QStringLiteral("cxComboBox_Scale"));
  cxComboBox_Scale->setMinimumWidth(90);
  // This signal also fires when the program fills the box. Without the showing_ test, the clear()
  // and the first addItem() in ShowUnits would write an empty text and then the first scale over
  // the axis's stored one.
  connect(cxComboBox_Scale, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    if (!showing_) model_.SetScaleText(Axis(), text.toStdString());
  });
  cxMaskEdit_Pulse = AddEdit(QStringLiteral("cxMaskEdit_Pulse"), TPageEdit::Pulse);
  cxMaskEdit_Feed = AddEdit(QStringLiteral("cxMaskEdit_Feed"), TPageEdit::Feed);
  cxLabel_PulseUnit = Label(QStringLiteral("cxLabel_PulseUnit"), QStringLiteral("P/R"), this);
  cxLabel_FeedUnit = Label(QStringLiteral("cxLabel_FeedUnit"), QString(), this);
  cxLabel_FeedUnit->setMinimumWidth(80);
  grid->addWidget(Label(QStringLiteral("cxLabel_Scale"), QStringLiteral("Scale"), this), 0, 0);
  grid->addWidget(cxComboBox_Scale, 0, 1);
  grid->addWidget(Label(QStringLiteral("cxLabel_Pulse"), QStringLiteral("Pulse Rate"), this), 1, 0);
  grid->addWidget(cxMaskEdit_Pulse, 1, 1);
  grid->addWidget(cxLabel_PulseUnit, 1, 2);
  grid->addWidget(Label(QStringLiteral("cxLabel_Feed"), QStringLiteral("Feed Rate"), this), 2, 0);
  grid->addWidget(cxMaskEdit_Feed, 2, 1);
  grid->addWidget(cxLabel_FeedUnit, 2, 2);
  grid->setColumnStretch(3, 1);
  PageLayout()->addLayout(grid);
  PageLayout()->addStretch(1);
}

void TUnitsPageView::PageLoaded() {
  TParameterPageView::PageLoaded();
  // The scale box and the edits once more, as the page was loaded.
  ShowAxis(Axis());
}

// Goes from the model to the page: the buttons first, then the model's unit texts, and only then
// ShowUnits, which reads those texts back.
void TUnitsPageView::ShowAxis(int axis) {
  const TUnitsCache& u = model_.Pages(axis).units;
  // A stored system above UnitsCompound checks the Compound button; the call to the model below
  // still gets the stored value itself.
  Check(SystemButtons, std::min<int>(u.system, UnitsCompound));
  Check(KindButtons, u.unitKind);
  // The axis's stored choice: its unit texts, its scale kept.
  model_.SetUnitSystem(axis, u.system, u.unitKind, true);
  ShowUnits(axis);
  ShowEdits(axis);
}

// The way back, from the buttons to the model, after a click. The last argument is false here,
// where ShowAxis passes true to keep the stored scale. The pulse and feed edits are not filled
// again, only enabled or disabled by ShowUnits.
void TUnitsPageView::SetUnitSystem() {
  const int axis = Axis();
  model_.SetUnitSystem(axis, static_cast<uint8_t>(SystemButtons->checkedId()),
                       static_cast<uint8_t>(KindButtons->checkedId()), false);
  ShowUnits(axis);
}

// Refills what depends on system and kind. Call it after the model's SetUnitSystem, since it shows
// the scale text and feed unit held in the cache.
void TUnitsPageView::ShowUnits(int axis) {
  const TUnitsCache& u = model_.Pages(axis).units;
  const bool motor = u.system == UnitsMotor;
  // Set before clear() and dropped only after the stored scale is selected, so that no step of the
  // refill reaches the model.
  showing_ = true;
  cxComboBox_Scale->clear();
  for (const std::string& s : ScaleTexts(u.system, u.unitKind)) cxComboBox_Scale->addItem(QString::fromStdString(s));
  // The box is not editable, so this selects a matching entry; a scale text that is not in the
  // list leaves the first entry showing and the cache as it was.
  cxComboBox_Scale->setCurrentText(QString::fromStdString(u.scaleText));
  showing_ = false;
  // With motor units the kind, pulse rate and feed rate play no part and are greyed out; their
  // contents stay for when another system is chosen.
  for (QAbstractButton* b : KindButtons->buttons()) b->setEnabled(!motor);
  cxMaskEdit_Pulse->setEnabled(!motor);
  cxMaskEdit_Feed->setEnabled(!motor);
  ShowUnitTexts(axis);
}

// Remembers the axis, so that Retranslate can set the two labels again without touching the scale
// box or the edits.
void TUnitsPageView::ShowUnitTexts(int axis) {
  unitsAxis_ = axis;
  const TUnitsCache& u = model_.Pages(axis).units;
  // Motor units leave the two unused; they still say what they count.
  const std::string feedUnit = u.system == UnitsMotor ? UnitTexts(UnitsMechanical, u.unitKind).feed : u.feedUnit;
  cxLabel_PulseUnit->setText(QString::fromStdString(Translate("P/R")));
  cxLabel_FeedUnit->setText(QString::fromStdString(Translate(feedUnit)));
}

void TUnitsPageView::Retranslate() {
  TParameterPageView::Retranslate();
  // While unitsAxis_ is negative there is no axis to take a feed unit from, and the labels are
  // left alone.
  if (unitsAxis_ >= 0) ShowUnitTexts(unitsAxis_);
}
