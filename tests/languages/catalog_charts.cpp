// The CAM chart with its stroke table, and the command server.
#include "../charts/charttesthost.h"
#include "../server/serverfakes.h"
#include "motionchartform.h"
#include "strokesettingform.h"
#include "testserverform.h"
#include "windowcatalog.h"

void AddCamChartWindows(TCatalogList& list) {
  auto host = std::make_shared<ChartTestHost>();
  list.push_back({"CAM chart", [host] { return OwnWindow(std::make_unique<TForm_MotionChart>(*host), host); }});
  list.push_back({"Stroke table", [host] { return OwnWindow(std::make_unique<TForm_StrokeSetting>(*host), host); }});
}

void AddServerWindows(TCatalogList& list) {
  auto host = std::make_shared<FakeHost>();
  list.push_back({"Command server",
                  [host] { return OwnWindow(std::make_unique<TForm_TestServer>(*host, TServerSettings{}), host); }});
}
