#pragma once
// The pending run-after-N-seconds calls behind Component::Invoke / InvokeRepeating.
// Times are scaled (Time::time), so timeScale 0 holds them. A call keeps its schedule while its
// component is disabled or its object inactive, and is dropped once the component is destroyed.
// Due calls run in the Async stage, after task continuations, at most once per call per frame.
#include <cstddef>
#include <functional>
#include <string>

namespace engine {

class Component;

class InvokeQueue {
 public:
  /// Schedules `method` of `c` after `delay` scaled seconds, then every `repeatRate` seconds when
  /// repeatRate > 0. Logs an error naming the type and method when the type has no such method.
  static void Add(Component* c, const std::string& method, float delay, float repeatRate);
  /// Drops every pending call of `c`.
  static void Cancel(const Component* c);
  /// Drops the pending calls of `c` to `method`.
  static void Cancel(const Component* c, const std::string& method);
  static bool IsInvoking(const Component* c, const std::string& method);
  /// Pending calls (all components).
  static size_t count();
  /// Runs the calls that are due; called from the Async stage.
  static void RunDue();
  /// Drops everything (tests).
  static void Reset();
};

}  // namespace engine
