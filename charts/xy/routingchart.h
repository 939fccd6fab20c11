#pragma once
// The XY path chart window ("X/Y Chart", kind 3): an MDI child that draws,
// while monitoring runs, the path of two axes in the chosen plane as a
// chain of arrows, shows their positions and speeds, and jogs the axes while
// a jog button is held. It offers the planes, range fields and jog buttons
// of the open project's model: a K7AC project (axes X and Z) has the one
// "XZ Plane", Z's range fields and Z's jog buttons beside them (its Z is the
// controller's second axis), and no third axis; a K7A project has no jog
// buttons of Z, the axis its controller lacks.
//
// The range fields are those of the plane's axes: the first pair sets the
// horizontal axis, the second the vertical one, each named by its axis
// ("Z_max" and "Z_min" over "X_max" and "X_min" in the "ZX Plane"). Each
// axis's jog buttons stand beside its range fields; those of the axis the
// plane leaves out stand under its letter.
//
// A thin view over TRoutingChartModel; the jog buttons go through the
// monitor thread's TJogWriter. A held button is released when the person
// lets go of it, and when anything takes the mouse or the window from them:
// a box or a dialog, a menu (one opened with the keyboard too), the window's
// close, another window or program made active, the window hidden. What it needs of the main window
// comes through TRoutingChartHost.
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "jogrules.h"
#include "routededitcommands.h"
#include "routingchartmodel.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TPathChartView;
class TRoutingChartHost;

class TForm_RoutingChart : public QWidget, public TRoutedEditCommands {
  Q_OBJECT
public:
  explicit TForm_RoutingChart(TRoutingChartHost& host, QWidget* parent = nullptr);
  ~TForm_RoutingChart() override;

  TRoutingChartModel& Model() { return model_; }

  // One monitoring round's positions and speeds of the three axis blocks
  // (the time is not used): the path, the letters, the titles and the
  // readouts.
  void UpdatePoint(int32_t time, TAxisPair x, TAxisPair y, TAxisPair z);
  // Writes the value to the device through the monitor-write queue while
  // monitoring runs; nothing otherwise.
  void writeMonitoringData(const std::string& device, int32_t value);

  // The unit labels of both rows: the units each axis is set in, as the
  // controller reports its position and speed (the units words of the last
  // monitoring round, the unit kind of the parameters); "Pulse" and "Hz"
  // while no round has read them. Every round calls it; the main window
  // calls it after its parameter dialog (the arguments are not used).
  Q_INVOKABLE void SetUnitLabels(bool xMechanical = false, bool yMechanical = false);
  // Equal scales now.
  Q_INVOKABLE void Chart_RoutingXYequ();
  // The open project's model or the language changed: the planes, range
  // labels, jog buttons, axis titles and units of the model now open, in
  // the language now chosen (the language's form texts, applied to the
  // window just before, speak of a K7A).
  void ModelOrLanguageChanged();

  // ---- Handlers ----
  void cxButton_ResetRangeClick();
  void cxButton_ZoomInClick();
  void cxButton_ZoomOutClick();
  void cxButton_ZoomFitClick();
  void cxButton_ClrClick();
  // A jog button (JogButton's order) pressed or released by any mouse
  // button.
  void JogMouseDown(int button);
  void JogMouseUp(int button);

  // ---- TRoutedEditCommands ----
  // No clipboard command reaches this window.
  bool HasSelection() const override { return false; }
  bool CanPaste() const override { return false; }
  void FormActivate() override;
  void Print() override;

  // ---- Controls (object names as their members) ----
  QTabWidget* cxPageControl1;
  QWidget* cxTabSheet_Routing;
  QGroupBox* RadioGroup_Plane;
  std::array<QRadioButton*, PlaneCount> PlaneItems;
  TPathChartView* Chart_Routing = nullptr;
  QWidget* Panel1;
  QLabel* cxLabel_axis0;
  QLabel* cxLabel_axis1;
  QLineEdit* cxTextEdit_Xpos;
  QLineEdit* cxTextEdit_Ypos;
  QLineEdit* cxTextEdit_Xvel;
  QLineEdit* cxTextEdit_Yvel;
  QLabel* cxLabel_XPosition;
  QLabel* cxLabel_YPosition;
  QLabel* cxLabel_XVelocity;
  QLabel* cxLabel_YVelocity;
  QPushButton* cxButton_ResetRange;
  QPushButton* cxButton_ZoomIn;
  QPushButton* cxButton_ZoomOut;
  QPushButton* cxButton_ZoomFit;
  QPushButton* cxButton_Clr;
  QCheckBox* cxCheckBoxcxCheckBox_XYequ;
  QLineEdit* cxTextEdit_Xmax;
  QLineEdit* cxTextEdit_Xmin;
  QLineEdit* cxTextEdit_Ymax;
  QLineEdit* cxTextEdit_Ymin;
  // The names of the range fields, one pair an axis: beside the fields of
  // the plane's axes, the others hidden.
  QLabel* cxLabel_Xmax;
  QLabel* cxLabel_Xmin;
  QLabel* cxLabel_Ymax;
  QLabel* cxLabel_Ymin;
  QLabel* cxLabel_Zmax;
  QLabel* cxLabel_Zmin;
  // The letter over the jog buttons of the axis the plane leaves out.
  QLabel* cxLabel_Z;
  // Over the chart while part of the path lies outside the range drawn.
  QLabel* cxLabel_PathOutside;
  // cxButton_XjogP ... cxButton_ZjogN in JogButton's order.
  std::array<QPushButton*, JogButtonCount> JogButtons;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildControls();
  // The window is never made smaller than its controls and chart need
  // (squashed fields, axis labels over each other).
  void KeepWorkingSize();
  // The model's ranges on the chart and, unless a refused "Reset Range"
  // keeps what was typed, in the range fields; the note of a path outside
  // them.
  void ShowAxes(bool fields = true);
  // The chosen plane's letters, K7B and K7AC axis titles, positions and
  // speeds.
  void ShowReadouts();
  // The planes, range labels and jog buttons of the open project's model,
  // when the model differs from the one shown (or when `always`).
  void ShowModelAxes(bool always = false);
  // The range labels and the jog buttons in their places for the plane and
  // the model shown.
  void PlaceAxisControls();
  // The message after the event in progress (a resize must not wait on a
  // modal box); one at a time.
  void ShowLater(const std::string& text);
  bool IsMonitoring();
  // The button jogs an axis the open project's model has.
  bool OffersJog(int button) const;
  // Every held jog button released (the window goes away or loses the
  // mouse).
  void ReleaseHeldJogs();
  // While a jog button is held, every event of the program passes the
  // window's filter, which releases the jog when something takes the mouse
  // or the window from the person.
  void WatchForMouseTaken(bool on);
  bool TakesTheMouse(QObject* watched, QEvent* event) const;

  TRoutingChartHost& host_;
  QGridLayout* ranges_ = nullptr;
  TRoutingChartModel model_;
  std::array<bool, JogButtonCount> held_{};
  bool watching_ = false;
  bool messagePending_ = false;
  std::string shownModel_;  // the model tag whose axes the window offers
  std::string placed_;      // the model tag and plane the axes' controls stand for
};
