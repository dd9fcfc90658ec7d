/*
 * Probes whether a result file can be written, and writes the whole table of energies and
 * intensities, removing the file again on failure.
 */
#include "scrivirisultato.h"

#include <cstdio>
#include <unistd.h>

#include "energiagriglia.h"

bool apribile(const std::string& path) {
  const bool esisteva = access(path.c_str(), F_OK) == 0;
  FILE* f = std::fopen(path.c_str(), "a");
  if (!f) return false;
  std::fclose(f);
  if (!esisteva) std::remove(path.c_str());
  return true;
}

bool scrivirisultato(const std::string& path, int np, double e1, double e2,
                     const std::vector<std::array<double, 3>>& ass) {
  FILE* res = std::fopen(path.c_str(), "w");
  if (!res) return false;
  bool ok = true;
  for (int ne = 0; ne < np && ok; ++ne)
    ok = std::fprintf(res, "%e %e %e %e\n", energiagriglia(ne, np, e1, e2) * 27.2, ass[ne][0],
                      ass[ne][1], ass[ne][2]) > 0;
  // fclose stands first so that it runs even after a failed fprintf, and its result catches
  // buffered data that could not be flushed.
  ok = std::fclose(res) == 0 && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}
