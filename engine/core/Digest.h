#pragma once
// A running 64-bit digest (FNV-1a) of plain values: cheap to take every frame over a few dozen fields, used to
// notice that something cached from them has gone stale.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace engine {

class Digest {
 public:
  /// Folds `size` bytes at `data` in.
  Digest& Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) value_ = (value_ ^ p[i]) * 0x100000001B3ull;
    return *this;
  }
  /// Folds a plain value in (its bytes; floats by their bits, so -0 and 0 differ, which only costs a remake).
  template <class T>
  Digest& Add(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    return Bytes(b, sizeof(T));
  }
  uint64_t value() const { return value_; }

 private:
  uint64_t value_ = 0xCBF29CE484222325ull;
};

}  // namespace engine
