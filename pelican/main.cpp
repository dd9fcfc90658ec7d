// pelican: resonant inelastic / fluorescence maps.
//
// Reads and checks the command line, checks the shapes of every matrix file, loads
// and solves the system, and writes the four spectra of every incoming energy.
// Exit status 0 for a normal end and for the bare help, 1 for any error.
#include <exception>
#include <iostream>
#include <new>

#include "pelican/shape_check.h"
#include "pelican/fluorescence_files.h"
#include "pelican/fluorescence_map.h"
#include "pelican/command_line.h"
#include "pelican/pelican_system.h"

int main(int argc, char** argv) {
  std::cout << "Hello, World!" << std::endl;
  if (argc == 1) {
    std::cout << utilizzo << std::endl;
    return 0;
  }
  try {
    const CommandLine line = readCommandLine(argc, argv);
    checkShapes(line);
    checkOutputs(line);
    PelicanSystem pelicanSystem;
    loadSystem(line, pelicanSystem);
    writeFluorescenceMap(line, pelicanSystem);
  } catch (const CommandLineError& e) {
    std::cout << utilizzo << std::endl;
    std::cerr << "pelican: " << e.what() << "\n";
    return 1;
  } catch (const InputError& e) {
    std::cout.flush();
    std::cerr << "pelican: " << e.what() << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::cerr << "pelican: out of memory: the matrices or the energy grids of this run are too large for this machine\n";
    return 1;
  } catch (const std::exception& e) {  // a failure inside the services (memory, a solver that did not converge)
    std::cout.flush();
    std::cerr << "pelican: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
