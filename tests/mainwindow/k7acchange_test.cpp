// Change QZ Type takes a K7AC project to another model only after saying,
// before anything changes, that no command makes it a K7AC project again:
// Cancel there leaves the project a K7AC project in the dialog, OK changes
// it. Driven through the real dialog and question box.
#include <QComboBox>
#include <QPushButton>

#include "charttest.h"
#include "mainwindowtest.h"
#include "projectfiletext.h"

namespace {

class K7ACChange : public mwtest::MainWindowTest {};

}  // namespace

TEST_F(K7ACChange, ChangeQZTypeSaysBeforeAK7ACProjectChangesThatItCannotChangeBack) {
  CopyShippedEnglish();
  TEBarMDIDemoMainForm& w = MakeForm();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const std::string path =
      dir.write("Project/lathe.pqz", mwtest::ProjectFileText("VK7AC", "O100\r\nLD X0\r\nOUT Y0\r\nM102\r\n"));
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
  ASSERT_EQ(w.Project().Model, "VK7AC");

  // The person chooses K7A and clicks OK, twice: Cancel to the question the
  // first time, OK the second.
  std::vector<std::string> questions;
  std::vector<std::string> modelWhileAsked;
  bool dialogKeptAfterCancel = false;
  size_t clicks = 0;  // OK clicked in the dialog
  QTimer look;
  look.setInterval(10);
  QObject::connect(&look, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
      questions.push_back(box->text().toStdString());
      modelWhileAsked.push_back(w.Project().Model);
      charttest::GrabForLook(box, "k7acchange_question");
      QTest::mouseClick(box->button(questions.size() == 1 ? QMessageBox::Cancel : QMessageBox::Ok), Qt::LeftButton);
      return;
    }
    auto* setting = PrjSettingDialog();
    if (!setting || !setting->isVisible() || questions.size() > 1 || clicks > questions.size()) return;
    ++clicks;
    if (questions.size() == 1) {
      dialogKeptAfterCancel = true;
      EXPECT_EQ(w.Project().Model, "VK7AC");
    }
    setting->cxComboBox_QZtype->setCurrentIndex(setting->cxComboBox_QZtype->findText("20QZK7A"));
    // Clicked once this look is over: the question the click raises runs a
    // loop of its own, in which the look goes on.
    QTimer::singleShot(0, setting, [setting] { QTest::mouseClick(setting->cxButton_OK, Qt::LeftButton); });
  });
  look.start();
  Act(w, "dxBarLargeButton_ChangeQZType")->trigger();

  const std::string question =
      "No command makes a K7AC project: once this project is changed to 20QZK7A it cannot be changed back to "
      "20QZK7AC. Change the QZ Type?";
  EXPECT_EQ(questions, (std::vector<std::string>{question, question}));
  // Asked before the change, both times.
  EXPECT_EQ(modelWhileAsked, (std::vector<std::string>{"VK7AC", "VK7AC"}));
  EXPECT_TRUE(dialogKeptAfterCancel);
  EXPECT_EQ(w.Project().Model, "VK7A");
  EXPECT_EQ(PrjSettingDialog(), nullptr);
  EXPECT_TRUE(messages.empty()) << messages.front();
}
