#pragma once
// The ladder's find dialog open on its Replace tab over a ladder window, as
// the user works it: texts typed into its combo boxes, its buttons and
// options clicked.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <string>
#include <vector>

#include "findform.h"
#include "laddereditfixture.h"

class TFindDialogFixture : public TEditFixture {
public:
  explicit TFindDialogFixture(const std::vector<std::string>& lines = FixtureProgram()) : TEditFixture(lines) {
    W().findInfo = TLadderFindInfo{};
    W().Replace();
    // A tool window counts as active with its parent: wait for the
    // activation the dialog asks for as it shows.
    EXPECT_TRUE(QTest::qWaitFor([] { return frmFind && QApplication::activeWindow() == frmFind; }, 30000));
  }
  ~TFindDialogFixture() {
    if (frmFind) delete frmFind.data();
  }
  TfrmFind& D() { return *frmFind; }
  // A combo box's text typed over.
  void Enter(QComboBox* combo, const char* text) {
    combo->lineEdit()->selectAll();
    Type(combo->lineEdit(), text);
  }
  void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // An option of the detail panel set by a click on its box (the panel shown
  // first).
  void Option(QAbstractButton* option, bool on) {
    if (!D().IsExpanded()) Click(D().btn_Detail);
    if (option->isChecked() != on) QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    EXPECT_EQ(option->isChecked(), on) << option->objectName().toStdString();
  }
};
