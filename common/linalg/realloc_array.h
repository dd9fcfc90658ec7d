// ReallocArray<T>: a resizable array of a trivially copyable T that grows or
// shrinks where it lies.
//
// Computes: storage for n elements on malloc/realloc, so that a large array is
//   resized in place (the system remaps its pages) instead of being copied next
//   to itself; the pages gained by growing are advised to huge pages
//   (linalg/huge_pages.h) before their first write.
// Requires: T trivially copyable (elements are moved by realloc and memcpy, never
//   constructed: new elements hold no defined value until written).
// Returns: data() null and size() 0 when empty; resize keeps the first
//   min(new, old) elements.
// Throws: std::bad_alloc when the memory cannot be had (the array is unchanged).
// Cost: resize O(new size) at worst, often O(1) for large arrays; a copy O(n).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "linalg/huge_pages.h"

template <class T>
class ReallocArray {
public:
  ReallocArray() = default;
  ReallocArray(const ReallocArray& o) {
    resize(o.n_);
    if (n_) std::memcpy(p_, o.p_, n_ * sizeof(T));
  }
  ReallocArray& operator=(const ReallocArray&) = delete;
  ReallocArray(ReallocArray&& o) noexcept : p_(o.p_), n_(o.n_) {
    o.p_ = nullptr;
    o.n_ = 0;
  }
  ReallocArray& operator=(ReallocArray&& o) noexcept {
    std::swap(p_, o.p_);
    std::swap(n_, o.n_);
    return *this;
  }
  ~ReallocArray() { std::free(p_); }

  void resize(std::size_t n) {
    if (n == n_) return;
    if (n == 0) {
      std::free(p_);
      p_ = nullptr;
      n_ = 0;
      return;
    }
    void* q = std::realloc(p_, n * sizeof(T));
    if (!q) throw std::bad_alloc();
    p_ = static_cast<T*>(q);
    if (n > n_) adviseHugePages(p_, n * sizeof(T));
    n_ = n;
  }
  T* data() const { return p_; }
  std::size_t size() const { return n_; }
  T& operator[](std::size_t k) const { return p_[k]; }

private:
  T* p_ = nullptr;
  std::size_t n_ = 0;
};
