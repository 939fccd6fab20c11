// The communication settings dialog, offscreen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "../comm/peerprocess.h"
#include "apppaths.h"
#include "comminfo.h"
#include "commsettingform.h"
#include "fakelink.h"
#include "qzconst.h"
#include "serialports.h"

namespace {

QStringList Items(QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// Gives each test a temporary application folder, its own settings and a recording job host. The
// dialogs work directly on info and jobs, so a test reads the outcome of OK or Cancel from those
// two members.
class CommSettingDialog : public ::testing::Test {
protected:
  void SetUp() override {
    // The application object has to exist before a widget is constructed.
    TestApp();
    ASSERT_TRUE(dir.isValid());
    SetAppDir(dir.path().toStdString());
    QDir(dir.path()).mkpath("Simulator");
    QFile sim(dir.filePath("Simulator/QZsimulator_K7A"));
    // Opening for writing creates an empty file under the simulator's name. It is not run, because
    // Open replaces the starter.
    ASSERT_TRUE(sim.open(QIODevice::WriteOnly));
    // Two bound devices stand in for serial ports, so the list is known.
    QFile a(dir.filePath("portA")), b(dir.filePath("portB"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
    // Both numbers lie beyond the device families' blocks, so they name a device only through
    // these bindings. The names run against the numbers, portB on 901 and portA on 9010, which
    // shows that the list is not ordered by device.
    SetComPortDevice(9010, dir.filePath("portA"));
    SetComPortDevice(901, dir.filePath("portB"));
  }
  void TearDown() override {
    // Bindings belong to the process, not to the fixture, and would otherwise appear in the port
    // lists of later tests.
    SetComPortDevice(9010, {});
    SetComPortDevice(901, {});
    // No event loop is running here, so objects waiting for deleteLater have to be flushed by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A dialog the fixture owns, as the main window owns the one it opens.
  TCommForm* Open(const std::string& model) {
    forms.push_back(std::make_unique<TCommForm>(info, &jobs, model));
    TCommForm* form = forms.back().get();
    // Choosing the simulator then records the program path instead of launching a process.
    form->SetSimulatorStarter([this](const QString& p) { started << p; });
    return form;
  }
  // Destroys the dialog at once, which also sets the global CommForm back to null; a form pointer
  // held by the test is dangling afterwards.
  void Free(TCommForm* form) {
    std::erase_if(forms, [form](const std::unique_ptr<TCommForm>& f) { return f.get() == form; });
  }

  QTemporaryDir dir;
  TCommInfo info;
  FakeJobHost jobs;
  QStringList started;
  // Declared last and so destroyed first: dialogs still open at the end of a test go away while
  // the settings and job host they refer to are alive.
  std::vector<std::unique_ptr<TCommForm>> forms;
};

}  // namespace

TEST_F(CommSettingDialog, ListsPortsThenSimulatorAndFQZCSorted) {
  info.ComPort = 4999;  // a port the machine does not have
  TCommForm* form = Open("VK7A");
  EXPECT_EQ(CommForm, form);
  EXPECT_EQ(form->windowTitle(), "Communication Setting");
  const QStringList items = Items(form->ComPortCB);
  EXPECT_TRUE(items.contains("COM901 (portB)"));
  EXPECT_TRUE(items.contains("COM9010 (portA)"));
  // In text order the blank after COM901 sorts before the final 0 of COM9010, so the shorter
  // number comes first.
  EXPECT_LT(items.indexOf("COM901 (portB)"), items.indexOf("COM9010 (portA)"));
  EXPECT_EQ(items.mid(items.size() - 2), (QStringList{"FQZC", "Simulator"}));
  QStringList sorted = items;
  std::sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(items, sorted);
  EXPECT_TRUE(jobs.messages.empty());  // there are ports
  // The list begins at 9600. A rate of 4800 is accepted from the settings file but is not a choice
  // here.
  EXPECT_EQ(Items(form->BaudRateCB),
            (QStringList{"9600", "19200", "38400", "57600", "115200", "230400", "460800", "921600"}));
  // The entries stand for stations 0 to 253, so an entry's index is also its station number; this
  // matches Load refusing 254.
  EXPECT_EQ(form->cxComboBox_ID->count(), 254);
  EXPECT_EQ(form->cxComboBox_ID->itemText(0), "0 (Broadcast ID)");
  EXPECT_EQ(Items(form->cxComboBox_TimeOut).size(), 10);
  EXPECT_EQ(Items(form->cxComboBox_Retry), (QStringList{"0", "1", "2", "3", "4", "5"}));
  // A stored port that is missing is still shown (and kept on OK).
  EXPECT_EQ(form->ComPortCB->currentText().toStdString(), "COM4999");
  EXPECT_EQ(form->ParityCB->currentText(), "Even");
  EXPECT_EQ(form->DataBitsCB->currentText(), "7");
  EXPECT_EQ(form->cxComboBox_ID->currentText(), "1");
  Free(form);
  EXPECT_EQ(CommForm, nullptr);
}

TEST_F(CommSettingDialog, AStoredPortTheMachineDoesNotListShowsWithItsDevice) {
  // The rows cover the three ways a missing port gets its text: 110 takes its family's name (110 -
  // 101 = 9, so ttyUSB9), 4321 uses the last part of its bound path, and 4999 has no device and
  // shows the number alone.
  const struct {
    int port;
    QString device;  // bound to the number; empty: its family's device
    const char* shown;
  } cases[] = {{110, {}, "COM110 (ttyUSB9)"},
               {4321, "/tmp/qz-missing-link", "COM4321 (qz-missing-link)"},
               {4999, {}, "COM4999"}};
  for (const auto& c : cases) {
    if (!c.device.isEmpty()) SetComPortDevice(c.port, c.device);
    info.ComPort = int16_t(c.port);
    TCommForm* form = Open("VK7A");
    EXPECT_EQ(form->ComPortCB->currentText().toStdString(), c.shown);
    form->cxButton_OKClick();
    EXPECT_EQ(info.ComPort, c.port);  // kept on OK
    Free(form);
    SetComPortDevice(c.port, {});
  }
}

TEST_F(CommSettingDialog, K7ACOffersNoSimulatorButKeepsAChosenOne) {
  info.ComPort = TCommInfo::SimulatorPort;
  TCommForm* form = Open("VK7AC");
  EXPECT_EQ(form->ComPortCB->currentText(), "Simulator");
  // The stored choice has to be added once, not once for the list and again for the current
  // setting.
  EXPECT_EQ(Items(form->ComPortCB).count("Simulator"), 1);
  form->cxButton_OKClick();
  EXPECT_EQ(info.ComPort, TCommInfo::SimulatorPort);
  // This model has no simulator program, so OK keeps the port without starting anything.
  EXPECT_TRUE(started.isEmpty());
  Free(form);
  form = Open("VK7AC");
  // With another port stored, the dialog opened next no longer has the entry. For this model
  // Simulator is listed only while it is the current port.
  info.ComPort = 1;
  Free(form);
  form = Open("VK7AC");
  EXPECT_FALSE(Items(form->ComPortCB).contains("Simulator"));
  Free(form);
}

TEST_F(CommSettingDialog, OKStoresEveryChoiceAndStartsTheBaudRateJob) {
  // QPointer turns null if the dialog is deleted, which lets the end of the test check that
  // closing did not destroy it.
  QPointer<TCommForm> form = Open("VK7A");
  form->ComPortCB->setCurrentText("COM9010 (portA)");
  form->DataBitsCB->setCurrentText("8");
  // The position in the parity list is the stored code: index 1 is kept as parity 1, odd.
  form->ParityCB->setCurrentIndex(1);
  form->StopBitsCB->setCurrentText("2");
  form->BaudRateCB->setCurrentText("57600");
  form->cxComboBox_ID->setCurrentIndex(0);
  form->cxComboBox_TimeOut->setCurrentText("4");
  form->cxComboBox_Retry->setCurrentText("3");
  form->cxButton_OK->click();
  EXPECT_EQ(info.ComPort, 9010);
  EXPECT_EQ(info.LineSettings(), (TLineSettings{57600, 8, 1, 2}));
  // OK fills the New fields with the same values as the current ones, so the baud rate job and the
  // link start from one set of choices.
  EXPECT_EQ(info.NewBaud, 57600);
  EXPECT_EQ(info.NewDataBits, 8);
  EXPECT_EQ(info.NewParity, 1);
  EXPECT_EQ(info.NewStopBits, 2);
  EXPECT_EQ(info.StationId, 0);
  EXPECT_EQ(info.NewStationId, 0);
  EXPECT_EQ(info.TimeOutSec, 4);
  EXPECT_EQ(info.Retry, 3);
  EXPECT_EQ(jobs.linkChanges, 1);
  // The fake's ChangeLink records a request of its own, so exactly one entry together with one
  // link change means that OK asked once.
  EXPECT_EQ(jobs.baudJobRequests, (std::vector<bool>{true}));
  EXPECT_TRUE(started.isEmpty());
  // Closing leaves the dialog to its owner.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(form.isNull());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), QDialog::Accepted);
  Free(form);
  EXPECT_EQ(CommForm, nullptr);
}

TEST_F(CommSettingDialog, SimulatorChoiceStartsTheModelsProgram) {
  TCommForm* form = Open("VK7A");
  form->ComPortCB->setCurrentText("Simulator");
  form->cxButton_OKClick();
  EXPECT_EQ(info.ComPort, TCommInfo::SimulatorPort);
  ASSERT_EQ(started.size(), 1);
  EXPECT_EQ(started[0], dir.filePath("Simulator/QZsimulator_K7A"));
  // The leading V of the model name is dropped to form the program name, so VK7B gives
  // QZsimulator_K7B. A model without a simulator gets an empty path.
  EXPECT_EQ(TCommForm::SimulatorProgram("VK7B").toStdString(), GetAppDir() + "/Simulator/QZsimulator_K7B");
  EXPECT_TRUE(TCommForm::SimulatorProgram("VK7AC").isEmpty());
}

TEST_F(CommSettingDialog, HighAndLowSetTheBaudRateAndConfirm) {
  TCommForm* form = Open("VK7B");
  form->ComPortCB->setCurrentText("FQZC");
  EXPECT_EQ(form->Edit_FQZCAddress->text(), FQZCDefaultAddress);
  // The blanks around the name must be trimmed before it is stored, since TcpHost hands the text
  // on as it is.
  form->Edit_FQZCAddress->setText(" plc-7.local ");
  // High and Low act as OK with a fixed rate, 115200 or 9600: the other choices in the dialog are
  // stored too and a baud rate job is requested.
  form->cxButton_HighClick();
  EXPECT_EQ(info.FQZCAddress, "plc-7.local");
  EXPECT_EQ(info.TcpHost(), "plc-7.local");
  EXPECT_EQ(info.Baud, 115200);
  EXPECT_EQ(info.ComPort, TCommInfo::FQZCPort);
  EXPECT_EQ(jobs.baudJobRequests.size(), 1u);
  form = Open("VK7B");
  EXPECT_EQ(form->ComPortCB->currentText(), "FQZC");
  EXPECT_EQ(form->BaudRateCB->currentText(), "115200");
  // An empty address is not stored as such; the default address takes its place.
  form->Edit_FQZCAddress->clear();
  form->cxButton_LowClick();
  EXPECT_EQ(info.Baud, 9600);
  EXPECT_EQ(info.FQZCAddress, FQZCDefaultAddress);
  EXPECT_EQ(jobs.baudJobRequests.size(), 2u);
}

TEST_F(CommSettingDialog, CancelStoresNothing) {
  TCommForm* form = Open("VK7A");
  form->BaudRateCB->setCurrentText("38400");
  form->cxButton_Cancel->click();
  // The rate picked in the list was 38400, so 9600 shows that choices stay in the dialog until it
  // is confirmed.
  EXPECT_EQ(info.Baud, 9600);
  EXPECT_EQ(jobs.linkChanges, 0);
  EXPECT_TRUE(jobs.baudJobRequests.empty());
}

TEST_F(CommSettingDialog, ShowsOffscreenWithItsTexts) {
  TCommForm* form = Open("VK7A");
  form->show();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->cxButton_OK->text(), "OK");
  form->cxButton_cancelClick();
  EXPECT_FALSE(form->isVisible());
}

// Every device the port numbers name is offered when it exists: a link made
// by socat (or ser2net, or a udev rule) as much as an adapter's own device;
// of the ttyS names, which the kernel makes whether or not a port is there,
// only links. Chosen in the list as a user does, the port is the one the
// settings keep.
TEST_F(CommSettingDialog, OffersEveryExistingDeviceThePortNumbersName) {
  QTemporaryDir devices;
  // Device lookup now uses the temporary folder, both for the list and for turning a number into a
  // path, so the machine's own ports do not matter.
  SetComDeviceFolder(devices.path());
  // The bridge needs something to connect to; port 0 lets the system pick a free one.
  QTcpServer peer;
  ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, 0));
  SocatBridge line(devices.filePath("ttyUSB7"), peer.serverPort());
  ASSERT_TRUE(line.Ok()) << line.Errors();
  // Points ttyS5 at the same target as the bridge's link. The ttyS family needs a link to be
  // offered, whereas the plain file ttyS6 below must stay out and the plain ttyACM2 is accepted.
  ASSERT_TRUE(QFile::link(QFileInfo(devices.filePath("ttyUSB7")).symLinkTarget(), devices.filePath("ttyS5")));
  for (const char* plain : {"ttyS6", "ttyACM2"}) {
    QFile file(devices.filePath(plain));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // The numbers follow from the family blocks: ttyUSB7 is 101 + 7 = 108, ttyS5 is 1 + 5 = 6 and
  // ttyACM2 is 201 + 2 = 203.
  const struct {
    const char* label;
    bool offered;
  } cases[] = {{"COM108 (ttyUSB7)", true}, {"COM6 (ttyS5)", true}, {"COM7 (ttyS6)", false}, {"COM203 (ttyACM2)", true}};
  TCommForm* form = Open("VK7A");
  for (const auto& c : cases) EXPECT_EQ(Items(form->ComPortCB).contains(c.label), c.offered) << c.label;

  // exec() blocks until the dialog closes, so the user's actions are queued first and run inside
  // the dialog's own event loop. The click on OK is what ends it.
  QTimer::singleShot(0, form, [form] {
    form->ComPortCB->setFocus();
    QTest::keyClicks(form->ComPortCB, "COM108");
    EXPECT_EQ(form->ComPortCB->currentText(), "COM108 (ttyUSB7)");
    QTest::mouseClick(form->cxButton_OK, Qt::LeftButton);
  });
  form->exec();
  EXPECT_EQ(info.ComPort, 108);
  // Has to come before the folder is reset, because the path returned depends on it.
  EXPECT_EQ(ComPortDevice(108), devices.filePath("ttyUSB7"));
  SetComDeviceFolder({});
}

TEST(CommSettingProbe, RunningSimulatorIsSeenOnItsPort) {
  TestApp();
  QTcpServer sim;
  ASSERT_TRUE(sim.listen(QHostAddress::LocalHost, 0));
  // Redirects the probe to the port the system chose, so the result does not depend on a simulator
  // really running on this machine.
  TCommForm::SetSimulatorProbePort(sim.serverPort());
  EXPECT_TRUE(TCommForm::SimulatorRunning());
  sim.close();
  // Once the listener is closed nothing accepts the connection, and the probe must report that
  // instead of the earlier result.
  EXPECT_FALSE(TCommForm::SimulatorRunning());
}
