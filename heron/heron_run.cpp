/*
 * Reads and checks the whole ion description before buildIon starts, so a refused description ends
 * the run before the build begins.
 */
#include "heron/heron_run.h"

#include <filesystem>

#include "heron/build_ion.h"
#include "heron/ion_description.h"

namespace heron {

void run(const CommandLine& line, std::ostream& out, std::ostream& summary) {
  const IonDescription ion = readIonDescription(line.ionFile);
  const std::string binDir = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  buildIon(ion, line.outdir, binDir, out, summary);
}

}  // namespace heron
