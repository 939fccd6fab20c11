// The axis parameter dialogs of the three models.
#include "../parameters/paramtestutil.h"
#include "mainparameter.h"
#include "windowcatalog.h"

void AddParameterWindows(TCatalogList& list) {
  auto host = std::make_shared<FakeParameterHost>();
  list.push_back({"Parameters K7A", [host] {
                    OpenQzdb();
                    return OwnWindow(std::make_unique<TForm_MainParameter>(host.get(), nullptr, BuiltSysDir()), host);
                  }});
  list.push_back({"Parameters K7B", [host] {
                    OpenQzdb();
                    return OwnWindow(std::make_unique<TForm_MainParameterK7B>(host.get(), nullptr, BuiltSysDir()),
                                     host);
                  }});
  list.push_back({"Parameters K7AC", [host] {
                    OpenQzdb();
                    return OwnWindow(std::make_unique<TForm_MainParameterK7AC>(host.get(), nullptr, BuiltSysDir()),
                                     host);
                  }});
}
