#pragma once
// One axis of the parameter dialog's Units page set as a user sets it for a
// machine that counts in millimetres.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <utility>

#include "paramviews.h"
#include "usertyping.h"

namespace usertyping {

// The axis chosen by its button, "Mechanical" and "mm" clicked by their
// words, and a position unit of 0.001 mm chosen with the scale box's arrow
// keys.
inline void MillimetreAxis(TUnitsPageView* u, int axis) {
  QTest::mouseClick(u->SelectButton(axis), Qt::LeftButton);
  for (auto [group, text] : {std::pair{u->SystemButtons, "Mechanical"}, std::pair{u->KindButtons, "mm"}}) {
    bool found = false;
    for (QAbstractButton* b : group->buttons())
      if (b->text().trimmed() == QLatin1String(text)) {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(7, b->height() / 2));
        EXPECT_TRUE(b->isChecked()) << text;
        found = true;
      }
    EXPECT_TRUE(found) << text;
  }
  QComboBox* scale = u->cxComboBox_Scale;
  scale->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < 4; ++i) Press(scale, Qt::Key_Up);
  for (int i = 0; i < 4 && scale->currentText() != QLatin1String("0.001"); ++i) Press(scale, Qt::Key_Down);
  EXPECT_EQ(scale->currentText().toStdString(), "0.001");
}

}  // namespace usertyping
