/*
 * Builds the CAM chart window and connects it to model_, which holds the curves, axis ranges and
 * texts. The handlers pass what the user enters or clicks to the model, and ShowModel copies the
 * model's state back into the charts and fields. Report does that copy and then hands the
 * operation's message to ShowWarning. Points that arrive through AddCamPoint are gathered first
 * and reach the model as one batch. The charts and controls must exist before the first ShowModel,
 * which writes to them without checks.
 */
#include "motionchartwindow.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QValueAxis>

#include "formcontrols.h"
#include "simformtexts.h"
#include "strokesettingdialog.h"

namespace sim {

namespace {

const QColor Cream(255, 251, 240);

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Qt::Window makes this a window of its own even when it has a parent.
TForm_MotionChart::TForm_MotionChart(QWidget* parent) : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("Form_MotionChart"));
  SetTag(this, 4);
  setWindowTitle(QStringLiteral("CAM Chart"));
  setFixedSize(ClientWidth, ClientHeight);

  // The client area scrolls vertically; the mouse wheel moves it.
  auto* scroll = new QScrollArea(this);
  scroll->setGeometry(0, 0, ClientWidth, ClientHeight);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("Content"));
  // The content is 20 pixels narrower than the window to leave room for the vertical scroll bar.
  // Its lowest group ends at 578 + 136 = 714, so a control placed below 720 would be cut off.
  content->setFixedSize(ClientWidth - 20, 720);
  // The curve's enum value is the index into charts_, and ShowModel walks the same array from 0 to
  // 2.
  charts_[CamChartModel::Displacement] =
      AddChart(content, "Chart_Stroke", "Series_Stroke", QStringLiteral("Displacement"), QColor(Qt::blue),
               QRect(0, 0, 790, 300));
  charts_[CamChartModel::Velocity] = AddChart(content, "Chart_Speed", "Series_Speed", QStringLiteral("Velocity"),
                                              QColor(Qt::red), QRect(0, 302, 395, 270));
  charts_[CamChartModel::Acceleration] =
      AddChart(content, "Chart_Acc", "Series3", QStringLiteral("Acc"), QColor(0, 128, 0), QRect(395, 302, 395, 270));
  BuildControls(content);
  // The scroll area takes ownership of the content, which was made without a parent.
  scroll->setWidget(content);

  strokeSetting_ = new TForm_StrokeSetting(*this);
  // Replaces the starting texts and ranges given while building with those of the model.
  ShowModel();
  // This is the Clear button; the lookup depends on its object name, so the two must change
  // together.
  findChild<QPushButton*>(QStringLiteral("cxButton2"))->setFocus();
}

TForm_MotionChart::~TForm_MotionChart() = default;

// Makes a chart with one line series and two value axes, and returns the parts that ShowModel
// later updates. The view belongs to the parent widget and owns the chart, which in turn owns the
// series and axes.
TForm_MotionChart::Chart TForm_MotionChart::AddChart(QWidget* parent, const char* name, const char* seriesName,
                                                     const QString& leftTitle, QColor color, const QRect& place) {
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setBackgroundBrush(Cream);
  chart->setBackgroundRoundness(0);
  chart->setMargins(QMargins(2, 2, 6, 2));
  auto* series = new QLineSeries;
  series->setObjectName(QLatin1String(seriesName));
  series->setName(QLatin1String(seriesName));
  series->setPen(QPen(color, 1));
  chart->addSeries(series);
  auto* bottom = new QValueAxis;
  bottom->setTitleText(QStringLiteral("Degree"));
  bottom->setRange(0, 360);
  // Ticks are counted from the anchor in fixed steps, so a range of 0 to 360 gives 0, 30, 60 and
  // so on up to 360, and they stay on multiples of 30 when the range changes.
  bottom->setTickType(QValueAxis::TicksDynamic);
  bottom->setTickAnchor(0);
  bottom->setTickInterval(30);
  bottom->setLabelFormat(QStringLiteral("%g"));
  QFont labels = bottom->labelsFont();
  labels.setPixelSize(9);
  bottom->setLabelsFont(labels);
  auto* left = new QValueAxis;
  left->setLabelsFont(labels);
  left->setTitleText(leftTitle);
  // Holds until ShowModel sets the model's range.
  left->setRange(0, 100);
  left->setLabelFormat(QStringLiteral("%g"));
  chart->addAxis(bottom, Qt::AlignBottom);
  chart->addAxis(left, Qt::AlignLeft);
  // An axis can be attached only after both it and the series are in the chart. Without this the
  // series would not follow the ranges set on the axes.
  series->attachAxis(bottom);
  series->attachAxis(left);
  auto* view = new QChartView(chart, parent);
  view->setObjectName(QLatin1String(name));
  view->setGeometry(place);
  // The order must match the fields of Chart, since the values are assigned by position.
  return {view, series, left, bottom};
}

// Creates the controls on the scrolled content: a column at x = 800, right of the 790 pixel wide
// charts, and the curve generator below them. The connections come last, when all the widgets they
// use exist.
void TForm_MotionChart::BuildControls(QWidget* c) {
  constexpr int x = 800, w = 150;
  auto* dataSetting = AddButton(c, "cxButton4", QStringLiteral("Data Setting"), QRect(x, 4, w, 24));
  auto* import = AddButton(c, "cxButton5", QStringLiteral("Import"), QRect(x, 30, w, 24));
  auto* importSpeed = AddButton(c, "cxButton_ImportSpeed", QStringLiteral("Import Speed Data"), QRect(x, 56, w, 24));
  auto* exportButton = AddButton(c, "cxButton3", QStringLiteral("Export"), QRect(x, 82, w, 24));
  auto* clear = AddButton(c, "cxButton2", QStringLiteral("Clear"), QRect(x, 108, w, 24));
  applyBSpline_ = new QCheckBox(QStringLiteral("Apply B-Spline"), c);
  applyBSpline_->setObjectName(QStringLiteral("cxCheckBox_ApplyBSpline"));
  applyBSpline_->setGeometry(x, 136, w, 20);
  auto* displacement = new QGroupBox(QStringLiteral("Displacement"), c);
  displacement->setObjectName(QStringLiteral("cxGroupBox1"));
  displacement->setGeometry(x, 160, w, 52);
  AddLabel(displacement, "cxLabel1", QStringLiteral("Resolution :"), QRect(6, 20, 70, 22));
  resolution_ = AddLineEdit(displacement, "cxMaskEdit_Resolut", QStringLiteral("2048"), QRect(78, 20, 64, 22));
  // Lets through digits or an empty text only; whether the number is acceptable is decided by
  // ValidateResolution when editing ends.
  resolution_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), resolution_));

  // The limit boxes of the velocity and acceleration charts.
  const auto limitGroup = [&](CamChartModel::Curve curve, const QString& title, const char* groupName,
                              const char* const labelNames[2], const char* maxName, const char* minName, int y) {
    auto* group = new QGroupBox(title, c);
    group->setObjectName(QLatin1String(groupName));
    group->setGeometry(x, y, w, 76);
    AddLabel(group, labelNames[0], QStringLiteral("Y_Max"), QRect(6, 20, 50, 22));
    AddLabel(group, labelNames[1], QStringLiteral("Y_Min"), QRect(6, 46, 50, 22));
    // Index 1 is the maximum and 0 the minimum, here and wherever k == 1 is passed to the model.
    // Displacement has no such boxes, so its entries in limits_ must not be used.
    limits_[curve][1] = AddLineEdit(group, maxName, QStringLiteral("100"), QRect(58, 20, 84, 22));
    limits_[curve][0] = AddLineEdit(group, minName, QStringLiteral("0"), QRect(58, 46, 84, 22));
    for (int k = 0; k < 2; ++k) {
      QLineEdit* edit = limits_[curve][k];
      // The pattern also accepts unfinished input such as "-", "1." or nothing, so SetLimit has to
      // cope with those texts while the user types.
      edit->setValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?\\d*\\.?\\d*")), edit));
      // textEdited is raised by the user's typing and not by setText, so ShowModel can fill these
      // boxes without coming back here. The axis takes the range from the model, not from the
      // typed text.
      connect(edit, &QLineEdit::textEdited, this, [this, curve, k](const QString& text) {
        model_.SetLimit(curve, k == 1, text.toStdString());
        const ChartRanges& r = model_.Ranges(curve);
        charts_[curve].left->setRange(r.left.min, r.left.max);
      });
    }
  };
  const char* const speedLabels[2] = {"cxLabel2", "cxLabel3"};
  const char* const accLabels[2] = {"cxLabel4", "cxLabel5"};
  limitGroup(CamChartModel::Velocity, QStringLiteral("Velocity"), "cxGroupBox2", speedLabels, "cxMaskEdit_SpeedMax",
             "cxMaskEdit_SpeedMin", 310);
  limitGroup(CamChartModel::Acceleration, QStringLiteral("Acc"), "cxGroupBox3", accLabels, "cxMaskEdit_AccMax",
             "cxMaskEdit_AccMin", 390);

  // The CAM curve generator.
  auto* generator = new QGroupBox(QStringLiteral("CAM curve"), c);
  generator->setObjectName(QStringLiteral("GroupBox_CamCurve"));
  generator->setGeometry(0, 578, 950, 136);
  // Each row gives a label, an object name, a starting text and the member that receives the new
  // field, so the loop below can build them all.
  const struct {
    const char* label;
    const char* name;
    const char* text;
    QLineEdit** edit;
  } fields[5] = {{"MasterDistance", "cxTextEdit_MasterDistance", "1000", &master_},
                 {"SlaveDistance", "cxTextEdit_SlaveDistance", "600", &slave_},
                 {"SlaveSyncDistance", "cxTextEdit_SlaveSyncDistance", "300", &sync_},
                 {"SlaveSyncRatio", "cxTextEdit_SlaveSyncRatio", "1", &ratio_},
                 {"SlaveRampRatioMax", "cxTextEdit_SlaveRampRatioMax", "100000", &rampMax_}};
  for (int i = 0; i < 5; ++i) {
    // The names run from cxLabel6 to cxLabel10, and the two labels after the loop continue with 11
    // and 12.
    AddLabel(generator, QStringLiteral("cxLabel%1").arg(6 + i).toLatin1().constData(), QLatin1String(fields[i].label),
             QRect(8, 18 + 22 * i, 110, 20));
    *fields[i].edit =
        AddLineEdit(generator, fields[i].name, QLatin1String(fields[i].text), QRect(120, 18 + 22 * i, 90, 20));
  }
  AddLabel(generator, "cxLabel11", QStringLiteral("Acc Type"), QRect(220, 18, 60, 20));
  curveType_ = new QComboBox(generator);
  curveType_->setObjectName(QStringLiteral("cxComboBox_CurveType"));
  // The position in the list is the value the model gets as curveType, so "SingleHypot" is 2;
  // reordering the entries would change the curve that is calculated.
  curveType_->addItems({QStringLiteral("ConstSpeed"), QStringLiteral("ConstAcc"), QStringLiteral("SingleHypot"),
                        QStringLiteral("Cycloid")});
  curveType_->setGeometry(282, 18, 110, 22);
  AddLabel(generator, "cxLabel12", QStringLiteral("CAM type"), QRect(220, 44, 60, 20));
  camPosition_ = new QComboBox(generator);
  camPosition_->setObjectName(QStringLiteral("cxComboBox_CAMposition"));
  // Here too the position is the value passed on, from 0 for "leftCAM" to 3 for "midCAM end".
  camPosition_->addItems({QStringLiteral("leftCAM"), QStringLiteral("midCAM all"), QStringLiteral("midCAM begin"),
                          QStringLiteral("midCAM end")});
  camPosition_->setGeometry(282, 44, 110, 22);
  auto* calculate =
      AddButton(generator, "cxButton_CalCAMcurve", QStringLiteral("CalCAMcurve"), QRect(220, 72, 172, 24));
  auto* oneStep =
      AddButton(generator, "cxButton_CAMOneStep", QStringLiteral("CAM One Step "), QRect(220, 100, 172, 24));
  results_ = new QPlainTextEdit(generator);
  results_->setObjectName(QStringLiteral("cxMemo_result"));
  results_->setReadOnly(true);
  results_->setLineWrapMode(QPlainTextEdit::NoWrap);
  results_->setGeometry(400, 18, 540, 110);
  generatorResult_ =
      AddLineEdit(generator, "cxTextEdit_MasterDistanceReturn", QStringLiteral("1000"), QRect(0, 0, 10, 10));
  generatorResult_->hide();

  // Hidden controls.
  auto* xMax = AddLineEdit(c, "cxMaskEdit_Xmax", QStringLiteral("360"), QRect(x, 480, 60, 22));
  auto* yMax = AddLineEdit(c, "cxMaskEdit_Ymax", QStringLiteral("100"), QRect(x + 70, 480, 60, 22));
  auto* draw = AddButton(c, "cxButton_Draw", QStringLiteral("Draw"), QRect(x, 506, w, 24));
  auto* drawImported = AddButton(c, "cxButton6", QStringLiteral("Draw Imported Grpah"), QRect(x, 532, w, 24));
  auto* exportSpeed = AddButton(c, "cxButton_ExportSpeed", QStringLiteral("Export Speed Data"), QRect(x, 558, w, 24));
  auto* round = new QCheckBox(QStringLiteral("Round"), c);
  round->setObjectName(QStringLiteral("CheckBox_Round"));
  auto* info = new QGroupBox(QStringLiteral("Data Info"), c);
  info->setObjectName(QStringLiteral("cxGroupBox4"));
  // Hiding leaves the connections below in force: a click() made by code on a hidden button still
  // runs its handler.
  for (QWidget* hidden : std::initializer_list<QWidget*>{xMax, yMax, draw, drawImported, exportSpeed, round, info})
    hidden->hide();

  connect(dataSetting, &QPushButton::clicked, this, &TForm_MotionChart::OpenStrokeSetting);
  connect(import, &QPushButton::clicked, this, [this] { Report(model_.Import()); });
  connect(importSpeed, &QPushButton::clicked, this, [this] { Report(model_.ImportSpeed()); });
  connect(exportButton, &QPushButton::clicked, this, [this] { Report(model_.Export(false)); });
  connect(exportSpeed, &QPushButton::clicked, this, [this] { Report(model_.Export(true)); });
  // Clearing yields no message, so this calls ShowModel directly. The signal goes out last, when
  // model and charts are already empty of the old state, and lets the receiver clear its own
  // points.
  connect(clear, &QPushButton::clicked, this, [this] {
    model_.Clear();
    ShowModel();
    emit ClearCamPointsRequested();
  });
  connect(draw, &QPushButton::clicked, this, &TForm_MotionChart::cxButton_DrawClick);
  connect(drawImported, &QPushButton::clicked, this, [this] { Report(model_.DrawImported()); });
  // The generator fields are not followed while they are typed, so they must be copied into the
  // model before it calculates.
  connect(calculate, &QPushButton::clicked, this, [this] {
    TakeGeneratorFields();
    Report(model_.CalCamCurve());
  });
  // The window takes no step itself; it passes the request on as a signal.
  connect(oneStep, &QPushButton::clicked, this, &TForm_MotionChart::CamStepRequested);
  // Stores the flag without redrawing; the curves on show stay as they are.
  connect(applyBSpline_, &QCheckBox::toggled, this, [this](bool on) { model_.applyBSpline = on; });
  connect(round, &QCheckBox::toggled, this, [this](bool on) { model_.round = on; });
  connect(resolution_, &QLineEdit::editingFinished, this, [this] {
    // editingFinished also comes when the field merely loses focus, so an unchanged text is
    // skipped, unless the stroke table has its resolutionChanged flag set.
    if (resolution_->text().toStdString() == model_.resolutionText && !model_.strokeTable.resolutionChanged) return;
    const std::string error = model_.ValidateResolution(resolution_->text().toStdString());
    if (error.empty()) return;
    // A refused text gives way to the model's own before the warning appears, so the field does
    // not go on showing a value the model did not take.
    resolution_->setText(Q(model_.resolutionText));
    ShowWarning(this, error, "ResolutionMessage");
  });
  connect(xMax, &QLineEdit::textEdited, this, [this](const QString& text) {
    model_.SetAllBottomMax(text.toStdString());
    ShowModel();
  });
  connect(yMax, &QLineEdit::textEdited, this, [this](const QString& text) {
    model_.SetAllLeftMax(text.toStdString());
    ShowModel();
  });
}

// Copies the fields as plain text, with no check or conversion here.
void TForm_MotionChart::TakeGeneratorFields() {
  CamChartModel::GeneratorFields& f = model_.generator;
  f.masterDistance = master_->text().toStdString();
  f.slaveDistance = slave_->text().toStdString();
  f.syncDistance = sync_->text().toStdString();
  f.syncRatio = ratio_->text().toStdString();
  f.rampRatioMax = rampMax_->text().toStdString();
  // currentIndex is -1 when nothing is selected; that becomes 0, the first entry.
  f.curveType = std::max(curveType_->currentIndex(), 0);
  f.camPosition = std::max(camPosition_->currentIndex(), 0);
}

// Copies one way, from the model to the widgets, so any field text that the model has not yet been
// given is overwritten. The generator's input fields are not touched.
void TForm_MotionChart::ShowModel() {
  for (int c = 0; c < 3; ++c) {
    const auto curve = CamChartModel::Curve(c);
    QList<QPointF> points;
    points.reserve(qsizetype(model_.Shown(curve).size()));
    for (const TFPoint& p : model_.Shown(curve)) points.append(QPointF(p.X, p.Y));
    // Replacing the whole list makes the chart update once instead of once per point.
    charts_[c].series->replace(points);
    const ChartRanges& r = model_.Ranges(curve);
    charts_[c].left->setRange(r.left.min, r.left.max);
    charts_[c].bottom->setRange(r.bottom.min, r.bottom.max);
    if (c != CamChartModel::Displacement)
      for (int k = 0; k < 2; ++k) {
        limits_[c][k]->setText(Q(model_.LimitText(curve, k == 1)));
        // setText leaves the cursor at the end, which would scroll a long number so that its first
        // digits are hidden.
        limits_[c][k]->setCursorPosition(0);
      }
  }
  resolution_->setText(Q(model_.resolutionText));
  generatorResult_->setText(Q(model_.generatorResult));
  QStringList lines;
  for (const std::string& line : model_.resultLines) lines << Q(line);
  // Setting the text again would lose the user's scroll position and selection, so it is done only
  // when the lines differ.
  if (results_->toPlainText() != lines.join(QLatin1Char('\n'))) results_->setPlainText(lines.join(QLatin1Char('\n')));
}

// The charts are refreshed before the message goes out, so they already show the outcome of the
// operation. An empty message is passed on as well.
void TForm_MotionChart::Report(const std::string& message) {
  ShowModel();
  ShowWarning(this, message, "CamChartMessage");
}

void TForm_MotionChart::cxButton_DrawClick() { Report(model_.Draw()); }

// Gathers points so that a burst costs one model update and one redraw. The first point of a batch
// starts a zero timer, which fires once control is back in the event loop; three calls made before
// that reach the model together as three points. The list has no lock, so call this on the
// window's thread.
void TForm_MotionChart::AddCamPoint(int32_t masterStep, int32_t slaveStep) {
  if (pendingCamPoints_.empty()) {
    QTimer::singleShot(0, this, [this] {
      // The batch is taken out before Report runs, so a point added meanwhile finds the list empty
      // and starts a timer of its own. The clear makes sure of that emptiness, which a move alone
      // does not promise.
      const std::vector<std::pair<int32_t, int32_t>> points = std::move(pendingCamPoints_);
      pendingCamPoints_.clear();
      Report(model_.AddCamPoints(points));
    });
  }
  pendingCamPoints_.emplace_back(masterStep, slaveStep);
}

void TForm_MotionChart::OpenStrokeSetting() {
  // The setting is loaded into the model before the dialog opens, as the dialog was given this
  // window to work with.
  model_.LoadStrokeSetting();
  strokeSetting_->Open(model_.applyBSpline);
}

}  // namespace sim
