#pragma once
// A timeline as authored: tracks of activation, animation and caption clips, and signals that call a
// method at a time. Targets are object paths from the director's object ("Title", "." for the object
// itself, "/Canvas/Title" from a scene root), with ":Type" naming a component where one is needed.
//
// File format (JSON, under content/anim/):
//   { "duration": 6,                                  // seconds; default: the end of the last clip or signal
//     "tracks": [
//       { "type": "activation", "target": "Title", "postPlayback": "leaveAsIs",   // active|inactive|revert|leaveAsIs
//         "clips": [ { "start": 0, "end": 3 } ] },                                 // active inside [start, end)
//       { "type": "animation", "target": "Title",
//         "clips": [ { "start": 0, "duration": 2, "clip": "anim/title_in.json", "clipIn": 0, "speed": 1 } ] },
//       { "type": "caption", "target": "Caption:Text", "field": "text",            // a string field of that component
//         "clips": [ { "start": 0.5, "end": 2.5, "text": "第一章" } ] },            // "" outside the clips
//       { "type": "signal", "target": ".",                                         // ".:Type" calls that type only
//         "markers": [ { "time": 4, "method": "PlayerReset", "parameter": null,
//                        "retroactive": false, "emitOnce": false } ] } ] }
// A clip's end is "end", or "start" + "duration". Animation clips play their events too.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

enum class TimelineTrackKind { Activation, Animation, Caption, Signal };
enum class ActivationPostPlayback { Active, Inactive, Revert, LeaveAsIs };

struct TimelineClip {
  double start = 0, end = 0;
  AnimationClipRef clip;  // animation tracks
  double clipIn = 0;      // seconds into the animation clip at `start`
  double speed = 1;
  std::string text;       // caption tracks
};

struct SignalMarker {
  double time = 0;
  std::string method;
  Json parameter;
  /// Also emitted when playback starts after its time.
  bool retroactive = false;
  /// Emitted once per play, not again on later loops.
  bool emitOnce = false;
};

struct TimelineTrack {
  TimelineTrackKind kind = TimelineTrackKind::Activation;
  std::string target;      // object path
  std::string targetType;  // component type after ':' ("" for none)
  std::string field;       // caption tracks
  ActivationPostPlayback postPlayback = ActivationPostPlayback::LeaveAsIs;
  std::vector<TimelineClip> clips;     // by start time
  std::vector<SignalMarker> markers;   // by time
};

class TimelineAsset;
using TimelineAssetRef = std::shared_ptr<const TimelineAsset>;

class TimelineAsset {
 public:
  /// Loads (once, cached) a timeline from a content path; throws DataError naming the file and place.
  static TimelineAssetRef Load(const std::string& contentPath);
  static TimelineAssetRef FromJson(const std::string& file, const Json& doc);
  static void ClearCache();

  /// Seconds.
  double duration() const { return duration_; }
  const std::vector<TimelineTrack>& tracks() const { return tracks_; }
  /// The content path it was loaded from ("" when built in memory).
  const std::string& path() const { return path_; }

 private:
  double duration_ = 0;
  std::vector<TimelineTrack> tracks_;
  std::string path_;
};

/// A timeline field: its content path; null or "" for none.
template <>
struct FieldCodec<TimelineAssetRef> {
  static void Read(const Json& j, TimelineAssetRef& v, ReadContext& c);
  static Json Write(const TimelineAssetRef& v, const WriteContext&) {
    return v && !v->path().empty() ? Json(v->path()) : Json(nullptr);
  }
};

}  // namespace engine
