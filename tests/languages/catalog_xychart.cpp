// The XY path chart.
#include "../xychart/charthost.h"
#include "catalogthread.h"
#include "routingchart.h"
#include "windowcatalog.h"

// Adds one catalog entry; each call of its maker builds a new form over the same shared host.
void AddXYChartWindows(TCatalogList& list) {
  auto host = std::make_shared<TestChartHost>(CatalogThread().thread);
  list.push_back({"XY chart", [host] { return OwnWindow(std::make_unique<TForm_RoutingChart>(*host), host); }});
}
