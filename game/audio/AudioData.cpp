/*
 * Turns a sound entry from scene data into an AudioData and back, one JSON member per field.
 * Reading goes through the members present and hands each value to the codec of its field's type,
 * so a member that is absent leaves the field as it was.
 */
#include "audio/AudioData.h"

#include <string>

namespace engine {

void FieldCodec<AudioData>::Read(const Json& j, AudioData& v, ReadContext& c) {
  if (!j.is_object()) c.Fail("expected a sound entry: an object with clip, outputGroup, volume, ...");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    // Push names the member being read and the Pop at the end of the pass takes it off again, so
    // the context holds just the current key of this entry.
    c.Push(key);
    if (key == "clip") FieldCodec<AudioClipRef>::Read(value, v.clip, c);
    else if (key == "outputGroup") FieldCodec<AudioMixerGroup*>::Read(value, v.outputGroup, c);
    else if (key == "volume") FieldCodec<float>::Read(value, v.volume, c);
    else if (key == "playOnAwake") FieldCodec<bool>::Read(value, v.playOnAwake, c);
    else if (key == "loop") FieldCodec<bool>::Read(value, v.loop, c);
    else if (key == "is3D") FieldCodec<bool>::Read(value, v.is3D, c);
    else if (key == "_minDistance") FieldCodec<float>::Read(value, v._minDistance, c);
    else if (key == "_maxDistance") FieldCodec<float>::Read(value, v._maxDistance, c);
    else c.Fail("a sound entry has no member \"" + key + "\"");
    c.Pop();
  }
}

// All eight members are written, defaults included.
Json FieldCodec<AudioData>::Write(const AudioData& v, const WriteContext& w) {
  return Json{{"clip", FieldCodec<AudioClipRef>::Write(v.clip, w)},
              {"outputGroup", FieldCodec<AudioMixerGroup*>::Write(v.outputGroup, w)},
              {"volume", FieldCodec<float>::Write(v.volume, w)},
              {"playOnAwake", v.playOnAwake},
              {"loop", v.loop},
              {"is3D", v.is3D},
              {"_minDistance", FieldCodec<float>::Write(v._minDistance, w)},
              {"_maxDistance", FieldCodec<float>::Write(v._maxDistance, w)}};
}

}  // namespace engine
