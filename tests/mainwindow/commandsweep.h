#pragma once
// What the sweeps over the main window's commands share: every command of
// the menus and tool bars, the dialogs they open answered through their real
// exec() as a user would, and what is already due run before the next
// command.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mainform.h"

namespace mwtest {

enum class TAnswer { Ok, Cancel };

// Runs what is already due (posted events, zero timers and what they open),
// however long a loaded machine takes for it.
inline void Settle() {
  for (int pass = 0; pass < 3; ++pass) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// The button that gives a dialog its answer: a message box's OK (or Yes),
// else the OK of a dialog.
inline QAbstractButton* OkButton(QDialog* d) {
  if (auto* box = qobject_cast<QMessageBox*>(d)) {
    for (QAbstractButton* b : box->buttons()) {
      const QMessageBox::ButtonRole role = box->buttonRole(b);
      if (role == QMessageBox::AcceptRole || role == QMessageBox::YesRole) return b;
    }
    return box->defaultButton();
  }
  if (auto* buttons = d->findChild<QDialogButtonBox*>())
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) return ok;
  for (QPushButton* b : d->findChildren<QPushButton*>()) {
    QString text = b->text();
    text.remove('&');
    const QString name = b->objectName().toLower();
    if (b->isVisible() && (text.trimmed().compare("OK", Qt::CaseInsensitive) == 0 || name.endsWith("_ok") ||
                           name == "okbutton" || name == "btnok"))
      return b;
  }
  return nullptr;
}

// The visible button of a dialog that reads `text` ("Close", "Cancel").
inline QAbstractButton* ButtonReading(QDialog* d, const QString& text) {
  for (QPushButton* b : d->findChildren<QPushButton*>()) {
    QString shown = b->text();
    shown.remove('&');
    if (b->isVisible() && shown.trimmed() == text) return b;
  }
  return nullptr;
}

// The button that closes a dialog without its answer ("Close", "Cancel").
inline QAbstractButton* CloseButton(QDialog* d) {
  QAbstractButton* close = ButtonReading(d, "Close");
  return close ? close : ButtonReading(d, "Cancel");
}

// Closes the dialogs that come up, one per tick, as a user would: OK clicks
// the dialog's OK (or Yes) button, Cancel presses Esc. A file dialog is left
// by Esc either way (it has no file to take), as is a dialog without an OK
// button. Windows that their jobs close themselves are left to them.
class DialogAnswerer {
public:
  explicit DialogAnswerer(TAnswer answer) : answer_(answer) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
  }
  // The dialogs answered, by name; those that would not close.
  std::vector<std::string> seen;
  std::vector<std::string> stuck;
  void Clear() {
    seen.clear();
    tries_.clear();
  }
  static bool AnyOpen() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && !LeftToItsJob(d)) return true;
    return false;
  }

private:
  // The wait window, the wait for the print service, and a transfer's
  // window once its Cancel was taken: it shows the transfer, its Cancel off,
  // until the job has ended.
  static bool LeftToItsJob(const QDialog* d) {
    if (d->objectName() == "Form_Wait" || d->objectName() == "PrinterWait") return true;
    const auto* cancel = d->objectName() == "ProgressForm" ? d->findChild<QPushButton*>("cxButton1") : nullptr;
    return cancel && !cancel->isEnabled();
  }
  static std::string Name(const QDialog* d) {
    if (auto* box = qobject_cast<const QMessageBox*>(d)) return "message: " + box->text().left(60).toStdString();
    return d->objectName().isEmpty() ? d->metaObject()->className() : d->objectName().toStdString();
  }
  // The dialog to answer now: the modal one on top, else a non-modal one.
  static QDialog* Current() {
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()); modal && modal->isVisible())
      return LeftToItsJob(modal) ? nullptr : modal;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && !d->isModal() && !LeftToItsJob(d)) return d;
    return nullptr;
  }
  void Tick() {
    QDialog* d = Current();
    if (!d) return;
    int& tries = tries_[d];
    if (tries == 0) seen.push_back(Name(d));
    ++tries;
    if (tries > 6) {
      // Neither OK nor Esc closed it.
      stuck.push_back(Name(d));
      d->hide();
      return;
    }
    QAbstractButton* ok =
        answer_ == TAnswer::Ok && tries <= 3 && !qobject_cast<QFileDialog*>(d) ? OkButton(d) : nullptr;
    // A tool window's Esc may be the main window's shortcut (the select
    // tool): its own Close button then.
    QAbstractButton* close = tries > 3 ? CloseButton(d) : nullptr;
    QAbstractButton* button = ok && ok->isEnabled() ? ok : close && close->isEnabled() ? close : nullptr;
    // Pressed once this tick has returned: a button whose handler puts up a
    // message box of its own leaves the answerer free to answer that box.
    const QPointer<QWidget> target = button ? static_cast<QWidget*>(button) : d;
    QTimer::singleShot(0, &timer_, [target, click = button != nullptr] {
      if (!target) return;
      if (click)
        QTest::mouseClick(target, Qt::LeftButton);
      else
        QTest::keyClick(target, Qt::Key_Escape);
    });
  }

  TAnswer answer_;
  std::map<const QDialog*, int> tries_;
  QTimer timer_;
};

// Every command of the menus (their submenus included) and of the tool bars,
// once each; Exit is run last by the test itself.
inline std::vector<QAction*> Commands(TEBarMDIDemoMainForm& w) {
  std::vector<QAction*> list;
  std::set<QAction*> listed;
  auto add = [&](QAction* a) {
    if (a->isSeparator() || qobject_cast<QWidgetAction*>(a) || a->objectName() == "dxBarButtonExit") return;
    if (listed.insert(a).second) list.push_back(a);
  };
  std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    emit menu->aboutToShow();  // the menus filled as they open
    for (QAction* a : menu->actions()) {
      if (a->menu())
        walk(a->menu());
      else
        add(a);
    }
  };
  for (QAction* a : w.menuBar()->actions())
    if (a->menu()) walk(a->menu());
  for (QToolBar* bar : w.findChildren<QToolBar*>())
    for (QAction* a : bar->actions()) add(a);
  return list;
}

}  // namespace mwtest
