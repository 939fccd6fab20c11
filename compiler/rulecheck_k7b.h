#pragma once
// The rule checker of K7B: the walk, grammar and label rules of K7A with the
// K7B instruction words. Most K7B motion instructions carry their axes in a
// separate pattern word and the G-codes are written as 0xFF + 256 * G; no
// word calls subroutine P255 (Z-axis moves are ordinary motion instructions).
#include "rulecheck.h"

class TArvaneRuleCheck_K7B : public TArvaneRuleCheck {
protected:
  void Classify(uint16_t w, TInstrInfo& info) override;
  bool IsP255Call(uint16_t) const override { return false; }
};
