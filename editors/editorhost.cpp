/*
 * Hands out the installed host, or a shared neutral one while the pointer is null.
 */
#include "editorhost.h"

#include "language.h"

std::string TNeutralEditorHost::Translate(const std::string& englishText) const { return ::Translate(englishText); }

namespace {

TEditorHost& NeutralHost() {
  static TNeutralEditorHost host;
  return host;
}

TEditorHost* installedHost = nullptr;

}  // namespace

TEditorHost& EditorHost() { return installedHost ? *installedHost : NeutralHost(); }

// Not owned: reset it to nullptr before the host is destroyed.
void SetEditorHost(TEditorHost* host) { installedHost = host; }
