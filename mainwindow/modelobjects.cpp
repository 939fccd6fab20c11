/*
 * Builds the compiler, decoder and rule checker of one model and wires them together. A switch
 * first frees the old set, then makes the new one, and last hands the compiler's line table to the
 * other two and the stored error sink to the compiler and the checker.
 */
#include "modelobjects.h"

#include "arvaneencode.h"
#include "arvaneencode_k7ac.h"
#include "arvaneencode_k7b.h"
#include "decoderfactory.h"
#include "qzconst.h"
#include "rulecheck.h"
#include "rulecheck_k7b.h"

TModelObjects::TModelObjects() = default;
// Members go in reverse order of declaration, so the compiler, declared first, outlives the two
// that point at its table.
TModelObjects::~TModelObjects() = default;

int TModelObjects::ModelIndexOf(const std::string& tag) {
  for (size_t i = 0; i < ModelTexts.size(); ++i)
    if (tag == ModelTexts[i]) return int(i);
  return -1;
}

bool TModelObjects::SetModel(const std::string& tag) {
  const int index = ModelIndexOf(tag);
  // An unknown tag has index -1 and is built as model 0; the result stays false, which tells this
  // fallback from a real "VK7A".
  const int model = index < 0 ? 0 : index;
  Clear();
  switch (model) {
    case 1:
      encoder_ = std::make_unique<TArvaneEncode_K7B>();
      ruleChecker_ = std::make_unique<TArvaneRuleCheck_K7B>();
      break;
    case 2:
      encoder_ = std::make_unique<TArvaneEncode_K7AC>();
      ruleChecker_ = std::make_unique<TArvaneRuleCheck_K7AC>();
      break;
    default:
      encoder_ = std::make_unique<TArvaneEncode>();
      ruleChecker_ = std::make_unique<TArvaneRuleCheck>();
      break;
  }
  decoder_ = CreateDecoder(model);
  modelIndex_ = model;
  TLineNoTable& lines = encoder_->GetLineNoTable();
  decoder_->SetLineNoTable(&lines);
  ruleChecker_->SetLineNoTable(&lines);
  encoder_->SetErrorSink(errorSink_);
  ruleChecker_->SetErrorSink(errorSink_);
  return index >= 0;
}

void TModelObjects::Clear() {
  // The decoder and the checker point at the compiler's table: free them first.
  decoder_.reset();
  ruleChecker_.reset();
  encoder_.reset();
  modelIndex_ = -1;
}

void TModelObjects::SetErrorSink(TErrorSink* sink) {
  // Kept even while no objects exist, because the next SetModel passes it on.
  errorSink_ = sink;
  if (encoder_) encoder_->SetErrorSink(sink);
  if (ruleChecker_) ruleChecker_->SetErrorSink(sink);
}
