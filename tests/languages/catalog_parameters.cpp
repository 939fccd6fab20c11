// The axis parameter dialogs of the three models.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "../parameters/paramtestutil.h"
#include "mainparameter.h"
#include "windowcatalog.h"

namespace {

// The MacZero page opened by its tab: the homing picture with its words.
void OpenZeroPage(QWidget& window) {
  // The page is found by object name and tab position, neither of which changes with the language
  // shown.
  auto* pages = window.findChild<QTabWidget*>("cxPageControl_Parameter");
  ASSERT_NE(pages, nullptr);
  QTabBar* tabs = pages->tabBar();
  // Tabs count from 0, so 2 is the third one. The click goes to the middle of its rectangle, and
  // the check after it proves that the page really changed.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
  ASSERT_EQ(pages->currentIndex(), 2);
}

}  // namespace

// One host serves the dialogs of all three models, and each maker holds a share in it.
void AddParameterWindows(TCatalogList& list) {
  auto host = std::make_shared<FakeParameterHost>();
  list.push_back({"Parameters K7A",
                  [host] {
                    // Opened in each maker, ahead of the dialog's constructor, so any of the three
                    // can be made alone and in any order.
                    OpenQzdb();
                    return OwnWindow(std::make_unique<TForm_MainParameter>(host.get(), nullptr, BuiltSysDir()), host);
                  },
                  OpenZeroPage});
  list.push_back({"Parameters K7B",
                  [host] {
                    OpenQzdb();
                    return OwnWindow(std::make_unique<TForm_MainParameterK7B>(host.get(), nullptr, BuiltSysDir()),
                                     host);
                  },
                  OpenZeroPage});
  list.push_back({"Parameters K7AC",
                  [host] {
                    OpenQzdb();
                    return OwnWindow(std::make_unique<TForm_MainParameterK7AC>(host.get(), nullptr, BuiltSysDir()),
                                     host);
                  },
                  OpenZeroPage});
}
