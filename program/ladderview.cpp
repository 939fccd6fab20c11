/*
 * Holds the installed view pointer and hands out a default context, built on first use, while it
 * is null.
 */
#include "ladderview.h"

namespace {

TLadderViewContext& DefaultView() {
  static TLadderViewContext view;
  return view;
}

TLadderViewContext* currentView = nullptr;

}  // namespace

TLadderViewContext& LadderView() { return currentView ? *currentView : DefaultView(); }

void SetLadderView(TLadderViewContext* view) { currentView = view; }
