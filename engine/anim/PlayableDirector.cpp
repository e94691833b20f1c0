/*
 * Plays a timeline asset on scene objects. Build resolves each track's target into tracks_, which
 * runs parallel to the asset's tracks, and built_ marks that this state exists. Each frame
 * UpdateAll ticks the enabled directors; Tick moves time_, lets EvaluateAt set activation, poses
 * and captions, and then emits the signals passed on the way. Seeking goes through EvaluateAt
 * alone and so fires no events or signals. Event receivers and callbacks can stop the director in
 * the middle of a step, hence the repeated checks of built_. Stop applies the post-playback
 * activation, drops the track state and notifies listeners.
 */
#include "engine/anim/PlayableDirector.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimBinding.h"
#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
EnabledList<PlayableDirector>& Enabled() {
  static EnabledList<PlayableDirector> v;
  return v;
}
const char* KindName(TimelineTrackKind k) {
  switch (k) {
    case TimelineTrackKind::Activation: return "activation";
    case TimelineTrackKind::Animation: return "animation";
    case TimelineTrackKind::Caption: return "caption";
    default: return "signal";
  }
}
constexpr double kEndSlack = 1e-9;  // events sitting exactly on a clip's end still play
}  // namespace

// Play is overloaded, so the cast is needed to pick the version without arguments.
void PlayableDirector::Reflect(TypeBuilder<PlayableDirector>& t) {
  t.Field("playableAsset", &PlayableDirector::playableAsset)
      .Field("playOnAwake", &PlayableDirector::playOnAwake)
      .Field("initialTime", &PlayableDirector::initialTime)
      .Field("extrapolationMode", &PlayableDirector::extrapolationMode)
      .Field("timeUpdateMode", &PlayableDirector::timeUpdateMode)
      .Method("Play", static_cast<void (PlayableDirector::*)()>(&PlayableDirector::Play))
      .Method("Stop", &PlayableDirector::Stop)
      .Method("Pause", &PlayableDirector::Pause)
      .Method("Resume", &PlayableDirector::Resume)
      .Method("Evaluate", &PlayableDirector::Evaluate);
}

// The flag makes a second call harmless: playback isn't started again.
void PlayableDirector::Awake() {
  if (awoke_) return;
  awoke_ = true;
  if (playOnAwake && playableAsset) Play();
}

void PlayableDirector::OnEnable() { Enabled().Add(this); }

// Leaves the playback state alone, so a director that is disabled while playing goes on from the
// same time once enabled again.
void PlayableDirector::OnDisable() { Enabled().Remove(this); }

void PlayableDirector::UpdateAll() {
  // Works on a snapshot because a tick can enable, disable or destroy directors. Each entry is
  // therefore checked again just before its turn.
  const auto list = Enabled().Snapshot();
  for (auto& r : list) {
    PlayableDirector* d = r.get();
    if (!d || !d->isActiveAndEnabled() || d->timeUpdateMode == DirectorUpdateMode::Manual) continue;
    float dt = d->timeUpdateMode == DirectorUpdateMode::UnscaledGameTime ? Time::unscaledDeltaTime : Time::deltaTime;
    Component::SafeCall(d, "PlayableDirector.Tick", [d, dt] { d->Tick(dt); });
  }
}

// An empty path or "." means the director's own object. A leading '/' searches the scene roots
// only; other paths try this object's children first and the roots second. For "/UI/Title" the
// root "UI" is found first, then "Title" below it.
GameObject* PlayableDirector::Resolve(const std::string& path) const {
  if (path.empty() || path == ".") return gameObject();
  auto fromRoot = [](const std::string& p) -> GameObject* {
    Scene* s = Scene::ActivePtr();
    if (!s) return nullptr;
    size_t slash = p.find('/');
    std::string first = p.substr(0, slash);
    for (GameObject* root : s->GetRootGameObjects()) {
      if (root->name != first) continue;
      if (slash == std::string::npos) return root;
      // A root with the right name but without the child doesn't end the search, since another
      // root may share the name.
      if (Transform* t = root->transform()->Find(p.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
  };
  if (path[0] == '/') return fromRoot(path.substr(1));
  if (Transform* t = transform()->Find(path)) return t->gameObject();
  return fromRoot(path);
}

void PlayableDirector::Build() {
  tracks_.clear();
  if (!playableAsset) return;
  const std::string& name = playableAsset->path().empty() ? gameObject()->name : playableAsset->path();
  for (const TimelineTrack& tr : playableAsset->tracks()) {
    // A state is pushed even when the target is missing, because tracks_ and the asset's tracks
    // are matched by index.
    TrackState st;
    GameObject* go = Resolve(tr.target);
    if (!go) {
      Debug::LogWarning(fmt::format("timeline {}: no object \"{}\" for its {} track", name, tr.target, KindName(tr.kind)));
    } else {
      st.object = go;
      // Taken before the first evaluation changes anything, so that Stop can put it back for
      // Revert.
      st.originalActive = go->activeSelf();
      if (tr.kind == TimelineTrackKind::Caption) {
        st.component = AnimBinding::ComponentOn(go, tr.targetType);
        if (!st.component)
          Debug::LogWarning(fmt::format("timeline {}: \"{}\" has no {} for its caption track", name, tr.target, tr.targetType));
      }
    }
    // The flags start at zero with each Build, so an emitOnce marker fires once per playback,
    // however often it loops, and again after Stop and Play.
    st.emitted.assign(tr.markers.size(), 0);
    tracks_.push_back(std::move(st));
  }
}

void PlayableDirector::Play() {
  if (!playableAsset) {
    Debug::LogWarning(fmt::format("PlayableDirector on {} has no timeline to play", gameObject()->name));
    return;
  }
  // A built timeline isn't restarted: if paused it continues from time_, and if already playing
  // the call does nothing.
  if (built_) {
    if (state_ == PlayState::Paused) {
      state_ = PlayState::Playing;
      Notify(played);
    }
    return;
  }
  Build();
  // Must be set before EvaluateAt, which gives up on an animation track when built_ is false.
  built_ = true;
  time_ = std::max(0.0, initialTime);
  state_ = PlayState::Playing;
  startPending_ = true;
  EvaluateAt(time_, false);
  const auto& tracks = playableAsset->tracks();
  // Catches up on retroactive markers that a late start skips. Starting at 5, a marker at 3 fires
  // here, while one at exactly 5 is left to the first Tick.
  for (size_t i = 0; i < tracks.size() && built_; ++i)
    for (size_t j = 0; j < tracks[i].markers.size() && built_; ++j)
      if (tracks[i].markers[j].retroactive && tracks[i].markers[j].time < time_) Emit(i, j);
  if (built_) Notify(played);
}

void PlayableDirector::Play(TimelineAssetRef asset) {
  // Stops first so that the old asset's post-playback settings are applied while tracks_ still
  // belongs to it.
  Stop();
  playableAsset = std::move(asset);
  Play();
}

void PlayableDirector::Pause() {
  if (!built_ || state_ != PlayState::Playing) return;
  state_ = PlayState::Paused;
  Notify(paused);
}

// Unlike Play on a paused timeline, this doesn't run the played callbacks.
void PlayableDirector::Resume() {
  if (built_ && state_ == PlayState::Paused) state_ = PlayState::Playing;
}

void PlayableDirector::Stop() {
  if (!built_) {
    time_ = std::max(0.0, initialTime);
    state_ = PlayState::Paused;
    return;
  }
  if (playableAsset) {
    const auto& tracks = playableAsset->tracks();
    for (size_t i = 0; i < tracks.size() && i < tracks_.size(); ++i) {
      GameObject* go = tracks_[i].object.get();
      if (!go || tracks[i].kind != TimelineTrackKind::Activation) continue;
      switch (tracks[i].postPlayback) {
        case ActivationPostPlayback::Active: go->SetActive(true); break;
        case ActivationPostPlayback::Inactive: go->SetActive(false); break;
        case ActivationPostPlayback::Revert: go->SetActive(tracks_[i].originalActive); break;
        // Other settings leave the object as the last evaluation set it.
        default: break;
      }
    }
  }
  // All state is reset before the callbacks run, so a listener that calls Play starts a new
  // playback that nothing here then undoes.
  built_ = false;
  state_ = PlayState::Paused;
  time_ = std::max(0.0, initialTime);
  tracks_.clear();
  Notify(stopped);
}

// Builds the track state if needed but stays paused, so the pose at time_ can be shown without
// starting playback.
void PlayableDirector::Evaluate() {
  if (!built_) {
    Build();
    built_ = true;
    state_ = PlayState::Paused;
  }
  EvaluateAt(time_, false);
}

// Negative times become 0; there is no upper limit here.
void PlayableDirector::set_time(double t) {
  time_ = std::max(0.0, t);
  if (built_) EvaluateAt(time_, false);
}

void PlayableDirector::Tick(float seconds) {
  if (!built_ || state_ != PlayState::Playing || !playableAsset) return;
  const double prev = time_, next = prev + static_cast<double>(seconds), dur = duration();
  const bool fromStart = startPending_;  // the first step also emits signals sitting on the start time
  startPending_ = false;
  if (next < dur) {
    time_ = next;
    EvaluateAt(time_, true);
    if (built_) EmitSignals(prev, next, fromStart);
    return;
  }
  // The step is split at the end. With a duration of 10, a step from 9.75 to 10.25 finishes the
  // pass at 10 and emits signals after 9.75 up to 10, then wraps to 0.25 and emits those from 0 to
  // 0.25, both included.
  if (extrapolationMode == DirectorWrapMode::Loop && dur > 0) {
    EvaluateAt(dur, true);
    if (built_) EmitSignals(prev, dur, fromStart);
    if (!built_) return;
    for (auto& st : tracks_) st.animClip = -1;  // a new pass enters its clips again
    time_ = std::fmod(next, dur);
    EvaluateAt(time_, true);
    if (built_) EmitSignals(0.0, time_, true);
    return;
  }
  time_ = dur;
  EvaluateAt(dur, true);
  // While holding at the end, prev equals dur on later ticks and signals there don't repeat.
  // fromStart lets a timeline that begins at its very end still emit them once.
  if (built_ && (prev < dur || fromStart)) EmitSignals(prev, dur, fromStart);
  if (built_ && extrapolationMode == DirectorWrapMode::None) Stop();
}

void PlayableDirector::EvaluateAt(double t, bool fireEvents) {
  if (!playableAsset) return;
  const auto& tracks = playableAsset->tracks();
  // Tells after a callback whether this director still exists.
  Ref<PlayableDirector> self(this);
  for (size_t i = 0; i < tracks.size() && i < tracks_.size(); ++i) {
    const TimelineTrack& tr = tracks[i];
    TrackState& st = tracks_[i];
    GameObject* go = st.object.get();
    if (!go) continue;
    // The end is exclusive, so with clips 0 to 2 and 2 to 4 only the second is active at 2.
    auto inside = [t](const TimelineClip& c) { return c.start <= t && t < c.end; };
    switch (tr.kind) {
      case TimelineTrackKind::Activation: {
        bool on = std::any_of(tr.clips.begin(), tr.clips.end(), inside);
        if (go->activeSelf() != on) go->SetActive(on);
        break;
      }
      case TimelineTrackKind::Animation: {
        int k = -1;
        // Where clips overlap, the last one in the list wins.
        for (size_t c = 0; c < tr.clips.size(); ++c)
          if (inside(tr.clips[c])) k = static_cast<int>(c);
        if (k >= 0) {
          const TimelineClip& c = tr.clips[static_cast<size_t>(k)];
          // With start 2, speed 2 and clipIn 0.5, time 3 maps to (3 - 2) * 2 + 0.5 = 2.5 in the
          // clip.
          double local = (t - c.start) * c.speed + c.clipIn;
          if (fireEvents) {
            // On entering a clip the range begins at clipIn, so events before the first sampled
            // time aren't lost. Within the same clip it continues from the last sample.
            double from = st.animClip == k ? st.animLocal : c.clipIn;
            c.clip->FireEvents(go, from, local, c.clip->isLooping());
          }
          // An event receiver may have destroyed or stopped the director. Stop clears tracks_, so
          // st can't be used after it, and self is tested first because built_ is a member.
          if (!self || !built_) return;
          st.animClip = k;
          st.animLocal = local;
          c.clip->SampleAnimation(go, local);
        } else if (st.animClip >= 0) {
          // Leaving a clip: finish it on its last pose (and its last events) rather than mid-frame.
          const TimelineClip& c = tr.clips[static_cast<size_t>(st.animClip)];
          st.animClip = -1;
          // Only leaving past the end finishes the clip. After a seek to before its start, the
          // object keeps its pose.
          if (t >= c.end) {
            double local = (c.end - c.start) * c.speed + c.clipIn;
            if (fireEvents) c.clip->FireEvents(go, st.animLocal, local + kEndSlack, c.clip->isLooping());
            if (!self || !built_) return;
            c.clip->SampleAnimation(go, local);
          }
        }
        break;
      }
      case TimelineTrackKind::Caption: {
        Component* comp = st.component.get();
        if (!comp) break;
        std::string text;
        for (auto& c : tr.clips)
          if (inside(c)) text = c.text;
        // The field is written only when the text changes. The first pass writes even an empty
        // text, which clears whatever the field held before playback.
        if (!st.captionWritten || text != st.captionText) {
          AnimBinding::WriteField(comp, tr.field, Json(text));
          st.captionWritten = true;
          st.captionText = text;
        }
        break;
      }
      default: break;
    }
  }
}

// The range excludes from and includes to, so a marker at 2 fires in the step 1.5 to 2 and not
// again in 2 to 2.5. includeFrom closes the lower end for a first step or a new pass.
void PlayableDirector::EmitSignals(double from, double to, bool includeFrom) {
  if (!playableAsset) return;
  const auto& tracks = playableAsset->tracks();
  for (size_t i = 0; i < tracks.size() && built_; ++i) {
    if (tracks[i].kind != TimelineTrackKind::Signal) continue;
    for (size_t j = 0; j < tracks[i].markers.size() && built_; ++j) {
      double m = tracks[i].markers[j].time;
      if ((m > from || (includeFrom && m >= from)) && m <= to) Emit(i, j);
    }
  }
}

void PlayableDirector::Emit(size_t track, size_t marker) {
  if (track >= tracks_.size()) return;
  const TimelineTrack& tr = playableAsset->tracks()[track];
  const SignalMarker& m = tr.markers[marker];
  TrackState& st = tracks_[track];
  if (m.emitOnce && st.emitted[marker]) return;
  // Marked before sending, so a receiver that causes this marker to be reached again can't fire an
  // emitOnce signal twice. It counts as emitted even when the target is gone.
  st.emitted[marker] = 1;
  GameObject* go = st.object.get();
  if (!go) return;
  if (AnimBinding::SendMessage(go, m.method, m.parameter, tr.targetType) == 0)
    Debug::LogWarning(fmt::format("timeline signal \"{}\" at {}s has no receiver on {}", m.method, m.time, go->name));
}

void PlayableDirector::Notify(std::vector<std::function<void(PlayableDirector*)>>& list) {
  // Iterates over a copy because a callback may add or remove listeners. Such changes count from
  // the next notification.
  auto copy = list;
  for (auto& fn : copy) Component::SafeCall(this, "PlayableDirector callback", [&] { fn(this); });
}

}  // namespace engine
