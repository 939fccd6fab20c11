#pragma once
// Helpers of the wizard tests: a message sink that records, the tables the
// build made, and the answer to a modal dialog.
#include <QApplication>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "apicatalog.h"
#include "motionoperand.h"
#include "operandrules.h"

struct TRecordedMessages : TWizardMessages {
  std::vector<std::pair<std::string, std::string>> shown;  // text, caption
  void ShowMessage(const std::string& text, const std::string& caption) override { shown.emplace_back(text, caption); }
  std::string Last() const { return shown.empty() ? std::string() : shown.back().first; }
  std::string LastCaption() const { return shown.empty() ? std::string() : shown.back().second; }
};

// The table script laid beside the program by the build.
inline const char* BuiltCatalogueScript() { return QZ_BIN_DIR "/Sys/QZCmdData.sql"; }

// Opens "QZDB" on the built script; the catalogue read from it (read once).
const TApiCatalog& BuiltCatalogue();
// Opens "QZDB" on the built script (a test that closes it opens it again).
void OpenBuiltDatabase();
// The table "MotionCmd" of the built script (read once).
const std::vector<TMotionCmdRow>& BuiltMotionTable();

// Runs `act` once on the first shown modal widget of type T; the timer
// belongs to `owner`.
template <class T>
void WhenModal(QObject& owner, std::function<void(T*)> act) {
  auto* timer = new QTimer(&owner);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    T* modal = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!modal || !modal->isVisible()) return;
    timer->stop();
    act(modal);
  });
  timer->start(5);
}
