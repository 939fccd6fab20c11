// The project's monitor tables and their tree nodes.
#include <algorithm>

#include "projectinfo.h"

// Keeps the list that owns the tables and the project tree in step, calling ContentChanged once
// both are updated; tables are matched by address, so two may share a title.
TmonInfo& TProjectInfo::AddMonitorTable(const std::string& title) {
  auto record = std::make_unique<TmonInfo>();
  record->Title = title;
  // Taken before the move below empties `record`; the table itself stays where it is.
  TmonInfo& table = *record;
  MonitorTables.push_back(std::move(record));
  AddMonitorTableNode(table);
  ContentChanged();
  return table;
}

bool TProjectInfo::DeleteMonitorTable(const TmonInfo* table) {
  const auto it =
      std::find_if(MonitorTables.begin(), MonitorTables.end(), [table](const auto& t) { return t.get() == table; });
  if (it == MonitorTables.end()) return false;
  for (TTreeNode* node : Tree.Flat())
    if (node->Role == TTreeRole::MonitorTable && node->Data == table) {
      Tree.DeleteNode(node);
      break;
    }
  // Frees the table, so the node whose Data points to it has to go first.
  MonitorTables.erase(it);
  ContentChanged();
  return true;
}

void TProjectInfo::RenameMonitorTable(TmonInfo& table, const std::string& title) {
  // An unchanged title returns early, without reporting a change.
  if (table.Title == title) return;
  table.Title = title;
  for (TTreeNode* node : Tree.Flat())
    if (node->Role == TTreeRole::MonitorTable && node->Data == &table) Tree.SetText(node, title);
  ContentChanged();
}
