/*
 * Builds three fixed-size windows in code, with widgets placed at pixel positions. The drive
 * dialog checks the typed node ID, reports a refusal through the callback it was given, and writes
 * an accepted ID to the project before it closes. The information dialog stacks two panels at the
 * same spot and decides at each showing which one is visible, from the tree's selected text and a
 * flag set beforehand. These two take the current language's texts each time they are shown, the
 * wait window once when it is built.
 */
#include "servoforms.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "formtexts.h"
#include "language.h"
#include "projectinfo.h"

namespace {

// Without a current language the texts given in the constructors stay as they are.
void ApplyTexts(QWidget* window) {
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, window);
}

// No layout manages these labels, so each is sized to its text here. A caller whose label will
// later hold a longer text has to widen it itself.
QLabel* NewLabel(const QString& text, const QString& name, QWidget* parent, int x, int y) {
  auto* label = new QLabel(text, parent);
  if (!name.isEmpty()) label->setObjectName(name);
  label->move(x, y);
  label->adjustSize();
  return label;
}

}  // namespace

// ---------------------------------------------------------------- Add Servo Drive

TForm_NewServoDrive::TForm_NewServoDrive(TProjectInfo& project, std::function<void(const QString&)> message,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      project_(project),
      message_(std::move(message)) {
  setObjectName("Form_NewServoDrive");
  setWindowTitle("Add Servo Drive");
  setFixedSize(193, 85);  // the client area of a 209 x 124 window
  cxLabel1 = NewLabel("Servo Drive Id :", "cxLabel1", this, 16, 16);
  cxComboBox_NodeId = new QComboBox(this);
  cxComboBox_NodeId->setObjectName("cxComboBox_NodeId");
  cxComboBox_NodeId->setEditable(true);
  cxComboBox_NodeId->addItems({"1", "2", "3", "4"});
  cxComboBox_NodeId->setEditText("1");
  cxComboBox_NodeId->setGeometry(112, 14, 65, 22);
  // Enter typed in the box acts as OK.
  cxComboBox_NodeId->installEventFilter(this);
  // An editable combo box is two widgets, and an event filter sees just the events sent to the
  // object it is installed on, so the inner line edit needs the filter too.
  if (cxComboBox_NodeId->lineEdit()) cxComboBox_NodeId->lineEdit()->installEventFilter(this);
  cxButton_OK = new QPushButton("OK", this);
  cxButton_OK->setObjectName("cxButton_OK");
  cxButton_OK->setGeometry(16, 56, 64, 25);
  cxButton_OK->setDefault(true);
  cxButton_Cancel = new QPushButton("Cancel", this);
  cxButton_Cancel->setObjectName("cxButton_Cancel");
  cxButton_Cancel->setGeometry(112, 56, 64, 25);
  connect(cxButton_OK, &QPushButton::clicked, this, &TForm_NewServoDrive::cxButton_OKClick);
  connect(cxButton_Cancel, &QPushButton::clicked, this, &TForm_NewServoDrive::cxButton_CancelClick);
}

// Works in the order parse, range, duplicate, add. Each refusal returns before the project is
// touched and leaves the typed text in place for correction. The message callback is called
// without a test, so the constructor must be given a callable one.
void TForm_NewServoDrive::cxButton_OKClick() {
  const QString text = cxComboBox_NodeId->currentText().trimmed();
  bool ok = false;
  // Empty or non-numeric text leaves ok false. " 3 " has been trimmed and gives 3, while "5"
  // parses but fails the range test below.
  const int n = text.toInt(&ok);
  // The module has registers for nodes 1 to 4 only.
  if (!ok || n < 1 || n > 4) {
    message_(QString::fromStdString(::Translate("Servo drive node ID must be 1 to 4!!")));
    return;
  }
  if (!project_.IsServoNodeIdFree(n)) {
    message_(QString::fromStdString(TranslateArgs("The Servo Id %1 is already existed", {std::to_string(n)})));
    return;
  }
  // Added before accept(), so a caller that sees the dialog accepted already finds the drive in
  // the project.
  project_.AddServoDrive(n);
  accept();
}

void TForm_NewServoDrive::cxButton_CancelClick() { reject(); }

// Done at every showing, so a language switched between two showings is picked up.
void TForm_NewServoDrive::showEvent(QShowEvent* event) {
  ApplyTexts(this);
  QDialog::showEvent(event);
}

bool TForm_NewServoDrive::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Calls the OK handler directly. Returning true then ends the key press here; passed on, it
      // could also trigger the dialog's default button and run the handler twice.
      cxButton_OKClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- information

TForm_ServoDriveInfo::TForm_ServoDriveInfo(std::function<QString()> selectedNodeText, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      selectedNodeText_(std::move(selectedNodeText)) {
  setObjectName("Form_ServoDriveInfo");
  KeepCaption(this);  // the panel shown names it

  Panel_ServoInfo = new QWidget(this);
  Panel_ServoInfo->setObjectName("Panel_ServoInfo");
  Panel_ServoInfo->setGeometry(0, 0, 273, 273);
  cxGroupBox_ServoDriveInfo = new QGroupBox("Servo Drive Info", Panel_ServoInfo);
  cxGroupBox_ServoDriveInfo->setObjectName("cxGroupBox_ServoDriveInfo");
  cxGroupBox_ServoDriveInfo->setGeometry(16, 16, 237, 201);
  // The three arrays run in parallel: entry i gives a row's caption, the member that receives its
  // value label, and that label's object name. Rows lie 32 pixels apart, from y 32 for i = 0 to y
  // 160 for i = 4. The minimum width is needed because a label sized to "0" would cut off a real
  // value.
  const char* driveCaptions[] = {"Node ID :", "Vendor : ", "Product :", "Revision Number :", "Device Type :"};
  QLabel** driveValues[] = {&NodeId, &Vender, &Product, &RevNum, &DevType};
  const char* driveNames[] = {"NodeId", "Vender", "Product", "RevNum", "DevType"};
  for (int i = 0; i < 5; ++i) {
    NewLabel(driveCaptions[i], QString("cxLabel_Servo%1").arg(i), cxGroupBox_ServoDriveInfo, 16, 32 * (i + 1));
    *driveValues[i] = NewLabel("0", driveNames[i], cxGroupBox_ServoDriveInfo, 128, 32 * (i + 1));
    (*driveValues[i])->setMinimumWidth(100);
  }
  cxButton_OK1 = new QPushButton("OK", Panel_ServoInfo);
  cxButton_OK1->setObjectName("cxButton_OK1");
  cxButton_OK1->move(96, 232);
  connect(cxButton_OK1, &QPushButton::clicked, this, &QDialog::accept);
  // An explicit hide keeps Qt from showing the panel together with the dialog; ChoosePanel()
  // brings up the one wanted.
  Panel_ServoInfo->hide();

  Panel_FQZCInfo = new QWidget(this);
  Panel_FQZCInfo->setObjectName("Panel_FQZCInfo");
  Panel_FQZCInfo->setGeometry(0, 0, 233, 209);
  cxGroupBox_FQZCInfo = new QGroupBox("FQZC Info", Panel_FQZCInfo);
  cxGroupBox_FQZCInfo->setObjectName("cxGroupBox_FQZCInfo");
  cxGroupBox_FQZCInfo->setGeometry(16, 16, 201, 137);
  const char* moduleCaptions[] = {"Node ID :", "Ethernet IP :", "Ethernet Port :"};
  QLabel** moduleValues[] = {&NodeId1, &FQZC_IP, &FQZC_Port};
  const char* moduleNames[] = {"NodeId1", "FQZC_IP", "FQZC_Port"};
  for (int i = 0; i < 3; ++i) {
    NewLabel(moduleCaptions[i], QString("cxLabel_FQZC%1").arg(i), cxGroupBox_FQZCInfo, 16, 32 * (i + 1));
    *moduleValues[i] = NewLabel("0", moduleNames[i], cxGroupBox_FQZCInfo, 104, 32 * (i + 1));
    (*moduleValues[i])->setMinimumWidth(90);
  }
  cxButton_OK2 = new QPushButton("OK", Panel_FQZCInfo);
  cxButton_OK2->setObjectName("cxButton_OK2");
  cxButton_OK2->move(80, 168);
  connect(cxButton_OK2, &QPushButton::clicked, this, &QDialog::accept);
  Panel_FQZCInfo->hide();
}

// The module panel needs both a selected text containing "FQZC" and ShowModuleInfo; any other
// selection gets the drive panel. With no selection the panels, size and title stay as the
// previous showing left them.
void TForm_ServoDriveInfo::ChoosePanel() {
  const QString selected = selectedNodeText_ ? selectedNodeText_() : QString();
  if (!selected.isEmpty()) {
    const bool module = selected.contains("FQZC") && ShowModuleInfo;
    QWidget* shown = module ? Panel_FQZCInfo : Panel_ServoInfo;
    QWidget* hidden = module ? Panel_ServoInfo : Panel_FQZCInfo;
    shown->move(0, 0);
    // The dialog takes the size of its visible panel: 273 x 273 for a drive, 233 x 209 for the
    // module.
    setFixedSize(shown->size());
    setWindowTitle(QString::fromStdString(::Translate(module ? "FQZC Information" : "Servo Drive Information")));
    hidden->hide();
    shown->show();
  }
  // Cleared outside the if, so a request made while nothing was selected does not carry over to
  // the next showing.
  ShowModuleInfo = false;
}

void TForm_ServoDriveInfo::showEvent(QShowEvent* event) {
  ApplyTexts(this);
  // Runs after the texts are applied, so the title that matches the panel is the last one set.
  ChoosePanel();
  QDialog::showEvent(event);
}

// ---------------------------------------------------------------- Scanning...

TForm_WaitForProcess::TForm_WaitForProcess(QWidget* mainWindow)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("Form_WaitForProcess");
  setWindowTitle("Scanning...");
  // Blocks the main window's input while it is up, as a disabled main
  // window would, without disabling the messages the job shows afterwards.
  setWindowModality(Qt::ApplicationModal);
  // Closing destroys the object, so it must be created with new, and a pointer kept to it should
  // be a QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(231, 51);
  auto* panel = new QFrame(this);
  panel->setObjectName("Panel1");
  panel->setFrameShape(QFrame::Box);
  // Without this the panel would not paint the background colour set in its palette below.
  panel->setAutoFillBackground(true);
  QPalette pal = panel->palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Highlight).lighter(170));
  panel->setPalette(pal);
  panel->setGeometry(0, 0, 231, 51);
  cxLabel_WaitForProcess = NewLabel("Please wait for the scanning process", "cxLabel_WaitForProcess", panel, 16, 16);
  // The text fits the window in any font.
  cxLabel_WaitForProcess->setGeometry(4, 2, 223, 47);
  cxLabel_WaitForProcess->setAlignment(Qt::AlignCenter);
  cxLabel_WaitForProcess->setWordWrap(true);
  ApplyTexts(this);
  // The frame includes the title bar. A frame at (100, 100) of 800 x 600 has its centre at (499,
  // 399); less half of 231 x 51, that is (115, 25), the window goes to (384, 374). With no main
  // window the position is left to the window system.
  if (mainWindow) {
    const QRect r = mainWindow->frameGeometry();
    move(r.center() - QPoint(width() / 2, height() / 2));
  }
}
