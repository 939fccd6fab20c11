// A monitor table of 500 rows (registers, 32-bit values, bits and bit
// groups, each with a comment) in a window of 1000 x 700 offscreen: one
// monitoring round's table refresh (the visible rows' devices collected,
// their values formatted from the buffer, written into the Value cells and
// the table repainted) and a one-line scroll step (comments of the newly
// visible rows refilled, repainted), each beside its target. The refresh is
// also measured with all 500 rows visible, without the paint.
//
// usage: bench_monitor_table [repetitions, default 200]
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "codegenerator.h"
#include "devicecomments.h"
#include "deviceinfo.h"
#include "fontsetup.h"
#include "monitorjob.h"
#include "monitortableform.h"
#include "monitortablehost.h"
#include "monitortableview.h"
#include "qbuffer.h"
#include "quemanager.h"

namespace {

double Ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

class BenchHost : public TMonitorTableHost {
public:
  void ShowMessage(const std::string&) override {}
  TDeviceCommentStore* DeviceComments() override { return &comments; }
  bool IsMonitoring() const override { return true; }
  bool IsXWriteAllowed() const override { return false; }
  TCodeGenerator& CodeGenerator() override { return generator; }
  TQueManager& RequestQueue() override { return queue; }
  void SetEditShortcuts() override {}
  void ClearEditShortcuts() override {}
  QList<QAction*> TableMenuActions() override { return {}; }
  void MonitorTableActivated() override {}

  TDeviceCommentTables comments;
  TCodeGenerator generator;
  TQueManager queue;
};

// One round's part of the table: the devices collected, the values of the
// round stored, then what the monitoring job does for a table after the
// round: each visible row's Value text, one refresh, and the repaint.
void Round(TForm1& form, TMonitorTableView& view, TQBuffer& buffer, uint32_t round, bool paint = true) {
  buffer.ClearBitMap();
  buffer.ClearWordMap();
  buffer.CollectMonitorTableDevices(view.VisibleRows());
  for (auto& [name, entry] : buffer.WordValues) {
    entry.Bytes[0] = uint8_t(round >> 8);
    entry.Bytes[1] = uint8_t(round);
    entry.Bytes[3] = uint8_t(name.size());
  }
  for (auto& [name, entry] : buffer.BitValues) entry.Value = uint8_t((round + name.size()) & 1);
  for (const TMonitorTableRow& row : view.VisibleRows()) {
    std::string text;
    if (TDeviceInfo::IsBitDevType(row.Device) && TDeviceInfo::IsBitFormat(row.Radix)) {
      if (TMonitorJob::FormatBitValue(buffer, row.Device, row.Radix, text)) view.SetValueText(row.Row, text);
    } else {
      uint8_t bytes[4];
      if (buffer.GetWordBytes(row.Device, bytes))
        view.SetValueText(row.Row, TMonitorJob::FormatWordValue(row.Radix, bytes));
    }
  }
  view.RefreshView();
  if (paint) form.cxTreeList1->viewport()->repaint();
}

struct Figures {
  double median = 0, worst = 0;
};

Figures Measure(int repetitions, const std::function<void(int)>& step) {
  std::vector<double> times;
  QElapsedTimer timer;
  for (int i = 0; i < repetitions; ++i) {
    timer.restart();
    step(i);
    times.push_back(Ms(timer));
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

  BenchHost host;
  std::vector<TMonitorTableCells> rows;
  const char* kinds[][2] = {{"D", "d16s"}, {"D", "h32"}, {"M", "bit"}, {"C", "d16u"}, {"X", "bit2k"}, {"D", "float"}};
  for (int i = 0; i < 500; ++i) {
    const auto& kind = kinds[i % 6];
    int number = kind[0][0] == 'D' ? i * 2 : kind[0][0] == 'C' ? i % 200 : kind[0][0] == 'X' ? 0 : i;
    std::string device = kind[0] + std::to_string(number);
    if (kind[0][0] == 'X') device = "X" + std::to_string((i % 32) * 10 % 370);
    host.comments.MergeDeviceComment(device, "Comment of " + device);
    rows.push_back({device, kind[1], {}, {}});
  }
  TForm1 form(host);
  form.Table().Assign(rows);
  form.resize(1000, 700);
  form.show();
  app.processEvents();
  TMonitorTableView view(&form);
  TCodeGenerator generator;
  TQBuffer buffer(generator);

  const int visible = form.VisibleRowCount();
  const Figures round = Measure(repetitions, [&](int i) { Round(form, view, buffer, uint32_t(i)); });
  QScrollBar* bar = form.cxTreeList1->verticalScrollBar();
  const Figures scroll = Measure(repetitions, [&](int i) {
    bar->triggerAction(i % 400 < 200 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
    form.cxTreeList1->viewport()->repaint();
  });
  const Figures scrollAndRound = Measure(repetitions, [&](int i) {
    bar->triggerAction(i % 400 < 200 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
    Round(form, view, buffer, uint32_t(i));
  });

  // Every row visible (the table as tall as its rows): the work of a round
  // without the paint of so tall a window.
  form.resize(1000, 500 * 23 + 60);
  app.processEvents();
  const int all = form.VisibleRowCount();
  const Figures full =
      Measure(std::max(repetitions / 10, 5), [&](int i) { Round(form, view, buffer, uint32_t(i), false); });

  std::printf("monitor table, 500 rows, window 1000 x 700 (%d rows visible), %d repetitions\n", visible, repetitions);
  std::printf("  round refresh (collect, values, repaint): median %.3f ms, worst %.3f ms   target <= 5 ms\n",
              round.median, round.worst);
  std::printf("  scroll step (one line, comments, repaint): median %.3f ms, worst %.3f ms   target <= 16 ms\n",
              scroll.median, scroll.worst);
  std::printf("  scroll step followed by a round refresh:   median %.3f ms, worst %.3f ms\n", scrollAndRound.median,
              scrollAndRound.worst);
  std::printf("  round with all %d rows visible, without the paint: median %.3f ms, worst %.3f ms   target <= 5 ms\n",
              all, full.median, full.worst);
  return 0;
}
