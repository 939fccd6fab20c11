// The FQZC address of the communication settings: a host name or an IP
// address is taken; anything else (an address with a port, a bad number) is
// refused with a message and the stored address stays. The dialog is shown
// and answered through its own window, the message box through its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "apppaths.h"
#include "comminfo.h"
#include "commsettingform.h"
#include "fakelink.h"
#include "qzconst.h"
#include "serialports.h"

namespace {

class CommAddress : public ::testing::Test {
protected:
  void SetUp() override {
    TestApp();
    ASSERT_TRUE(dir.isValid());
    SetAppDir(dir.path().toStdString());
    QFile port(dir.filePath("portA"));
    ASSERT_TRUE(port.open(QIODevice::WriteOnly));
    SetComPortDevice(9011, dir.filePath("portA"));
  }
  void TearDown() override { SetComPortDevice(9011, {}); }

  // The dialog shown; the address typed into its edit and OK clicked.
  // Message boxes are answered with OK and their texts kept; the dialog,
  // when it stays, is cancelled. True when OK closed it.
  bool TypeAndConfirm(const QString& address) {
    TCommForm form(info, nullptr, "VK7A");
    bool typed = false;
    QPointer<QMessageBox> answered;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible() && box != answered) {
        answered = box;
        texts.push_back(box->text().toStdString());
        boxOwners.push_back(box->parentWidget());
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      } else if (modal == &form && !typed) {
        typed = true;
        form.Edit_FQZCAddress->clear();
        QTest::keyClicks(form.Edit_FQZCAddress, address);
        // Clicked once this tick is over: a refusal's box runs its own loop.
        QTimer::singleShot(0, &form, [&form] { QTest::mouseClick(form.cxButton_OK, Qt::LeftButton); });
      } else if (modal == &form && typed) {
        // Still open after OK: refused.
        stillOpen.push_back(form.Edit_FQZCAddress->text().toStdString());
        QTest::mouseClick(form.cxButton_Cancel, Qt::LeftButton);
      }
    });
    user.start();
    return form.exec() == QDialog::Accepted;
  }

  QTemporaryDir dir;
  TCommInfo info;
  std::vector<std::string> texts, stillOpen;
  std::vector<QWidget*> boxOwners;
};

}  // namespace

TEST_F(CommAddress, AnAddressIsTakenAndWhatIsNoAddressIsRefusedKeepingTheStoredOne) {
  const struct {
    const char* typed;
    bool taken;
  } cases[] = {
      {"127.0.0.1", true},        {"plc-7.local", true},
      {"localhost", true},        {"::1", true},
      {"fe80::1:2", true},        {"127.0.0.1:44695", false},
      {"plc-7.local:502", false}, {"256.1.1.1", false},
      {"1.2.3", false},           {"-plc", false},
      {"plc..local", false},      {"a:b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    info.FQZCAddress = "192.168.1.10";
    texts.clear();
    stillOpen.clear();
    boxOwners.clear();
    const bool accepted = TypeAndConfirm(c.typed);
    EXPECT_EQ(accepted, c.taken);
    if (c.taken) {
      EXPECT_EQ(info.FQZCAddress, c.typed);
      EXPECT_TRUE(texts.empty());
    } else {
      // Told why, the text kept for correcting, nothing stored.
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0], "FQZC address " + std::string(c.typed) +
                              " is not valid: enter a host name or an IP address without a port (port 1024 is always "
                              "used)");
      EXPECT_NE(boxOwners[0], nullptr);
      EXPECT_EQ(stillOpen, std::vector<std::string>{c.typed});
      EXPECT_EQ(info.FQZCAddress, "192.168.1.10");
      EXPECT_EQ(info.TcpPort(), TCommInfo::DefaultTcpPort);
    }
  }
}
