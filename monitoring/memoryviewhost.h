#pragma once
// What the bit and register memory views and their transfer dialog need of
// the window that hosts them (the main window implements it): messages and
// questions, the project's model, the monitor thread that runs the
// transfers, and the project's keeping of a closed view's block.
//
// Every member is answered by the host; there are no defaults.
#include <string>

class TMonitorThread;

class TMemoryViewHost {
public:
  virtual ~TMemoryViewHost() = default;

  // A modal message box showing the text as given (callers translate).
  virtual void ShowMessage(const std::string& text) = 0;
  // A modal question with the buttons Yes and No and the question icon;
  // true for Yes. Text and caption as given (callers translate).
  virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;

  // The project's model tag ("VK7A", "VK7B" or "VK7AC"): the views take
  // their device counts from it, afresh for every command.
  virtual std::string ModelTag() const = 0;

  // The monitor thread whose service job moves the device blocks. The main
  // window answers the job's calls for the views' memories (the byte and
  // value counts, the stores, the grid refreshes) from the open views.
  virtual TMonitorThread& MonitorThread() = 0;

  // A memory view is closing (kind KindBitView or KindWordView): the
  // project keeps its block ("<BV_FORM>" or "<WV_FORM>" ...) as the parked
  // text of that view, which the next window of the kind restores and the
  // project file's save writes while no window is open.
  virtual void KeepViewBlock(int kind, const std::string& block) = 0;
};
