#pragma once
// Instructions typed into the ladder window as a user types them.

#include <QTest>
#include <string>

#include "ladderform.h"
#include "mainwindowtest.h"
#include "usertyping.h"

namespace mwtest {

// The ladder window in front, `typed` posted to it (its first key opens the
// new-instruction dialog); false when `placed` does not come into its
// program.
inline bool TypeIntoLadder(TEBarMDIDemoMainForm& w, const QString& typed, const std::string& placed) {
  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
  if (!ladder) return false;
  w.Children().ShowChild(ladder);
  ladder->setFocus();
  usertyping::Post(ladder, typed);
  return QTest::qWaitFor(
      [&] {
        std::string il;
        w.Project().GetLadderProgramText(il, false);
        return il.find(placed) != std::string::npos;
      },
      60000);
}

}  // namespace mwtest
