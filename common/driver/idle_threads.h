// sleepIdleThreads: the OpenMP threads of a program sleep while they wait for
// work, instead of spinning through its serial phases (reading, composing,
// writing) on a core that its working thread, or another program, needs.
//
// The OpenMP runtime reads OMP_WAIT_POLICY once, when it is loaded, before main
// runs: setting the variable inside the program comes too late. So when it is
// unset, the program sets it to "passive" and executes itself again (the file
// the link `self` names, by default the running executable, else `self` itself,
// with the same arguments); the new image finds the variable set and goes on. A policy the user chose is left as it is.
// Requires: argv as main receives it (null-terminated); called first thing in
// main, before anything is printed or any thread starts. Returns only when the
// variable was set already, or when the new image could not be executed (the
// run then goes on with the runtime's default policy). Throws nothing. Cost: one
// more start of the program, a few milliseconds.
#pragma once

void sleepIdleThreads(char** argv, const char* self = "/proc/self/exe");
