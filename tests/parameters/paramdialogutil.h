// Helpers of the parameter dialog tests: a dialog of one model run through
// its real exec(), clicks on its tabs and buttons by name, and the texts of
// a window that do not fit their widgets.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mainparameter.h"
#include "paramtestutil.h"

// A dialog of type T (a TForm_MainParameter) made from the built Sys folder.
template <class T>
class DialogTest : public ::testing::Test {
protected:
  DialogTest() {
    OpenQzdb();
    dialog = std::make_unique<T>(&host, nullptr, BuiltSysDir());
  }

  // Runs `steps` while the dialog's exec() shows it; the dialog's result.
  int Exec(const std::function<void()>& steps) {
    QTimer::singleShot(0, dialog.get(), [&] {
      steps();
      if (dialog->isVisible()) dialog->reject();
    });
    return dialog->exec();
  }
  void ClickTab(int page) {
    QTabBar* bar = dialog->cxPageControl_Parameter->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
  }
  template <class W>
  W* Find(const QString& name) {
    W* w = dialog->template findChild<W*>(name);
    EXPECT_TRUE(w) << name.toStdString();
    return w;
  }
  void Click(const QString& name) {
    if (auto* b = Find<QAbstractButton>(name)) QTest::mouseClick(b, Qt::LeftButton);
  }
  // "Generate Code" pressed on "Show ALL" of the shown dialog; the IL
  // editor's lines after it.
  const std::vector<std::string>& GenerateCode() {
    Exec([&] {
      ClickTab(PageShowAll);
      Click(QStringLiteral("cxButton_GenCode"));
    });
    return host.il;
  }
  void Type(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // The value of a row of an axis (0 the first) in the axis tree.
  std::string Value(int row, int axis) const {
    return dialog->Model().AxisTree().Cell(row, dialog->Model().Layout().axisColumns[size_t(axis)].value);
  }
  std::string X(int row) const { return Value(row, 0); }
  std::string Y(int row) const { return Value(row, 1); }

  // Every page of the shown dialog, none of its texts cut off; a grab of each
  // page in $QZ_GRAB_DIR, named after `grabName`, when it is set.
  void CheckEveryPageWhole(const QString& grabName);

  FakeParameterHost host;
  std::unique_ptr<T> dialog;
};

// Texts that do not fit their widgets.
inline std::vector<std::string> ClippedTexts(QWidget* root) {
  std::vector<std::string> clipped;
  for (QLabel* l : root->findChildren<QLabel*>()) {
    if (!l->isVisibleTo(root) || l->text().isEmpty() || l->wordWrap()) continue;
    if (l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
      clipped.push_back(l->objectName().toStdString() + ": " + l->text().toStdString());
  }
  for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(root) || b->text().isEmpty()) continue;
    if (b->sizeHint().width() > b->width() || b->sizeHint().height() > b->height() + 2)
      clipped.push_back(b->objectName().toStdString() + ": " + b->text().toStdString());
  }
  for (QGroupBox* g : root->findChildren<QGroupBox*>()) {
    if (g->isVisibleTo(root) && g->fontMetrics().horizontalAdvance(g->title()) + 12 > g->width())
      clipped.push_back(g->objectName().toStdString() + ": " + g->title().toStdString());
  }
  for (QTabBar* t : root->findChildren<QTabBar*>())
    for (int i = 0; i < t->count(); ++i)
      if (t->fontMetrics().horizontalAdvance(t->tabText(i)) > t->tabRect(i).width())
        clipped.push_back("tab " + t->tabText(i).toStdString());
  return clipped;
}

template <class T>
void DialogTest<T>::CheckEveryPageWhole(const QString& grabName) {
  for (int page = 0; page < PageCount; ++page) {
    ClickTab(page);
    QWidget* shown = dialog->GetParameterPages()->widget(page);
    SCOPED_TRACE(shown->objectName().toStdString());
    EXPECT_EQ(ClippedTexts(dialog.get()), std::vector<std::string>{});
    const QString dir = qEnvironmentVariable("QZ_GRAB_DIR");
    if (!dir.isEmpty()) {
      const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
      dialog->grab().save(QDir(dir).filePath(QStringLiteral("%1-%2-%3.png").arg(grabName).arg(page).arg(scale)));
    }
  }
}
