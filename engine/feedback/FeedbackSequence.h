#pragma once
// The ordered effects of one feedback player, its own copy (scaling one player's shake changes no other).
// Field JSON: a content path ("feedback/hit.json"), an object {"feedbacks": [...]}, or the array itself.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/feedback/Feedback.h"

namespace engine {

class FeedbackSequence {
 public:
  FeedbackSequence() = default;
  FeedbackSequence(const FeedbackSequence& o);
  FeedbackSequence& operator=(const FeedbackSequence& o);
  FeedbackSequence(FeedbackSequence&&) = default;
  FeedbackSequence& operator=(FeedbackSequence&&) = default;

  /// Reads a sequence file from content (the parsed file is cached, the effects are always fresh);
  /// throws DataError on bad data.
  static FeedbackSequence Load(const std::string& contentPath);
  /// Reads {"feedbacks": [...]} or [...]; fails through `c`.
  static FeedbackSequence FromJson(const Json& j, ReadContext& c);
  Json ToJson() const;

  std::vector<std::unique_ptr<Feedback>>& feedbacks() { return feedbacks_; }
  const std::vector<std::unique_ptr<Feedback>>& feedbacks() const { return feedbacks_; }
  /// The content path it was read from ("" when inline or built in code).
  const std::string& source() const { return source_; }
  void Add(std::unique_ptr<Feedback> f) { feedbacks_.push_back(std::move(f)); }

 private:
  std::string source_;
  std::vector<std::unique_ptr<Feedback>> feedbacks_;
};

template <>
struct FieldCodec<FeedbackSequence> {
  static void Read(const Json& j, FeedbackSequence& v, ReadContext& c);
  static Json Write(const FeedbackSequence& v, const WriteContext&) { return v.ToJson(); }
};

}  // namespace engine
