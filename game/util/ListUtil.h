#pragma once
// List helpers: walking with indices, random picks (the engine's seeded generator), shuffles, swaps.
// The Instantiated forms clone scene objects (a GameObject or a component's object) with the engine.
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Template.h"

namespace util {

class ListUtil {
 public:
  /// Calls `action(element, index)` for each element, in order.
  template <class T, class F>
  static void ForEachIndex(const std::vector<T>& list, F&& action) {
    for (size_t i = 0; i < list.size(); ++i) action(list[i], static_cast<int>(i));
  }

  /// The element at a uniformly drawn index; an empty list throws std::out_of_range.
  template <class T>
  static const T& RandomElement(const std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("RandomElement of an empty list");
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
  }

  /// A clone of a random element (a GameObject, or a component whose object is cloned).
  template <class T>
  static T* RandomInstantiatedElement(const std::vector<T*>& list) {
    return engine::Instantiate(RandomElement(list));
  }

  /// `number` different elements in the order drawn: each draw takes a random element out of a copy of
  /// the list. A list with fewer than `number` elements throws std::invalid_argument.
  template <class T>
  static std::vector<T> RandomDifferentElements(const std::vector<T>& list, int number) {
    if (static_cast<int>(list.size()) < number)
      throw std::invalid_argument("list should have more elements than num required");
    std::vector<T> pool = list, result;
    for (int i = 0; i < number; ++i) {
      const size_t at = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())));
      result.push_back(pool[at]);
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return result;
  }

  /// Clones of the elements RandomDifferentElements picks, in the same order.
  template <class T>
  static std::vector<T*> RandomDifferentInstantiatedElements(const std::vector<T*>& list, int number) {
    std::vector<T*> out;
    for (T* original : RandomDifferentElements(list, number)) out.push_back(engine::Instantiate(original));
    return out;
  }

  /// A new list of the same elements, ordered by a random key drawn for each element.
  template <class T>
  static std::vector<T> Shuffle(const std::vector<T>& list) {
    std::vector<std::pair<float, size_t>> keyed;
    for (size_t i = 0; i < list.size(); ++i) keyed.emplace_back(engine::Random::value(), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<T> out;
    for (auto& k : keyed) out.push_back(list[k.second]);
    return out;
  }

  /// Exchanges two elements in place and returns the list; an index out of range throws std::out_of_range.
  template <class T>
  static std::vector<T>& Swap(std::vector<T>& list, int indexA, int indexB) {
    std::swap(list.at(static_cast<size_t>(indexA)), list.at(static_cast<size_t>(indexB)));
    return list;
  }
};

}  // namespace util
