#pragma once
// Helpers of the motion wizard's tests: a model with its recorded messages,
// rows set in one call, and a line built or read back.
#include <gtest/gtest.h>

#include <string>

#include "wizardtestutil.h"
#include "wzdmotionmodel.h"

struct TMotionUnderTest {
  explicit TMotionUnderTest(TWzdMotionConfig config) : model(std::move(config), messages) {}

  void SetRow(TMotionRow row, const std::string& kind, const std::string& number, const std::string& index = "") {
    model.SetKind(row, kind);
    model.SetNumber(row, number);
    model.SetIndex(row, index);
  }
  // OK on the page in hand; the display afterwards.
  std::string Build() {
    model.Ok();
    return model.Display();
  }
  // The line handed in and read back.
  bool Parse(const std::string& line) {
    model.SetDisplay(line);
    return model.ParseMotionCommand(BuiltMotionTable());
  }
  ::testing::AssertionResult RowIs(TMotionRow row, const std::string& kind, const std::string& number,
                                   const std::string& index = "") const {
    const TMotionRowState& r = model.Row(row);
    if (r.kind == kind && r.number == number && r.index == index) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << int(row) << " is " << r.kind << " " << r.number << " '" << r.index
                                         << "', expected " << kind << " " << number << " '" << index << "'";
  }
  bool Checked(TMotionCheck check) const { return model.Check(check).checked; }

  TRecordedMessages messages;
  TWzdMotionModel model;
};
