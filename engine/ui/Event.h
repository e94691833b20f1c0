#pragma once
// A UI event: listeners added in code and calls wired by designers in scene data.
//
//   "onClick": [ { "target": "/Canvas/Pause:LevelManager", "method": "PauseGame" },
//                { "target": "/Canvas/Shop:StoreManager", "method": "OnClick", "arg": 2 } ]
//
// A wired call names a component ("/Path:Type"; without ":Type" the first component whose type has the
// method) and one of its registered methods. With "arg" the method taking one value is called with it;
// without, the parameterless method, or else the one-value method with the event's own value (a
// slider's float, for example). Wired calls run first, in data order, then code listeners in the order
// they were added. A listener that throws is logged and the others still run.
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

/// One designer-wired call of an event.
struct PersistentCall {
  Ref<Component> target;
  std::string method;
  Json arg;             // null when the call takes no fixed value
  bool hasArg = false;
};

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  /// Adds a code listener; the answer identifies it for RemoveListener.
  int AddListener(Listener fn) {
    int id = nextId_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
  }
  /// Removes the code listener `id` (no effect when it is gone already).
  void RemoveListener(int id) {
    for (size_t i = 0; i < listeners_.size(); ++i)
      if (listeners_[i].first == id) {
        listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  /// Removes every code listener; the designer-wired calls stay.
  void RemoveAllListeners() { listeners_.clear(); }
  /// Code listeners currently added.
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  /// Designer-wired calls.
  const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }
  std::vector<PersistentCall>& persistentCalls() { return persistent_; }

  /// Runs the wired calls, then the code listeners. Listeners added or removed meanwhile take effect
  /// from the next Invoke.
  void Invoke(Args... args) const {
    auto persistent = persistent_;
    for (const PersistentCall& call : persistent) CallPersistent(call, args...);
    auto copy = listeners_;
    for (auto& entry : copy) {
      try {
        entry.second(args...);
      } catch (const std::exception& e) {
        Debug::LogError(std::string("UI event listener failed: ") + e.what());
      } catch (...) {
        Debug::LogError("UI event listener failed");
      }
    }
  }

 private:
  static void CallPersistent(const PersistentCall& call, Args... args) {
    Component* c = call.target.get();
    if (!c) return;  // the target was destroyed: nothing to call
    const TypeInfo* info = TypeRegistry::InfoOf(c);
    if (!info) return;
    if (call.hasArg) {
      auto it = info->methodsWithArg.find(call.method);
      if (it == info->methodsWithArg.end()) return;
      const auto& fn = it->second;
      Json arg = call.arg;
      Component::SafeCall(c, call.method.c_str(), [&] { fn(c, arg); });
      return;
    }
    if (const auto* fn = info->FindMethod(call.method)) {
      Component::SafeCall(c, call.method.c_str(), [&] { (*fn)(c); });
      return;
    }
    if constexpr (sizeof...(Args) == 1) {
      auto it = info->methodsWithArg.find(call.method);
      if (it == info->methodsWithArg.end()) return;
      const auto& fn = it->second;
      Json value = DynamicValue(args...);
      Component::SafeCall(c, call.method.c_str(), [&] { fn(c, value); });
    }
  }

  template <class A>
  static Json DynamicValue(const A& a) {
    using V = std::decay_t<A>;
    if constexpr (std::is_same_v<V, float>) return JsonFloat(a);
    else if constexpr (std::is_arithmetic_v<V> || std::is_same_v<V, std::string>) return Json(a);
    else if constexpr (std::is_same_v<V, Vector2>) return Json::array({JsonFloat(a.x), JsonFloat(a.y)});
    else return Json(nullptr);
  }

  std::vector<PersistentCall> persistent_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

/// The JSON form of an event field: a list of wired calls (code listeners are never written or copied).
template <class... Args>
struct FieldCodec<Event<Args...>> {
  static void Read(const Json& j, Event<Args...>& ev, ReadContext& c) {
    auto& calls = ev.persistentCalls();
    calls.clear();
    if (j.is_null()) return;
    if (!j.is_array()) c.Fail("expected a list of {\"target\", \"method\"(, \"arg\")} calls");
    calls.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      c.Push(std::to_string(i));
      const Json& e = j[i];
      if (!e.is_object()) c.Fail("expected {\"target\", \"method\"(, \"arg\")}");
      for (auto& [k, v] : e.items())
        if (k != "target" && k != "method" && k != "arg") {
          c.Push(k);
          c.Fail("unknown member \"" + k + "\" of a UI event call");
        }
      if (!e.contains("method") || !e["method"].is_string() || e["method"].get<std::string>().empty()) {
        c.Push("method");
        c.Fail("expected a method name");
      }
      if (!e.contains("target") || !(e["target"].is_string() || (e["target"].is_object() && e["target"].contains("$ref")))) {
        c.Push("target");
        c.Fail("expected a component path (\"/Path:Type\")");
      }
      PersistentCall& call = calls[i];
      call.method = e["method"].get<std::string>();
      call.hasArg = e.contains("arg");
      call.arg = call.hasArg ? e["arg"] : Json(nullptr);
      std::string method = call.method;
      bool hasArg = call.hasArg;
      c.DeferReference(e["target"], [method, hasArg](ResolveContext& r, const Json& ref) -> Object* {
        auto fits = [&](Component* x) {
          const TypeInfo* info = TypeRegistry::InfoOf(x);
          if (!info) return false;
          if (hasArg) return info->methodsWithArg.count(method) > 0;
          return info->FindMethod(method) != nullptr ||
                 (sizeof...(Args) == 1 && info->methodsWithArg.count(method) > 0);
        };
        // "/Path:Type" names the component; a bare path takes the first one whose type has the method
        bool named = ref.is_string() && ref.get<std::string>().find(':') != std::string::npos;
        Component* target = r.ResolveComponent(ref, [&](Component* x) { return named || fits(x); });
        if (!target || !fits(target)) {
          const TypeInfo* info = target ? TypeRegistry::InfoOf(target) : nullptr;
          r.Fail("UI event call: " + (info ? info->name : std::string("the target")) + " has no method \"" + method +
                 "\"" + (hasArg ? " taking a value" : ""));
        }
        return target;
      });
      c.Pop();
    }
  }
  static Json Write(const Event<Args...>& ev, const WriteContext& w) {
    Json a = Json::array();
    for (const PersistentCall& call : ev.persistentCalls()) {
      if (!call.target) continue;
      Json e{{"target", w.RefTo(call.target.get())}, {"method", call.method}};
      if (call.hasArg) e["arg"] = call.arg;
      a.push_back(e);
    }
    return a;
  }
};

/// A wired call's target is written through the event: call i of its current list.
template <class... Args>
struct ReferenceSlots<Event<Args...>> : std::true_type {
  static bool Assign(Event<Args...>& ev, int64_t index, Object* o) {
    auto& calls = ev.persistentCalls();
    if (index < 0 || static_cast<size_t>(index) >= calls.size()) return false;
    calls[static_cast<size_t>(index)].target = dynamic_cast<Component*>(o);
    return true;
  }
};

}  // namespace engine
