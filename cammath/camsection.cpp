// CAM section record: its sub-section list.
#include "camsection.h"

void TSectionMT::CreateSubSections() {
  subSections_.clear();
  hasSubSections_ = true;
}

void TSectionMT::AddSubSection(const TSectionMT& section) {
  // A copy first: the section may be one of this list's own entries.
  TSectionMT copy = section;
  hasSubSections_ = true;
  subSections_.push_back(std::move(copy));
}
