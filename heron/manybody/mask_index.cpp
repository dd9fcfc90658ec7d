/*
 * Grows and fills the hash table, probing linearly from a mask's hashed slot; a negative position
 * marks an empty slot, so stored positions must be zero or more.
 */
#include "heron/manybody/mask_index.h"

#include <utility>

void MaskIndex::reserve(std::size_t count) {
  // At most half full, so that a missing mask meets an empty slot soon.
  std::size_t size = 16;
  int bits = 4;
  while (size < 2 * count) {
    size *= 2;
    ++bits;
  }
  if (size <= slots_.size()) return;
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(size, Slot{});
  // Keeps the top bits of the hash product as the slot number: 16 slots give a shift of 60 and
  // slots 0 to 15.
  shift_ = 64 - bits;
  // Reset because the re-insertions below count every entry again.
  count_ = 0;
  for (const Slot& s : old)
    if (s.position >= 0) insert(s.mask, s.position);
}

bool MaskIndex::insert(std::uint64_t mask, int position) {
  if (2 * (count_ + 1) > slots_.size()) reserve(count_ + 1);
  for (std::size_t s = slotOf(mask);; s = (s + 1) & (slots_.size() - 1)) {
    Slot& slot = slots_[s];
    if (slot.position < 0) {
      slot = Slot{mask, position};
      ++count_;
      return true;
    }
    if (slot.mask == mask) return false;
  }
}
