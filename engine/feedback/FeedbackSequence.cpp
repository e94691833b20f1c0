/*
 * Builds, copies, loads and saves ordered lists of effects. A field's JSON enters through the
 * codec, which sends a path to Load and inline data to FromJson; Load ends in FromJson too. Parsed
 * files stay in a cache shared by all sequences and guarded by a mutex, while effect objects are
 * built anew for each load.
 */
#include "engine/feedback/FeedbackSequence.h"

#include <map>
#include <mutex>

#include "engine/core/Assets.h"
#include "engine/core/FileReadContext.h"
#include "engine/core/JsonText.h"

namespace engine {

namespace {
std::mutex g_mutex;
std::map<std::string, Json>& Files() {
  static std::map<std::string, Json> m;
  return m;
}

}  // namespace

FeedbackSequence::FeedbackSequence(const FeedbackSequence& o) : source_(o.source_) {
  // The list holds unique pointers to the base class, so each effect is copied through its virtual
  // Clone, which keeps its concrete type.
  for (auto& f : o.feedbacks_) feedbacks_.push_back(f->Clone());
}

FeedbackSequence& FeedbackSequence::operator=(const FeedbackSequence& o) {
  if (this != &o) {
    // The clones are made before anything is replaced, so a throw while copying leaves this
    // sequence as it was.
    FeedbackSequence copy(o);
    *this = std::move(copy);
  }
  return *this;
}

FeedbackSequence FeedbackSequence::FromJson(const Json& j, ReadContext& c) {
  const Json* list = &j;
  if (j.is_object()) {
    for (auto& [k, v] : j.items())
      if (k != "feedbacks") {
        c.Push(k);
        c.Fail("unknown sequence field \"" + k + "\" (expected \"feedbacks\")");
      }
    if (!j.contains("feedbacks")) c.Fail("a sequence needs \"feedbacks\"");
    list = &j["feedbacks"];
    // Stays pushed while the effects are read, so a failure in the first one is reported under
    // "feedbacks", then "0". The array form has no such level, hence the matching condition on the
    // last Pop.
    c.Push("feedbacks");
  }
  if (!list->is_array()) c.Fail("expected an array of effects");
  FeedbackSequence s;
  for (size_t i = 0; i < list->size(); ++i) {
    c.Push(std::to_string(i));
    s.feedbacks_.push_back(Feedback::FromJson((*list)[i], c));
    c.Pop();
  }
  if (j.is_object()) c.Pop();
  return s;
}

FeedbackSequence FeedbackSequence::Load(const std::string& contentPath) {
  Json doc;
  bool cached = false;
  {
    // The lock covers only the lookup and the copy; reading and parsing run without it. Two
    // threads may therefore both parse a new file, and the later store simply replaces the
    // earlier.
    std::lock_guard lk(g_mutex);
    auto it = Files().find(contentPath);
    if (it != Files().end()) {
      doc = it->second;
      cached = true;
    }
  }
  if (!cached) {
    std::string text, err;
    if (!Assets::ReadText(Assets::Resolve(contentPath), text, &err)) throw DataError(contentPath, "", err);
    doc = ParseJsonText(contentPath, text);
  }
  FileReadContext ctx(contentPath, "references are not allowed in a sequence file");
  FeedbackSequence s = FromJson(doc, ctx);
  s.source_ = contentPath;
  // Stored only after FromJson has accepted the document, so a file with bad data is read again on
  // the next try.
  if (!cached) {
    std::lock_guard lk(g_mutex);
    Files()[contentPath] = doc;
  }
  return s;
}

Json FeedbackSequence::ToJson() const {
  Json a = Json::array();
  for (auto& f : feedbacks_) a.push_back(f->ToJson());
  // The effects are written out in full even when the sequence came from a file; the source path
  // is not saved.
  return Json{{"feedbacks", a}};
}

void FieldCodec<FeedbackSequence>::Read(const Json& j, FeedbackSequence& v, ReadContext& c) {
  if (j.is_null()) {
    v = FeedbackSequence();
    return;
  }
  if (j.is_string()) {
    try {
      v = FeedbackSequence::Load(j.get<std::string>());
    } catch (const DataError& e) {
      c.Fail(e.what());
    }
    return;
  }
  v = FeedbackSequence::FromJson(j, c);
}

}  // namespace engine
