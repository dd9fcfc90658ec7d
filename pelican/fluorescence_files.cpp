#include "pelican/fluorescence_files.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "io/whole_file.h"
#include "io/command_line_items.h"
#include "io/input_error.h"
#include "spectral/energiagriglia.h"

namespace pelican {

std::string fluorescenceFileName(int idipa, int idipb, double ene) {
  char name[80];
  std::snprintf(name, sizeof name, "fluorescence_%d_%d_%e", idipa, idipb, ene);
  return name;
}

void writeFluorescence(int idipa, int idipb, double ene, double e1, double e2, int np, const double* Res) {
  const std::string name = fluorescenceFileName(idipa, idipb, ene);
  std::string text;
  char line[64];
  for (int m = 0; m < np; ++m) {
    const double enemis = energiagriglia(m, np, e1, e2) + ene;
    if (!std::isfinite(Res[m])) {
      std::snprintf(line, sizeof line, "%e", enemis - ene);
      throw InputError("output file \"" + name + "\": the intensity at " + line +
                       " is not finite (is the broadening too narrow, or tol below what rounding allows?)");
    }
    std::snprintf(line, sizeof line, "%e %e\n", enemis - ene, Res[m]);
    text += line;
  }
  WholeFile f(name, "output file");
  f.write(text);
  f.commit();
}

namespace {

// True when the run can write the file `name` of the current folder. The folder
// is probed with a temporary file once (`folderProbed` is then set); a name that
// is a link is probed where the link leads.
bool canCreate(const std::string& name, bool& folderProbed) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(name, ec);
  bool ok;
  if (fs::is_symlink(st))
    ok = isWritable(name);
  else if (fs::exists(st))
    ok = !fs::is_directory(st) && mayReplace(name) && (folderProbed || isWritable(name));
  else
    ok = folderProbed || isWritable(name);
  // A probe file was made in the folder only for a new name or a regular file.
  folderProbed = folderProbed || (ok && (!fs::exists(st) || fs::is_regular_file(st)));
  return ok;
}

}  // namespace

void checkOutputs(const CommandLine& line) {
  bool folderProbed = false;  // the current folder has taken a temporary file
  std::string previous;       // the name of the first pair at the previous energy
  for (int ne = 0; ne < line.npi; ++ne) {
    const double ene = energiagriglia(ne, line.npi, line.ei1, line.ei2);
    // The grid is monotonic, so two energies whose names print alike are neighbours;
    // the second would overwrite the first one's files.
    const std::string firstName = fluorescenceFileName(kFluorescencePairs[0][0], kFluorescencePairs[0][1], ene);
    if (firstName == previous) {
      const int b = 4 * line.nh;  // items from DENE on are b + 8, b + 9, ...
      throw InputError("incoming energies " + std::to_string(ne - 1) + " and " + std::to_string(ne) +
                       " of the grid of " + itemRangeName(b + 10, b + 12, "ei1, ei2, npi") + " would both write \"" +
                       firstName + "\": the names keep 7 digits, so the points must lie further apart");
    }
    previous = firstName;
    for (const auto& pair : kFluorescencePairs) {
      const std::string name = fluorescenceFileName(pair[0], pair[1], ene);
      if (!canCreate(name, folderProbed)) {
        const bool readOnly = std::filesystem::exists(name) && !mayReplace(name);
        throw InputError("cannot create output file \"" + name + "\"" + (readOnly ? ": it is read-only" : ""));
      }
    }
  }
}

}  // namespace pelican
