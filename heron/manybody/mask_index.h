// MaskIndex: the position of each occupation mask in a determinant basis, as a
// flat open-addressing hash table.
//
// The operators' matrices look up every image determinant (tens of millions of
// look-ups for a basis of 10^4 to 10^5 determinants); a flat table with a
// multiplicative hash finds most of them in one cache line, where a node-based
// map costs a division and a pointer chase each.
// Requires: masks inserted once each. Returns: find() the position, or -1.
// Cost: 16 bytes per slot, 2 to 4 slots per mask; find O(1) expected.
#pragma once

#include <cstdint>
#include <vector>

class MaskIndex {
public:
  // Room for `count` masks without growing (a larger table, entries moved over).
  void reserve(std::size_t count);

  // Records mask -> position; returns false (and records nothing) when the mask
  // is already there.
  bool insert(std::uint64_t mask, int position);

  int find(std::uint64_t mask) const {
    if (slots_.empty()) return -1;
    for (std::size_t s = slotOf(mask);; s = (s + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[s];
      if (slot.position < 0) return -1;
      if (slot.mask == mask) return slot.position;
    }
  }

  std::size_t size() const { return count_; }

private:
  struct Slot {
    std::uint64_t mask = 0;
    int position = -1;  // -1: empty
  };
  std::size_t slotOf(std::uint64_t mask) const {
    return static_cast<std::size_t>((mask * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  int shift_ = 64;
};
