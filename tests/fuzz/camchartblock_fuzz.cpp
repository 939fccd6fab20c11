// The CAM chart block reader on any text: the block read into a chart and
// drawn as its window draws it, the points a closed chart sends, and the
// block the chart then writes, which must read again: a project never saves
// a chart block it cannot open.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "camchart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> lines = CamTextLines(std::string(reinterpret_cast<const char*>(data), size));
  TCamMessages messages;
  BuildCamDownloadData(lines, messages);
  TCamChart chart;
  if (!chart.LoadMotionChartText(lines, messages)) return 0;
  TCamChart again;
  TCamMessages read;
  const bool complete = again.LoadMotionChartText(CamTextLines(chart.BlockText()), read);
  if (!complete || std::find(read.begin(), read.end(), std::string(CamMsgCorrupted)) != read.end()) std::abort();
  return 0;
}
