// The instruction and motion-command wizards of the three models.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "windowcatalog.h"
#include "wzdapiform.h"
#include "wzdmotionform.h"

// Fills the catalog with an instruction wizard and a motion wizard for each of the three models,
// all built from one form class per wizard and told apart by their configuration. The motion
// wizards also carry a step that types 99999 into the first usable K operand and leaves the field.
void TypeAConstantOutOfRange(QWidget& window) {
  auto& wizard = static_cast<TForm_WzdMotion&>(window);
  wizard.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
  for (const TForm_WzdMotion::TRowControls& row : wizard.Rows) {
    // Hidden or disabled fields are passed over, as they could not take the focus and the typed
    // keys.
    if (!row.kind || !row.number || !row.number->isVisible() || !row.number->isEnabled()) continue;
    if (row.kind->currentText() != "K") continue;
    row.number->setFocus();
    row.number->selectAll();
    QTest::keyClicks(row.number, "99999");
    // Tab moves the focus on, which ends the edit as a user would.
    QTest::keyClick(row.number, Qt::Key_Tab);
    return;
  }
  // Reached only when no row qualified, so a wizard without a K operand fails the test instead of
  // passing unnoticed.
  ADD_FAILURE() << wizard.objectName().toStdString() << " shows no K operand";
}

void AddWizardWindows(TCatalogList& list) {
  const std::pair<const char*, TWzdApiConfig> apis[] = {
      {"K7A", WzdApiConfigK7A()}, {"K7B", WzdApiConfigK7B()}, {"K7AC", WzdApiConfigK7AC()}};
  for (const auto& api : apis) {
    const TWzdApiConfig config = api.second;  // a copy each window is made from
    list.push_back({std::string("Instruction wizard ") + api.first,
                    [config] { return OwnWindow(std::make_unique<TForm_WzdApi>(nullptr, config)); }});
  }
  const std::pair<const char*, TWzdMotionConfig> motions[] = {
      {"K7A", WzdMotionConfigK7A()}, {"K7B", WzdMotionConfigK7B()}, {"K7AC", WzdMotionConfigK7AC()}};
  for (const auto& motion : motions) {
    // Copied because the array is local and gone once this function returns.
    const TWzdMotionConfig config = motion.second;
    list.push_back({std::string("Motion wizard ") + motion.first,
                    [config] { return OwnWindow(std::make_unique<TForm_WzdMotion>(nullptr, config)); },
                    TypeAConstantOutOfRange, 1});
  }
}
