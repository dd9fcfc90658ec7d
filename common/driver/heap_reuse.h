// reuseFreedMemory: memory a program frees stays in its own heap for the next
// allocation, instead of going back to the system and being asked for again.
//
// By default the C library serves every block above 128 KiB (a threshold that
// rises only as such blocks are freed) with a fresh mapping, and returns it to
// the system when freed: each new sparse matrix, merge buffer or Krylov vector
// then pays one page fault per 4 KiB page on its first write, several
// microseconds each on a virtual machine. In the Gd3+ chain those faults took a
// fifth of osprey's and heron's time. After this call blocks of up to 32 MiB
// come from the heap and freed memory is kept (up to 256 MiB at the heap's end)
// for reuse; larger blocks are still mapped and returned whole, so a program's
// peak memory stays that of its largest arrays.
// Requires: called before the work's large allocations (runProgram calls it).
// Returns: nothing; with another C library it does nothing. Throws: nothing.
// Cost: two library calls.
#pragma once

void reuseFreedMemory();
