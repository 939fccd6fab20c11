#pragma once
// What the tables of a job ended under the person share: the link sweep's
// window with the shortest time-out the settings take, and QZ holding the
// project's program, downloaded over a clean link.
#include "../linksweeps/linksweep.h"

// The program QZ then holds (its code size and checksum).
inline std::vector<std::string> StartWithTheProgramInQZ(linksweep::LinkSweep& t) {
  EXPECT_NE(t.sim.Port(), 0) << t.sim.Errors();
  EXPECT_TRUE(t.folder.isValid());
  t.Start(1);
  EXPECT_EQ(t.Command("dxBarLargeButton_Download"),
            std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
  return t.ProgramInQZ();
}
