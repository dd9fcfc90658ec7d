/*
 * Times the intermediate-state work of a map for several grid sizes against one loaded system.
 * Parsing, loading and the energy grids all come before the first stopwatch, so they stay out of
 * the timings. Building each IntermediateStates object falls inside the timed span, as do its
 * batches.
 */
#include "bench/map_cost.h"

#include <algorithm>
#include <sstream>

#include "bench/stopwatch.h"
#include "pelican/command_line.h"
#include "pelican/pelican_system.h"
#include "pelican/statointermedio.h"
#include "spectral/energiagriglia.h"
#include "spectral/thermal.h"

std::vector<MapCost> measureMapCost(const std::vector<std::string>& pelicanLine, const std::vector<int>& counts) {
  // These pointers borrow the text of pelicanLine's strings, so the strings must stay unchanged
  // while argv is in use.
  std::vector<const char*> argv;
  for (const std::string& item : pelicanLine) argv.push_back(item.c_str());
  const pelican::CommandLine line = pelican::readCommandLine(int(argv.size()), argv.data());
  pelican::PelicanSystem s;
  std::ostringstream log;  // the loading's progress lines, not wanted here
  pelican::loadSystem(line, s, log);
  const std::vector<AcceptedState> states = acceptedStates(s.eVal, line.temp);
  const pelican::Absorption absorption{s.absorptionDipoles, s.Hex, s.intermediateBroadening, line.nit, line.tole};

  std::vector<std::vector<double>> maps;
  for (int npi : counts) {
    std::vector<double> energies(static_cast<std::size_t>(npi));
    for (int ne = 0; ne < npi; ++ne) energies[std::size_t(ne)] = energiagriglia(ne, npi, line.ei1, line.ei2);
    maps.push_back(energies);
  }
  maps.push_back({0.5 * (line.ei1 + line.ei2)});

  std::vector<MapCost> costs;
  for (const std::vector<double>& energies : maps) {
    const int npi = int(energies.size());
    MapCost c;
    c.energies = npi;
    // costs holds one element per finished map, so its size is the current map's index; with two
    // counts, only the appended third map has index 2.
    c.halfway = costs.size() == counts.size();
    Stopwatch w;
    pelican::IntermediateStates intermediate(absorption, states, s.eVal, s.eVect, energies);
    for (int first = 0; first < npi; first += intermediate.batch()) {
      // The last batch may be short: 10 energies in batches of 4 run as 4, 4 and 2.
      intermediate.statointermedio(first, std::min(intermediate.batch(), npi - first));
      ++c.batches;
    }
    c.seconds = w.seconds();
    c.fallbacks = intermediate.fallbacks();
    costs.push_back(c);
  }
  return costs;
}
