// Every drop-down list of every window offers only real choices: no entry
// without a text, which a user could pick (End, Enter) to leave a cell or a
// field with nothing in it. The windows of the catalog, each shown and used
// as its entry says (a table's cell lists left open).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>
#include <filesystem>

#include "../editors/modalanswers.h"
#include "../foundation/testdir.h"
#include "windowcatalog.h"

namespace fs = std::filesystem;

namespace {

// "<object name> (<window>)": the list named by itself or by the nearest
// named parent.
std::string ListName(const QComboBox* list) {
  const QObject* named = list;
  while (named && named->objectName().isEmpty()) named = named->parent();
  return named ? named->objectName().toStdString() : std::string("(unnamed)");
}

// The lists of the window with an entry that shows no text.
std::vector<std::string> EmptyChoices(QWidget* window) {
  std::vector<std::string> found;
  for (const QComboBox* list : window->findChildren<QComboBox*>())
    for (int i = 0; i < list->count(); ++i)
      if (list->itemText(i).trimmed().isEmpty()) found.push_back(ListName(list) + " item " + std::to_string(i));
  return found;
}

}  // namespace

TEST(DropDownLists, EveryListOfEveryWindowOffersOnlyRealChoices) {
  TestDir dir;
  fs::copy(fs::path(QZ_SOURCE_DIR) / "data" / "Sys", dir.path() / "Sys", fs::copy_options::recursive);
  fs::copy(fs::path(QZ_SOURCE_DIR) / "data" / "Language", dir.path() / "Language", fs::copy_options::recursive);
  dir.write("Simulator/QZsimulator_K7A", "");
  const TCatalogList catalog = AllWindows(dir.path().string());
  for (const TCatalogWindow& entry : catalog) {
    SCOPED_TRACE(entry.name);
    const TWindowPtr w = entry.make();
    w->show();
    QCoreApplication::sendPostedEvents();
    if (entry.use) {
      TModalAnswers answers([](QWidget* modal, int) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return;
        QTest::mouseClick(box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->escapeButton(),
                          Qt::LeftButton);
      });
      entry.use(*w);
      QCoreApplication::sendPostedEvents();
    }
    for (const std::string& list : EmptyChoices(w.get()))
      ADD_FAILURE() << entry.name << ": the list " << list << " offers an entry with no text";
    w->hide();
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
