#pragma once
// The compiler, decoder and rule checker of the project's controller model.
//
// The three always belong to one model; a switch replaces all three. The
// decoder and the rule checker work on the compiler's line table, so decoded
// code and reported rule errors map to the lines the compiler filled in.
#include <memory>
#include <string>

class TEncodeBase;
class TDecodeBase;
class TRuleCheckBase;
struct TErrorSink;

class TModelObjects {
public:
  TModelObjects();
  ~TModelObjects();
  TModelObjects(const TModelObjects&) = delete;
  TModelObjects& operator=(const TModelObjects&) = delete;

  // 0, 1, 2 for "VK7A", "VK7B", "VK7AC"; -1 for any other text.
  static int ModelIndexOf(const std::string& tag);

  // Replaces the three objects by those of the tag's model. False for a tag
  // that is none of the three: the K7A objects are made instead.
  bool SetModel(const std::string& tag);
  // Frees the three objects (no model until the next SetModel).
  void Clear();

  bool HasModel() const { return encoder_ != nullptr; }
  // 0 K7A, 1 K7B, 2 K7AC; -1 without objects.
  int ModelIndex() const { return modelIndex_; }
  TEncodeBase* Encoder() const { return encoder_.get(); }
  TDecodeBase* Decoder() const { return decoder_.get(); }
  TRuleCheckBase* RuleChecker() const { return ruleChecker_.get(); }

  // Where the compiler and the rule checker report errors, now and after
  // every switch.
  void SetErrorSink(TErrorSink* sink);

private:
  std::unique_ptr<TEncodeBase> encoder_;
  std::unique_ptr<TDecodeBase> decoder_;
  std::unique_ptr<TRuleCheckBase> ruleChecker_;
  TErrorSink* errorSink_ = nullptr;
  int modelIndex_ = -1;
};
