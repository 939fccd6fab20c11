#include "arvaneencode_k7ac.h"

TArvaneEncode_K7AC::TArvaneEncode_K7AC() : TArvaneEncode(TArvaneModel::K7AC) {}

TLineNoTable& TArvaneEncode_K7AC::ModelLineTable() {
  static TLineNoTable table;
  return table;
}

std::vector<TProgStartTagInfo>& TArvaneEncode_K7AC::ModelTags() {
  static std::vector<TProgStartTagInfo> tags;
  return tags;
}
