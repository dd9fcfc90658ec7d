// heron: builds the configuration files and Hamiltonian ingredients of an ion
// (heron/heron_run.h).
//
//   heron ION.toml [OUTDIR]
//
// Bad input: a message naming the file and key on standard error, exit status 1.
#include <iostream>

#include "driver/idle_threads.h"
#include "driver/program_runner.h"
#include "heron/command_line.h"
#include "heron/heron_run.h"

int main(int argc, char** argv) {
  sleepIdleThreads(argv);
  return runProgram(heron::programTexts(), argc, argv,
                    [&] { heron::run(heron::readCommandLine(argc, argv), std::cout, std::cerr); });
}
