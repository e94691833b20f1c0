/*
 * Turns timeline JSON into TimelineAsset objects that are handed out as const and shared by
 * content path. Load looks in a mutex-guarded map; on a miss it parses the file, lets FromJson
 * build the timeline, stamps the path on it and stores it. FromJson walks the tracks and their
 * clips or markers while an AnimDataReader tracks the place for error messages, so each Enter
 * needs its Leave unless a Fail ends the parse. The field codec at the bottom goes through Load,
 * so a timeline named in a scene field comes from the same cache.
 */
#include "engine/anim/TimelineAsset.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "engine/anim/AnimDataReader.h"

namespace engine {

namespace {
// The map holds strong references, so a loaded timeline stays in memory until ClearCache even when
// nothing else uses it.
struct TimelineCache {
  std::mutex m;
  std::unordered_map<std::string, TimelineAssetRef> all;
};
TimelineCache& C() {
  static TimelineCache c;
  return c;
}
}  // namespace

TimelineAssetRef TimelineAsset::Load(const std::string& contentPath) {
  {
    // The lock covers the lookup and later the store, but not the parse, so a slow file does not
    // hold up other threads. Two threads that miss on the same path both parse it, and the later
    // store is the one kept.
    std::lock_guard lk(C().m);
    auto it = C().all.find(contentPath);
    if (it != C().all.end()) return it->second;
  }
  auto t = FromJson(contentPath, AnimDataReader::ParseFile(contentPath));
  // The cast is sound because FromJson made the object non-const, and nothing else can see it
  // before it enters the map.
  const_cast<TimelineAsset&>(*t).path_ = contentPath;
  std::lock_guard lk(C().m);
  C().all[contentPath] = t;
  return t;
}

void TimelineAsset::ClearCache() {
  // Drops just the cache's references: holders keep their timeline, and the next Load of that path
  // reads the file again into a new object.
  std::lock_guard lk(C().m);
  C().all.clear();
}

TimelineAssetRef TimelineAsset::FromJson(const std::string& file, const Json& doc) {
  AnimDataReader r(file);
  if (!doc.is_object()) r.Fail("a timeline is a JSON object");
  auto tl = std::make_shared<TimelineAsset>();
  // Latest clip end or marker time over all tracks; it becomes the duration when the file gives
  // none.
  double end = 0;
  const Json& tracks = r.Array(doc, "tracks");
  r.Enter("tracks");
  for (size_t ti = 0; ti < tracks.size(); ++ti) {
    r.Enter(ti);
    const Json& tj = tracks[ti];
    if (!tj.is_object()) r.Fail("expected a track object");
    TimelineTrack track;
    std::string type = r.RequiredString(tj, "type");
    if (type == "activation") track.kind = TimelineTrackKind::Activation;
    else if (type == "animation") track.kind = TimelineTrackKind::Animation;
    else if (type == "caption") track.kind = TimelineTrackKind::Caption;
    else if (type == "signal") track.kind = TimelineTrackKind::Signal;
    else {
      r.Enter("type");
      r.Fail("expected activation, animation, caption or signal");
    }
    std::string target = r.String(tj, "target", ".");
    // The first colon splits the target: "Caption:Text" gives path "Caption" and type "Text",
    // while ":Text" leaves an empty path that becomes ".".
    size_t colon = target.find(':');
    track.target = colon == std::string::npos ? target : target.substr(0, colon);
    track.targetType = colon == std::string::npos ? "" : target.substr(colon + 1);
    if (track.target.empty()) track.target = ".";
    if (track.kind == TimelineTrackKind::Caption) {
      if (track.targetType.empty()) {
        r.Enter("target");
        r.Fail("a caption track targets a component: \"Object:Type\"");
      }
      track.field = r.String(tj, "field", "text");
    }
    // Read for every track kind, so a misspelt value is refused on a signal track too.
    std::string post = r.String(tj, "postPlayback", "leaveAsIs");
    if (post == "active") track.postPlayback = ActivationPostPlayback::Active;
    else if (post == "inactive") track.postPlayback = ActivationPostPlayback::Inactive;
    else if (post == "revert") track.postPlayback = ActivationPostPlayback::Revert;
    else if (post == "leaveAsIs") track.postPlayback = ActivationPostPlayback::LeaveAsIs;
    else {
      r.Enter("postPlayback");
      r.Fail("expected active, inactive, revert or leaveAsIs");
    }

    if (track.kind == TimelineTrackKind::Signal) {
      const Json& markers = r.Array(tj, "markers");
      r.Enter("markers");
      for (size_t mi = 0; mi < markers.size(); ++mi) {
        r.Enter(mi);
        const Json& mj = markers[mi];
        if (!mj.is_object()) r.Fail("expected a marker object");
        SignalMarker m;
        m.time = r.Number(mj, "time", 0.0f);
        m.method = r.RequiredString(mj, "method");
        if (mj.contains("parameter")) m.parameter = mj["parameter"];
        m.retroactive = r.Bool(mj, "retroactive", false);
        m.emitOnce = r.Bool(mj, "emitOnce", false);
        if (m.time < 0) r.Fail("a signal's time must not be negative");
        end = std::max(end, m.time);
        track.markers.push_back(std::move(m));
        r.Leave();
      }
      r.Leave();
      // The stable sort keeps file order among markers with equal times, so two signals at 4 s
      // stay as authored.
      std::stable_sort(track.markers.begin(), track.markers.end(),
                       [](const SignalMarker& a, const SignalMarker& b) { return a.time < b.time; });
    } else {
      const Json& clips = r.Array(tj, "clips");
      r.Enter("clips");
      for (size_t ci = 0; ci < clips.size(); ++ci) {
        r.Enter(ci);
        const Json& cj = clips[ci];
        if (!cj.is_object()) r.Fail("expected a clip object");
        TimelineClip c;
        c.start = r.Number(cj, "start", 0.0f);
        // "end" wins over "duration". With neither, end stays 0 and the range check below refuses
        // the clip, except that animation clips derive one first.
        if (cj.contains("end")) c.end = r.Number(cj, "end", 0.0f);
        else if (cj.contains("duration")) c.end = c.start + r.Number(cj, "duration", 0.0f);
        if (track.kind == TimelineTrackKind::Animation) {
          if (!cj.contains("clip")) r.Fail("an animation clip needs \"clip\"");
          r.Enter("clip");
          try {
            const Json& a = cj["clip"];
            if (a.is_string()) c.clip = AnimationClip::Load(a.get<std::string>());
            else if (a.is_object()) c.clip = AnimationClip::FromJson(file + r.Where(), a, "timeline clip");
            else r.Fail("expected a clip path or an inline clip");
          } catch (const DataError& e) {
            // An error raised by this reader already names the timeline and place and passes
            // through; one from the clip's own data carries another file name and is wrapped with
            // the place here.
            if (e.file == file) throw;
            r.Fail(std::string("in the clip: ") + e.what());
          }
          r.Leave();
          c.clipIn = r.Number(cj, "clipIn", 0.0f);
          c.speed = r.Number(cj, "speed", 1.0f);
          // The rest of the clip at its speed: start 0.5, length 3, clipIn 1 and speed 2 end at
          // 0.5 + 2 / 2 = 1.5. A speed of 0 or less gives end = start, which is refused below, so
          // such a clip must state its end.
          if (!cj.contains("end") && !cj.contains("duration"))
            c.end = c.start + (c.speed > 0 ? (c.clip->length() - c.clipIn) / c.speed : 0.0);
        }
        if (track.kind == TimelineTrackKind::Caption) c.text = r.String(cj, "text", "");
        if (c.start < 0 || c.end <= c.start) r.Fail("a clip needs 0 <= start < end");
        end = std::max(end, c.end);
        track.clips.push_back(std::move(c));
        r.Leave();
      }
      r.Leave();
      std::stable_sort(track.clips.begin(), track.clips.end(),
                       [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
    }
    tl->tracks_.push_back(std::move(track));
    r.Leave();
  }
  r.Leave();
  // A written duration wins even when it is shorter than the last clip. Zero is accepted, as for a
  // timeline without tracks.
  tl->duration_ = r.Number(doc, "duration", static_cast<float>(end));
  if (tl->duration_ < 0) {
    r.Enter("duration");
    r.Fail("must not be negative");
  }
  return tl;
}

void FieldCodec<TimelineAssetRef>::Read(const Json& j, TimelineAssetRef& v, ReadContext& c) {
  // Cleared first, so null or "" removes an earlier value instead of leaving it.
  v.reset();
  if (j.is_null()) return;
  if (!j.is_string()) c.Fail("expected a timeline path");
  std::string path = j.get<std::string>();
  if (path.empty()) return;
  try {
    v = TimelineAsset::Load(path);
  } catch (const DataError& e) {
    c.Fail(std::string("timeline: ") + e.what());
  }
}

}  // namespace engine
