/*
 * Builds the settings dialog and turns what the user picks into a new settings record. The
 * constructor creates the widgets, lists the ports and then selects the current settings, adding
 * entries for stored values the lists lack. OK checks the address, fills a copy of the record and
 * closes the dialog; a closure then replaces the live record, starts the simulator if chosen and
 * changes the link. With a job host that closure goes through PersonStarts and may run later,
 * otherwise it runs at once. Cancel leaves the record as it was.
 */
#include "commsettingform.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTcpSocket>
#include <algorithm>

#include "apppaths.h"
#include "comminfo.h"
#include "commjobhost.h"
#include "formtexts.h"
#include "language.h"
#include "qzconst.h"
#include "serialports.h"
#include "transfer.h"

TCommForm* CommForm = nullptr;

namespace {

const char* const BroadcastIdText = "0 (Broadcast ID)";
uint16_t simulatorProbePort = 0;  // 0: the simulator's port (SimulatorTcpPort)

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString Tr(const char* text) { return Q(Translate(text)); }

// Selects the item showing `text`, adding it when the list lacks it (a
// stored value the fixed lists do not offer stays visible and is kept).
void SelectText(QComboBox* box, const QString& text) {
  int i = box->findText(text);
  if (i < 0) {
    box->addItem(text);
    i = box->count() - 1;
  }
  box->setCurrentIndex(i);
}

// An entry of the port list: a port's label, "FQZC" or "Simulator" (shown
// in the language).
QString PortOf(const QComboBox* box, int i) { return box->itemData(i).toString(); }

// The item's text may be translated, but its data keeps the untranslated name. Code that
// identifies a port must read the data through PortOf, not the text.
void AddPort(QComboBox* box, int i, const QString& port) {
  box->insertItem(i, port == QLatin1String(SimulatorName) ? QString::fromStdString(Translate(SimulatorName)) : port,
                  port);
}

// As SelectText, for the port list, which stays sorted.
void SelectPort(QComboBox* box, const QString& port) {
  int i = box->findData(port);
  if (i < 0) {
    // Finds the first entry that sorts after the new one, using the same case-insensitive order as
    // FillPortList. It is text order, so "COM10" goes before "COM3".
    i = 0;
    while (i < box->count() && PortOf(box, i).compare(port, Qt::CaseInsensitive) < 0) ++i;
    AddPort(box, i, port);
  }
  box->setCurrentIndex(i);
}

QComboBox* MakeList(QWidget* parent, const char* name, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setEditable(false);
  box->addItems(items);
  return box;
}

QStringList Numbers(int from, int to) {
  QStringList items;
  for (int i = from; i <= to; ++i) items << QString::number(i);
  return items;
}

// "VK7A" and "K7A" name the same model.
std::string ModelName(const std::string& tag) {
  return !tag.empty() && (tag[0] == 'V' || tag[0] == 'v') ? tag.substr(1) : tag;
}

}  // namespace

// The dialog keeps a reference to `info`, so the record must outlive it. `jobs` may be null;
// messages then appear in a plain message box and OK applies the settings directly.
TCommForm::TCommForm(TCommInfo& info, TCommJobHost* jobs, const std::string& modelTag, QWidget* parent)
    : QDialog(parent), info_(info), jobs_(jobs), modelTag_(modelTag) {
  setObjectName(QStringLiteral("CommForm"));
  setWindowTitle(QStringLiteral("Communication Setting"));
  CommForm = this;

  // The default starter does nothing when something already answers on the simulator's port. The
  // program runs with its own folder as working directory, and the host is told to wait only if
  // the start succeeded.
  starter_ = [this](const QString& program) {
    if (SimulatorRunning()) return;
    // The link waits for the new simulator to listen before its first request.
    if (QProcess::startDetached(program, {}, QFileInfo(program).absolutePath()) && jobs_) jobs_->AwaitSimulator();
  };

  QStringList bauds;
  for (int32_t b : TCommInfo::BaudRates()) bauds << QString::number(b);
  QStringList ids{QLatin1String(BroadcastIdText)};
  // The broadcast entry comes first and 1 to 253 follow, so the position of each entry equals its
  // station number.
  ids << Numbers(1, TCommInfo::MaxStationId);

  ComPortCB = MakeList(this, "ComPortCB", {});
  SetObjectTag(ComPortCB, -1);  // its items are the machine's ports, never window texts
  DataBitsCB = MakeList(this, "DataBitsCB", {"7", "8"});
  // The order must stay none, odd, even: the position in this list is the stored Parity value, 0,
  // 1 or 2.
  ParityCB = MakeList(this, "ParityCB", {Tr("None"), Tr("Odd"), Tr("Even")});
  StopBitsCB = MakeList(this, "StopBitsCB", {"1", "2"});
  BaudRateCB = MakeList(this, "BaudRateCB", bauds);
  cxComboBox_ID = MakeList(this, "cxComboBox_ID", ids);
  cxComboBox_TimeOut =
      MakeList(this, "cxComboBox_TimeOut", Numbers(TCommInfo::MinTimeOutSec, TCommInfo::MaxTimeOutSec));
  cxComboBox_Retry = MakeList(this, "cxComboBox_Retry", Numbers(0, TCommInfo::MaxRetry));

  // The validator only limits which characters can be typed and how many. Whether the text forms a
  // real address, which "1.2.3" does not, is decided by IsNetworkAddress when OK is pressed.
  Edit_FQZCAddress = new QLineEdit(this);
  Edit_FQZCAddress->setObjectName(QStringLiteral("Edit_FQZCAddress"));
  // Host names and IPv4/IPv6 addresses only.
  Edit_FQZCAddress->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9.:\\-]{0,253}")), Edit_FQZCAddress));

  auto* grid = new QGridLayout;
  struct Row {
    const char* labelName;
    const char* caption;
    QComboBox* box;
    const char* unit;
  } rows[] = {
      {"Label_ComPort", "COM Port", ComPortCB, nullptr},
      {"Label_DataBits", "Data Bits", DataBitsCB, nullptr},
      {"Label_Parity", "Parity", ParityCB, nullptr},
      {"Label_StopBits", "Stop Bits", StopBitsCB, nullptr},
      {"Label_BaudRate", "Baud Rate", BaudRateCB, nullptr},
      {"Label_ID", "ID", cxComboBox_ID, nullptr},
      {"Label_TimeOut", "Time Out", cxComboBox_TimeOut, "(Sec)"},
      {"Label_Retry", "Retry Times", cxComboBox_Retry, nullptr},
  };
  int r = 0;
  for (const Row& row : rows) {
    auto* label = new QLabel(QLatin1String(row.caption), this);
    label->setObjectName(QLatin1String(row.labelName));
    label->setBuddy(row.box);
    grid->addWidget(label, r, 0);
    grid->addWidget(row.box, r, 1);
    // Only the time-out row has a unit, which is why the label's object name is fixed. A second
    // row with a unit would need a name of its own.
    if (row.unit) {
      auto* unit = new QLabel(QLatin1String(row.unit), this);
      unit->setObjectName(QStringLiteral("Label_TimeOutUnit"));
      grid->addWidget(unit, r, 2);
    }
    ++r;
  }
  // After the eight rows above, r is 8, the next free grid row.
  auto* hostLabel = new QLabel(QStringLiteral("FQZC Address"), this);
  hostLabel->setObjectName(QStringLiteral("Label_FQZCAddress"));
  hostLabel->setBuddy(Edit_FQZCAddress);
  grid->addWidget(hostLabel, r, 0);
  grid->addWidget(Edit_FQZCAddress, r, 1);

  cxButton_High = new QPushButton(QStringLiteral("High"), this);
  cxButton_High->setObjectName(QStringLiteral("cxButton_High"));
  cxButton_Low = new QPushButton(QStringLiteral("Low"), this);
  cxButton_Low->setObjectName(QStringLiteral("cxButton_Low"));
  cxButton_OK = new QPushButton(QStringLiteral("OK"), this);
  cxButton_OK->setObjectName(QStringLiteral("cxButton_OK"));
  cxButton_OK->setDefault(true);
  cxButton_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cxButton_Cancel->setObjectName(QStringLiteral("cxButton_Cancel"));
  connect(cxButton_High, &QPushButton::clicked, this, &TCommForm::cxButton_HighClick);
  connect(cxButton_Low, &QPushButton::clicked, this, &TCommForm::cxButton_LowClick);
  connect(cxButton_OK, &QPushButton::clicked, this, &TCommForm::cxButton_OKClick);
  connect(cxButton_Cancel, &QPushButton::clicked, this, &TCommForm::cxButton_cancelClick);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cxButton_High);
  buttons->addWidget(cxButton_Low);
  buttons->addStretch();
  buttons->addWidget(cxButton_OK);
  buttons->addWidget(cxButton_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // The list must be filled before the settings are selected, because FillFromSettings searches it
  // for the stored port. FillPortList may already show a message here, before the dialog itself is
  // visible.
  FillPortList();
  FillFromSettings();
}

TCommForm::~TCommForm() {
  // A dialog created later may have taken over the global pointer; only the one it still names
  // clears it.
  if (CommForm == this) CommForm = nullptr;
}

// Builds the path without checking that the file exists; FillPortList does that before offering
// the entry. "VK7A" and "K7A" both end in "/Simulator/QZsimulator_K7A".
QString TCommForm::SimulatorProgram(const std::string& modelTag) {
  const std::string model = ModelName(modelTag);
  if (model != "K7A" && model != "K7B") return {};
  return Q(GetAppDir()) + QStringLiteral("/Simulator/QZsimulator_") + Q(model);
}

// Tests by opening a TCP connection, so any program listening on that port counts as a simulator.
// The call blocks for up to 300 ms when nothing answers.
bool TCommForm::SimulatorRunning() {
  QTcpSocket probe;
  probe.connectToHost(QLatin1String(SimulatorAddress),
                      simulatorProbePort != 0 ? simulatorProbePort : SimulatorTcpPort());
  const bool running = probe.waitForConnected(300);
  probe.abort();
  return running;
}

// 0 returns the probe to the port given by SimulatorTcpPort.
void TCommForm::SetSimulatorProbePort(uint16_t port) { simulatorProbePort = port; }

void TCommForm::ShowMessage(const std::string& text) {
  if (jobs_)
    jobs_->ShowMessage(text);
  else
    QMessageBox::warning(this, windowTitle(), Q(text));
}

void TCommForm::FillPortList() {
  QStringList items;
  const std::vector<TComPortEntry> ports = AvailableComPorts();
  for (const TComPortEntry& port : ports) items << port.Label();
  // "Simulator" is offered only when the model has a program and its file is present, whereas FQZC
  // is listed in every case, so the list is never empty.
  const QString simulator = SimulatorProgram(modelTag_);
  if (!simulator.isEmpty() && QFileInfo::exists(simulator)) items << QLatin1String(SimulatorName);
  items << QLatin1String(FQZCName);
  std::sort(items.begin(), items.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  // The items are already sorted, so each one can simply be appended.
  for (const QString& port : items) AddPort(ComPortCB, ComPortCB->count(), port);
  // The port the settings name is not on the machine (or, with no serial
  // port in them, none is).
  if (ports.empty())
    ShowMessage(info_.ComPort > 0 ? PortUnavailableMessage(info_.ComPort) : Translate("No serial port was found"));
}

void TCommForm::FillFromSettings() {
  if (info_.ComPort == TCommInfo::SimulatorPort) {
    // If the simulator program is missing, FillPortList has left this entry out and SelectPort
    // adds it, so the stored choice still shows.
    SelectPort(ComPortCB, QLatin1String(SimulatorName));
  } else if (info_.ComPort == TCommInfo::FQZCPort) {
    SelectPort(ComPortCB, QLatin1String(FQZCName));
  } else {
    // Compares port numbers rather than texts, since a label may hold more than the number. The
    // search stops at the first match.
    int found = -1;
    for (int i = 0; i < ComPortCB->count() && found < 0; ++i) {
      if (ComPortFromLabel(PortOf(ComPortCB, i)) == info_.ComPort) found = i;
    }
    // A port the machine does not list shows with its device all the same.
    const TComPortEntry stored{info_.ComPort, ComPortDevice(info_.ComPort)};
    // An unlisted port is added under its label, or as plain "COM7" for port 7 when no device name
    // is known for it.
    if (found >= 0)
      ComPortCB->setCurrentIndex(found);
    else
      SelectPort(ComPortCB, stored.device.isEmpty() ? QStringLiteral("COM%1").arg(info_.ComPort) : stored.Label());
  }
  SelectText(DataBitsCB, QString::number(info_.DataBits));
  SelectText(StopBitsCB, QString::number(info_.StopBits));
  // 4800 is a valid stored rate that the list does not offer; SelectText then appends it as the
  // ninth entry, after 921600.
  SelectText(BaudRateCB, QString::number(info_.Baud));
  SelectText(cxComboBox_TimeOut, QString::number(info_.TimeOutSec));
  SelectText(cxComboBox_Retry, QString::number(info_.Retry));
  if (info_.Parity >= 0 && info_.Parity <= 2) ParityCB->setCurrentIndex(info_.Parity);
  Edit_FQZCAddress->setText(Q(info_.FQZCAddress));
  SelectText(cxComboBox_ID, info_.StationId == 0 ? QLatin1String(BroadcastIdText) : QString::number(info_.StationId));
}

// The captions set in the constructor are English; the current language is applied at every show,
// before the window appears. Without a language they stay as they are.
void TCommForm::showEvent(QShowEvent* event) {
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QDialog::showEvent(event);
}

bool TCommForm::IsNetworkAddress(const QString& text) {
  if (text.isEmpty() || text.size() > 253) return false;
  // IPv6 (the only form with colons; a port after an address is none).
  if (text.contains(QLatin1Char(':'))) {
    QHostAddress address;
    return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv6Protocol;
  }
  static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
  static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
  // Empty parts are kept by the split and fail the label pattern, so "a..b" and a trailing dot are
  // refused. Each label has 1 to 63 characters and neither starts nor ends with a hyphen.
  const QStringList labels = text.split(QLatin1Char('.'));
  for (const QString& l : labels)
    if (!label.match(l).hasMatch()) return false;
  // Digits alone: an IPv4 address of four numbers 0-255, nothing else.
  if (!number.match(labels.last()).hasMatch()) return true;
  // A numeric last label means an IPv4 address was intended: "10.0.0" has three parts and is
  // refused, while "plc-1.local" was accepted above as a host name.
  if (labels.size() != 4) return false;
  // The length test comes before toInt, which returns 0 for a number too large for int; without it
  // "99999999999" would pass as 0.
  for (const QString& l : labels)
    if (!number.match(l).hasMatch() || l.size() > 3 || l.toInt() > 255) return false;
  return true;
}

void TCommForm::cxButton_OKClick() {
  // An address that is not one is refused before anything is stored.
  const QString host = Edit_FQZCAddress->text().trimmed();
  if (!host.isEmpty() && !IsNetworkAddress(host)) {
    ShowMessage(TranslateArgs(
        "FQZC address %1 is not valid: enter a host name or an IP address without a port (port 1024 is always used)",
        {host.toStdString()}));
    Edit_FQZCAddress->setFocus();
    Edit_FQZCAddress->selectAll();
    return;
  }

  // What OK chooses; it takes effect, and the settings' job is given, once
  // QZ is the person's (a remote command that owns QZ answers first).
  TCommInfo chosen = info_;
  // Stays empty unless the simulator is chosen; an empty path tells the closure below to start
  // nothing.
  QString simulator;
  const QString port = PortOf(ComPortCB, ComPortCB->currentIndex());
  if (port == QLatin1String(SimulatorName)) {
    chosen.ComPort = TCommInfo::SimulatorPort;
    simulator = SimulatorProgram(modelTag_);
  } else if (port == QLatin1String(FQZCName)) {
    chosen.ComPort = TCommInfo::FQZCPort;
  } else if (const int n = ComPortFromLabel(port); n > 0 && n <= 32767) {
    // When the label yields no number from 1 to 32767, this branch is skipped and the copy keeps
    // the port it had.
    chosen.ComPort = static_cast<int16_t>(n);
  }

  chosen.DataBits = static_cast<int16_t>(DataBitsCB->currentText().toInt());
  // By position: the entries' texts are those of the language.
  if (ParityCB->currentIndex() >= 0 && ParityCB->currentIndex() <= 2)
    chosen.Parity = int16_t(ParityCB->currentIndex());
  chosen.StopBits = static_cast<int16_t>(StopBitsCB->currentText().toInt());
  chosen.Baud = BaudRateCB->currentText().toInt();

  // The New... fields are what the baud-rate job carries to the controller, so they must match the
  // values just chosen.
  chosen.NewDataBits = chosen.DataBits;
  chosen.NewParity = chosen.Parity;
  chosen.NewStopBits = chosen.StopBits;
  chosen.NewBaud = chosen.Baud;

  const QString id = cxComboBox_ID->currentText();
  const int station = id == QLatin1String(BroadcastIdText) ? 0 : id.toInt();
  chosen.StationId = station;
  // The listed IDs end at 253, so they fit in the byte.
  chosen.NewStationId = static_cast<uint8_t>(station);

  chosen.TimeOutSec = cxComboBox_TimeOut->currentText().toInt();
  chosen.Retry = cxComboBox_Retry->currentText().toInt();
  // An empty field means the default address, which is why the check above lets it through.
  chosen.FQZCAddress = host.isEmpty() ? std::string(FQZCDefaultAddress) : host.toStdString();

  // The dialog closes before the closure is handed over. If the host holds it back and the user
  // cancels the wait, the closure never runs and the live record stays unchanged.
  accept();
  // The old line is used no more from then on: the job under way ends
  // (monitoring goes on over the new link once the settings' job has
  // ended), the link closes, and the settings' job starts.
  auto take = [info = &info_, chosen, simulator, starter = starter_, jobs = jobs_] {
    *info = chosen;
    // The record has been replaced by now, and the simulator is started before ChangeLink, so that
    // the link is reopened with the new settings and knows it may have to wait for the simulator.
    if (!simulator.isEmpty() && starter) starter(simulator);
    if (jobs) jobs->ChangeLink();
  };
  // The title names the command in the host's notice, so its shortcut marks are removed.
  if (jobs_)
    jobs_->PersonStarts(windowTitle().remove(QLatin1Char('&')).toStdString(), std::move(take));
  else
    take();
}

void TCommForm::cxButton_cancelClick() { reject(); }

// Applies the whole dialog, not just the rate. 115200 must remain in BaudRates: otherwise findText
// gives -1, the selection is cleared and OK reads a rate of 0.
void TCommForm::cxButton_HighClick() {
  BaudRateCB->setCurrentIndex(BaudRateCB->findText(QStringLiteral("115200")));
  cxButton_OKClick();
}

// Works like High, with 9600. If OK refuses the address, the new rate stays selected in the dialog
// but nothing is stored.
void TCommForm::cxButton_LowClick() {
  BaudRateCB->setCurrentIndex(BaudRateCB->findText(QStringLiteral("9600")));
  cxButton_OKClick();
}
