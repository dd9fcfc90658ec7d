// osprey: thermally averaged absorption spectrum for the three dipole
// polarisations D+, Dz, D- (osprey/osprey_run.h). Exit status 0 for a normal end
// and the bare help, 1 for any error (message on standard error, no result file).
#include <iostream>

#include "driver/idle_threads.h"
#include "driver/program_runner.h"
#include "osprey/command_line.h"
#include "osprey/osprey_run.h"

int main(int argc, char** argv) {
  sleepIdleThreads(argv);
  return runProgram(osprey::programTexts(), argc, argv,
                    [&] { osprey::run(osprey::readCommandLine(argc, argv), std::cout); });
}
