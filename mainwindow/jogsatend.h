#pragma once
// The jogs NewArvane started whose stop QZ has not confirmed when NewArvane
// ends. However it ends (its close, a signal, the display gone), the person
// is told which axes may still move where they will see it: the words go to
// the terminal NewArvane runs from and are kept for the next start, which
// shows them once.
//
// NewArvane can also end without its close: the display's connection breaks
// and the window system's library ends the program where it stands (exit),
// never returning to the event loop. Then the release of each axis whose
// jog may still run is written on the line open at that moment and its
// answer waited for there, at most the link's time-out an axis; what QZ did
// not confirm is said as above.
#include <functional>
#include <string>
#include <vector>

class TMonitorThread;

namespace jogsatend {

// The file, in the writable Sys folder, that keeps the axes' letters until
// the next start.
inline constexpr const char* KeptFile = "\\JogsNotStopped.txt";

// The letters of the axes whose jog may still run, as the model names them.
std::vector<std::string> AxesLeft(const TMonitorThread& thread, const std::string& modelTag);
// What is said of those axes (translated).
std::string Words(const std::vector<std::string>& axes);
// The words on the terminal, and the axes kept for the next start.
void Say(const std::vector<std::string>& axes);
// The words an end before kept, in the language now chosen; the file is gone
// afterwards (they are shown once). Empty when nothing was kept.
std::string TakeKept();

// The releases of the axes whose jog may still run, written now on the open
// line, each waited for at most `timeoutMs`; what QZ did not confirm is said.
void StopNow(TMonitorThread& thread, const std::string& modelTag, int timeoutMs);

// What runs when the program ends without its close (set by the main window
// while it lives, null when it goes); nothing runs after a close.
void OnEndWithoutClose(std::function<void()> stop);

}  // namespace jogsatend
