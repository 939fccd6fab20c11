// The CAM chart window.
#include "motionchartform.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>
#include <QValueAxis>
#include <initializer_list>

#include "apppaths.h"
#include "camcharthost.h"
#include "camnumbers.h"
#include "curvefiles.h"
#include "formtexts.h"
#include "language.h"
#include "strokesettingform.h"

namespace {

constexpr int PanelHeight = 150;
constexpr const char* SignedDecimal = "[-+]?[0-9]+[.]?[0-9]*";
constexpr const char* UnsignedDecimal = "[0-9]+[.]?[0-9]*";
constexpr const char* WholeNumber = "[0-9]+";

QString Q(const std::string& s) { return QString::fromStdString(s); }

QPushButton* Button(QWidget* parent, const char* name, const char* caption, bool shown = true) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  if (!shown) b->hide();
  return b;
}

QLabel* Label(QWidget* parent, const char* name, const char* caption) {
  auto* l = new QLabel(QString::fromLatin1(caption), parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

bool Number(const QString& text, double& value) { return ParseCamNumber(text.toStdString(), value); }

}  // namespace

TForm_MotionChart::TForm_MotionChart(TCamChartHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("Form_MotionChart"));
  SetComposedCaption(this, TrNoop("CAM Chart"), QString());
  KeepCaption(this);  // the chart's name
  resize(444, 635);
  BuildControls();
  ShowInfo();
}

TForm_MotionChart::~TForm_MotionChart() = default;

TForm_MotionChart::Panel TForm_MotionChart::MakePanel(const char* name, const char* seriesName, const char* seriesTitle,
                                                      const char* leftTitle, Qt::GlobalColor color) {
  Panel p;
  p.Chart = new QChart;
  p.Chart->legend()->hide();
  p.Chart->setBackgroundRoundness(0);
  p.Chart->setBackgroundBrush(QColor(255, 251, 240));  // cream
  p.Chart->setPlotAreaBackgroundBrush(Qt::white);
  p.Chart->setPlotAreaBackgroundVisible(true);
  p.Chart->setMargins(QMargins(2, 2, 2, 2));
  p.Series = new QLineSeries;
  p.Series->setObjectName(QString::fromLatin1(seriesName));
  p.Series->setName(QString::fromLatin1(seriesTitle));
  p.Series->setColor(color);
  p.Series->setPointsVisible(false);
  p.Chart->addSeries(p.Series);
  p.Left = new QValueAxis;
  p.Left->setTitleText(QString::fromLatin1(leftTitle));
  p.Left->setLabelFormat(QStringLiteral("%g"));
  p.Left->setRange(0, 100);
  p.Bottom = new QValueAxis;
  p.Bottom->setTitleText(QStringLiteral("Degree"));
  p.Bottom->setLabelFormat(QStringLiteral("%g"));
  p.Bottom->setTickType(QValueAxis::TicksDynamic);
  p.Bottom->setTickAnchor(0);
  p.Bottom->setTickInterval(30);
  p.Bottom->setRange(0, 360);
  p.Chart->addAxis(p.Left, Qt::AlignLeft);
  p.Chart->addAxis(p.Bottom, Qt::AlignBottom);
  p.Series->attachAxis(p.Left);
  p.Series->attachAxis(p.Bottom);
  p.View = new QChartView(p.Chart);
  p.View->setObjectName(QString::fromLatin1(name));
  p.View->setMinimumHeight(PanelHeight / 2);
  return p;
}

QLineEdit* TForm_MotionChart::InfoEdit(const char* name, std::string TCamChartInfo::*field, const char* pattern) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), edit));
  infoEdits_.emplace_back(edit, field);
  connect(edit, &QLineEdit::textChanged, this, [this, edit] { OnInfoEdited(edit); });
  return edit;
}

void TForm_MotionChart::BuildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("ScrollBox"));
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);

  auto* splitter = new QSplitter(Qt::Vertical);
  splitter->setObjectName(QStringLiteral("Splitter"));
  splitter->setChildrenCollapsible(false);
  panels_[0] = MakePanel("Chart_Stroke", "Series1", "Series_Stroke", "Displacement", Qt::blue);
  panels_[1] = MakePanel("Chart_Speed", "Series2", "Series_Speed", "Velocity", Qt::red);
  panels_[2] = MakePanel("Chart_Acc", "Series3", "Series3", "Acc", Qt::darkGreen);
  for (Panel& p : panels_) splitter->addWidget(p.View);

  // The controls under the charts.
  auto* controls = new QWidget;
  controls->setObjectName(QStringLiteral("Panel4"));
  auto* grid = new QVBoxLayout(controls);
  auto* groups = new QHBoxLayout;
  grid->addLayout(groups);

  // The axis maxima first: as in the block, the velocity and acceleration
  // ranges come after them.
  cxMaskEdit_Xmax = InfoEdit("cxMaskEdit_Xmax", &TCamChartInfo::Xmax, UnsignedDecimal);
  cxMaskEdit_Ymax = InfoEdit("cxMaskEdit_Ymax", &TCamChartInfo::Ymax, UnsignedDecimal);
  cxMaskEdit_Resolut = InfoEdit("cxMaskEdit_Resolut", &TCamChartInfo::Resolution, WholeNumber);
  cxMaskEdit_Resolut->installEventFilter(this);
  cxMaskEdit_SpeedMax = InfoEdit("cxMaskEdit_SpeedMax", &TCamChartInfo::SpeedMax, SignedDecimal);
  cxMaskEdit_SpeedMin = InfoEdit("cxMaskEdit_SpeedMin", &TCamChartInfo::SpeedMin, SignedDecimal);
  cxMaskEdit_AccMax = InfoEdit("cxMaskEdit_AccMax", &TCamChartInfo::AccMax, SignedDecimal);
  cxMaskEdit_AccMin = InfoEdit("cxMaskEdit_AccMin", &TCamChartInfo::AccMin, SignedDecimal);

  const auto group = [&](const char* name, const char* title,
                         std::initializer_list<std::pair<QLabel*, QLineEdit*>> rows) {
    auto* box = new QGroupBox(QString::fromLatin1(title), controls);
    box->setObjectName(QString::fromLatin1(name));
    auto* form = new QVBoxLayout(box);
    for (auto [label, edit] : rows) {
      auto* line = new QHBoxLayout;
      line->addWidget(label);
      line->addWidget(edit);
      form->addLayout(line);
    }
    groups->addWidget(box);
  };
  group("cxGroupBox_Displacement", "Displacement",
        {{Label(controls, "cxLabel_Resolut", "Resolution:"), cxMaskEdit_Resolut}});
  group("cxGroupBox_Velocity", "Velocity",
        {{Label(controls, "cxLabel_SpeedMax", "Y_Max"), cxMaskEdit_SpeedMax},
         {Label(controls, "cxLabel_SpeedMin", "Y_Min"), cxMaskEdit_SpeedMin}});
  group("cxGroupBox_Acc", "Acc",
        {{Label(controls, "cxLabel_AccMax", "Y_Max"), cxMaskEdit_AccMax},
         {Label(controls, "cxLabel_AccMin", "Y_Min"), cxMaskEdit_AccMin}});

  auto* buttons = new QHBoxLayout;
  grid->addLayout(buttons);
  cxCheckBox_ApplyBSpline = new QCheckBox(QStringLiteral("Apply B-Spline"), controls);
  cxCheckBox_ApplyBSpline->setObjectName(QStringLiteral("cxCheckBox_ApplyBSpline"));
  buttons->addWidget(cxCheckBox_ApplyBSpline);
  const std::pair<QPushButton*, void (TForm_MotionChart::*)()> actions[] = {
      {Button(controls, "cxButton4", "Data Setting..."), &TForm_MotionChart::cxButton4Click},
      {Button(controls, "cxButton5", "Import"), &TForm_MotionChart::cxButton5Click},
      {Button(controls, "cxButton_ImportSpeed", "Import Speed Data"), &TForm_MotionChart::cxButton_ImportSpeedClick},
      {Button(controls, "cxButton3", "Export"), &TForm_MotionChart::cxButton3Click},
      {Button(controls, "cxButton2", "Clear", false), &TForm_MotionChart::cxButton2Click},
      {Button(controls, "cxButton_Draw", "Draw", false), &TForm_MotionChart::cxButton_DrawClick},
      {Button(controls, "cxButton6", "Draw Imported Grpah", false), &TForm_MotionChart::cxButton6Click},
      {Button(controls, "cxButton_ExportSpeed", "Export Speed Data", false),
       &TForm_MotionChart::cxButton_ExportSpeedClick},
  };
  for (auto [button, handler] : actions) {
    if (!button->isHidden()) buttons->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });
  }
  buttons->addStretch();

  // Kept by the block, not shown: the Round switch and the fixed axis maxima.
  CheckBox_Round = new QCheckBox(QStringLiteral("Round"), controls);
  CheckBox_Round->setObjectName(QStringLiteral("CheckBox_Round"));
  CheckBox_Round->hide();
  for (QLineEdit* hidden : {cxMaskEdit_Xmax, cxMaskEdit_Ymax}) {
    hidden->setParent(controls);
    hidden->hide();
  }
  auto* info = new QGroupBox(QStringLiteral("Data Info"), controls);
  info->setObjectName(QStringLiteral("cxGroupBox_DataInfo"));
  info->hide();

  connect(cxCheckBox_ApplyBSpline, &QCheckBox::toggled, this, [this](bool on) {
    chart_.Info.ApplyBSpline = on;
    if (!on) ClearCurves();
  });
  connect(CheckBox_Round, &QCheckBox::toggled, this, [this](bool on) { chart_.Info.Round = on; });

  splitter->addWidget(controls);
  splitter->setSizes({PanelHeight, PanelHeight, PanelHeight, controls->sizeHint().height()});
  scroll->setWidget(splitter);
  splitter->setMinimumHeight(3 * PanelHeight + controls->sizeHint().height() + 3 * splitter->handleWidth());
}

// ---------------------------------------------------------------- showing

void TForm_MotionChart::OnInfoEdited(QLineEdit* edit) {
  for (auto& [e, field] : infoEdits_)
    if (e == edit) chart_.Info.*field = edit->text().toStdString();
  double v = 0;
  if (!Number(edit->text(), v)) return;
  if (edit == cxMaskEdit_Xmax)
    for (Panel& p : panels_) p.Bottom->setRange(0, v);
  else if (edit == cxMaskEdit_Ymax)
    for (Panel& p : panels_) p.Left->setRange(0, v);
  else if (edit == cxMaskEdit_SpeedMax)
    panels_[1].Left->setMax(v);
  else if (edit == cxMaskEdit_SpeedMin)
    panels_[1].Left->setMin(v);
  else if (edit == cxMaskEdit_AccMax)
    panels_[2].Left->setMax(v);
  else if (edit == cxMaskEdit_AccMin)
    panels_[2].Left->setMin(v);
}

void TForm_MotionChart::ShowInfo() {
  const TCamChartInfo info = chart_.Info;
  for (auto& [edit, field] : infoEdits_)
    if (edit->text().toStdString() != info.*field) edit->setText(Q(info.*field));
  // Every edit shows the record; the handlers above moved the axes.
  chart_.Info = info;
  cxCheckBox_ApplyBSpline->setChecked(info.ApplyBSpline);
  CheckBox_Round->setChecked(info.Round);
}

void TForm_MotionChart::ShowChart() {
  ShowInfo();
  PlotCurves();
}

void TForm_MotionChart::PlotCurve(int k, const std::vector<TFPoint>& points) {
  if (points.empty()) return;
  Panel& p = panels_[size_t(k)];
  const TCurveRange r = CurveRange(points);
  p.Left->setRange(r.YMin, r.YMax);
  p.Bottom->setRange(r.XMin, r.XMax);
  if (k == 1) {
    cxMaskEdit_SpeedMax->setText(Q(chart_.Info.SpeedMax));
    cxMaskEdit_SpeedMin->setText(Q(chart_.Info.SpeedMin));
  } else if (k == 2) {
    cxMaskEdit_AccMax->setText(Q(chart_.Info.AccMax));
    cxMaskEdit_AccMin->setText(Q(chart_.Info.AccMin));
  }
  QList<QPointF> list;
  list.reserve(qsizetype(points.size()));
  for (const TFPoint& pt : points) list.append(QPointF(pt.X, pt.Y));
  p.Series->replace(list);
}

void TForm_MotionChart::PlotCurves() {
  ClearCurves();
  PlotCurve(0, chart_.Curves.Displacement);
  PlotCurve(1, chart_.Curves.Velocity);
  PlotCurve(2, chart_.Curves.Acceleration);
}

void TForm_MotionChart::ClearCurves() {
  for (Panel& p : panels_) p.Series->clear();
}

std::array<double, 4> TForm_MotionChart::AxisRanges(int chart) const {
  const Panel& p = panels_[size_t(chart)];
  return {p.Left->min(), p.Left->max(), p.Bottom->min(), p.Bottom->max()};
}

int TForm_MotionChart::SeriesPointCount(int chart) const { return int(panels_[size_t(chart)].Series->count()); }

void TForm_MotionChart::Message(const char* text) { host_.ShowMessage(Translate(text)); }

void TForm_MotionChart::ShowMessages(const TCamMessages& messages) {
  for (const std::string& m : messages) host_.ShowMessage(Translate(m));
}

// ---------------------------------------------------------------- drawing

void TForm_MotionChart::DrawFromSections() {
  TCamMessages messages;
  const TCamChart::TDrawResult r = chart_.DrawFromSections(messages);
  ShowMessages(messages);
  if (r == TCamChart::TDrawResult::Drawn) PlotCurves();
}

bool TForm_MotionChart::DrawCurves() {
  const bool ok = chart_.DrawCurves();
  PlotCurves();
  return ok;
}

bool TForm_MotionChart::DrawFromVelocity() {
  const bool ok = chart_.DrawFromVelocity();
  PlotCurves();
  return ok;
}

void TForm_MotionChart::SetSections(TCamSectionLists sections) { chart_.Sections = std::move(sections); }

bool TForm_MotionChart::LoadMotionChartText(const std::vector<std::string>& lines) {
  TCamMessages messages;
  const bool ok = chart_.LoadMotionChartText(lines, messages);
  ShowChart();
  ShowMessages(messages);
  return ok;
}

// ---------------------------------------------------------------- buttons

void TForm_MotionChart::cxButton_DrawClick() {
  if (chart_.Sections.Displacement.empty()) {
    Message(CamMsgNoData);
    return;
  }
  DrawFromSections();
}

void TForm_MotionChart::cxButton2Click() { ClearCurves(); }

void TForm_MotionChart::cxButton6Click() {
  if (chart_.Curves.Displacement.empty()) {
    Message(CamMsgNoData);
    return;
  }
  ClearCurves();
  if (!DrawCurves()) Message(CamMsgDivideByZero);
}

void TForm_MotionChart::Export(const char* prefix) {
  const std::string first = WritablePath(std::string(CamDataFolder) + "/" + prefix + "S.txt");
  std::string error;
  if (!WriteCurveFiles(QFileInfo(Q(first)).absolutePath().toStdString(), prefix, chart_.Curves, error))
    host_.ShowMessage(error);
}

void TForm_MotionChart::cxButton3Click() { Export("Data_"); }
void TForm_MotionChart::cxButton_ExportSpeedClick() { Export("ExData_"); }

void TForm_MotionChart::Import(bool velocity) {
  std::vector<TFPoint> points;
  if (!ReadCurveFile(ReadablePath(std::string(CamDataFolder) + "/" + CamImportFile), points)) {
    Message(CamMsgCannotOpenImport);
    return;
  }
  ClearCurves();
  const bool ok = velocity ? chart_.ImportVelocity(std::move(points)) : chart_.ImportDisplacement(std::move(points));
  ShowChart();
  if (!ok) Message(CamMsgDivideByZero);
}

void TForm_MotionChart::cxButton5Click() { Import(false); }
void TForm_MotionChart::cxButton_ImportSpeedClick() { Import(true); }

void TForm_MotionChart::cxButton4Click() { host_.StrokeSetting().Execute(*this); }

bool TForm_MotionChart::ValidateResolution() {
  cxMaskEdit_Resolut->setModified(false);
  switch (chart_.CheckResolution(cxMaskEdit_Resolut->text().toStdString())) {
    case TCamChart::TResolutionCheck::Accepted:
      host_.RefreshStepCount();
      return true;
    case TCamChart::TResolutionCheck::Empty:
      // Refused: the edit stays as it is and keeps the focus.
      cxMaskEdit_Resolut->setModified(true);
      Message(CamMsgNoResolution);
      cxMaskEdit_Resolut->setFocus();
      return false;
    case TCamChart::TResolutionCheck::OutOfRange:
      Message(CamMsgResolutionRange);
      cxMaskEdit_Resolut->setText(Q(chart_.Info.Resolution));
      return false;
  }
  return false;
}

// ---------------------------------------------------------------- window events

void TForm_MotionChart::FormActivate() { host_.ChartActivated(this); }

void TForm_MotionChart::closeEvent(QCloseEvent* event) {
  emit Closing(this);
  event->accept();
}

void TForm_MotionChart::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
}

bool TForm_MotionChart::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cxMaskEdit_Resolut && !validating_) {
    bool leave = event->type() == QEvent::FocusOut;
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      leave = key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    if (leave && cxMaskEdit_Resolut->isModified()) {
      validating_ = true;
      ValidateResolution();
      validating_ = false;
    }
  }
  return QWidget::eventFilter(watched, event);
}
