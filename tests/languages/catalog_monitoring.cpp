// The monitor tables with their dialogs, the device go-to dialog, the device
// comments and the memory views.
#include "../monitoring/devcomfixture.h"
#include "../monitoring/memoryhost.h"
#include "../monitoring/tablehost.h"
#include "catalogthread.h"
#include "devcomform.h"
#include "devnamegoto.h"
#include "devnumcomm.h"
#include "monitortabledialogs.h"
#include "monitortableform.h"
#include "windowcatalog.h"

namespace {

struct Hosts {
  TestMemoryHost memory;
  TestTableHost table;
  TestDevComHost devCom;
};

}  // namespace

void AddMonitoringWindows(TCatalogList& list) {
  auto h = std::make_shared<Hosts>();
  h->memory.thread = &CatalogThread().thread;
  auto add = [&list](std::string name, std::function<TWindowPtr()> make) {
    list.push_back({std::move(name), std::move(make)});
  };
  add("Monitor table", [h] { return OwnWindow(std::make_unique<TForm1>(h->table), h); });
  add("Insert devices", [h] {
    auto table = std::make_shared<TForm1>(h->table);
    return OwnWindow(std::make_unique<TInsertDevForm>(*table), table);
  });
  add("Change radix", [h] {
    auto table = std::make_shared<TForm1>(h->table);
    return OwnWindow(std::make_unique<TForm_ChangeRadix>(*table), table);
  });
  add("Device go-to", [] { return OwnWindow(std::make_unique<TForm_DevNameGoto>()); });
  add("Device comments", [h] { return OwnWindow(std::make_unique<TForm_DevCom>(h->devCom), h); });
  add("Bit memory", [h] { return OwnWindow(std::make_unique<TForm_BitView>(h->memory), h); });
  add("Word memory", [h] { return OwnWindow(std::make_unique<TForm_WordView>(h->memory), h); });
  add("Memory transfer (bits)", [h] {
    auto view = std::make_shared<TForm_BitView>(h->memory);
    return OwnWindow(std::make_unique<TForm_DevNumComm>(*view, h->memory), view);
  });
  add("Memory transfer (words)", [h] {
    auto view = std::make_shared<TForm_WordView>(h->memory);
    return OwnWindow(std::make_unique<TForm_DevNumComm>(*view, h->memory), view);
  });
}
