#include "routingchart.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <cmath>

#include "axisparameterwords.h"
#include "devicevaluesource.h"
#include "formtexts.h"
#include "jogwriter.h"
#include "language.h"
#include "monitorthread.h"
#include "pathchartview.h"
#include "routingcharthost.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QLabel* Label(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

QLineEdit* Field(const char* name, const char* text, bool readOnly, QWidget* parent) {
  auto* field = new QLineEdit(QString::fromLatin1(text), parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setReadOnly(readOnly);
  field->setFixedWidth(readOnly ? 64 : 72);
  return field;
}

QPushButton* Button(const char* name, const char* text, QWidget* parent) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

void SetTextIfChanged(QLineEdit* field, int32_t value) {
  const QString text = QString::number(value);
  if (field->text() != text) field->setText(text);
}

}  // namespace

TForm_RoutingChart::TForm_RoutingChart(TRoutingChartHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("Form_RoutingChart"));
  // Shown in the language, stored in English; earlier versions stored it
  // in the language of the moment.
  SetComposedCaption(this, TrNoop("X/Y Chart"), QString());
  SetFormerCaptions(this, {QStringLiteral("X/Y 圖"), QStringLiteral("X/Y 图")});
  KeepCaption(this);
  SetObjectTag(this, KindXYChart);
  BuildControls();
  Chart_Routing->BottomAxis()->setTitleText(Q(Translate("AxisX")));
  Chart_Routing->LeftAxis()->setTitleText(Q(Translate("AxisY")));
  Chart_Routing->Layer()->SetPath(&model_.Path());
  ShowAxes();
  ShowModelAxes();
}

TForm_RoutingChart::~TForm_RoutingChart() {
  ReleaseHeldJogs();
  WatchForMouseTaken(false);
}

void TForm_RoutingChart::BuildControls() {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  cxPageControl1 = new QTabWidget(this);
  cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
  cxTabSheet_Routing = new QWidget;
  cxTabSheet_Routing->setObjectName(QStringLiteral("cxTabSheet_Routing"));
  cxPageControl1->addTab(cxTabSheet_Routing, QStringLiteral("Routing"));
  auto* page = new QVBoxLayout(cxTabSheet_Routing);
  page->setContentsMargins(2, 2, 2, 2);
  RadioGroup_Plane = new QGroupBox(QStringLiteral("Disp. Plane"), cxTabSheet_Routing);
  RadioGroup_Plane->setObjectName(QStringLiteral("RadioGroup_Plane"));
  auto* planes = new QHBoxLayout(RadioGroup_Plane);
  planes->setContentsMargins(6, 2, 6, 2);
  for (int i = 0; i < PlaneCount; ++i) {
    PlaneItems[size_t(i)] = new QRadioButton(QString::fromLatin1(RoutingPlane(i).Item), RadioGroup_Plane);
    PlaneItems[size_t(i)]->setObjectName(QStringLiteral("RadioGroup_Plane_Item%1").arg(i));
    planes->addWidget(PlaneItems[size_t(i)]);
    connect(PlaneItems[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
      if (!on) return;
      // (The first plane is chosen before the chart exists.)
      if (!Chart_Routing) return;
      model_.SetPlane(i, host_.ModelTag());
      PlaceAxisControls();
      ShowReadouts();
      Chart_Routing->Layer()->SetPath(&model_.Path());
      ShowAxes();
      Chart_Routing->PathChanged();
    });
  }
  planes->addStretch();
  PlaneItems[0]->setChecked(true);
  page->addWidget(RadioGroup_Plane);
  Chart_Routing = new TPathChartView(cxTabSheet_Routing);
  Chart_Routing->setObjectName(QStringLiteral("Chart_Routing"));
  // Room for the axes' labels side by side: the window keeps at least this.
  Chart_Routing->setMinimumSize(240, 200);
  page->addWidget(Chart_Routing, 1);
  // Over the chart's top left corner while part of the path lies outside
  // the range drawn.
  cxLabel_PathOutside = new QLabel(Chart_Routing);
  cxLabel_PathOutside->setObjectName(QStringLiteral("cxLabel_PathOutside"));
  cxLabel_PathOutside->setStyleSheet(
      QStringLiteral("background: #fff3b0; color: black; border: 1px solid #b08800; padding: 2px 6px;"));
  cxLabel_PathOutside->move(8, 8);
  cxLabel_PathOutside->hide();
  layout->addWidget(cxPageControl1, 1);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* panel = new QVBoxLayout(Panel1);
  panel->setContentsMargins(6, 6, 6, 6);

  auto* readouts = new QGridLayout;
  readouts->setHorizontalSpacing(3);
  readouts->addWidget(Label("cxLabel_Position", "Position", Panel1), 0, 1, 1, 2);
  readouts->addWidget(Label("cxLabel_Velocity", "Velocity", Panel1), 0, 3, 1, 2);
  cxLabel_axis0 = Label("cxLabel_axis0", "X", Panel1);
  cxLabel_axis1 = Label("cxLabel_axis1", "Y", Panel1);
  cxTextEdit_Xpos = Field("cxTextEdit_Xpos", "0", true, Panel1);
  cxTextEdit_Ypos = Field("cxTextEdit_Ypos", "0", true, Panel1);
  cxTextEdit_Xvel = Field("cxTextEdit_Xvel", "0", true, Panel1);
  cxTextEdit_Yvel = Field("cxTextEdit_Yvel", "0", true, Panel1);
  cxLabel_XPosition = Label("cxLabel_XPosition", "Pulse", Panel1);
  cxLabel_YPosition = Label("cxLabel_YPosition", "Pulse", Panel1);
  cxLabel_XVelocity = Label("cxLabel_XVelocity", "Hz", Panel1);
  cxLabel_YVelocity = Label("cxLabel_YVelocity", "Hz", Panel1);
  int row = 1;
  for (auto [letter, pos, posUnit, vel, velUnit] :
       {std::tuple{cxLabel_axis0, cxTextEdit_Xpos, cxLabel_XPosition, cxTextEdit_Xvel, cxLabel_XVelocity},
        std::tuple{cxLabel_axis1, cxTextEdit_Ypos, cxLabel_YPosition, cxTextEdit_Yvel, cxLabel_YVelocity}}) {
    readouts->addWidget(letter, row, 0);
    readouts->addWidget(pos, row, 1);
    readouts->addWidget(posUnit, row, 2);
    readouts->addWidget(vel, row, 3);
    readouts->addWidget(velUnit, row, 4);
    ++row;
  }
  // Each unit's label keeps room for the widest unit an axis can be set in,
  // so that a change of units never squeezes it under its field.
  {
    const QFontMetrics metrics(cxLabel_XPosition->font());
    int position = 0;
    int speed = 0;
    for (const char* unit : {"Pulse", "micro m", "mdeg", "minch/10"})
      position = std::max(position, metrics.horizontalAdvance(Q(Translate(unit))));
    for (const char* unit : {"Hz", "cm/min", "10 deg/min", "inch/min"})
      speed = std::max(speed, metrics.horizontalAdvance(QString::fromLatin1(unit)));
    for (QLabel* label : {cxLabel_XPosition, cxLabel_YPosition}) label->setMinimumWidth(position + 4);
    for (QLabel* label : {cxLabel_XVelocity, cxLabel_YVelocity}) label->setMinimumWidth(speed + 4);
  }
  panel->addLayout(readouts);

  auto* commands = new QGridLayout;
  cxButton_ResetRange = Button("cxButton_ResetRange", "Reset Range", Panel1);
  cxButton_ZoomIn = Button("cxButton_ZoomIn", "ZoomIn", Panel1);
  cxButton_ZoomOut = Button("cxButton_ZoomOut", "ZoomOut", Panel1);
  cxButton_ZoomFit = Button("cxButton_ZoomFit", "ZoomFit", Panel1);
  cxButton_Clr = Button("cxButton_Clr", "Clear Points", Panel1);
  cxCheckBoxcxCheckBox_XYequ = new QCheckBox(QStringLiteral("XY equ."), Panel1);
  cxCheckBoxcxCheckBox_XYequ->setObjectName(QStringLiteral("cxCheckBoxcxCheckBox_XYequ"));
  cxCheckBoxcxCheckBox_XYequ->setChecked(true);
  commands->addWidget(cxButton_ResetRange, 0, 0);
  commands->addWidget(cxButton_Clr, 0, 1);
  commands->addWidget(cxButton_ZoomIn, 1, 0);
  commands->addWidget(cxButton_ZoomOut, 1, 1);
  commands->addWidget(cxButton_ZoomFit, 2, 0);
  commands->addWidget(cxCheckBoxcxCheckBox_XYequ, 2, 1);
  panel->addLayout(commands);

  for (int i = 0; i < JogButtonCount; ++i) {
    const TJogButton& jog = JogButton(i);
    JogButtons[size_t(i)] = Button(jog.Name, jog.Plus ? "Jog+" : "Jog-", Panel1);
    JogButtons[size_t(i)]->installEventFilter(this);
  }
  ranges_ = new QGridLayout;
  cxTextEdit_Xmax = Field("cxTextEdit_Xmax", "1000", false, Panel1);
  cxTextEdit_Xmin = Field("cxTextEdit_Xmin", "-1000", false, Panel1);
  cxTextEdit_Ymax = Field("cxTextEdit_Ymax", "1000", false, Panel1);
  cxTextEdit_Ymin = Field("cxTextEdit_Ymin", "-1000", false, Panel1);
  cxLabel_Xmax = Label("cxLabel_Xmax", "X_max", Panel1);
  cxLabel_Xmin = Label("cxLabel_Xmin", "X_min", Panel1);
  cxLabel_Ymax = Label("cxLabel_Ymax", "Y_max", Panel1);
  cxLabel_Ymin = Label("cxLabel_Ymin", "Y_min", Panel1);
  cxLabel_Zmax = Label("cxLabel_Zmax", "Z_max", Panel1);
  cxLabel_Zmin = Label("cxLabel_Zmin", "Z_min", Panel1);
  // The fields of the horizontal axis over those of the vertical one; the
  // labels and the jog buttons are placed by the plane.
  row = 0;
  for (QLineEdit* field : {cxTextEdit_Xmax, cxTextEdit_Xmin, cxTextEdit_Ymax, cxTextEdit_Ymin})
    ranges_->addWidget(field, row++, 1);
  cxLabel_Z = Label("cxLabel_Z", "Z", Panel1);
  ranges_->addWidget(cxLabel_Z, row, 2, Qt::AlignHCenter);
  PlaceAxisControls();
  panel->addLayout(ranges_);
  panel->addStretch();
  Panel1->setFixedWidth(Panel1->sizeHint().width());
  layout->addWidget(Panel1);

  connect(cxButton_ResetRange, &QPushButton::clicked, this, &TForm_RoutingChart::cxButton_ResetRangeClick);
  connect(cxButton_ZoomIn, &QPushButton::clicked, this, &TForm_RoutingChart::cxButton_ZoomInClick);
  connect(cxButton_ZoomOut, &QPushButton::clicked, this, &TForm_RoutingChart::cxButton_ZoomOutClick);
  connect(cxButton_ZoomFit, &QPushButton::clicked, this, &TForm_RoutingChart::cxButton_ZoomFitClick);
  connect(cxButton_Clr, &QPushButton::clicked, this, &TForm_RoutingChart::cxButton_ClrClick);
  connect(cxCheckBoxcxCheckBox_XYequ, &QCheckBox::toggled, this, [this](bool on) { model_.SetEqualScale(on); });
  connect(Chart_Routing, &TPathChartView::SizeChanged, this, [this](int width, int height) {
    model_.Resize(width, height);
    ShowAxes();
  });
  connect(Chart_Routing, &TPathChartView::ZoomedToRect, this, [this](const TChartAxes& axes) {
    model_.ZoomToRect(axes);
    ShowAxes();
  });
  connect(Chart_Routing, &TPathChartView::Scrolled, this, [this](const TChartAxes& axes) {
    model_.Scroll(axes);
    ShowAxes();
  });
  connect(Chart_Routing, &TPathChartView::ZoomUndone, this, [this] {
    model_.UndoZoom();
    ShowAxes();
  });
}

// ---------------------------------------------------------------- updates

void TForm_RoutingChart::UpdatePoint(int32_t, TAxisPair x, TAxisPair y, TAxisPair z) {
  ShowModelAxes();
  const bool added = model_.UpdatePoint(x, y, z, host_.ModelTag());
  SetUnitLabels();
  if (!added) return;
  // The range may have followed the path.
  ShowAxes();
  Chart_Routing->PathChanged();
}

void TForm_RoutingChart::ShowReadouts() {
  const TRoutingReadouts& r = model_.Readouts();
  cxLabel_axis0->setText(Q(r.HorizontalLetter));
  cxLabel_axis1->setText(Q(r.VerticalLetter));
  if (!r.BottomTitle.empty()) {
    const QString bottom = Q(Translate(r.BottomTitle)), left = Q(Translate(r.LeftTitle));
    if (Chart_Routing->BottomAxis()->titleText() != bottom) Chart_Routing->BottomAxis()->setTitleText(bottom);
    if (Chart_Routing->LeftAxis()->titleText() != left) Chart_Routing->LeftAxis()->setTitleText(left);
  }
  SetTextIfChanged(cxTextEdit_Xpos, r.HorizontalPosition);
  SetTextIfChanged(cxTextEdit_Ypos, r.VerticalPosition);
  SetTextIfChanged(cxTextEdit_Xvel, r.HorizontalSpeed);
  SetTextIfChanged(cxTextEdit_Yvel, r.VerticalSpeed);
  // The units' words in the current language (cm/min, Hz and the like are
  // kept in every language).
  const auto show = [](QLabel* label, const std::string& unit) {
    const QString text = Q(Translate(unit));
    if (label->text() != text) label->setText(text);
  };
  show(cxLabel_XPosition, r.HorizontalUnits.Position);
  show(cxLabel_YPosition, r.VerticalUnits.Position);
  show(cxLabel_XVelocity, r.HorizontalUnits.Speed);
  show(cxLabel_YVelocity, r.VerticalUnits.Speed);
}

void TForm_RoutingChart::ModelOrLanguageChanged() { ShowModelAxes(true); }

void TForm_RoutingChart::ShowModelAxes(bool always) {
  const std::string tag = host_.ModelTag();
  if (tag == shownModel_ && !always) return;
  shownModel_ = tag;
  for (int i = 0; i < PlaneCount; ++i) PlaneItems[size_t(i)]->setVisible(PlaneOffered(i, tag));
  // The model's own titles until a round retitles them (the K7A keeps the
  // window's).
  if (!TitledModel(tag)) {
    Chart_Routing->BottomAxis()->setTitleText(Q(Translate("AxisX")));
    Chart_Routing->LeftAxis()->setTitleText(Q(Translate("AxisY")));
  }
  // The plane shown stays when the model offers it.
  model_.SetPlane(model_.Plane(), tag);
  if (!PlaneItems[size_t(model_.Plane())]->isChecked()) PlaneItems[size_t(model_.Plane())]->setChecked(true);
  PlaceAxisControls();
  ShowReadouts();
  Chart_Routing->Layer()->SetPath(&model_.Path());
  // The plane's path may have been fitted.
  ShowAxes();
  Chart_Routing->PathChanged();
}

void TForm_RoutingChart::PlaceAxisControls() {
  const std::string tag = host_.ModelTag();
  const TRoutingPlane& plane = RoutingPlane(model_.Plane());
  const TRoutingModelAxes axes = RoutingModelAxes(tag);
  // The letter each axis block goes by in the model (the K7AC's second
  // block is its Z).
  const std::array<const char*, 3> letters = {"X", axes.SecondLetter, "Z"};
  const std::array<std::array<QLabel*, 2>, 3> labels = {
      {{cxLabel_Xmax, cxLabel_Xmin}, {cxLabel_Ymax, cxLabel_Ymin}, {cxLabel_Zmax, cxLabel_Zmin}}};
  const auto labelsOf = [&labels](std::string_view letter) {
    return labels[letter == "X" ? 0 : letter == "Y" ? 1 : 2];
  };
  const TRoutingAxis third = TRoutingAxis(3 - plane.Horizontal - plane.Vertical);
  // (A language's texts may have named the label otherwise.)
  cxLabel_Z->setText(QString::fromLatin1(letters[third]));
  // Nothing moves while the plane and the model stay.
  const std::string placed = tag + "/" + std::to_string(model_.Plane());
  if (placed == placed_) return;
  placed_ = placed;
  for (const auto& pair : labels)
    for (QLabel* label : pair) {
      ranges_->removeWidget(label);
      label->hide();
    }
  for (QPushButton* button : JogButtons) ranges_->removeWidget(button);
  // Rows 0-1 the horizontal axis, 2-3 the vertical one, 5-6 (under the
  // letter in row 4) the third.
  const auto place = [&](TRoutingAxis axis, const char* letter, int row, bool named) {
    if (named) {
      const std::array<QLabel*, 2> pair = labelsOf(letter);
      ranges_->addWidget(pair[0], row, 0);
      ranges_->addWidget(pair[1], row + 1, 0);
      pair[0]->show();
      pair[1]->show();
    }
    ranges_->addWidget(JogButtons[size_t(2 * axis)], row, 2);
    ranges_->addWidget(JogButtons[size_t(2 * axis + 1)], row + 1, 2);
  };
  place(plane.Horizontal, plane.HorizontalLetter, 0, true);
  place(plane.Vertical, plane.VerticalLetter, 2, true);
  place(third, letters[third], 5, false);
  // Jog buttons for the axes the controller has, wherever they stand: the
  // K7A and the K7AC have no third axis block.
  cxLabel_Z->setVisible(RoutingModelHasAxis(third, tag));
  for (TRoutingAxis axis : {AxisX, AxisY, AxisZ}) {
    JogButtons[size_t(2 * axis)]->setVisible(RoutingModelHasAxis(axis, tag));
    JogButtons[size_t(2 * axis + 1)]->setVisible(RoutingModelHasAxis(axis, tag));
  }
}

void TForm_RoutingChart::SetUnitLabels(bool, bool) {
  // The controller reports each axis's position and speed in the units the
  // axis is set in (its units word, which monitoring reads with the
  // positions); the unit kind is the parameters' alone.
  const TDeviceValueSource* values = host_.DeviceValues();
  for (int axis = 0; axis < 3; ++axis) {
    uint8_t bytes[4] = {};
    const std::string word = "D" + std::to_string(axisword::AxisRegister(axis, 0));
    if (values && values->GetWordBytes2(word, bytes))
      model_.SetAxisUnits(axis, ReadoutUnits(uint16_t(bytes[0] << 8 | bytes[1]), host_.AxisUnitKind(axis)));
  }
  ShowReadouts();
}

// ---------------------------------------------------------------- ranges

void TForm_RoutingChart::ShowAxes(bool fields) {
  const TChartAxes& axes = model_.Axes();
  Chart_Routing->ShowAxes(axes);
  if (fields) {
    // Whole numbers, as the fields take them, holding the range drawn.
    const auto show = [](QLineEdit* field, double value, bool maximum) {
      const double whole =
          std::clamp(maximum ? std::ceil(value) : std::floor(value), double(INT32_MIN), double(INT32_MAX));
      SetTextIfChanged(field, int32_t(whole));
    };
    show(cxTextEdit_Xmax, axes.Bottom.Maximum, true);
    show(cxTextEdit_Xmin, axes.Bottom.Minimum, false);
    show(cxTextEdit_Ymax, axes.Left.Maximum, true);
    show(cxTextEdit_Ymin, axes.Left.Minimum, false);
  }
  const bool outside = model_.PathOutside();
  if (outside) {
    const QString text = Q(Translate("Part of the path lies outside the range shown: ZoomFit shows all of it"));
    if (cxLabel_PathOutside->text() != text) {
      cxLabel_PathOutside->setText(text);
      cxLabel_PathOutside->adjustSize();
    }
  }
  cxLabel_PathOutside->setVisible(outside);
}

void TForm_RoutingChart::cxButton_ResetRangeClick() {
  const std::string error =
      model_.ResetRange(cxTextEdit_Xmax->text().toStdString(), cxTextEdit_Xmin->text().toStdString(),
                        cxTextEdit_Ymax->text().toStdString(), cxTextEdit_Ymin->text().toStdString());
  // A field refused keeps what was typed, to be mended.
  ShowAxes(error.empty());
  if (!error.empty()) ShowLater(error);
}

void TForm_RoutingChart::cxButton_ZoomInClick() {
  model_.ZoomIn();
  ShowAxes();
}

void TForm_RoutingChart::cxButton_ZoomOutClick() {
  model_.ZoomOut();
  ShowAxes();
}

void TForm_RoutingChart::cxButton_ZoomFitClick() {
  model_.ZoomFit();
  ShowAxes();
}

void TForm_RoutingChart::Chart_RoutingXYequ() {
  model_.EqualiseScales();
  ShowAxes();
}

void TForm_RoutingChart::cxButton_ClrClick() {
  model_.ClearPoints();
  ShowAxes();
  Chart_Routing->PathChanged();
}

void TForm_RoutingChart::ShowLater(const std::string& text) {
  if (messagePending_) return;
  messagePending_ = true;
  QTimer::singleShot(0, this, [this, text] {
    host_.ShowMessage(text);
    messagePending_ = false;
  });
}

// ---------------------------------------------------------------- jog

bool TForm_RoutingChart::IsMonitoring() { return host_.MonitorThread().IsMonitoring(); }

void TForm_RoutingChart::writeMonitoringData(const std::string& device, int32_t value) {
  TJogWriter::Of(host_.MonitorThread()).WriteMonitoringData(device, value);
}

bool TForm_RoutingChart::OffersJog(int button) const {
  return button >= 0 && button < JogButtonCount && RoutingModelHasAxis(JogButton(button).Axis, host_.ModelTag());
}

void TForm_RoutingChart::JogMouseDown(int button) {
  // (A button of an axis the model lacks is hidden, and writes nothing
  // should it be pressed all the same.)
  if (!OffersJog(button)) return;
  WatchForMouseTaken(true);
  held_[size_t(button)] = true;
  TJogWriter::Of(host_.MonitorThread()).Press(JogButton(button));
}

void TForm_RoutingChart::JogMouseUp(int button) {
  if (button < 0 || button >= JogButtonCount || !held_[size_t(button)]) return;
  held_[size_t(button)] = false;
  if (std::none_of(held_.begin(), held_.end(), [](bool h) { return h; })) WatchForMouseTaken(false);
  TJogWriter::Of(host_.MonitorThread()).Release(JogButton(button));
}

void TForm_RoutingChart::ReleaseHeldJogs() {
  for (int i = 0; i < JogButtonCount; ++i) {
    if (!held_[size_t(i)]) continue;
    JogMouseUp(i);
    // The button no longer looks held either (its own release may never
    // come).
    JogButtons[size_t(i)]->setDown(false);
  }
}

void TForm_RoutingChart::WatchForMouseTaken(bool on) {
  if (on == watching_) return;
  watching_ = on;
  if (on)
    qApp->installEventFilter(this);
  else
    qApp->removeEventFilter(this);
}

bool TForm_RoutingChart::TakesTheMouse(QObject* watched, QEvent* event) const {
  switch (event->type()) {
    // A window comes up that takes the mouse: a box or a dialog (modal: the
    // release goes nowhere), a menu (one opened with the keyboard too, which
    // leaves the window active). A notice that waits for no one, or a tool
    // tip, takes nothing.
    case QEvent::Show: {
      if (!watched->isWidgetType()) return false;
      const auto* widget = static_cast<const QWidget*>(watched);
      return widget->isWindow() && widget != window() && (widget->isModal() || widget->windowType() == Qt::Popup);
    }
    // A modal window blocks the chart's, the chart's window closes (the
    // close button, File > Exit, the end of NewArvane), or another program
    // takes the desktop's focus.
    case QEvent::WindowBlocked:
    case QEvent::Close:
      return watched == window() || watched == static_cast<QObject*>(window()->windowHandle());
    case QEvent::ApplicationStateChange:
      return watched == qApp && QGuiApplication::applicationState() != Qt::ApplicationActive;
    default:
      return false;
  }
}

bool TForm_RoutingChart::eventFilter(QObject* watched, QEvent* event) {
  // While a button is held, anything that takes the mouse or the window from
  // the person releases it: its own release would never come.
  if (watching_ && TakesTheMouse(watched, event)) {
    ReleaseHeldJogs();
    return QWidget::eventFilter(watched, event);
  }
  for (int i = 0; i < JogButtonCount; ++i) {
    if (watched != JogButtons[size_t(i)]) continue;
    // Any mouse button: a second click of a double click comes as a
    // double-click event.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
      JogMouseDown(i);
    else if (event->type() == QEvent::MouseButtonRelease)
      JogMouseUp(i);
    break;
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- window

void TForm_RoutingChart::FormActivate() { host_.RoutingChartActivated(); }

void TForm_RoutingChart::Print() { host_.ShowPrintPreview(); }

void TForm_RoutingChart::showEvent(QShowEvent* event) {
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  ShowModelAxes();
  // The model's axis titles over those of the language's texts, and the
  // plane's letter over the third axis's jog buttons.
  PlaceAxisControls();
  ShowReadouts();
  QWidget::showEvent(event);
  KeepWorkingSize();
}

void TForm_RoutingChart::KeepWorkingSize() {
  // A window alone keeps its layout's minimum by itself; an MDI frame takes
  // any size it is given (a project's small window line as well), so it is
  // told the window's.
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    if (frame->isMinimized() || frame->isMaximized()) return;  // the frame keeps its own while so
    // The axes' controls may just have moved: the layouts' sizes anew,
    // the panel's first.
    for (QLayout* l : {Panel1->layout(), layout()}) {
      l->invalidate();
      l->activate();
    }
    frame->setMinimumSize(frame->minimumSizeHint());
  }
}

void TForm_RoutingChart::hideEvent(QHideEvent* event) {
  ReleaseHeldJogs();
  QWidget::hideEvent(event);
}

void TForm_RoutingChart::changeEvent(QEvent* event) {
  // A modal box or another program taking the window's activation takes the
  // mouse with it: the held button's release would never come.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) ReleaseHeldJogs();
  QWidget::changeEvent(event);
}
