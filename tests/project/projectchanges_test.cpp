// The project's operations that change what its file keeps tell the host so
// (TProjectModelHost::ContentChanged, once per change); reading a file,
// closing the project, the language's default comments and the live status
// of servo drives tell nothing.
#include <gtest/gtest.h>

#include <functional>

#include "ladder.h"
#include "projectblocks.h"
#include "projecttesthost.h"

namespace {

// A project with a tree, one servo drive, one monitor table, one CAM chart,
// one ladder program and a user's comment of X0.
void Fill(TProjectInfo& p) {
  OpenNewProject(p);
  p.LoadDefaultDevComments();
  // The scan cases build on node 1 being the only drive here, as the rename case does on "Axes"
  // and the comment cases on X0 holding "Start".
  p.AddServoDrive(1);
  p.AddMonitorTable("Axes");
  p.AddCamChart();
  p.ConvertILToLadder("O100\r\nLD X0\r\nOUT Y0\r\nM102\r\n", false);
  p.SetDevComment("X0", "Start");
}

// Each row runs one operation on a project filled afresh, so no row depends on another. Many
// changes are paired with a call that alters nothing, such as a new name and the same name again;
// the pair shows that the host is told because the content differs, not because the method was
// called.
TEST(ProjectChanges, EveryChangeOfTheFilesContentIsToldOnceAndNothingElse) {
  const struct {
    const char* what;
    std::function<void(TProjectInfo&)> change;
    int told;
  } cases[] = {
      {"a servo drive added", [](TProjectInfo& p) { p.AddServoDrive(p.GetFreeServoNodeId()); }, 1},
      {"a servo drive deleted", [](TProjectInfo& p) { p.DeleteServoDrive(0); }, 1},
      {"a servo drive that is not there deleted", [](TProjectInfo& p) { p.DeleteServoDrive(5); }, 0},
      {"a scan finds another drive",
       [](TProjectInfo& p) {
         // Node 1 is already in the project and node 2 is new. The whole list is replaced in one
         // call, so one notification is expected, not one for each drive.
         std::vector<TServoDriveInfo> drives(2);
         drives[0].NodeId = 1;
         drives[1].NodeId = 2;
         p.ReplaceServoDrives(drives);
       },
       1},
      {"a scan finds the same drive with its live status",
       [](TProjectInfo& p) {
         // The same node 1 as in the project; only Status and Error are set, and these live
         // readings must not mark the project as changed.
         std::vector<TServoDriveInfo> drives(1);
         drives[0].NodeId = 1;
         drives[0].Status = 3;
         drives[0].Error = 1;
         p.ReplaceServoDrives(drives);
       },
       0},
      {"a monitor table added", [](TProjectInfo& p) { p.AddMonitorTable("Inputs"); }, 1},
      {"a monitor table deleted", [](TProjectInfo& p) { p.DeleteMonitorTable(p.MonitorTables.front().get()); }, 1},
      {"a table the project has not deleted",
       [](TProjectInfo& p) {
         // This table lives on the stack and was not added to the project, so the delete has
         // nothing to remove and must stay silent.
         TmonInfo other;
         p.DeleteMonitorTable(&other);
       },
       0},
      {"a monitor table renamed", [](TProjectInfo& p) { p.RenameMonitorTable(*p.MonitorTables.front(), "Speeds"); }, 1},
      {"a monitor table given its own name",
       [](TProjectInfo& p) { p.RenameMonitorTable(*p.MonitorTables.front(), "Axes"); }, 0},
      {"a CAM chart added", [](TProjectInfo& p) { p.AddCamChart(); }, 1},
      {"a CAM chart deleted", [](TProjectInfo& p) { p.DeleteCamChart(0); }, 1},
      {"a ladder program deleted",
       [](TProjectInfo& p) { EXPECT_TRUE(p.DeleteLadderProgram(p.LadderPrograms.front().get())); }, 1},
      {"a protection set",
       [](TProjectInfo& p) {
         // The protection applies to whichever tag is selected, so SelectedTag has to be set
         // before the call.
         p.SelectedTag = 3;
         p.SetSelectedTagProtected(true);
       },
       1},
      {"a protection set as it was",
       [](TProjectInfo& p) {
         // Fill protects no tag, so false is what tag 3 already has.
         p.SelectedTag = 3;
         p.SetSelectedTagProtected(false);
       },
       0},
      {"another model", [](TProjectInfo& p) { p.ApplyModel("VK7B"); }, 1},
      {"the same model", [](TProjectInfo& p) { p.ApplyModel("VK7A"); }, 0},
      {"the title and comment", [](TProjectInfo& p) { p.SetProgramTexts("Press", "line 1\r\nline 2"); }, 1},
      {"the title and comment as they were", [](TProjectInfo& p) { p.SetProgramTexts("", ""); }, 0},
      {"a comment added", [](TProjectInfo& p) { p.AddDevComment("Y0", "Lamp"); }, 1},
      {"a comment added where one is", [](TProjectInfo& p) { p.AddDevComment("x0", "Other"); }, 0},
      {"a comment changed", [](TProjectInfo& p) { p.SetDevComment("X0", "Stop"); }, 1},
      {"a comment set as it was", [](TProjectInfo& p) { p.SetDevComment("X0", "Start"); }, 0},
      {"a comment deleted", [](TProjectInfo& p) { p.DeleteDevComment("X0"); }, 1},
      {"a comment nobody wrote deleted", [](TProjectInfo& p) { p.DeleteDevComment("Y7"); }, 0},
      {"a user's comment deleted everywhere", [](TProjectInfo& p) { p.DeleteDevCommentEverywhere("X0"); }, 1},
      {"a default comment deleted everywhere", [](TProjectInfo& p) { p.DeleteDevCommentEverywhere("X1"); }, 0},
      {"the comment table imported",
       [](TProjectInfo& p) {
         p.CommentTables.AssignUserComments({{"M0", "Run"}});
       },
       1},
      {"a comment typed in the ladder",
       [](TProjectInfo&) {
         // The ladder is handed no project here, yet its comment must still be counted by the host
         // of the project under test.
         TLadder ladder;
         ladder.SetDeviceComment("M3", "from the ladder");
       },
       1},
      {"the defaults of another language",
       [](TProjectInfo& p) {
         // The cast holds because the loop below creates each project with a TTestHost. The
         // language is switched before the load, since the load is what picks the comments up.
         static_cast<TTestHost&>(p.Host()).language = "Traditional Chinese";
         p.LoadDefaultDevComments();
       },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TTestHost host;
    TProjectInfo p(&host);
    Fill(p);
    // Without this check the row that deletes the default comment of X1 would pass even if no
    // defaults had been loaded, since deleting nothing also tells nothing.
    ASSERT_TRUE(p.DefaultDevComments.count("X1")) << "the defaults were not read";
    // Filling the project makes changes of its own, so the count restarts here and covers only the
    // row's operation.
    host.contentChanges = 0;
    c.change(p);
    EXPECT_EQ(host.contentChanges, c.told);
  }
}

// Reading a file and closing the project change nothing that is not in the
// file: a project just read, or just closed, is not modified.
TEST(ProjectChanges, ReadingAndClosingTellNothing) {
  TestDir dir;
  std::string file;
  {
    // The writing project and its host end with this block. What is checked below can then only
    // come from the file, and the changes made here are counted on another host.
    TTestHost host;
    TProjectInfo p(&host);
    Fill(p);
    p.ApplyModel("VK7B");
    p.SetProgramTexts("Press", "line 1");
    p.SelectedTag = 5;
    p.SetSelectedTagProtected(true);
    // The rows are stored as block text, without a window, so the save has a table with content to
    // write.
    p.MonitorTables.front()->BlockText = SaveMonitorForm("Axes", {{"D0", "d16s", "Speed"}, {"X5", "bit", "Door"}});
    SaveBytes(p, dir, "full.pqz");
    file = dir.file("full.pqz");
  }
  TTestHost host;
  host.makeWindows = true;
  TProjectInfo p(&host);
  p.DataDir = SourceDataDir();
  // These checks prove that the file really filled the project; a read that brought nothing in
  // would also leave the count at 0.
  ASSERT_TRUE(p.OpenProjectFile(file).ok());
  ASSERT_EQ(p.Model, "VK7B");
  ASSERT_EQ(p.DevComments.at("X0"), "Start");
  ASSERT_EQ(p.ServoDrives.size(), 1u);
  EXPECT_EQ(host.contentChanges, 0);

  // Read again over the open one, and closed.
  p.CloseProject();
  ASSERT_TRUE(p.OpenProjectFile(file).ok());
  p.CloseProject();
  EXPECT_TRUE(p.DevComments.empty());
  // The count has not been reset since the host was made, so this 0 covers both reads and both
  // closes, including the clearing of the comments.
  EXPECT_EQ(host.contentChanges, 0);

  // A window taking a table's parked block adds the comments of its rows
  // quietly.
  ASSERT_TRUE(p.OpenProjectFile(file).ok());
  {
    // The guard works by scope: the comment of D0 is added while it lives and is not told. It
    // needs a name, as an unnamed temporary would end at once and leave the next line unguarded.
    const TProjectInfo::TQuiet quiet(p);
    p.AddDevComment("D0", "Speed");
  }
  EXPECT_EQ(host.contentChanges, 0);
  // The guard is gone by now, so the same call for another device is told again, which shows that
  // the silence does not outlast the block.
  p.AddDevComment("D1", "Force");
  EXPECT_EQ(host.contentChanges, 1);
}

}  // namespace
