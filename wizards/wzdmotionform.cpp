/*
 * Shows the motion wizard's model as a tabbed form with one page for each motion command. Build
 * creates the model first, then the pages, whose rows and boxes depend on what the model has, and
 * ends with a Sync. From then on a user's action goes to the model, and Sync, except after plain
 * typing, writes the model's state back over the controls; syncing_ marks that write so its side
 * effects are not taken for input. OK first leaves the focused edit, then has the model build the
 * command, and hides the form when that succeeds.
 */
#include "wzdmotionform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <algorithm>

#include "catalogdb.h"
#include "editleave.h"
#include "formtexts.h"
#include "language.h"
#include "multirowtabbar.h"
#include "updown.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Columns of an operand row inside its group box.
constexpr int CaptionLeft = 8, KindLeft = 88, DevLabelLeft = 146, NumberLeft = 234, ArrowsLeft = 304,
              IndexLabelLeft = 326, IndexLeft = 362;
constexpr int GroupWidth = 430;
constexpr int FirstRowTop = 20, RowStep = 26;

struct TPageInfo {
  const char* sheet;
  const char* tab;
  const char* title;
};
// Read by page number, both for the sheets and for the tabs, so the entries must stay in the order
// of the Page constants.
constexpr std::array<TPageInfo, MotionPageCount> Pages = {{
    {"cxTabSheet_DRV", "   DRV   ", " Positioning at High Speed"},
    {"cxTabSheet_LIN", "   LIN   ", " Linear Interpolation"},
    {"cxTabSheet_CIRCLE", " CIRCLE ", " Circular Interpolation"},
    {"cxTabSheet_TIM", "  TIM   ", " Settling Time (Dwell Time)"},
    {"cxTabSheet_DRVZ", "  DRVZ  ", " Mechanical Zero Point Return "},
    {"cxTabSheet_SETRorDRVR", " SETR/DRVR ", " Electrical Zero Point Set/Drv"},
    {"cxTabSheet_INTR", "   INTR   ", " Interrupt Stop (No Remaining Distance)"},
    {"cxTabSheet_SINTRorDINTR", "SINTR/DINTR", " Interrupt Stop at 1/2-step Speed"},
    {"cxTabSheet_CORRECT", "CORRECT", " Correction"},
    {"cxTabSheet_ABSTorINCT", "ABST/INCT", " Absolute / Incremental  Addressing"},
    {"cxTabSheet_SETT", "   SETT   ", " Current Position Setting"},
}};

// Gives each control of a row its object name from prefix, page token, row token and suffix. No
// separator is put between the last two, so I_ with OP ends the name in _I_OP.
QString RowName(const char* prefix, TMotionRow row, const char* suffix, const TWzdMotionConfig& config) {
  const TMotionRowInfo& info = MotionRowInfo(row);
  // K7B's first centre row holds the I vector only.
  const char* token = row == CircleI && config.threeAxes ? "I_" : info.token;
  return QString("%1%2_%3%4").arg(prefix, MotionPageToken(info.page), token, suffix);
}

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text, int left, int top) {
  auto* label = new QLabel(text, parent);
  if (!name.isEmpty()) label->setObjectName(name);
  label->move(left, top);
  label->adjustSize();
  label->resize(label->width() + 4, label->height());  // room for a wider font
  return label;
}

// The label's text in at most `width` pixels, its font made smaller as
// far as needed.
void FitLabel(QLabel* label, int width) {
  static bool fitting = false;  // its own font changes come back here
  if (fitting) return;
  fitting = true;
  QFont font = label->font();
  // A font sized in points goes down half a point at a time until the text fits or 6 points are
  // reached, so from 9 points it takes six steps at most.
  while (label->fontMetrics().horizontalAdvance(label->text()) > width && font.pointSizeF() > 6) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
  }
  label->resize(std::min(label->sizeHint().width(), width), label->height());
  fitting = false;
}

QGroupBox* NewGroup(QWidget* parent, const QString& name, const QString& caption, QRect geometry) {
  auto* group = new QGroupBox(caption, parent);
  if (!name.isEmpty()) group->setObjectName(name);
  group->setGeometry(geometry);
  return group;
}

// A disabled number edit whose border, background and text share one colour.
void SetDisabledLook(QLineEdit* edit, const QColor& frame, const QColor& face) {
  // %1 is used twice, so the text takes the frame's colour. With frame and face alike the number
  // disappears while the edit is disabled; with different colours it stays readable.
  edit->setStyleSheet(QString("QLineEdit:disabled { border: 1px solid %1; background: %2; color: %1; }")
                          .arg(frame.name(), face.name()));
}

void SetText(QLineEdit* edit, const std::string& text) {
  // An unchanged text is not written again, because setText would move the cursor to the end and
  // drop the undo history.
  if (edit->text() != Q(text)) edit->setText(Q(text));
}

}  // namespace

TForm_WzdMotion::TForm_WzdMotion(QWidget* owner, TWzdMotionConfig config)
    : TForm_MotionBase(owner), config_(std::move(config)) {
  Build();
}

TForm_WzdMotion::~TForm_WzdMotion() = default;

void TForm_WzdMotion::Build() {
  TWizardMessages& messages = *this;
  // Made before the pages, since BuildRow and BuildPage ask it which rows exist. The form itself
  // is the messages object, so the model's refusals come up through ShowMessage.
  model_ = std::make_unique<TWzdMotionModel>(config_, messages);
  setObjectName(Q(config_.formName));
  setWindowTitle("Motion Command");
  QFont font("Times New Roman");
  font.setPixelSize(13);
  setFont(font);
  const bool k7b = config_.threeAxes;
  setFixedSize(k7b ? 450 : 448, k7b ? 385 : 361);

  cxPageControl_MotionCmdChange = new TMultiRowTabWidget(6, this);
  cxPageControl_MotionCmdChange->setObjectName("cxPageControl_MotionCmdChange");
  cxPageControl_MotionCmdChange->setGeometry(rect());
  // Added in page-number order, which makes the tab index the page number that currentChanged
  // delivers and Sync sets.
  for (int page = 0; page < MotionPageCount; ++page)
    cxPageControl_MotionCmdChange->addTab(BuildPage(page), Pages[static_cast<size_t>(page)].tab);

  cxLabel_Function = NewLabel(this, "cxLabel_Function", "Function", 16, 55);
  cxButton_OK = new QPushButton("OK", this);
  cxButton_OK->setObjectName("cxButton_OK");
  cxButton_Cancel = new QPushButton("Cancel", this);
  cxButton_Cancel->setObjectName("cxButton_Cancel");
  cxTextEdit_MotionDisplay = new QLineEdit(this);
  cxTextEdit_MotionDisplay->setObjectName("cxTextEdit_MotionDisplay");
  cxTextEdit_Comment = new QLineEdit(this);
  cxTextEdit_Comment->setObjectName("cxTextEdit_Comment");
  // Kept hidden but connected: the two edits carry the command and its comment in and out, and the
  // buttons run the same slots when clicked by code.
  for (QWidget* hidden :
       std::initializer_list<QWidget*>{cxButton_OK, cxButton_Cancel, cxTextEdit_MotionDisplay, cxTextEdit_Comment})
    hidden->hide();
  // The host writes the command line into the display directly.
  connect(cxTextEdit_MotionDisplay, &QLineEdit::textChanged, this, [this](const QString& text) {
    // textChanged also fires for texts set by code, which is wanted for the host but not for
    // Sync's own writes; syncing_ tells them apart.
    if (!syncing_) model_->SetDisplay(text.toStdString());
  });
  connect(cxTextEdit_Comment, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!syncing_) model_->SetComment(text.toStdString());
  });
  connect(cxButton_OK, &QPushButton::clicked, this, [this] { cxButton_OKClick(cxButton_OK); });
  connect(cxButton_Cancel, &QPushButton::clicked, this, &TForm_WzdMotion::cxButton_CancelClick);
  // Connected after the tabs are added, because the first addTab already makes a page current and
  // would call Sync on a form half built.
  connect(cxPageControl_MotionCmdChange, &QTabWidget::currentChanged, this, [this](int page) {
    model_->SetActivePage(page);
    Sync();
  });

  // Disabled numbers that cannot be read.
  const QColor skyBlue(0xA6, 0xCA, 0xF0);
  const QColor shadow = palette().color(QPalette::Dark), face = palette().color(QPalette::Button);
  SetDisabledLook(Rows[SdDistance].number, skyBlue, skyBlue);
  SetDisabledLook(Rows[SdSp1].number, skyBlue, skyBlue);
  for (TMotionRow r : {IntrX, IntrY}) {
    if (k7b)
      SetDisabledLook(Rows[r].number, shadow, face);
    else
      SetDisabledLook(Rows[r].number, skyBlue, skyBlue);
  }
  for (TMotionRow r : {SettX, SettY, SettZ}) {
    if (!Rows[r].number) continue;
    if (k7b)
      SetDisabledLook(Rows[r].number, shadow, face);
    else if (config_.model == TMotionModel::K7AC)
      SetDisabledLook(Rows[r].number, skyBlue, skyBlue);
    else
      SetDisabledLook(Rows[r].number, Qt::white, Qt::white);
  }
  Sync();
}

void TForm_WzdMotion::BuildRow(QWidget* parent, TMotionRow row, int top, const QString& caption) {
  // Rows[row] then stays null throughout, and PlaceRowControls and Sync skip such a row by testing
  // its kind box.
  if (!model_->HasRow(row)) return;
  TRowControls& r = Rows[row];
  const TMotionCheck check = MotionRowInfo(row).check;
  // Where the row has a check box, the box carries the caption; otherwise a label does, and an
  // empty caption makes no label, for rows whose page places its own.
  if (check != NoCheck && model_->HasCheck(check)) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(
        QString("cxCheckBox_%1_%2").arg(MotionPageToken(MotionCheckInfo(check).page), MotionCheckInfo(check).token));
    box->setGeometry(CaptionLeft, top, KindLeft - CaptionLeft - 2, 21);
    Checks[check] = box;
    // clicked is sent for the user's clicks and not for setChecked, so the writes Sync makes do
    // not come back here.
    connect(box, &QCheckBox::clicked, this, [this, check](bool on) {
      model_->SetChecked(check, on);
      Sync();
    });
  } else if (!caption.isEmpty()) {
    NewLabel(parent, RowName("cxLabel_", row, "Caption", config_), caption, CaptionLeft, top + 3);
  }
  r.kind = new QComboBox(parent);
  r.kind->setObjectName(RowName("cxComboBox_", row, "OP", config_));
  // Filled in the order of MotionKindNames, so the item index is the kind index used in the
  // handler and in Sync.
  for (int k = 0; k < MotionKindCount; ++k) r.kind->addItem(MotionKindNames[static_cast<size_t>(k)]);
  r.devLabel = NewLabel(parent, RowName("cxLabel_", row, "DevValue", config_), "Device Number", DevLabelLeft, 0);
  // Refitted whenever a language sets its font (eventFilter).
  r.devLabel->installEventFilter(this);
  r.number = new QLineEdit(parent);
  r.number->setObjectName(RowName("cxTextEdit_", row, "DevText", config_));
  // Lets eventFilter see the edit being left, which is when the number is checked.
  r.number->installEventFilter(this);
  r.arrows = new TUpDown(parent);
  r.arrows->setObjectName(RowName("UpDown_", row, "Dev", config_));
  r.indexLabel = NewLabel(parent, RowName("cxLabel_", row, "Index", config_), "Index", IndexLabelLeft, 0);
  r.index = new QComboBox(parent);
  r.index->setObjectName(RowName("cxComboBox_", row, "VZ", config_));
  for (const std::string& reg : IndexRegisters()) r.index->addItem(Q(reg));
  PlaceRowControls(row, top);

  connect(r.kind, &QComboBox::activated, this, [this, row](int item) {
    // Only a change of the kind resets the row.
    if (MotionKindIndex(model_->Row(row).kind) != item)
      model_->SetKind(row, MotionKindNames[static_cast<size_t>(item)]);
    Sync();
  });
  // Typing is stored unchecked and without a Sync; the check waits until the edit is left.
  connect(r.number, &QLineEdit::textEdited, this,
          [this, row](const QString& text) { model_->SetNumber(row, text.toStdString()); });
  connect(r.arrows, &TUpDown::Click, this, [this, row](bool up) {
    model_->StepNumber(row, up);
    Sync();
  });
  connect(r.index, &QComboBox::activated, this, [this, row](int item) {
    model_->SetIndex(row, IndexRegisters()[static_cast<size_t>(item)]);
    Sync();
  });
}

// Also called by Sync to shift the first circle and first correction rows, so a row can move after
// it is built. Check boxes and captions are not moved.
void TForm_WzdMotion::PlaceRowControls(TMotionRow row, int top) {
  TRowControls& r = Rows[row];
  if (!r.kind) return;
  r.kind->setGeometry(KindLeft, top, 52, 21);
  r.devLabel->move(DevLabelLeft, top + 3);
  r.number->setGeometry(NumberLeft, top, 70, 21);
  r.arrows->setGeometry(ArrowsLeft, top, 15, 21);
  r.indexLabel->move(IndexLabelLeft, top + 3);
  r.index->setGeometry(IndexLeft, top, 56, 21);
}

QGroupBox* TForm_WzdMotion::BuildRadio(QWidget* parent, TMotionRadio radio, const char* name, const char* caption,
                                       const QStringList& items, QRect geometry, bool vertical) {
  QGroupBox* group = NewGroup(parent, name, caption, geometry);
  auto* buttons = new QButtonGroup(group);
  // Horizontal buttons follow one another by width: one 50 wide at 8 puts the next at 66. Vertical
  // ones are 20 apart from 18, so four end at 98.
  int left = 8;
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], group);
    if (vertical) {
      button->setGeometry(8, 18 + i * 20, geometry.width() - 16, 20);
    } else {
      button->setGeometry(left, 18, button->sizeHint().width(), 20);
      left += button->width() + 8;
    }
    // The id is the item's place in the list and becomes the model's radio value, so the order of
    // the texts decides the command: for the circle's direction, 0 builds CW and 1 CCW.
    buttons->addButton(button, i);
  }
  Radios[radio] = buttons;
  connect(buttons, &QButtonGroup::idClicked, this, [this, radio](int item) {
    model_->SetRadio(radio, item);
    Sync();
  });
  return group;
}

QWidget* TForm_WzdMotion::BuildPage(int page) {
  const TPageInfo& info = Pages[static_cast<size_t>(page)];
  const QString token = MotionPageToken(page);
  const bool k7b = config_.threeAxes;
  const QString second = QString(QChar(config_.secondAxis)) + "-Axis";
  auto* sheet = new QWidget;
  sheet->setObjectName(info.sheet);

  auto* title = new QLabel(info.title, sheet);
  title->setObjectName("cxLabel_" + token + "_Title");
  title->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  title->setGeometry(72, 6, 364, 22);

  // The M-code field.
  TMcodeControls& m = Mcodes[static_cast<size_t>(page)];
  m.check = new QCheckBox("M", sheet);
  m.check->setObjectName("cxCheckBox_" + token + "_Mcode");
  m.check->setGeometry(330, 34, 34, 21);
  m.value = new QLineEdit(sheet);
  m.value->setObjectName("cxMaskEdit_" + token + "_McodeValue");
  // Keeps characters other than digits out while typing; the value itself is judged by ExitMcode
  // when the edit is left.
  m.value->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d+"), m.value));
  m.value->setGeometry(366, 34, 50, 21);
  m.value->installEventFilter(this);
  m.arrows = new TUpDown(sheet);
  m.arrows->setObjectName("UpDown_" + token + "_McodeValue");
  m.arrows->setGeometry(416, 34, 15, 21);
  connect(m.check, &QCheckBox::clicked, this, [this, page](bool on) {
    model_->SetMcodeChecked(page, on);
    Sync();
  });
  connect(m.value, &QLineEdit::textEdited, this,
          [this, page](const QString& text) { model_->SetMcodeText(page, text.toStdString()); });
  connect(m.arrows, &TUpDown::Click, this, [this, page](bool up) {
    model_->StepMcode(page, up);
    Sync();
  });

  // The page's comment, in a hidden group.
  QGroupBox* comment = NewGroup(sheet, "cxGroupBox_" + token + "_Comment", "Comment", QRect(8, 250, 300, 48));
  comment->hide();
  QLineEdit*& commentEdit = PageComments[static_cast<size_t>(page)];
  commentEdit = new QLineEdit(comment);
  commentEdit->setObjectName("cxTextEdit_" + token + "_Comment");
  commentEdit->setGeometry(8, 18, 284, 21);
  connect(commentEdit, &QLineEdit::textEdited, this,
          [this, page](const QString& text) { model_->SetPageComment(page, text.toStdString()); });

  // top moves on only after a row is built, so a row the model lacks leaves no gap. From 18 with
  // step 24, three rows stand at 18, 42 and 66.
  auto rows = [&](QGroupBox* group, std::initializer_list<std::pair<TMotionRow, QString>> list, int top = FirstRowTop,
                  int step = RowStep) {
    for (const auto& [row, caption] : list) {
      if (!model_->HasRow(row)) continue;
      BuildRow(group, row, top, caption);
      top += step;
    }
  };
  switch (page) {
    case PageDrv: {
      const int h = k7b ? 81 : 78;
      rows(NewGroup(sheet, "cxGroupBox2", "X-Axis Setting", QRect(8, 60, GroupWidth, h)),
           {{DrvX, "X-Axis"}, {DrvXSp, "Speed"}});
      rows(NewGroup(sheet, "cxGroupBox3", second + " Setting", QRect(8, 144, k7b ? 434 : GroupWidth, h)),
           {{DrvY, second}, {DrvYSp, "Speed"}});
      if (k7b)
        rows(NewGroup(sheet, "cxGroupBox8", "Z-Axis Setting", QRect(6, 229, 434, h)),
             {{DrvZ, "Z-Axis"}, {DrvZSp, "Speed"}});
      break;
    }
    case PageLin:
    case PageIntr: {
      const bool lin = page == PageLin;
      const bool withZ = lin && k7b;
      const int h = withZ ? 104 : 78;
      QGroupBox* axes = NewGroup(sheet, "cxGroupBox_" + token + "_Axes", "Axis Setting", QRect(8, 60, GroupWidth, h));
      rows(axes, {{lin ? LinX : IntrX, "X-Axis"}, {lin ? LinY : IntrY, second}});
      if (withZ) BuildRow(axes, LinZ, FirstRowTop + 2 * RowStep, "Z-Axis");
      // Six pixels under the axis group: that one ends at 60 + h, so the speed group starts at 144
      // for a height of 78 and at 170 for 104.
      rows(NewGroup(sheet, "cxGroupBox_" + token + "_Speed", "Speed Setting", QRect(8, 66 + h, GroupWidth, 52)),
           {{lin ? LinSp : IntrSp, "Speed"}});
      break;
    }
    case PageCircle: {
      BuildRadio(sheet, RadioCircleDirection, "cxRadioGroup_CIR_PlotDirection", "Direction", {"CW", "CCW"},
                 QRect(8, 34, 124, 50), false);
      BuildRadio(sheet, RadioCircleMethod, "cxRadioGroup_CIR_CpM", "Center Point Setting Method",
                 {"Center Point", "Radius"}, QRect(138, 34, 186, 50), false);
      rows(NewGroup(sheet, "cxGroupBox_" + token + "_Target", "Target Position Setting",
                    QRect(k7b ? 9 : 8, 90, GroupWidth, k7b ? 91 : 70)),
           {{CircleX, "X-Axis"}, {CircleY, second}, {CircleZ, "Z-Axis"}}, 18, 24);
      cxGroupBox_CIR_CenterOrRadius = NewGroup(sheet, "cxGroupBox_CIR_CenterOrRadius", "Center point Setting",
                                               QRect(8, k7b ? 183 : 164, GroupWidth, k7b ? 91 : 70));
      const QString j = QString("  ") + config_.secondVector;
      if (k7b) {
        rows(cxGroupBox_CIR_CenterOrRadius, {{CircleI, "  i"}, {CircleJ, j}, {CircleK, "  k"}}, 15, 24);
        // The radius is read from the J row here, which stands at 15 + 24 = 39; 3 pixels more put
        // the R beside it.
        cxLabel_CIR_R = NewLabel(cxGroupBox_CIR_CenterOrRadius, "cxLabel_CIR_R", "R", 50, 42);
      } else {
        rows(cxGroupBox_CIR_CenterOrRadius, {{CircleI, "  i"}, {CircleJ, j}}, 16, 26);
        cxLabel_CIR_R = NewLabel(cxGroupBox_CIR_CenterOrRadius, "cxLabel_CIR_R", "R", 50, 31);
      }
      rows(NewGroup(sheet, "cxGroupBox_" + token + "_Speed", "Mov Speed Setting",
                    QRect(8, k7b ? 278 : 238, GroupWidth, 50)),
           {{CircleSp, "Speed"}});
      break;
    }
    case PageTim:
      rows(NewGroup(sheet, "cxGroupBox_" + token + "_Time", "Time  Setting", QRect(8, 60, GroupWidth, 52)),
           {{TimTime, "TIME"}});
      // The controller counts the time in 10 ms steps.
      {
        auto* unit = new QLabel("TIME counts 10 ms steps: K30 waits 0.3 s", sheet);
        unit->setObjectName("cxLabel_TIM_Unit");
        unit->setWordWrap(true);
        unit->setGeometry(16, 118, 420, 36);
      }
      break;
    case PageSetrDrvr:
      BuildRadio(sheet, RadioSetrDrvr, "cxRadioGroup_SETRorDRVR_Setting", "Setting",
                 {"Save Current Position", "Return to Electric Zero"}, QRect(8, 60, 260, 64), true);
      break;
    case PageSintrDintr: {
      BuildRadio(sheet, RadioDriveMethod, "cxRadioGroup_SINTRorDINTR_DriveMethod", "Drive Method",
                 {"One Step Interrupt ", "Two Step Interrupt"}, QRect(8, 60, 206, 64), true);
      BuildRadio(sheet, RadioSelectAxis, "cxRadioGroup_SINTRorDINTR_SelectAxis", "Select Axis Setting",
                 {"X-Axis Direction", second + " Direction"}, QRect(220, 60, 218, 64), true);
      QGroupBox* group =
          NewGroup(sheet, "cxGroupBox_" + token + "_Operands", "OP_Parameter Setting", QRect(8, 130, GroupWidth, 104));
      // The empty caption keeps BuildRow from making a label; the line after it places one on the
      // third row, at 20 + 52 + 3 = 75.
      rows(group, {{SdDistance, "Distance"}, {SdSp1, "Speed_1"}, {SdSp2, ""}});
      NewLabel(group, "cxLabel_SINTRorDINTR_Sp2", "Speed_2", CaptionLeft, FirstRowTop + 2 * RowStep + 3);
      break;
    }
    case PageCorrect:
      // The order matches the cases in BuildCorrectCommand: 0 movement, 1 radius, 2 centre, and 3
      // for the cancel, which takes the default case.
      BuildRadio(sheet, RadioCorrectItem, "cxRadioGroup_CORRECT_CorrectItem", "Select Correction Item",
                 {"Movement Correction", "Radius Correction", "Center point Correction", "Correction Cancel"},
                 QRect(8, 60, 220, 100), true);
      cxGroupBox_CORRECT_CorrectItem =
          NewGroup(sheet, "cxGroupBox_CORRECT_CorrectItem", "Movement Correction", QRect(8, 166, GroupWidth, 90));
      BuildRow(cxGroupBox_CORRECT_CorrectItem, CorrectFirst, 32, "");
      cxLabel_CORRECT_Xaxis = NewLabel(cxGroupBox_CORRECT_CorrectItem, "cxLabel_CORRECT_Xaxis", "X-Axis", 8, 35);
      BuildRow(cxGroupBox_CORRECT_CorrectItem, CorrectSecond, 58, second);
      // Shares the line of the second row's own caption and starts hidden; Sync shows it when the
      // layout asks for it.
      cxLabel_CORRECT_J =
          NewLabel(cxGroupBox_CORRECT_CorrectItem, "cxLabel_CORRECT_J", Q(config_.correctSecondLabel), 8, 61);
      cxLabel_CORRECT_J->hide();
      break;
    case PageAbstInct:
      BuildRadio(sheet, RadioAbstInct, "cxRadioGroup_ABSTorINCT_CoordinateSymSelec", "Coordinate System Selection",
                 {"Absolute System", "Increment System"}, QRect(8, 60, 260, 64), true);
      break;
    case PageSett: {
      QGroupBox* group = NewGroup(sheet, "cxGroupBox_" + token + "_Axes", " Setting",
                                  QRect(8, k7b ? 96 : 60, GroupWidth, k7b ? 153 : 100));
      // K7AC's X row has no box: the label "X-Axis" stands in its place.
      rows(group, {{SettX, config_.settAlwaysX ? "" : "X-Axis"}, {SettY, second}, {SettZ, "Z-Axis"}}, 32,
           k7b ? 40 : 30);
      if (config_.settAlwaysX) NewLabel(group, "cxLabel42", "X-Axis", 21, 34);
      break;
    }
    default: {  // DRVZ: the M code, and what the instruction does
      const QString axes = k7b ? "X, Y and Z" : QString("X and ") + QChar(config_.secondAxis);
      auto* explain = new QLabel(
          QString("Returns %1 to their mechanical zero points together; each axis runs until its zero signal, the "
                  "DOG (on the simulator, the axis's DOG button), and the instruction ends when all are back.")
              .arg(axes),
          sheet);
      explain->setObjectName("cxLabel_DRVZ_Explain");
      explain->setWordWrap(true);
      explain->setGeometry(16, 66, 420, 64);
      break;
    }
  }
  return sheet;
}

// Writes the whole model state to the controls, and has to run after each model change that
// touches more than the edit being typed in. It only writes and reads nothing back.
void TForm_WzdMotion::Sync() {
  // Besides the display and comment handlers this holds back eventFilter: hiding or disabling an
  // edit that has the focus makes it lose it, which would otherwise count as leaving the edit and
  // start a check.
  syncing_ = true;
  const TWzdMotionModel& m = *model_;
  {
    // Without it currentChanged would set the page in the model again and call Sync from inside
    // Sync.
    const QSignalBlocker blocker(cxPageControl_MotionCmdChange);
    cxPageControl_MotionCmdChange->setCurrentIndex(m.ActivePage());
  }
  for (int i = 0; i < MotionRowCount; ++i) {
    const TMotionRow row = TMotionRow(i);
    TRowControls& r = Rows[row];
    if (!r.kind) continue;
    const TMotionRowState& s = m.Row(row);
    r.kind->setCurrentIndex(MotionKindIndex(s.kind));
    SetText(r.number, s.number);
    const auto& registers = IndexRegisters();
    const auto at = std::find(registers.begin(), registers.end(), s.index);
    r.index->setCurrentIndex(at == registers.end() ? -1 : static_cast<int>(at - registers.begin()));
    for (QWidget* w : std::initializer_list<QWidget*>{r.kind, r.devLabel, r.number, r.arrows, r.indexLabel, r.index})
      w->setVisible(s.visible);
    // The two labels are left out, so they keep their normal colour beside a disabled row.
    for (QWidget* w : std::initializer_list<QWidget*>{r.kind, r.number, r.arrows, r.index}) w->setEnabled(s.enabled);
  }
  for (int i = 0; i < MotionCheckCount; ++i) {
    QCheckBox* box = Checks[static_cast<size_t>(i)];
    if (!box) continue;
    const TMotionCheckState& s = m.Check(TMotionCheck(i));
    box->setChecked(s.checked);
    box->setEnabled(s.enabled);
    box->setVisible(s.visible);
  }
  for (int page = 0; page < MotionPageCount; ++page) {
    const TMcodeState& s = m.Mcode(page);
    TMcodeControls& c = Mcodes[static_cast<size_t>(page)];
    c.check->setChecked(s.checked);
    SetText(c.value, s.text);
    c.value->setEnabled(s.enabled);
    c.arrows->setEnabled(s.enabled);
    SetText(PageComments[static_cast<size_t>(page)], m.PageComment(page));
  }
  // Each radio must have its group from BuildPage by now; a value without a button leaves the
  // choice as it is.
  for (int i = 0; i < MotionRadioCount; ++i)
    if (QAbstractButton* b = Radios[static_cast<size_t>(i)]->button(m.Radio(TMotionRadio(i)))) b->setChecked(true);

  const TMotionLayout& l = m.Layout();
  cxGroupBox_CIR_CenterOrRadius->setTitle(Q(l.circleGroupCaption));
  cxLabel_CIR_R->setVisible(l.circleRLabelVisible);
  if (!config_.threeAxes) PlaceRowControls(CircleI, l.circleFirstTop);
  cxGroupBox_CORRECT_CorrectItem->setTitle(Q(l.correctGroupCaption));
  cxLabel_CORRECT_Xaxis->setText(Q(l.correctFirstLabel));
  cxLabel_CORRECT_Xaxis->adjustSize();
  cxLabel_CORRECT_Xaxis->move(8, l.correctFirstTop + 3);
  PlaceRowControls(CorrectFirst, l.correctFirstTop);
  cxLabel_CORRECT_J->setVisible(l.correctSecondLabelVisible);

  SetText(cxTextEdit_MotionDisplay, m.Display());
  SetText(cxTextEdit_Comment, m.Comment());
  syncing_ = false;
}

// When the table cannot be loaded, a message is shown and the model is not touched; otherwise Sync
// runs whether or not the command was found.
bool TForm_WzdMotion::ParseMotionCommand() {
  std::vector<TMotionCmdRow> table;
  if (!LoadMotionCmdTable(table)) {
    ShowMessage(Translate(InputingErrorText), Translate("Databas Name error"));
    return false;
  }
  const bool found = model_->ParseMotionCommand(table);
  Sync();
  return found;
}

// A refused edit ends OK before anything is built. The focus is asked of the window, as the form
// may sit inside another one, and only an edit within this form is left.
bool TForm_WzdMotion::cxButton_OKClick(QObject*) {
  // The edit being typed in is left first, as a click elsewhere would.
  if (QWidget* focus = window()->focusWidget(); focus && isAncestorOf(focus) && !LeaveEdit(focus)) return false;
  const bool built = model_->Ok();
  Sync();
  if (built) hide();
  return built;
}

// Only hides: the entries stay in the model.
void TForm_WzdMotion::cxButton_CancelClick() { hide(); }

void TForm_WzdMotion::ShowMessage(const std::string& text, const std::string& caption) {
  QMessageBox box(QMessageBox::NoIcon, Q(caption), Q(text), QMessageBox::Ok, this);
  // exec waits for the user, so two refusals in a row, as for a circle without centre and target,
  // come up one after the other.
  box.exec();
}

// Finds which field the edit belongs to by comparing pointers and has the model check it. A widget
// that is neither a number nor an M-code edit counts as accepted, so callers can pass whatever
// holds the focus.
bool TForm_WzdMotion::LeaveEdit(QObject* edit) {
  bool accepted = true;
  bool found = false;
  for (int i = 0; i < MotionRowCount && !found; ++i)
    if (Rows[static_cast<size_t>(i)].number == edit) {
      found = true;
      accepted = model_->ExitNumber(TMotionRow(i));
    }
  for (int page = 0; page < MotionPageCount && !found; ++page)
    if (Mcodes[static_cast<size_t>(page)].value == edit) {
      found = true;
      accepted = model_->ExitMcode(page);
    }
  if (!found) return true;
  Sync();
  // Not focused directly, because this can run inside the very event that takes the focus away.
  if (!accepted) FocusBackLater(static_cast<QWidget*>(edit));
  return accepted;
}

// Watches the number edits, M-code edits and device captions. The outcome of the check is not used
// here: LeaveEdit has already arranged the focus, and the event goes on to the base class. A
// caption has 234 - 146 - 2 = 86 pixels.
bool TForm_WzdMotion::eventFilter(QObject* watched, QEvent* event) {
  if (!syncing_ && IsEditLeft(watched, event)) LeaveEdit(watched);
  // The rows' "Device Number" captions have the room between the kind box
  // and the number edit only: a language's wider font is made smaller there
  // rather than the text hidden under the edit.
  if (event->type() == QEvent::FontChange)
    if (auto* label = qobject_cast<QLabel*>(watched)) FitLabel(label, NumberLeft - DevLabelLeft - 2);
  return TForm_MotionBase::eventFilter(watched, event);
}

void TForm_WzdMotion::showEvent(QShowEvent* event) {
  // Done at each show, so a language changed while the form was hidden is picked up; with no
  // language the texts stay as they are.
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  Sync();  // the captions the layouts set stay
  TForm_MotionBase::showEvent(event);
}
