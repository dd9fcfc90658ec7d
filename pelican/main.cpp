// pelican: resonant inelastic / fluorescence maps (pelican/pelican_run.h). Exit
// status 0 for a normal end and for the bare help, 1 for any error.
#include <iostream>

#include "driver/idle_threads.h"
#include "driver/program_runner.h"
#include "pelican/command_line.h"
#include "pelican/pelican_run.h"

int main(int argc, char** argv) {
  sleepIdleThreads(argv);
  return runProgram(pelican::programTexts(), argc, argv,
                    [&] { pelican::run(pelican::readCommandLine(argc, argv), std::cout); });
}
