// A host for the device comment window in tests: a project of its own (with
// ladder programs made from IL lines), the Undo and Redo buttons, the edit
// shortcut and activation calls, and the right-click menu's actions.
#pragma once

#include <QAction>
#include <QList>
#include <memory>
#include <string>
#include <vector>

#include "devcomhost.h"
#include "ldforminfo.h"
#include "projectinfo.h"

class TestDevComHost : public TDevComHost {
public:
  TestDevComHost() {
    for (const char* name :
         {"Undo", "Redo", "", "Cut", "Copy", "Paste", "Delete", "Select All", "", "Jump to...", "Export", "Import"}) {
      if (!*name) {
        actions.append(nullptr);
        continue;
      }
      owned.push_back(std::make_unique<QAction>(name));
      owned.back()->setObjectName(name);
      actions.append(owned.back().get());
    }
  }

  TProjectInfo& Project() override { return project; }
  void SetUndoRedoEnabled(bool u, bool r) override {
    undo = u;
    redo = r;
  }
  void SetEditShortcuts() override { ++shortcutSets; }
  void ClearEditShortcuts() override { ++shortcutClears; }
  QList<QAction*> CommentMenuActions() override { return actions; }
  void DeviceCommentsActivated() override { ++activations; }

  // A ladder program of the project, one network per group of IL lines.
  TLDFormInfo& AddProgram(const std::vector<std::vector<std::string>>& networks) {
    std::vector<std::string> lines;
    for (const auto& network : networks) {
      lines.insert(lines.end(), network.begin(), network.end());
      lines.insert(lines.end(), {"NETCMD ", "", "NETEND"});
    }
    auto program = std::make_unique<TLDFormInfo>();
    program->title = "O100";
    program->ladder.FromILText(lines, true);
    project.LadderPrograms.push_back(std::move(program));
    return *project.LadderPrograms.back();
  }

  TProjectInfo project;
  bool undo = false, redo = false;
  int shortcutSets = 0, shortcutClears = 0, activations = 0;
  QList<QAction*> actions;
  std::vector<std::unique_ptr<QAction>> owned;
};
