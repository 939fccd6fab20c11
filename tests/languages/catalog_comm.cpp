// The communication windows: settings, transfer, information, detection,
// passwords, progress and wait.
#include "baudratedetectform.h"
#include "catalogthread.h"
#include "commsettingform.h"
#include "passwordforms.h"
#include "progressform.h"
#include "qzinfoform.h"
#include "transferform.h"
#include "windowcatalog.h"

// Fills the catalog with the communication windows, each as a name and a function that builds a
// new window when it is called, so no window exists yet while the list is filled. Most of them
// work on the one set of objects behind CatalogThread(), so what one window changes there is seen
// by the next.
void AddCommWindows(TCatalogList& list) {
  TCatalogThread& h = CatalogThread();
  auto add = [&list](std::string name, std::function<TWindowPtr()> make) {
    list.push_back({std::move(name), std::move(make)});
  };
  // Capturing h by reference binds to the object CatalogThread() returned, not to the local name,
  // so the makers stay usable after this function returns as long as that object lives.
  add("Communication setting",
      [&h] { return OwnWindow(std::make_unique<TCommForm>(h.info, &h.jobHost, std::string("VK7A"))); });
  add("Transfer", [&h] { return OwnWindow(std::make_unique<TForm_Transfer>(&h.thread, h.dialogs)); });
  add("QZ information", [] { return OwnWindow(std::make_unique<TForm_QZInfo>()); });
  add("Baud rate detection",
      [&h] { return OwnWindow(std::make_unique<TBaudRateDetectForm>(&h.thread, &h.jobMain, &h.dialogs)); });
  add("Password entry",
      [&h] { return OwnWindow(std::make_unique<TPasswordEnter>(TPasswordKind::Controller, &h.thread, h.dialogs)); });
  add("PEP password entry",
      [&h] { return OwnWindow(std::make_unique<TPasswordEnter>(TPasswordKind::Pep, &h.thread, h.dialogs)); });
  add("Password setup",
      [&h] { return OwnWindow(std::make_unique<TPasswordSetup>(TPasswordKind::Controller, &h.thread, h.dialogs)); });
  add("Progress", [&h] { return OwnWindow(std::make_unique<TProgressForm>(&h.thread, &h.jobMain)); });
  add("Wait", [] { return OwnWindow(std::make_unique<TForm_Wait>()); });
}
