/*
 * Builds the chart window and connects it to the model: buttons, boxes and mouse zooms change the
 * model, and ShowRanges and Refresh bring its ranges, readouts and curves back to the widgets.
 * Simulator samples arrive through Feed; a serial capture delivers its records through
 * CaptureRecord during timer passes, which also limit how often the window is redrawn. Commands
 * that depend on the page or on the plot's shape first tell the model the visible tab and the plot
 * size. The Speed page and the capture tools stay hidden until UnlockTools, and Comm., Start and
 * Stop do nothing before AttachCapture.
 */
#include "routingchartwindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "commsettings.h"
#include "firmware.h"
#include "firmwarehost.h"
#include "formcontrols.h"
#include "iopanel.h"
#include "segmentchartview.h"
#include "simformtexts.h"
#include "simmessages.h"

namespace sim {

namespace {

constexpr int PanelWidth = 93;

QLineEdit* AddBox(QWidget* parent, const char* name, const QString& text, const QRect& place, bool readOnly = false) {
  // The object name is passed along for every box, and read-only boxes serve as displays that
  // Refresh fills.
  QLineEdit* box = AddLineEdit(parent, name, text, place);
  box->setReadOnly(readOnly);
  // Tag -1: the language texts pass it over.
  SetTag(box, -1);
  return box;
}

QString Text(int32_t v) { return QString::number(v); }

}  // namespace

void ToolPanel::mouseDoubleClickEvent(QMouseEvent* event) {
  QWidget::mouseDoubleClickEvent(event);
  emit DoubleClicked();
}

TForm_RoutingChart::TForm_RoutingChart(FirmwareHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), host_(host), model_(host) {
  setObjectName(QStringLiteral("Form_RoutingChart"));
  SetTag(this, 3);
  setWindowTitle(QStringLiteral("X/Y Chart"));
  setFixedSize(ClientWidth, ClientHeight);

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("cxPageControl1"));
  pages_->setGeometry(0, 0, ClientWidth - PanelWidth, ClientHeight);
  auto* routingTab = new QWidget;
  routingTab->setObjectName(QStringLiteral("cxTabSheet_Routing"));
  auto* speedTab = new QWidget;
  speedTab->setObjectName(QStringLiteral("cxTabSheet_Speed"));
  pages_->addTab(routingTab, QStringLiteral("Routing"));
  pages_->addTab(speedTab, QStringLiteral("Speed"));
  // The page is hidden, not left out, so its chart and boxes exist and Refresh can fill them at
  // any time. Index 1 is also what VisibleTab and UnlockTools rely on, so the order of the two
  // addTab calls matters.
  pages_->setTabVisible(1, false);
  BuildRoutingTab(routingTab);
  BuildSpeedTab(speedTab);
  // Connected only after both pages are added: QTabWidget emits currentChanged when it gets its
  // first page, and ShowRangeBoxes would then use range boxes that BuildPanel has not made yet.
  connect(pages_, &QTabWidget::currentChanged, this, [this] {
    model_.SetVisibleTab(VisibleTab());
    ShowRangeBoxes();
  });

  auto* panel = new ToolPanel(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setGeometry(ClientWidth - PanelWidth, 0, PanelWidth, ClientHeight);
  connect(panel, &ToolPanel::DoubleClicked, this, &TForm_RoutingChart::AccessRequested);
  BuildPanel(panel);
  // Needs both charts and the four range boxes, so it comes after all three build steps.
  ShowRanges();
}

void TForm_RoutingChart::BuildRoutingTab(QWidget* tab) {
  routing_ =
      new SegmentChartView(QStringLiteral("Chart_Routing"), QStringLiteral("AxisX"), QStringLiteral("AxisY"), tab);
  routing_->setGeometry(0, 0, ClientWidth - PanelWidth - 4, 470);
  // The layer gets the address of the model's own series, so new segments need no copying here,
  // only the Redraw in Refresh.
  routing_->Layer()->AddSeries(&model_.Path(), QColor(Qt::blue));
  routing_->Layer()->setObjectName(QStringLiteral("Series_Routing"));
  // The language sets the titles of the XY plane (its texts for the X and
  // Y axes); the chosen plane's titles are made of them.
  const auto languageTitle = [this](std::string& title) {
    return [this, &title](const QString& text) {
      // ShowPlaneTitles sets the same titles and so comes back here. Without this check the ZX
      // plane's bottom title "AxisZ" would be stored as the X axis's language text, and the XY
      // plane could no longer be titled correctly.
      if (retitling_) return;
      title = text.toStdString();
      ShowPlaneTitles();
    };
  };
  connect(routing_->BottomAxis(), &QAbstractAxis::titleTextChanged, this, languageTitle(xTitle_));
  connect(routing_->LeftAxis(), &QAbstractAxis::titleTextChanged, this, languageTitle(yTitle_));

  AddLabel(tab, "cxLabel_Position", QStringLiteral("Position"), QRect(40, 472, 90, 16));
  AddLabel(tab, "cxLabel_Velocity", QStringLiteral("Velocity"), QRect(230, 472, 90, 16));
  axis0_ = AddLabel(tab, "cxLabel_axis0", QStringLiteral("X"), QRect(8, 490, 24, 22));
  axis1_ = AddLabel(tab, "cxLabel_axis1", QStringLiteral("Y"), QRect(8, 514, 24, 22));
  SetTag(axis0_, -1);
  SetTag(axis1_, -1);
  xPos_ = AddBox(tab, "cxTextEdit_Xpos", QStringLiteral("0"), QRect(40, 490, 110, 22), true);
  xPosUnit_ = AddLabel(tab, "cxLabel_XPosition", QStringLiteral("Pulse"), QRect(154, 490, 70, 22));
  xVel_ = AddBox(tab, "cxTextEdit_Xvel", QStringLiteral("0"), QRect(230, 490, 110, 22), true);
  xVelUnit_ = AddLabel(tab, "cxLabel_XVelocity", QStringLiteral("Hz"), QRect(344, 490, 70, 22));
  yPos_ = AddBox(tab, "cxTextEdit_Ypos", QStringLiteral("0"), QRect(40, 514, 110, 22), true);
  yPosUnit_ = AddLabel(tab, "cxLabel_YPosition", QStringLiteral("Pulse"), QRect(154, 514, 70, 22));
  yVel_ = AddBox(tab, "cxTextEdit_Yvel", QStringLiteral("0"), QRect(230, 514, 110, 22), true);
  yVelUnit_ = AddLabel(tab, "cxLabel_YVelocity", QStringLiteral("Hz"), QRect(344, 514, 70, 22));
  AddLabel(tab, "cxLabel_NoPt", QStringLiteral("Total Points"), QRect(420, 472, 80, 16))->hide();
  points_ = AddBox(tab, "cxTextEdit_NoPt", QStringLiteral("0"), QRect(420, 490, 90, 22), true);
  points_->hide();
  // The units follow the axes' unit settings at every update.
  for (QLabel* unit : {xPosUnit_, xVelUnit_, yPosUnit_, yVelUnit_}) SetTag(unit, -1);
  ConnectMouseZoom(routing_, RoutingChartModel::Tab::Routing);
}

void TForm_RoutingChart::ConnectMouseZoom(SegmentChartView* view, RoutingChartModel::Tab tab) {
  // The ranges before the first mouse zoom, which an inverted rectangle
  // restores (with the path chart following the path again if it did).
  std::optional<MouseZoomStart>& before = beforeMouseZoom_[int(tab)];
  connect(view, &SegmentChartView::RangesDragged, this, [this, tab, &before](const ChartRanges& r) {
    // Later drags leave the stored start alone, so after three zooms in a row one undo returns to
    // the range before the first of them.
    if (!before) before = MouseZoomStart{model_.Ranges(tab), model_.FollowsPath()};
    model_.SetRangesByMouse(tab, r);
    SizeAndShowRanges();
  });
  connect(view, &SegmentChartView::ZoomUndone, this, [this, tab, &before] {
    if (before) {
      // The range goes back before following is switched on, because SetFollowsPath compares the
      // path with the range in force. If the path has grown out of the restored range meanwhile,
      // the range is fitted to the path instead.
      model_.Ranges(tab) = before->ranges;
      model_.Zoomed();
      if (tab == RoutingChartModel::Tab::Routing) model_.SetFollowsPath(before->following);
    }
    // With the slot emptied, the next drag stores a new start, and a second undo without a drag
    // changes no range.
    before.reset();
    SizeAndShowRanges();
  });
}

void TForm_RoutingChart::BuildSpeedTab(QWidget* tab) {
  speed_ = new SegmentChartView(QStringLiteral("Chart_Speed"), QStringLiteral("AxisX"), QStringLiteral("AxisY"), tab);
  speed_->setGeometry(0, 0, ClientWidth - PanelWidth - 4, 500);
  speed_->Layer()->AddSeries(&model_.SpeedX(), QColor(Qt::blue));
  speed_->Layer()->AddSeries(&model_.SpeedY(), QColor(Qt::red));
  speed_->Layer()->AddSeries(&model_.SpeedZ(), QColor(Qt::yellow));
  speedUpdate_ = new QCheckBox(QStringLiteral("Speed Update"), tab);
  speedUpdate_->setObjectName(QStringLiteral("cxCheckBox_SpeedUpdate"));
  speedUpdate_->setGeometry(8, 506, 120, 22);
  time_ = AddBox(tab, "cxTextEdit_Time", QStringLiteral("0"), QRect(140, 506, 110, 22), true);
  // Uses clicked and not toggled, so that setting the box from code would not restart the chart or
  // write the log.
  connect(speedUpdate_, &QCheckBox::clicked, this, [this](bool on) {
    ShowMessage(model_.SetSpeedUpdate(on));
    Refresh();
  });
  ConnectMouseZoom(speed_, RoutingChartModel::Tab::Speed);
}

void TForm_RoutingChart::BuildPanel(QWidget* panel) {
  constexpr int w = PanelWidth - 8;
  auto* reset = AddButton(panel, "cxButton_ResetRange", QStringLiteral("Reset Range"), QRect(4, 4, w, 24));
  auto* zoomIn = AddButton(panel, "cxButton_ZoomIn", QStringLiteral("ZoomIn"), QRect(4, 30, w, 24));
  auto* zoomOut = AddButton(panel, "cxButton_ZoomOut", QStringLiteral("ZoomOut"), QRect(4, 56, w, 24));
  auto* zoomFit = AddButton(panel, "cxButton_ZoomFit", QStringLiteral("ZoomFit"), QRect(4, 82, w, 24));
  auto* clear = AddButton(panel, "cxButton_Clr", QStringLiteral("Clear Points"), QRect(4, 108, w, 24));
  equal_ = new QCheckBox(QStringLiteral("XY equ."), panel);
  equal_->setObjectName(QStringLiteral("cxCheckBoxcxCheckBox_XYequ"));
  equal_->setGeometry(4, 134, w, 20);
  equal_->setChecked(true);
  // Each row carries the address of the member that will hold its box, so the loop below both lays
  // out the boxes and fills xMax_ to yMin_. The default texts match the model's starting ranges.
  const struct {
    const char* label;
    const char* text;
    const char* name;
    const char* hint;
    const char* value;
    QLineEdit** box;
  } boxes[4] = {{"cxLabel_Xmax", "X_max", "cxTextEdit_Xmax", "X Axis Max", "1000", &xMax_},
                {"cxLabel_Xmin", "X_min", "cxTextEdit_Xmin", "X Axis Min", "-1000", &xMin_},
                {"cxLabel_Ymax", "Y_max", "cxTextEdit_Ymax", "Y Axis Max", "1000", &yMax_},
                {"cxLabel_Ymin", "Y_min", "cxTextEdit_Ymin", "Y Axis Min", "-1000", &yMin_}};
  // Each label and box pair takes 36 pixels, so the four pairs end at 156 + 4 * 36 = 300, where
  // the plane group begins.
  int y = 156;
  for (const auto& b : boxes) {
    AddLabel(panel, b.label, QLatin1String(b.text), QRect(4, y, w, 14));
    *b.box = AddBox(panel, b.name, QLatin1String(b.value), QRect(4, y + 14, w, 20));
    (*b.box)->setToolTip(QLatin1String(b.hint));
    y += 36;
  }

  auto* planes = new QGroupBox(QStringLiteral("Disp. Plane"), panel);
  planes->setObjectName(QStringLiteral("RadioGroup_Plane"));
  const bool zAxis = fw::AxisCount > 2;
  // The third radio button ends at 18 + 19 * 2 + 18 = 74, inside the height of 78; a single one
  // ends at 36, inside 40.
  planes->setGeometry(2, y, w + 4, zAxis ? 78 : 40);
  plane_ = new QButtonGroup(this);
  const char* const planeNames[3] = {"XY Plane", "ZX Plane", "YZ Plane"};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(QLatin1String(planeNames[i]), planes);
    radio->setObjectName(QStringLiteral("RadioGroup_Plane_%1").arg(i));
    radio->setGeometry(6, 18 + 19 * i, w - 6, 18);
    // The button's id is the number of its DisplayPlane, which PlaneChosen casts back. The order
    // of planeNames therefore has to match the enum: 0 XY, 1 ZX, 2 YZ.
    plane_->addButton(radio, i);
  }
  plane_->button(0)->setChecked(true);
  // A model without a Z axis has the XY plane alone.
  for (int i = 1; i < 3; ++i) plane_->button(i)->setVisible(zAxis);
  connect(plane_, &QButtonGroup::idClicked, this, &TForm_RoutingChart::PlaneChosen);
  y += zAxis ? 82 : 44;

  // Jog buttons: held while a mouse button is down on them.
  const struct {
    const char* axis;
    const char* plus;
    const char* minus;
    const char* device;
  } jogs[3] = {{"X", "cxButton_XjogP", "cxButton_XjogN", "D1846"},
               {"Y", "cxButton_YjogP", "cxButton_YjogN", "D1926"},
               {"Z", "cxButton_ZjogP", "cxButton_ZjogN", "D2006"}};
  for (const auto& j : jogs) {
    // A model without a Z axis has Z's row too, hidden: the models share
    // their texts.
    const bool offered = zAxis || j.axis[0] != 'Z';
    AddLabel(panel, (std::string("cxLabel_Jog") + j.axis).c_str(), QLatin1String(j.axis), QRect(4, y, 10, 22))
        ->setVisible(offered);
    const std::string device = j.device;
    for (int k = 0; k < 2; ++k) {
      auto* b = new PanelButton(QLatin1String(k == 0 ? j.plus : j.minus),
                                k == 0 ? QStringLiteral("Jog+") : QStringLiteral("Jog-"), k, panel);
      // The pair fits the panel of 93 pixels: the first button covers 16 to 52 and the second 53
      // to 89.
      b->setGeometry(16 + 37 * k, y, 36, 22);
      b->setVisible(offered);
      connect(b, &PanelButton::HeldChanged, this, [this, device](int tag, bool held) {
        // Pressing writes 4 for tag 0 and 8 for the other, and releasing writes 0. The whole
        // register is replaced each time, so letting go of one button also clears what the other
        // one wrote.
        WriteMonitoringData(host_, device, held ? (tag == 0 ? 4 : 8) : 0);
      });
    }
    // A hidden row takes no height, so the tools below move up into its place.
    if (offered) y += 24;
  }

  savePoint_ = new QCheckBox(QStringLiteral("SavePoint"), panel);
  savePoint_->setObjectName(QStringLiteral("CheckBox_SavePoint"));
  savePoint_->setGeometry(4, y + 4, w, 20);
  auto* comm = AddButton(panel, "cxButton_Com", QStringLiteral("Comm."), QRect(4, y + 26, w, 22));
  auto* start = AddButton(panel, "cxButton_Start", QStringLiteral("Start"), QRect(4, y + 50, 41, 22));
  auto* stop = AddButton(panel, "cxButton_Stop", QStringLiteral("Stop"), QRect(48, y + 50, 41, 22));
  tools_ = {savePoint_, comm, start, stop};
  for (QWidget* t : tools_) t->hide();
  connect(comm, &QPushButton::clicked, this, [this] {
    // Stays null until AttachCapture has been called.
    if (!comm_) return;
    comm_->show();
    comm_->raise();
    comm_->activateWindow();
  });
  connect(start, &QPushButton::clicked, this, &TForm_RoutingChart::cxButton_StartClick);
  connect(stop, &QPushButton::clicked, this, &TForm_RoutingChart::cxButton_StopClick);
  connect(savePoint_, &QCheckBox::clicked, this, [this](bool on) { ShowMessage(model_.SetSavePoint(on)); });

  connect(reset, &QPushButton::clicked, this, &TForm_RoutingChart::ApplyRanges);
  // Makes the click handler for one zoom command of the model. The page and the plot size are
  // passed on first, since the command works on the visible tab and equal scaling depends on the
  // plot's width and height.
  const auto zoom = [this](void (RoutingChartModel::*command)()) {
    return [this, command] {
      model_.SetVisibleTab(VisibleTab());
      model_.SetRoutingSize(routing_->PlotSize().width(), routing_->PlotSize().height());
      (model_.*command)();
      ShowRanges();
    };
  };
  connect(zoomIn, &QPushButton::clicked, this, zoom(&RoutingChartModel::ZoomIn));
  connect(zoomOut, &QPushButton::clicked, this, zoom(&RoutingChartModel::ZoomOut));
  connect(zoomFit, &QPushButton::clicked, this, zoom(&RoutingChartModel::ZoomFit));
  connect(clear, &QPushButton::clicked, this, &TForm_RoutingChart::cxButton_ClrClick);
  // Only stores the choice; the ranges change with the next zoom or fit. The box starts ticked
  // before this connection is made, which agrees with the model's own default.
  connect(equal_, &QCheckBox::toggled, this, [this](bool on) { model_.SetEqualScaling(on); });
}

RoutingChartModel::Tab TForm_RoutingChart::VisibleTab() const {
  return pages_->currentIndex() == 1 ? RoutingChartModel::Tab::Speed : RoutingChartModel::Tab::Routing;
}

void TForm_RoutingChart::ShowRanges() {
  routing_->ShowRanges(model_.Ranges(RoutingChartModel::Tab::Routing));
  speed_->ShowRanges(model_.Ranges(RoutingChartModel::Tab::Speed));
  ShowRangeBoxes();
}

void TForm_RoutingChart::ShowRangeBoxes() {
  // Whole numbers, as the boxes take them, holding the range drawn.
  const ChartRanges& r = model_.Ranges(VisibleTab());
  const auto show = [](QLineEdit* box, double value, bool maximum) {
    // Rounding goes outwards, so the boxes never show less than the drawn range: a maximum of
    // 1234.2 shows 1235 and a minimum of -1234.2 shows -1235. The clamp comes before the cast to
    // int32_t, which is undefined for larger values.
    const double whole =
        std::clamp(maximum ? std::ceil(value) : std::floor(value), double(INT32_MIN), double(INT32_MAX));
    const QString text = QString::number(int32_t(whole));
    // Setting a text moves the cursor and drops the selection, so a box that already shows the
    // value is left alone.
    if (box->text() != text) box->setText(text);
  };
  show(xMax_, r.bottom.max, true);
  show(xMin_, r.bottom.min, false);
  show(yMax_, r.left.max, true);
  show(yMin_, r.left.min, false);
}

void TForm_RoutingChart::ApplyRanges() {
  model_.SetVisibleTab(VisibleTab());
  model_.SetRoutingSize(routing_->PlotSize().width(), routing_->PlotSize().height());
  const std::string error = model_.ResetRange(xMax_->text().toStdString(), xMin_->text().toStdString(),
                                              yMax_->text().toStdString(), yMin_->text().toStdString());
  // Boxes refused keep what was typed, to be mended.
  if (error.empty())
    ShowRanges();
  else
    ShowMessage(error);
}

void TForm_RoutingChart::PlaneChosen(int plane) {
  // The model changes plane first, because ShowPlaneTitles asks it for the plane and Refresh shows
  // the axis names and positions it has prepared.
  model_.SetPlane(DisplayPlane(plane));
  ShowPlaneTitles();
  Refresh();
}

void TForm_RoutingChart::ShowPlaneTitles() {
  const PlaneTitles titles = AxisTitles(model_.Plane(), xTitle_, yTitle_);
  // The axes emit titleTextChanged during these two calls, and the flag makes the handlers from
  // BuildRoutingTab ignore them. xTitle_ and yTitle_ thus keep the XY plane's texts whatever plane
  // is shown.
  retitling_ = true;
  routing_->BottomAxis()->setTitleText(QString::fromStdString(titles.bottom));
  routing_->LeftAxis()->setTitleText(QString::fromStdString(titles.left));
  retitling_ = false;
}

// Runs after a mouse zoom on either chart. The model may have equalized with an older plot size,
// so the size is renewed and the scaling repeated before the ranges are shown.
void TForm_RoutingChart::SizeAndShowRanges() {
  model_.SetRoutingSize(routing_->PlotSize().width(), routing_->PlotSize().height());
  model_.Zoomed();
  ShowRanges();
}

void TForm_RoutingChart::cxButton_ClrClick() {
  model_.SetVisibleTab(VisibleTab());
  model_.ClearPoints();
  Refresh();
}

void TForm_RoutingChart::Feed(const std::vector<AxisSample>& samples) {
  if (samples.empty()) return;
  // A copy, not a reference, since Feed changes the range in place. ShowRanges rewrites the range
  // boxes, so it runs only when the range has moved; otherwise a number being typed would be lost
  // at every update.
  const ChartRanges before = model_.Ranges(RoutingChartModel::Tab::Routing);
  model_.Feed(samples);
  // The range followed the path.
  if (model_.Ranges(RoutingChartModel::Tab::Routing) != before) ShowRanges();
  Refresh();
}

void TForm_RoutingChart::Refresh() {
  const RoutingReadouts& r = model_.Readouts();
  axis0_->setText(QString::fromStdString(r.axis0));
  axis1_->setText(QString::fromStdString(r.axis1));
  xPos_->setText(Text(r.pos0));
  xVel_->setText(Text(r.vel0));
  yPos_->setText(Text(r.pos1));
  yVel_->setText(Text(r.vel1));
  // The position units in the language; cm/min and Hz read alike in all.
  xPosUnit_->setText(QString::fromStdString(MessageText(r.posUnit0)));
  xVelUnit_->setText(QString::fromStdString(r.velUnit0));
  yPosUnit_->setText(QString::fromStdString(MessageText(r.posUnit1)));
  yVelUnit_->setText(QString::fromStdString(r.velUnit1));
  time_->setText(Text(r.time));
  points_->setText(QString::number(model_.SegmentCount()));
  routing_->Redraw();
  speed_->Redraw();
}

void TForm_RoutingChart::UnlockTools() {
  pages_->setTabVisible(1, true);
  for (QWidget* t : tools_) t->show();
}

void TForm_RoutingChart::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The units in the language chosen since the window was last shown.
  Refresh();
  if (sized_) return;
  // Set before the queued call has run, so a window hidden and shown again in between does not
  // queue a second sizing.
  sized_ = true;
  // The first sizing: the range boxes, then the equal scaling, once the
  // chart has laid out its plot area.
  QMetaObject::invokeMethod(
      this,
      [this] {
        model_.SetRoutingSize(routing_->PlotSize().width(), routing_->PlotSize().height());
        // The box texts are read when the queued call runs. The model goes on following the path
        // afterwards, unlike after a click on Reset Range.
        ShowMessage(model_.InitialRanges(xMax_->text().toStdString(), xMin_->text().toStdString(),
                                         yMax_->text().toStdString(), yMin_->text().toStdString()));
        ShowRanges();
      },
      Qt::QueuedConnection);
}

void TForm_RoutingChart::ShowMessage(const std::string& text) { ShowWarning(this, text, "RoutingChartMessage"); }

// ---- serial capture ---------------------------------------------------------------

TForm_RoutingChart::~TForm_RoutingChart() = default;

// Must run before a capture can start. The window keeps a pointer to comm, and the capture works
// with its port and queue and reports back through the window's CaptureSink side. The timer is
// only prepared here; the clock starts now and runs on across captures.
void TForm_RoutingChart::AttachCapture(TForm_Comm& comm) {
  comm_ = &comm;
  capture_ = std::make_unique<Thread_Com>(comm.ComPort(), comm.Queue(), static_cast<CaptureSink&>(*this));
  captureTimer_ = new QTimer(this);
  captureTimer_->setTimerType(Qt::PreciseTimer);
  captureTimer_->setInterval(Thread_Com::PassMs);
  connect(captureTimer_, &QTimer::timeout, this, &TForm_RoutingChart::CapturePass);
  captureClock_.start();
}

void TForm_RoutingChart::cxButton_StartClick() {
  // A start the capture refuses leaves the last captured pair and the timer as they are.
  if (!capture_ || !capture_->Start()) return;
  model_.capturedA = model_.capturedB = 0;
  captureTimer_->start();
}

void TForm_RoutingChart::cxButton_StopClick() {
  if (!capture_ || capture_->IsIdle()) return;
  capture_->RequestStop();
  // Gives the capture a pass at once, so the stop request need not wait for the next timeout. If
  // the capture is idle after it, this pass also stops the timer and draws the last records.
  CapturePass();
}

void TForm_RoutingChart::CapturePass() {
  capture_->Pass(captureClock_.elapsed());
  const bool idle = capture_->IsIdle();
  if (idle) captureTimer_->stop();
  // Records only mark the window as changed, and one redraw then covers all that came within
  // CaptureRedrawMs. Going idle overrides the wait, since no further pass would come to draw the
  // remaining records.
  if (captured_ && (idle || captureClock_.elapsed() - lastRedraw_ >= CaptureRedrawMs)) {
    captured_ = false;
    lastRedraw_ = captureClock_.elapsed();
    Refresh();
  }
}

void TForm_RoutingChart::ClearCapturedPoints() {
  // Clears the page that is visible, just as the button does. It also redraws, so the pending mark
  // is dropped afterwards.
  cxButton_ClrClick();
  captured_ = false;
}

void TForm_RoutingChart::CaptureRecord(uint32_t a, uint32_t b) {
  // Plots into the model only; CapturePass decides when the result is drawn.
  PlotCaptureRecord(model_, a, b);
  captured_ = true;
}

void TForm_RoutingChart::CaptureStopped(const std::string& message) {
  // Told without holding up the window (the capture may end on a timer).
  ShowNotice(this, message, "CaptureMessage");
}

void TForm_RoutingChart::closeEvent(QCloseEvent* event) {
  // Closing the window ends the capture; nothing is left reading the port.
  cxButton_StopClick();
  QWidget::closeEvent(event);
}

}  // namespace sim
