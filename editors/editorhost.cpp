#include "editorhost.h"

#include "language.h"

std::string TEditorHost::Translate(const std::string& englishText) const { return ::Translate(englishText); }

namespace {

// The stand-in until a main window installs its host.
class TNeutralEditorHost : public TEditorHost {
public:
  // No main window: there are no bar items to show.
  void PopupLadderMenu(int, int) override {}
};

TEditorHost& NeutralHost() {
  static TNeutralEditorHost host;
  return host;
}

TEditorHost* installedHost = nullptr;

}  // namespace

TEditorHost& EditorHost() { return installedHost ? *installedHost : NeutralHost(); }

void SetEditorHost(TEditorHost* host) { installedHost = host; }
