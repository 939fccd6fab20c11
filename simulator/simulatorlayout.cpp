// The controls of the simulator's main window on its drawn controller face:
// the link logs at the left, the inputs at the top right with their lamps,
// the outputs below them, a lamp strip and the DOG, limit and zero-pulse
// buttons beside the terminal row of each axis, the program and window
// buttons, the status along the bottom; the CAM debugging controls lie to
// the right of the visible area.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "controllerface.h"
#include "firmware.h"
#include "formcontrols.h"
#include "lamps.h"
#include "linklog.h"
#include "logpane.h"
#include "motionchartwindow.h"
#include "opgl3dchart.h"
#include "routingchartwindow.h"
#include "simformtexts.h"
#include "simmessages.h"
#include "simulatorwindow.h"

namespace sim {

namespace {

const QColor Dark(40, 40, 40);
const QColor Light(240, 240, 240);

QPlainTextEdit* AddMemo(QWidget* parent, const char* name, const QRect& place) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QLatin1String(name));
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::Monospace);
  f.setPixelSize(11);
  memo->setFont(f);
  memo->setGeometry(place);
  return memo;
}

}  // namespace

void SimulatorWindow::BuildFace(QWidget* client) {
  const QString model = QString::fromLatin1(fw::model::ModelName);
  auto* face = new ControllerFace(client);
  face->setObjectName(QStringLiteral("cxImage1"));
  face->setGeometry(0, 0, ClientWidth, ClientHeight);
  face->SetRecess(QRect(6, 6, 220, 386));
  face->SetPlate(QRect(232, 6, 522, 386));
  face->AddLegend(QRect(246, 14, 100, 26), QStringLiteral("QZ-") + model, 20, true, Light);
  face->AddLegend(QRect(246, 38, 100, 14), QStringLiteral("MOTION CONTROLLER"), 8, false, Light,
                  QStringLiteral("Controller"));

  // Link logs.
  auto* logs = new QWidget(client);
  logs->setObjectName(QStringLiteral("Panel_RX"));
  logs->setGeometry(12, 10, 208, 378);
  QPalette light = logs->palette();
  light.setColor(QPalette::WindowText, Light);
  AddLabel(logs, "Label1", QStringLiteral("RX"), QRect(2, 0, 60, 16))->setPalette(light);
  rxLog_ = AddMemo(logs, "cxMemo_Rx", QRect(0, 16, 208, 172));
  AddLabel(logs, "Label2", QStringLiteral("TX"), QRect(2, 190, 60, 16))->setPalette(light);
  txLog_ = AddMemo(logs, "cxMemo_Tx", QRect(0, 206, 208, 172));
  rxLog_->setMaximumBlockCount(int(LinkLog::MaxLines));
  txLog_->setMaximumBlockCount(int(LinkLog::MaxLines));
  rxPane_ = new LogPane(rxLog_);
  txPane_ = new LogPane(txLog_);

  // Status along the bottom, the lost simulated time at its end.
  status_ = AddLabel(client, "Panel_Status", QString(), QRect(6, 398, 600, 24));
  status_->setStyleSheet(QStringLiteral("background: black; color: white; padding-left: 4px;"));
  timeLost_ = AddLabel(client, "Label_TimeLost", QString(), QRect(610, 398, 144, 24));
  timeLost_->setStyleSheet(QStringLiteral("background: black; color: yellow; padding-left: 4px;"));
  timeLost_->hide();
  // Both show what the program says at run time.
  SetTag(status_, -1);
  SetTag(timeLost_, -1);

  // Power and battery.
  auto* power = new LampStrip(QStringLiteral("Panel2"), 34, client);
  power->setGeometry(246, 62, LampStrip::Width(2, 34), LampStrip::Height);
  power->Add(QStringLiteral("ShapePOW"), QStringLiteral("POW"), Lamp::PowerColor(), Lamp::Shape::Round);
  power->Add(QStringLiteral("ShapeBAT"), QStringLiteral("BAT"), Lamp::OffColor(), Lamp::Shape::Round);

  // Inputs: terminals, buttons X0-X7, their lamps; outputs below.
  constexpr int ioLeft = 406, ioPitch = 42;
  face->AddTerminalRow(QRect(ioLeft + 4, 12, 8 * ioPitch, 20), 8);
  face->AddLegend(QRect(354, 34, 52, 24), QStringLiteral("INPUT"), 11, true, Dark, QStringLiteral("Input"));
  face->AddLegend(QRect(350, 106, 56, 38), QStringLiteral("OUTPUT"), 11, true, Dark, QStringLiteral("Output"));
  // The panel's buttons are momentary, as the switches they stand for.
  face->AddLegend(QRect(328, 60, 76, 40), QStringLiteral("Buttons act while held"), 9, false, Dark,
                  QStringLiteral("HeldHint"));
  auto* inputs = new LampStrip(QStringLiteral("Panel3"), ioPitch, client);
  inputs->setGeometry(ioLeft, 62, LampStrip::Width(8, ioPitch), LampStrip::Height);
  auto* outputs = new LampStrip(QStringLiteral("Panel4"), ioPitch, client);
  outputs->setGeometry(ioLeft, 106, LampStrip::Width(8, ioPitch), LampStrip::Height);
  face->AddTerminalRow(QRect(ioLeft + 4, 148, 8 * ioPitch, 20), 8);
  QList<PanelButton*> buttons;
  for (int i = 0; i < 8; ++i) {
    auto* b = new PanelButton(QStringLiteral("cxButton_X%1").arg(i), QStringLiteral("X%1").arg(i), PanelX0 + i, client);
    b->setGeometry(ioLeft + 6 + i * ioPitch, 34, ioPitch - 4, 24);
    buttons << b;
    inputs->Add(QStringLiteral("ShapeX%1").arg(i), QStringLiteral("X%1").arg(i), Lamp::OffColor(), Lamp::Shape::Round);
    outputs->Add(QStringLiteral("ShapeY%1").arg(i), QStringLiteral("Y%1").arg(i), Lamp::OffColor(), Lamp::Shape::Round);
  }

  // One lamp strip per axis, its buttons beside its terminal row. The Y
  // row keeps the resource's silver until the refresh colours it.
  struct AxisRow {
    const char* letter;
    const char* strip;
    int top;
    QColor initial;
    const char* buttonNames[4];
    const char* captions[4];
    int tags[4];
  };
  const AxisRow rows[2] = {
      {"X",
       "Panel5",
       176,
       Lamp::OffColor(),
       {"cxButton_DOG0", "cxButton_LSP0", "cxButton_LSN0", "cxButton_PG0"},
       {"DOG0", "LSP0", "LSN0", "PG0"},
       {PanelDOG0, PanelLSP0, PanelLSN0, PanelPG0}},
      {"Y",
       "Panel1",
       272,
       Lamp::ResourceColor(),
       {"cxButton_DOG1", "cxButton_LSp1", "cxButton_LSN1", "cxButton_PG1"},
       {"DOG1", "LSP1", "LSN1", "PG1"},
       {PanelDOG1, PanelLSP1, PanelLSN1, PanelPG1}},
  };
  // The axis signals the simulated controller drives; the servo's start,
  // stop, clear and encoder phases (ST, SP, CLR, A, B) are not simulated
  // and have no lamp.
  static const char* const signals_[7] = {"FP", "RP", "DOG", "LSP", "LSN", "PG", "RDY"};
  // A three-axis model has Z's buttons in a column at the right, beside the
  // X and Y rows, whose terminal rows make room for it.
  const bool zAxis = fw::AxisCount > 2;
  constexpr int zLeft = 668;
  for (const AxisRow& row : rows) {
    const QString letter = QLatin1String(row.letter);
    face->AddLegend(QRect(246, row.top, 120, 16), letter + QStringLiteral(" AXIS"), 11, true, Dark,
                    letter + QStringLiteral("Axis"));
    auto* strip = new LampStrip(QLatin1String(row.strip), 34, client);
    strip->setGeometry(246, row.top + 18, LampStrip::Width(7, 34), LampStrip::Height);
    for (const char* signal : signals_) {
      const QString name = QLatin1String(signal);
      strip->Add(QStringLiteral("Shape") + letter + name, name, row.initial, Lamp::Shape::Rounded);
    }
    for (int k = 0; k < 4; ++k) {
      auto* b = new PanelButton(QLatin1String(row.buttonNames[k]), QLatin1String(row.captions[k]), row.tags[k], client);
      b->setGeometry(246 + k * 58, row.top + 62, 54, 24);
      buttons << b;
    }
    face->AddTerminalRow(zAxis ? QRect(484, row.top + 62, 160, 24) : QRect(484, row.top + 62, 266, 24), zAxis ? 6 : 10);
  }
  // The two-axis model has them too, hidden: both share their texts. Z's
  // lamps are those of X and Y but the ready lamp (the controller has two
  // status LEDs, X's and Y's), in two strips of three above its buttons; a
  // model without Z has none.
  {
    face->AddLegend(zAxis ? QRect(zLeft, rows[0].top, 84, 16) : QRect(), QStringLiteral("Z AXIS"), 11, true, Dark,
                    QStringLiteral("ZAxis"));
    if (zAxis) {
      constexpr int zPitch = 26;
      LampStrip* strips[2] = {new LampStrip(QStringLiteral("Panel7"), zPitch, client),
                              new LampStrip(QStringLiteral("Panel8"), zPitch, client)};
      for (int k = 0; k < 2; ++k)
        strips[k]->setGeometry(zLeft - 4, rows[0].top + 18 + k * (LampStrip::Height + 2), LampStrip::Width(3, zPitch),
                               LampStrip::Height);
      for (int i = 0; i < 6; ++i) {
        const QString name = QLatin1String(signals_[i]);
        strips[i / 3]->Add(QStringLiteral("ShapeZ") + name, name, Lamp::OffColor(), Lamp::Shape::Rounded);
      }
    }
    const struct {
      const char* name;
      const char* caption;
      int tag;
    } zButtons[] = {{"cxButton_DOG2", "DOG2", PanelDOG2},
                    {"cxButton_LSP2", "LSP2", PanelLSP2},
                    {"cxButton_LSN2", "LSN2", PanelLSN2},
                    {"cxButton_PG2", "PG2", PanelPG2}};
    // Two rows of two below the lamps.
    const int top = rows[0].top + 18 + 2 * (LampStrip::Height + 2) + 6;
    for (int k = 0; k < 4; ++k) {
      auto* b =
          new PanelButton(QLatin1String(zButtons[k].name), QLatin1String(zButtons[k].caption), zButtons[k].tag, client);
      b->setGeometry(zLeft - 4 + (k % 2) * 42, top + (k / 2) * 28, 40, 24);
      b->setVisible(zAxis);
      buttons << b;
    }
  }
  for (PanelButton* b : buttons) {
    connect(b, &PanelButton::HeldChanged, this, [this](int tag, bool held) {
      if (held)
        panel_.Press(tag);
      else
        panel_.Release(tag);
    });
  }
  for (const SourcedLamp& lamp : SourcedLamps()) lamps_.push_back(client->findChild<Lamp*>(QLatin1String(lamp.name)));

  // The main program.
  // Each offered while it has something to do (RefreshProgramButtons).
  startO100_ = AddButton(client, "cxButtonSTO100", QStringLiteral("Start O100"), QRect(246, 108, 84, 26));
  stopO100_ = AddButton(client, "cxButtonSPO100", QStringLiteral("Stop O100"), QRect(246, 138, 84, 26));
  connect(startO100_, &QPushButton::clicked, this, [this] {
    if (!host_.PoweredOn()) return;
    if (!host_.HoldsProgram()) {
      ShowWarning(this, SimMsg("QZ holds no program to run"), "RunMessage");
      return;
    }
    host_.SetMainProgramRun(true);
    RefreshProgramButtons(host_.Snapshot());
  });
  connect(stopO100_, &QPushButton::clicked, this, [this] {
    if (!host_.PoweredOn()) return;
    host_.SetMainProgramRun(false);
    RefreshProgramButtons(host_.Snapshot());
  });

  // The pass count (a display, no button) and the buttons of the other
  // windows ("CAM", "3D Chart", "Encode" and "InitProg" stay hidden).
  passes_ = AddLabel(client, "Button1", QString(), QRect(246, 364, 100, 24));
  passes_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  passes_->setAlignment(Qt::AlignCenter);
  SetTag(passes_, -1);  // it shows the pass count
  auto* showChart = AddButton(client, "Button_ShowChart", QStringLiteral("XY Chart"), QRect(354, 364, 90, 24));
  auto* tool = AddButton(client, "Button_Tool", QStringLiteral("tool .."), QRect(452, 364, 70, 24));
  connect(tool, &QPushButton::clicked, this, &SimulatorWindow::Button_ToolClick);
  auto* showCam = AddButton(client, "Button_ShowCAM", QStringLiteral("CAM"), QRect(530, 364, 70, 24));
  auto* show3d = AddButton(client, "Button_3dChart", QStringLiteral("3D Chart"), QRect(606, 364, 70, 24));
  showCam->hide();
  show3d->hide();
  const auto shows = [this](QWidget* window) {
    return [window] {
      window->show();
      window->raise();
      window->activateWindow();
    };
  };
  connect(showChart, &QPushButton::clicked, this, shows(routingChart_));
  connect(showCam, &QPushButton::clicked, this, shows(motionChart_));
  connect(show3d, &QPushButton::clicked, this, shows(chart3d_));
  auto* encode = AddButton(client, "Button_Encode", QStringLiteral("Encode"), QRect(530, 334, 70, 24));
  auto* initProg = AddButton(client, "Button_initProg", QStringLiteral("InitProg"), QRect(606, 334, 70, 24));
  encode->hide();
  initProg->hide();
  connect(encode, &QPushButton::clicked, this, &SimulatorWindow::EncodeProgramFile);
  connect(initProg, &QPushButton::clicked, this, &SimulatorWindow::LoadInitialProgram);
}

void SimulatorWindow::BuildCamControls(QWidget* client) {
  constexpr int left = ClientWidth + 10;
  AddLabel(client, "cxLabel1", QStringLiteral("CAMAddr "), QRect(left, 10, 66, 22));
  camAddr_ = new QLineEdit(QStringLiteral("0"), client);
  camAddr_->setObjectName(QStringLiteral("cxTextEdit_CAMAddr"));
  camAddr_->setReadOnly(true);
  camAddr_->setGeometry(left + 70, 10, 70, 22);
  AddLabel(client, "cxLabel2", QStringLiteral("RamAddr "), QRect(left, 36, 66, 22));
  ramAddr_ = new QLineEdit(QStringLiteral("0"), client);
  ramAddr_->setObjectName(QStringLiteral("cxTextEdit_RamAddr"));
  ramAddr_->setReadOnly(true);
  ramAddr_->setGeometry(left + 70, 36, 70, 22);
  camPoints_ = AddMemo(client, "cxMemo_CAMpoint", QRect(left, 62, 300, 300));
  camPane_ = new LogPane(camPoints_);
  auto* clear = AddButton(client, "cxButton_ClrCAMPoint", QStringLiteral("ClrCAMPoint"), QRect(left, 368, 90, 24));
  auto* step = AddButton(client, "cxButton_CAMaddrAddOne", QStringLiteral("+1"), QRect(left + 96, 368, 40, 24));
  camContinue_ = new QCheckBox(QStringLiteral("continueRun"), client);
  camContinue_->setObjectName(QStringLiteral("CheckBox_cxButton_CAMaddrAddContinue"));
  camContinue_->setGeometry(left + 142, 368, 110, 24);
  connect(clear, &QPushButton::clicked, this, &SimulatorWindow::ClearCamPoints);
  connect(step, &QPushButton::clicked, this, &SimulatorWindow::StepCamSlot);
}

}  // namespace sim
