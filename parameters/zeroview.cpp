// The MacZero page: switch logic, homing options and speeds, and the homing
// picture of the chosen options.
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

#include "axisparameterwords.h"
#include "paramdrawing.h"
#include "paramviews.h"

TZeroPageView::TZeroPageView(TParameterModel& model, TMessageSink messages, std::string sysDir, QWidget* parent)
    : TParameterPageView(model, std::move(messages), QStringLiteral("Mz"), QStringLiteral("cxLabel_ZeroAxis"), parent),
      sysDir_(std::move(sysDir)) {
  setObjectName(QStringLiteral("cxTabSheet_MacZero"));
  // Each choice stands for the value the controller gives its meaning.
  const std::vector<TChoice> logic = {{QStringLiteral("Normally Open"), axisword::SwitchNormallyOpen},
                                      {QStringLiteral("Normally Closed"), axisword::SwitchNormallyClosed}};
  // Looks the axis up at each click, so one set of handlers serves whichever axis is selected by
  // then. It must return a reference: the handlers assign through it straight into the model's
  // cache, and a copy would lose the choice.
  auto zero = [this]() -> TZeroCache& { return model_.Pages(Axis()).zero; };
  // Button ids are ints, the cache fields take a byte; the ids are the axisword values listed with
  // each choice.
  auto value = [](int id) { return static_cast<uint8_t>(id); };

  auto* groups = new QGridLayout;
  // The handlers copy `zero` and `value` with [=], as both are locals of this constructor and gone
  // when a button is clicked. Capturing them by reference would leave the handlers with dangling
  // references.
  groups->addWidget(RadioGroup(QStringLiteral("cxRadioGroup_pLimit"), QStringLiteral("p_Limit Switch Logic"), logic,
                               PLimitButtons, [=](int id) { zero().pLimit = value(id); }),
                    0, 0);
  groups->addWidget(RadioGroup(QStringLiteral("cxRadioGroup_nLimit"), QStringLiteral("n_Limit Switch Logic"), logic,
                               NLimitButtons, [=](int id) { zero().nLimit = value(id); }),
                    0, 1);
  groups->addWidget(RadioGroup(QStringLiteral("cxRadioGroup_DOG"), QStringLiteral("DOG Switch Logic"), logic,
                               DogButtons, [=](int id) { zero().dog = value(id); }),
                    0, 2);
  // Unlike the switch logic above, the three choices of this row draw the picture again, so their
  // handlers capture `this` as well.
  groups->addWidget(RadioGroup(QStringLiteral("cxRadioGroup_Direction"), QStringLiteral("Direction"),
                               {{QStringLiteral("Increasing"), axisword::HomingIncreasing},
                                {QStringLiteral("Decreasing"), axisword::HomingDecreasing}},
                               DirectionButtons,
                               [=, this](int id) {
                                 // Stored first, drawn second: ShowPicture reads the direction
                                 // from the model, not from the buttons, and would otherwise mark
                                 // the old one.
                                 zero().direction = value(id);
                                 ShowPicture(Axis());
                               }),
                    1, 0);
  groups->addWidget(RadioGroup(QStringLiteral("cxRadioGroup_GoZeroMode"), QStringLiteral("Go Zero Mode"),
                               {{QStringLiteral("Normal"), axisword::HomingNormal},
                                {QStringLiteral("Overwrite"), axisword::HomingOverwrite}},
                               GoZeroModeButtons,
                               [=, this](int id) {
                                 // ShowPicture asks the model for the picture's name, so the new
                                 // mode has to be in the cache before the call.
                                 zero().goZeroMode = value(id);
                                 ShowPicture(Axis());
                               }),
                    1, 1);
  groups->addWidget(RadioGroup(QStringLiteral("cxRadioGroup_DogOption"), QStringLiteral("Dog Switch Option"),
                               {{QStringLiteral("Rise Edge"), axisword::DogRisingEdge},
                                {QStringLiteral("Falling Edge"), axisword::DogFallingEdge}},
                               DogOptionButtons,
                               [=, this](int id) {
                                 zero().dogOption = value(id);
                                 ShowPicture(Axis());
                               }),
                    1, 2);
  PageLayout()->addLayout(groups);

  cxMaskEdit_ZeroReturnSp = AddEdit(QStringLiteral("cxMaskEdit_ZeroReturnSp"), TPageEdit::ZeroReturnSpeed);
  cxMaskEdit_CreepSp = AddEdit(QStringLiteral("cxMaskEdit_CreepSp"), TPageEdit::CreepSpeed);
  cxMaskEdit_Count = AddEdit(QStringLiteral("cxMaskEdit_Count"), TPageEdit::NNumber);
  cxMaskEdit_ZeroPtAddr = AddEdit(QStringLiteral("cxMaskEdit_ZeroPtAddr"), TPageEdit::PNumber, false);
  cxLabel_ZeroReturnSpUnit = Label(QStringLiteral("cxLabel_ZeroReturnSpUnit"), QString(), this);
  cxLabel_CreepSpUnit = Label(QStringLiteral("cxLabel_CreepSpUnit"), QString(), this);
  // The offset is a distance in the axis's units.
  cxLabel_ZeroPtAddrUnit = Label(QStringLiteral("cxLabel_ZeroPtAddrUnit"), QString(), this);
  QGridLayout* edits =
      EditGrid({{"cxLabel_ZeroReturnSp", "VRT", cxMaskEdit_ZeroReturnSp, cxLabel_ZeroReturnSpUnit},
                {"cxLabel_CreepSp", "VCR", cxMaskEdit_CreepSp, cxLabel_CreepSpUnit},
                {"cxLabel_Count", "N Number", cxMaskEdit_Count, Label(QStringLiteral("cxLabel_Times"), "Times", this)},
                {"cxLabel_ZeroPtAddr", "P Number", cxMaskEdit_ZeroPtAddr, cxLabel_ZeroPtAddrUnit}},
               70);
  // The row below the four edits takes the spare height, which keeps them together at the top
  // beside the picture.
  edits->setRowStretch(4, 1);
  cxImage_Zero = new QLabel(this);
  cxImage_Zero->setObjectName(QStringLiteral("cxImage_Zero"));
  cxImage_Zero->setFixedSize(240, 150);
  cxImage_Zero->setFrameShape(QFrame::Box);
  auto* lower = new QHBoxLayout;
  lower->addLayout(edits);
  lower->addWidget(cxImage_Zero, 0, Qt::AlignTop);
  PageLayout()->addLayout(lower);
  PageLayout()->addStretch(1);
}

// Fills the page from the axis's cache. The axis is passed on to each step and not read again from
// Axis(), so that buttons, edits, units and picture all belong to the same one.
void TZeroPageView::ShowAxis(int axis) {
  const TZeroCache& z = model_.Pages(axis).zero;
  // The ids given to the radio groups are the cached values themselves, so a cached byte picks its
  // button with no mapping.
  Check(PLimitButtons, z.pLimit);
  Check(NLimitButtons, z.nLimit);
  Check(DogButtons, z.dog);
  Check(DirectionButtons, z.direction);
  Check(GoZeroModeButtons, z.goZeroMode);
  Check(DogOptionButtons, z.dogOption);
  ShowEdits(axis);
  ShowUnit(cxLabel_ZeroReturnSpUnit, RowZeroReturnSpeed, axis);
  ShowUnit(cxLabel_CreepSpUnit, RowCreepSpeed, axis);
  ShowUnit(cxLabel_ZeroPtAddrUnit, RowPNumber, axis);
  // Needs only the cache, so it does not depend on the buttons checked above; a choice shown there
  // and the picture agree because both come from the same fields.
  ShowPicture(axis);
}

// Called with the axis from ShowAxis, and from the handlers of direction, mode and dog option
// after they have stored their choice.
void TZeroPageView::ShowPicture(int axis) {
  // The picture of the Sys folder ("zero1.bmp" ... "zero4.bmp") drawn again
  // here, so that its words are those of the language shown, with the
  // direction of its search marked.
  const std::string name = model_.HomingPicture(axis);
  // The digit follows the four letters: "zero3.bmp" has '3' at index 4, and '3' - '0' gives 3. A
  // name of four characters or fewer, an empty one included, falls back to picture 1. A change to
  // the naming pattern has to be followed here.
  const int n = name.size() > 4 ? name[4] - '0' : 1;
  const unsigned direction = model_.Pages(axis).zero.direction;
  // The direction is marked on the finished homing picture, so the base drawing depends on n
  // alone.
  cxImage_Zero->setPixmap(QPixmap::fromImage(DrawHomingDirection(DrawHomingPicture(n), direction)));
  // Uses the same n as the drawing, so the words read out are those of the picture shown.
  cxImage_Zero->setAccessibleName(HomingPictureWords(n));
  // The pixmap is drawn and not loaded, so this property is where the widget keeps the file name
  // the model chose.
  cxImage_Zero->setProperty("picture", QString::fromStdString(name));
}
