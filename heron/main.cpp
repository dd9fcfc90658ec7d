// heron: builds the configuration files and Hamiltonian ingredients of an ion.
//
//   heron ION.toml [OUTDIR]
//
// Reads the ion description, writes everything into OUTDIR (default: the current
// directory). Bad input: a message naming the file and key on standard error,
// exit status 1.
#include <filesystem>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "io/input_error.h"
#include "heron/build_ion.h"
#include "heron/ion_description.h"

int main(int argc, char** argv) {
  const std::string uso = "usage: heron ION.toml [OUTDIR]\n";
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << uso;
    return 0;
  }
  if (argc < 2 || argc > 3) {
    std::cerr << uso;
    return 1;
  }
  // A word such as --verbose is a mistaken option, not a file or folder name
  // (a name that starts with a dash can be given as ./-name).
  for (int k = 1; k < argc; ++k)
    if (argv[k][0] == '-' && argv[k][1] != '\0') {
      std::cerr << "heron: unknown option '" << argv[k] << "'\n" << uso;
      return 1;
    }
  try {
    const IonDescription ion = readIonDescription(argv[1]);
    const std::string outdir = argc == 3 ? argv[2] : ".";
    const std::string binDir = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    buildIon(ion, outdir, binDir, std::cout);
  } catch (const InputError& e) {
    std::cerr << "heron: " << e.what() << "\n";
    return 1;
  } catch (const std::filesystem::filesystem_error& e) {
    std::cerr << "heron: " << e.what() << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    std::cerr << "heron: out of memory: the determinant bases of this ion are too large for this machine\n";
    return 1;
  } catch (const std::exception& e) {  // a failure inside the services (a solver that did not converge)
    std::cerr << "heron: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
