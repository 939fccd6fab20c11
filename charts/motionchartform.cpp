// The CAM chart window.
#include "motionchartform.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "apppaths.h"
#include "camcharthost.h"
#include "camnumbers.h"
#include "camtable.h"
#include "curvefiles.h"
#include "formtexts.h"
#include "language.h"
#include "strokesettingform.h"
#include "textcodec.h"

namespace {

constexpr int PanelHeight = 150;
constexpr int ChartMargin = 2;
constexpr qreal LayoutMargin = 4;
// The patterns ask for a digit before the point and allow no exponent: "0.5" passes, ".5" and
// "1e3" do not.
constexpr const char* SignedDecimal = "[-+]?[0-9]+[.]?[0-9]*";
constexpr const char* UnsignedDecimal = "[0-9]+[.]?[0-9]*";
constexpr const char* WholeNumber = "[0-9]+";

QString Q(const std::string& s) { return QString::fromStdString(s); }

QPushButton* Button(QWidget* parent, const char* name, const char* caption, bool shown = true) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  // An explicit hide makes isHidden() true although the window is not shown yet; BuildControls
  // relies on this to leave the button out of its row.
  if (!shown) b->hide();
  return b;
}

QLabel* Label(QWidget* parent, const char* name, const char* caption) {
  auto* l = new QLabel(QString::fromLatin1(caption), parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// Ticks at multiples of 1, 2 or 5 times a power of ten, anchored at 0, about
// `intervals` of them over the span: labels such as 0.02, never 0.0426636.
double NiceStep(double span, int intervals) {
  const double raw = std::fabs(span) / intervals;
  // A zero or non-finite span has no usable logarithm, so it gets a step of 1.
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  // The raw step is rounded up to the next 1, 2 or 5 times its power of ten. A span of 220 in 5
  // intervals gives 44 and a power of 10, so the step is 50; a raw 72 passes all three factors and
  // becomes 100.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (raw <= m * power) return m * power;
  return 10 * power;
}

// An axis's range with its ticks: the left axes about five steps, the
// degree axes every 30 degrees over a revolution and about six steps else.
void SetAxisRange(QValueAxis* axis, double min, double max, bool degrees) {
  const double span = max - min;
  // The upper limit leaves room for the margins of a drawn curve: angles 0 to 360 become -18 to
  // 378, a span of 396 that still gets ticks at 0, 30, 60 and so on.
  const double step = degrees && std::fabs(span) >= 90 && std::fabs(span) <= 450 ? 30 : NiceStep(span, degrees ? 6 : 5);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  axis->setTickInterval(step);
  axis->setRange(min, max);
}

// A range edit's number with its significant digits only.
QString RangeText(const std::string& text) {
  double v = 0;
  // A text that is no number is shown as it stands.
  if (!ParseCamNumber(text, v)) return Q(text);
  // Six significant digits show 0.100000001490116 as 0.1, and the test for 0 drops the sign of a
  // negative zero. The record keeps the long text, because ShowInfoText blocks the way back from
  // the edit.
  return QString::number(v == 0 ? 0.0 : v, 'g', 6);
}

}  // namespace

// The controls must exist before ShowInfo fills them. The closing NoteContentChange(false) takes
// the block of the fresh chart as the one already seen, so that a later comparison finds just what
// changed after construction.
TForm_MotionChart::TForm_MotionChart(TCamChartHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("Form_MotionChart"));
  SetComposedCaption(this, TrNoop("CAM Chart"), QString());
  KeepCaption(this);  // the chart's name
  resize(444, 635);
  BuildControls();
  ShowInfo();
  NoteContentChange(false);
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
  p.Chart->setMargins(QMargins(ChartMargin, ChartMargin, ChartMargin, ChartMargin));
  p.Chart->layout()->setContentsMargins(LayoutMargin, LayoutMargin, LayoutMargin, LayoutMargin);
  p.Series = new QLineSeries;
  p.Series->setObjectName(QString::fromLatin1(seriesName));
  p.Series->setName(QString::fromLatin1(seriesTitle));
  p.Series->setColor(color);
  p.Series->setPointsVisible(false);
  p.Chart->addSeries(p.Series);
  p.Left = new QValueAxis;
  p.Left->setTitleText(QString::fromLatin1(leftTitle));
  p.Left->setLabelFormat(QStringLiteral("%g"));
  SetAxisRange(p.Left, 0, 100, false);
  p.Bottom = new QValueAxis;
  p.Bottom->setTitleText(QStringLiteral("Degree"));
  p.Bottom->setLabelFormat(QStringLiteral("%g"));
  SetAxisRange(p.Bottom, 0, 360, true);
  // The axes must be in the chart before the series can be attached to them. The chart owns its
  // series and axes and the view owns the chart, so whoever takes the view takes the whole panel.
  p.Chart->addAxis(p.Left, Qt::AlignLeft);
  p.Chart->addAxis(p.Bottom, Qt::AlignBottom);
  p.Series->attachAxis(p.Left);
  p.Series->attachAxis(p.Bottom);
  p.View = new QChartView(p.Chart);
  p.View->setObjectName(QString::fromLatin1(name));
  // Half the starting height, so the splitter can shrink one chart in favour of another. FitPanels
  // may raise this minimum later.
  p.View->setMinimumHeight(PanelHeight / 2);
  p.View->installEventFilter(this);  // a new size lays the plots out again
  return p;
}

QLineEdit* TForm_MotionChart::InfoEdit(const char* name, std::string TCamChartInfo::*field, const char* pattern,
                                       bool rangeEdit) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), edit));
  // The member pointer ties the edit to its text in the record. The empty last field, the text
  // shown last, makes the first ShowInfo fill the edit. The order of these entries is the order in
  // which ShowInfo moves the axes.
  infoEdits_.push_back({edit, field, rangeEdit, {}});
  connect(edit, &QLineEdit::textChanged, this, [this, edit] { OnInfoEdited(edit); });
  return edit;
}

void TForm_MotionChart::BuildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = scroll_ = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("ScrollBox"));
  // The splitter grows with the window; once the window is lower than the splitter's minimum
  // height, the area scrolls instead of squeezing the charts.
  scroll->setWidgetResizable(true);
  outer->addWidget(scroll);

  auto* splitter = splitter_ = new QSplitter(Qt::Vertical);
  splitter->setObjectName(QStringLiteral("Splitter"));
  splitter->setChildrenCollapsible(false);
  panels_[0] = MakePanel("Chart_Stroke", "Series1", "Series_Stroke", "Displacement", Qt::blue);
  panels_[1] = MakePanel("Chart_Speed", "Series2", "Series_Speed", "Velocity", Qt::red);
  panels_[2] = MakePanel("Chart_Acc", "Series3", "Series3", "Acc", Qt::darkGreen);
  for (Panel& p : panels_) splitter->addWidget(p.View);

  // The controls under the charts.
  auto* controls = controls_ = new QWidget;
  controls->setObjectName(QStringLiteral("Panel4"));
  auto* grid = new QVBoxLayout(controls);
  auto* groups = new QHBoxLayout;
  grid->addLayout(groups);

  // The axis maxima first: as in the block, the velocity and acceleration
  // ranges come after them.
  cxMaskEdit_Xmax = InfoEdit("cxMaskEdit_Xmax", &TCamChartInfo::Xmax, UnsignedDecimal);
  cxMaskEdit_Ymax = InfoEdit("cxMaskEdit_Ymax", &TCamChartInfo::Ymax, UnsignedDecimal);
  cxMaskEdit_Resolut = InfoEdit("cxMaskEdit_Resolut", &TCamChartInfo::Resolution, WholeNumber);
  // The event filter checks a changed resolution when the edit loses the focus or Enter is
  // pressed, not at each key.
  cxMaskEdit_Resolut->installEventFilter(this);
  cxMaskEdit_SpeedMax = InfoEdit("cxMaskEdit_SpeedMax", &TCamChartInfo::SpeedMax, SignedDecimal, true);
  cxMaskEdit_SpeedMin = InfoEdit("cxMaskEdit_SpeedMin", &TCamChartInfo::SpeedMin, SignedDecimal, true);
  cxMaskEdit_AccMax = InfoEdit("cxMaskEdit_AccMax", &TCamChartInfo::AccMax, SignedDecimal, true);
  cxMaskEdit_AccMin = InfoEdit("cxMaskEdit_AccMin", &TCamChartInfo::AccMin, SignedDecimal, true);

  const auto group = [&](const char* name, const char* title,
                         std::initializer_list<std::pair<QLabel*, QLineEdit*>> rows) {
    auto* box = new QGroupBox(QString::fromLatin1(title), controls);
    box->setObjectName(QString::fromLatin1(name));
    auto* form = new QVBoxLayout(box);
    for (auto [label, edit] : rows) {
      auto* line = new QHBoxLayout;
      line->addWidget(label);
      // Adding the edit to the layout of the group box also moves it there from the form, its
      // first parent.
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
    // Hidden buttons stay out of the row but still get their handlers connected below.
    if (!button->isHidden()) buttons->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });
  }
  buttons->addStretch();

  // Kept by the block, not shown: the Round switch and the fixed axis maxima.
  CheckBox_Round = new QCheckBox(QStringLiteral("Round"), controls);
  CheckBox_Round->setObjectName(QStringLiteral("CheckBox_Round"));
  CheckBox_Round->hide();
  // These two edits sit in no layout, yet they still carry their texts and set the axes through
  // MoveAxis when ShowInfo runs.
  for (QLineEdit* hidden : {cxMaskEdit_Xmax, cxMaskEdit_Ymax}) {
    hidden->setParent(controls);
    hidden->hide();
  }
  auto* info = new QGroupBox(QStringLiteral("Data Info"), controls);
  info->setObjectName(QStringLiteral("cxGroupBox_DataInfo"));
  info->hide();

  connect(cxCheckBox_ApplyBSpline, &QCheckBox::toggled, this, [this](bool on) {
    // ShowInfo raises showingInfo_ while it sets the box. Without this branch, showing a stored
    // chart would draw it a second time.
    if (showingInfo_) {
      chart_.Info.ApplyBSpline = on;  // the record was drawn as it reads
      // This empties the plotted series and not the record's points, so a PlotCurves after it
      // brings the curves back.
      if (!on) ClearCurves();
    } else {
      // The chart holds the curve it saves and sends, and the charts show
      // it: ticked, the whole-chart B-spline; unticked, the sections' own
      // curve, or the points of a chart without sections (imported or
      // uploaded), which the box does not change.
      TCamMessages messages;
      const std::optional<TCamChart::TDrawResult> drawn = chart_.SetApplyBSpline(on, messages);
      if (on) {
        // With no drawing result the chart has imported points or no displacement section, and the
        // charts keep what they show.
        if (drawn) ShowDrawing(*drawn, messages);
      } else {
        if (drawn == TCamChart::TDrawResult::TooManyPoints) messages.emplace_back(CamMsgTooManyPoints);
        ShowMessages(messages);
        // Plotted whatever the result was: without a new drawing the record still holds its
        // earlier points, and these are shown again.
        PlotCurves();
      }
    }
    NoteContentChange();
  });
  connect(CheckBox_Round, &QCheckBox::toggled, this, [this](bool on) {
    // Just the flag changes here; the curves follow it at the next drawing from the sections.
    chart_.Info.Round = on;
    NoteContentChange();
  });

  splitter->addWidget(controls);
  splitter->setSizes({PanelHeight, PanelHeight, PanelHeight, controls->sizeHint().height()});
  scroll->setWidget(splitter);
  // Four children have three handles between them. Without this minimum the scroll area would
  // press the charts together instead of scrolling.
  splitter->setMinimumHeight(3 * PanelHeight + controls->sizeHint().height() + 3 * splitter->handleWidth());
}

// ---------------------------------------------------------------- showing

void TForm_MotionChart::OnInfoEdited(QLineEdit* edit) {
  // Text set by ShowInfoText must not come back as an edit, or a range rounded to six digits would
  // replace the full number in the record.
  if (showingInfo_) return;
  for (InfoField& f : infoEdits_)
    if (f.Edit == edit) {
      // Shown changes together with the record, so the next ShowInfo finds both equal and leaves
      // the typed text alone.
      f.Shown = chart_.Info.*f.Field = edit->text().toStdString();
      MoveAxis(edit, f.Shown);
    }
  NoteContentChange();
}

// A change is found by comparing the whole block text with the one seen last, so callers may call
// this after any step, even one that changed nothing. The new text is stored before ContentChanged
// runs, so a nested call finds nothing new. With told false the block is taken over silently.
void TForm_MotionChart::NoteContentChange(bool told) {
  std::string block = chart_.BlockText();
  if (block == seenBlock_) return;
  seenBlock_ = std::move(block);
  if (told) ContentChanged();
}

void TForm_MotionChart::MoveAxis(QLineEdit* edit, const std::string& value) {
  double v = 0;
  // A half-typed number such as "-" leaves the axis where it is until the text can be read.
  if (!ParseCamNumber(value, v)) return;
  // The other end gives way so that the range is not reversed: on an axis from -50 to 100, a new
  // maximum of -80 takes the lower end to -80 as well. The lambda for the minimum mirrors this.
  const auto max = [&](QValueAxis* axis) { SetAxisRange(axis, std::min(axis->min(), v), v, false); };
  const auto min = [&](QValueAxis* axis) { SetAxisRange(axis, v, std::max(axis->max(), v), false); };
  if (edit == cxMaskEdit_Xmax)
    for (Panel& p : panels_) SetAxisRange(p.Bottom, 0, v, true);
  else if (edit == cxMaskEdit_Ymax)
    for (Panel& p : panels_) SetAxisRange(p.Left, 0, v, false);
  else if (edit == cxMaskEdit_SpeedMax)
    max(panels_[1].Left);
  else if (edit == cxMaskEdit_SpeedMin)
    min(panels_[1].Left);
  else if (edit == cxMaskEdit_AccMax)
    max(panels_[2].Left);
  else if (edit == cxMaskEdit_AccMin)
    min(panels_[2].Left);
  ScheduleFit();  // other labels
}

// Copies a record text into its edit without treating it as user input. It moves no axis; a caller
// that wants that calls MoveAxis itself.
void TForm_MotionChart::ShowInfoText(QLineEdit* edit) {
  for (InfoField& f : infoEdits_) {
    if (f.Edit != edit) continue;
    // Shown keeps the full record text even when the edit gets the rounded one, because ShowInfo
    // compares it with the record.
    f.Shown = chart_.Info.*f.Field;
    const QString text = f.RangeEdit ? RangeText(f.Shown) : Q(f.Shown);
    if (edit->text() == text) return;
    // setText emits textChanged at once, so the flag has to be up around this one call for
    // OnInfoEdited to ignore it.
    showingInfo_ = true;
    edit->setText(text);
    showingInfo_ = false;
  }
}

void TForm_MotionChart::ShowInfo() {
  // In the block's order: the axis maxima, then the velocity and
  // acceleration ranges.
  for (InfoField& f : infoEdits_) {
    // An entry not shown yet has an empty Shown. The second test keeps it from passing as up to
    // date when the record's text is empty too.
    if (f.Shown == chart_.Info.*f.Field && !f.Shown.empty()) continue;
    ShowInfoText(f.Edit);
    // Order matters: Ymax sets the left axes of the three charts, then the velocity and
    // acceleration texts adjust their own. The other way round, Ymax would wipe out those ranges.
    MoveAxis(f.Edit, f.Shown);
  }
  // The record was drawn as it is: taking its box draws nothing.
  showingInfo_ = true;
  cxCheckBox_ApplyBSpline->setChecked(chart_.Info.ApplyBSpline);
  CheckBox_Round->setChecked(chart_.Info.Round);
  showingInfo_ = false;
}

// The curves come second, so for a chart with points the axis ranges computed from the curve stand
// over those taken from the edits.
void TForm_MotionChart::ShowChart() {
  ShowInfo();
  PlotCurves();
}

void TForm_MotionChart::PlotCurve(int k, const std::vector<TFPoint>& points) {
  // Without points the axes stay as the edits set them.
  if (points.empty()) return;
  Panel& p = panels_[size_t(k)];
  // Values from -20 to 50 ask for a left axis from -55 to 55, since the largest absolute value
  // grows by a tenth and counts both ways.
  const TCurveRange r = CurveRange(points);
  // A curve flat at 0 (an acceleration of 0 everywhere) or a single angle
  // gives no span: the chart lays out no axis without one, and its titles
  // and labels would stay as they were drawn last (in the language of then).
  // Such an axis spans 1 on either side.
  const auto spanned = [](double low, double high) {
    return high > low ? std::pair{low, high} : std::pair{low - 1, high + 1};
  };
  const auto [bottom, top] = spanned(r.YMin, r.YMax);
  const auto [first, last] = spanned(r.XMin, r.XMax);
  SetAxisRange(p.Left, bottom, top, false);
  SetAxisRange(p.Bottom, first, last, true);
  ScheduleFit();  // other labels
  if (k == 1) {
    // The edits follow the record's range texts, but the axis keeps the range just computed, since
    // ShowInfoText does not move it.
    ShowInfoText(cxMaskEdit_SpeedMax);
    ShowInfoText(cxMaskEdit_SpeedMin);
  } else if (k == 2) {
    ShowInfoText(cxMaskEdit_AccMax);
    ShowInfoText(cxMaskEdit_AccMin);
  }
  QList<QPointF> list;
  list.reserve(qsizetype(points.size()));
  for (const TFPoint& pt : points) list.append(QPointF(pt.X, pt.Y));
  // Replacing the list in one call makes the chart update once instead of once per point.
  p.Series->replace(list);
}

void TForm_MotionChart::PlotCurves() {
  // PlotCurve returns early for an empty list, so without this a curve that has lost its points
  // would stay on the screen.
  ClearCurves();
  PlotCurve(0, chart_.Curves.Displacement);
  PlotCurve(1, chart_.Curves.Velocity);
  PlotCurve(2, chart_.Curves.Acceleration);
}

void TForm_MotionChart::ScheduleFit() {
  // Many axis and size changes in one go end in a single fit, run when control returns to the
  // event loop.
  if (fitPending_) return;
  fitPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Lowered before the fit, so that a resize caused by FitPanels itself can ask for another one.
    fitPending_ = false;
    FitPanels();
  });
}

// Works in two passes over the finished layouts: first it raises charts too low for their left
// title, then it lines up the left edges of the three plots. It runs again after resizes and new
// labels, so it must settle when nothing has changed.
void TForm_MotionChart::FitPanels() {
  for (Panel& p : panels_) {
    // Brings a pending layout up to date, so that plotArea() does not answer with old numbers.
    p.Chart->layout()->activate();
    if (p.Chart->plotArea().isEmpty()) return;  // not laid out yet: its first size comes
  }
  // A left axis title longer than its plot is cut ("Displace..."): the
  // chart grows by what the title lacks.
  bool grown = false;
  for (Panel& p : panels_) {
    const qreal title = QFontMetricsF(p.Left->titleFont()).horizontalAdvance(p.Left->titleText()) + 12;
    // The title runs along the vertical axis, so its text width is compared with the height of the
    // plot.
    const qreal lack = title - p.Chart->plotArea().height();
    if (lack <= 0) continue;
    // If the title needs 112 and the plot is 90 high, 22 are missing and the view must become that
    // much higher than it is now.
    p.View->setMinimumHeight(p.View->height() + int(std::ceil(lack)));
    grown = true;
  }
  if (grown) {
    int height = controls_->sizeHint().height() + 3 * splitter_->handleWidth();
    for (const Panel& p : panels_) height += std::max(PanelHeight, p.View->minimumHeight());
    // The splitter's minimum has to grow too, or the height one chart gains would be taken from
    // the others instead of scrolling.
    splitter_->setMinimumHeight(height);
  }
  // Each plot starts after its own left axis. All three start after the
  // widest, at one whole pixel: the chart's margin adds the whole pixels
  // each lacks, its layout's (fractional, outside the chart's background)
  // the rest.
  std::array<qreal, 3> axis{};
  qreal widest = 0;
  for (size_t k = 0; k < panels_.size(); ++k) {
    qreal left = 0, top = 0, right = 0, bottom = 0;
    panels_[k].Chart->layout()->getContentsMargins(&left, &top, &right, &bottom);
    // Taking off both margins leaves the width of the axis with its labels alone. The margins may
    // come from an earlier fit, and leaving them in would push the plots further right each time.
    axis[k] = panels_[k].Chart->plotArea().left() - left - panels_[k].Chart->margins().left();
    widest = std::max(widest, axis[k]);
  }
  // With a widest axis of 41.3 the plots start at 4 + 2 + 41.3 = 47.3, rounded up to 48.
  const qreal plotLeft = std::ceil(LayoutMargin + ChartMargin + widest);
  for (size_t k = 0; k < panels_.size(); ++k) {
    Panel& p = panels_[k];
    // For an axis 30.5 wide and a plot start of 48, the rest is 13.5: the chart margin takes 13
    // and the layout margin becomes 4.5, and 4.5 + 13 + 30.5 is 48 again.
    const qreal rest = plotLeft - axis[k] - LayoutMargin;  // the two margins together
    // The small addition keeps a rest such as 12.9999999, a rounding error below 13, from losing a
    // whole pixel.
    const int whole = int(std::floor(rest + 1e-6));
    QMargins margins = p.Chart->margins();
    QGraphicsLayout* layout = p.Chart->layout();
    qreal left = 0, top = 0, right = 0, bottom = 0;
    layout->getContentsMargins(&left, &top, &right, &bottom);
    const qreal wanted = LayoutMargin + (rest - whole);
    // A panel already in place is left alone, so repeated fits come to rest.
    if (margins.left() == whole && std::fabs(left - wanted) < 1e-6) continue;
    margins.setLeft(whole);
    p.Chart->setMargins(margins);
    layout->setContentsMargins(wanted, LayoutMargin, LayoutMargin, LayoutMargin);
    // Laid out now: the request the layout posts for itself may come late.
    layout->invalidate();
    layout->activate();
  }
}

QSize TForm_MotionChart::sizeHint() const {
  // The width leaves room for the vertical scroll bar and the frame on both sides, so that the
  // content fits without scrolling sideways.
  const int content = splitter_->minimumSizeHint().width() + scroll_->verticalScrollBar()->sizeHint().width() +
                      2 * scroll_->frameWidth();
  return {std::max(444, content), 635};
}

// Empties the plotted series only; the points in the record stay and can be plotted again.
void TForm_MotionChart::ClearCurves() {
  for (Panel& p : panels_) p.Series->clear();
}

std::array<double, 4> TForm_MotionChart::AxisRanges(int chart) const {
  const Panel& p = panels_[size_t(chart)];
  // The order is left minimum, left maximum, bottom minimum, bottom maximum.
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
  ShowDrawing(r, messages);
}

// Shows the outcome of a drawing made by the record. Too many points comes as a result and not as
// a message, so its text is added here after the others. After Empty or Abandoned the charts keep
// what they showed.
void TForm_MotionChart::ShowDrawing(TCamChart::TDrawResult r, TCamMessages messages) {
  if (r == TCamChart::TDrawResult::TooManyPoints) messages.emplace_back(CamMsgTooManyPoints);
  ShowMessages(messages);
  // Too many points: the charts are emptied with the lists.
  if (r == TCamChart::TDrawResult::Drawn || r == TCamChart::TDrawResult::TooManyPoints) PlotCurves();
}

bool TForm_MotionChart::DrawCurves() {
  const bool ok = chart_.DrawCurves();
  // Plots what the record holds even when the derivation failed; the return value leaves the
  // message to the caller.
  PlotCurves();
  return ok;
}

bool TForm_MotionChart::DrawFromVelocity() {
  const bool ok = chart_.DrawFromVelocity();
  PlotCurves();
  return ok;
}

// Replaces the lists without drawing or noting a change; the curves stay those of the old sections
// until a drawing is asked for.
void TForm_MotionChart::SetSections(TCamSectionLists sections) { chart_.Sections = std::move(sections); }

bool TForm_MotionChart::LoadMotionChartText(const std::vector<std::string>& lines) {
  TCamMessages messages;
  const bool ok = chart_.LoadMotionChartText(lines, messages);
  // The block just read becomes the one already seen before ShowChart sets the boxes. Their
  // handlers call NoteContentChange themselves and would otherwise report the loading as a change.
  NoteContentChange(false);
  ShowChart();
  NoteContentChange(false);
  // The messages come last, so the chart is already filled in behind the message boxes.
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
  NoteContentChange();
  SayIfNotPlayableAsDrawn();
}

void TForm_MotionChart::SayIfNotPlayableAsDrawn() {
  const std::vector<TFPoint>& points = chart_.Curves.Displacement;
  const size_t played = CamTablePlayedCount(points);
  // An empty list cannot be cut short, so a chart without points says nothing here.
  if (played < points.size())
    host_.ShowMessage(TranslateArgs(CamMsgNotPlayableAsDrawn, {std::to_string(played), std::to_string(points.size())}));
}

// Clears the view alone: the record and its block stay the same, so there is no change to note.
void TForm_MotionChart::cxButton2Click() { ClearCurves(); }

void TForm_MotionChart::cxButton6Click() {
  if (chart_.Curves.Displacement.empty()) {
    Message(CamMsgNoData);
    return;
  }
  ClearCurves();
  // Velocity and acceleration are derived again from the displacement points, which is why the
  // check above asks for those alone.
  if (!DrawCurves()) Message(CamMsgDivideByZero);
  NoteContentChange();
}

void TForm_MotionChart::Export(const char* prefix) {
  // An empty chart leaves the files of the last export (the one Import
  // reads among them) as they are.
  const TCamCurves& curves = chart_.Curves;
  if (curves.Displacement.empty() && curves.Velocity.empty() && curves.Acceleration.empty()) {
    Message(CamMsgNothingToExport);
    return;
  }
  const std::string name = prefix;
  const std::string first = WritablePath(std::string(CamDataFolder) + "/" + name + "S.txt");
  // The folder found for the first file serves the whole set, so the three files cannot end up in
  // different folders.
  const std::string folder = QFileInfo(Q(first)).absolutePath().toStdString();
  std::string error;
  // The three files are one set: all written, else the words say which set
  // the folder holds.
  switch (WriteCurveFiles(folder, prefix, curves, error)) {
    case TFileSetWrite::Written:
      break;
    case TFileSetWrite::Unchanged:
      host_.ShowMessage(TranslateArgs("The CAM curves were not exported: %1", {error}) + "\n" +
                        TranslateArgs("%1, %2 and %3 are those of the export before.",
                                      {name + "S.txt", name + "V.txt", name + "A.txt"}));
      // Both failure cases return here and below, so the success message after the switch is
      // reached just when the set was written.
      return;
    case TFileSetWrite::Mixed:
      host_.ShowMessage(TranslateArgs("The CAM curves were not exported: %1", {error}) + "\n" +
                        TranslateArgs("%1, %2 and %3 are partly of this export and partly of the one before: "
                                      "export again.",
                                      {name + "S.txt", name + "V.txt", name + "A.txt"}));
      return;
  }
  host_.ShowMessage(TranslateArgs(CamMsgExported, {folder, name + "S.txt", name + "V.txt", name + "A.txt"}));
}

void TForm_MotionChart::cxButton3Click() { Export("Data_"); }
void TForm_MotionChart::cxButton_ExportSpeedClick() { Export("ExData_"); }

void TForm_MotionChart::Import(bool velocity) {
  std::vector<TFPoint> points;
  const std::string path = ReadablePath(std::string(CamDataFolder) + "/" + CamImportFile);
  TCurveFileFault fault;
  // The file's bytes read as text (UTF-8, or the code page of the language
  // in use) before its points.
  std::string bytes, text;
  TTextFileFault undecoded;
  const bool read = ReadWholeFile(path, bytes);
  // A decoding fault is copied into the same record as a parsing fault, so both are reported
  // through one message with line and reason.
  if (read && !TextFileToUtf8(bytes, text, &undecoded)) fault = {undecoded.Line, undecoded.LineText, undecoded.Why};
  // The order of the tests matters: the text is parsed only when the file was read and decoded,
  // since otherwise it holds nothing to rely on.
  if (!read || !fault.Why.empty() || !ParseCurveText(text, points, &fault)) {
    // A failure with a reason means the file was read but refused; one without a reason means it
    // could not be read at all.
    if (!fault.Why.empty()) {
      // Read, but refused: the line and why; the chart stays as it was.
      host_.ShowMessage(RefusedFileText(Translate("Import fail!"), QFileInfo(Q(path)).absoluteFilePath().toStdString(),
                                        fault.Line, fault.LineText, fault.Why));
      return;
    }
    // The folder of the file that could not be read; of a missing one, the
    // folder Export writes to, looked in first.
    const QFileInfo file(Q(path));
    const std::string folder =
        file.exists() ? file.absolutePath().toStdString()
                      : QFileInfo(Q(GetWritableDir() + "/" + CamDataFolder)).absoluteFilePath().toStdString();
    host_.ShowMessage(TranslateArgs(CamMsgCannotOpenImport, {folder}));
    return;
  }
  // Up to here a failed import has changed nothing. From here on the new points replace the old
  // ones, even when their curves cannot be derived, and the message about that comes after the
  // chart is shown.
  ClearCurves();
  const bool ok = velocity ? chart_.ImportVelocity(std::move(points)) : chart_.ImportDisplacement(std::move(points));
  ShowChart();
  NoteContentChange();
  if (!ok) Message(CamMsgDivideByZero);
}

void TForm_MotionChart::cxButton5Click() { Import(false); }
void TForm_MotionChart::cxButton_ImportSpeedClick() { Import(true); }

void TForm_MotionChart::cxButton4Click() {
  host_.StrokeSetting().Execute(*this);
  // The rows, the initial stroke and the curve the table drew.
  NoteContentChange();
}

bool TForm_MotionChart::ValidateResolution() {
  // An accepted text counts as unmodified, so leaving the edit again does not repeat the check.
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
      // CheckResolution has already put the record back to "2048", and the edit follows: an
      // entered "5" turns into "2048". setText also clears the modified mark, so the replaced text
      // is not checked again.
      cxMaskEdit_Resolut->setText(Q(chart_.Info.Resolution));
      return false;
  }
  return false;
}

// ---------------------------------------------------------------- window events

void TForm_MotionChart::FormActivate() { host_.ChartActivated(this); }

void TForm_MotionChart::closeEvent(QCloseEvent* event) {
  // Sent while the window and its chart still exist, so a receiver can take over the chart before
  // the window goes.
  emit Closing(this);
  event->accept();
}

void TForm_MotionChart::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The texts are set at each showing, so a window shown again after a change of language gets the
  // new one. Without a current language the captions stay as built.
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  ScheduleFit();  // the titles may be another language's
}

bool TForm_MotionChart::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize)
    for (const Panel& p : panels_)
      if (watched == p.View) ScheduleFit();
  // A message box opened by ValidateResolution takes the focus from the edit. Without the flag
  // that loss of focus would start a second check inside the first.
  if (watched == cxMaskEdit_Resolut && !validating_) {
    bool leave = event->type() == QEvent::FocusOut;
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      leave = key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    // isModified() is true after typing but not after setText, so a value filled in from the
    // record is not checked.
    if (leave && cxMaskEdit_Resolut->isModified()) {
      validating_ = true;
      ValidateResolution();
      validating_ = false;
    }
  }
  // The filter just watches: the events go on to their widgets, so Enter and the loss of focus
  // still have their usual effect.
  return QWidget::eventFilter(watched, event);
}
