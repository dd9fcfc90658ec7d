// marlin: dipole matrices between two atomic configurations (marlin/marlin_run.h).
//
//   marlin fileatomoA fileatomoB
//
// Exit status 0 on success and for the bare usage run, 1 on any error (no output
// file is written then; the files of an earlier run stay as they were).
#include <iostream>

#include "driver/idle_threads.h"
#include "driver/program_runner.h"
#include "marlin/command_line.h"
#include "marlin/marlin_run.h"

int main(int argc, char** argv) {
  sleepIdleThreads(argv);
  return runProgram(marlin::programTexts(), argc, argv,
                    [&] { marlin::run(marlin::readCommandLine(argc, argv), std::cout); });
}
