// uVector<T>: a handle on a shared, reference-counted element array, the store
// behind uMatrix.
//
// Computes: storage only. The vector owns one share of its Store; releasing the
//   last share frees the element array (unless the array belongs to someone
//   else, noDestructorDelete) and the record.
// Requires: T default-constructible. Copying a container is not offered: the
//   suite passes containers by reference.
// Returns: data() never null (an empty store holds new T[0]); new elements are
//   uninitialised.
// Throws: std::bad_alloc.
// Cost: O(1) besides the allocation; arrays of 2 MB or more are advised to huge
//   pages (linalg/huge_pages.h).
#pragma once

#include <cstddef>

#include "linalg/huge_pages.h"

template <class T>
class uVector {
public:
  // The shared storage record.
  struct Store {
    T* s;                    // the element array (never null: an empty store holds new T[0])
    unsigned int M;          // number of elements in s
    unsigned int RefCount;   // number of containers sharing this record
    int noDestructorDelete;  // nonzero: s belongs to someone else and is never freed here
  };

  Store* Storage;

  // A store of n elements (uninitialised), RefCount 1.  Cost O(1) besides the allocation.
  explicit uVector(unsigned int n = 0) : Storage(newStore(n)) {}
  ~uVector() { release(); }
  uVector(const uVector&) = delete;
  uVector& operator=(const uVector&) = delete;

  // Replaces the storage by a fresh one of n elements; old contents are dropped.
  void reallocate(unsigned int n) {
    release();
    Storage = newStore(n);
  }

  T* data() const { return Storage->s; }
  unsigned int size() const { return Storage->M; }

private:
  static Store* newStore(unsigned int n) {
    T* s = new T[n];
    adviseHugePages(s, sizeof(T) * n);
    return new Store{s, n, 1u, 0};
  }

  // Release of one share: the last share frees the array (if owned) and the record.
  void release() {
    Store* st = Storage;
    Storage = nullptr;
    if (!st) return;
    const unsigned int before = st->RefCount--;
    if (before == 1) {
      if (st->noDestructorDelete == 0 && st->s != nullptr) delete[] st->s;
      delete st;
    }
  }
};
