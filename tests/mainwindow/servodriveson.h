#pragma once
// The project's four servo drives on and ready, and the relay playing the
// network module they hang on (the simulator has none): the drives take a
// command at once.
#include "deviceinfo.h"
#include "linerelay.h"
#include "mainform.h"
#include "projectinfo.h"
#include "servocommands.h"

inline void ServoDrivesOn(TEBarMDIDemoMainForm& w, LineRelay& relay) {
  if (w.Project().ServoDrives.empty())
    for (int id = 1; id <= 4; ++id) w.Project().AddServoDrive(id);
  for (TServoDriveInfo& d : w.Project().ServoDrives) {
    d.Status = 3;
    d.Ready = 1;
    d.Error = 0;
  }
  w.ServoCommands().RebuildServoDriveTree();
  relay.PlayNetworkModule(uint16_t(TDeviceInfo::GetDevAddress("D1149").value_or(0)));
}
