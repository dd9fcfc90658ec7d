/*
 * Runs the absorption and fluorescence computations on a Problem held in memory and returns their
 * results as values. Each computation first settles the thread count, then composes the
 * Hamiltonians from the weights and takes the dipoles from the Problem. Absorption on a grid and
 * the fluorescence map hand over to the programs' own routines with a stream that drops the
 * progress text; absorption at free points walks the chains here. broadeningTable checks and
 * builds width tables of the type the first two take.
 */
#include "computations.h"

#include <omp.h>

#include <cmath>
#include <ostream>
#include <streambuf>

#include "io/input_error.h"
#include "linalg/vector_operations.h"
#include "pelican/fluorescence_map.h"
#include "pelican/pelican_system.h"
#include "spectral/chain_spectrum.h"

namespace xmultiplet {

namespace {

// A stream that drops what it is given: the programs' progress lines.
class NullBuffer : public std::streambuf {
protected:
  // Returning the character here, and the full count in xsputn, reports success, so the stream
  // does not go into a failed state.
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct Quiet {
  // The buffer must stay declared before the stream: members are built in this order and destroyed
  // in reverse, so the stream never outlives its buffer.
  NullBuffer buffer;
  std::ostream out{&buffer};
};

// Small problems run on the calling thread alone: waking a team of threads for
// each short parallel section costs more than the section (many times more on a
// busy machine). The previous thread count comes back at the end of the call.
class ThreadsForSize {
public:
  explicit ThreadsForSize(long dim) : previous_(omp_get_max_threads()) {
    // The callers pass ground plus excited size: 12000 + 7999 runs on one thread, 12000 + 8000
    // keeps the current count.
    if (dim < kSmall) omp_set_num_threads(1);
  }
  // As a destructor this also restores the count when a computation leaves by an exception.
  ~ThreadsForSize() { omp_set_num_threads(previous_); }
  ThreadsForSize(const ThreadsForSize&) = delete;
  ThreadsForSize& operator=(const ThreadsForSize&) = delete;

private:
  static constexpr long kSmall = 20000;
  int previous_;
};

void shareDipoles(const Problem& p, Sparsa3A (&dipoles)[3], DipoleSet set = DipoleSet::kCircular) {
  const Sparsa3A* from = set == DipoleSet::kCircular ? p.dipoles : p.linear;
  for (int i = 0; i < 3; ++i) dipoles[i].inizializza(from[i]);
}

}  // namespace

Linear_Interpolation<double, double> broadeningTable(const std::vector<double>& x, const std::vector<double>& f,
                                                     const char* what) {
  const std::string name(what);
  if (x.empty() || x.size() != f.size())
    throw InputError(name + ": a table needs at least one row and as many widths as energies");
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(f[i]) || !(f[i] > 0.0))
      throw InputError(name + ": row " + std::to_string(i + 1) + ": energies must be finite, widths finite and > 0");
    // Equal neighbours are refused as well, since they would leave an interval of zero width to
    // interpolate in: energies 1, 2, 2 fail at row 3.
    if (i > 0 && !(x[i] > x[i - 1]))
      throw InputError(name + ": row " + std::to_string(i + 1) + ": energies must increase strictly");
  }
  Linear_Interpolation<double, double> t;
  t.DIM = static_cast<long>(x.size());
  t.x = x;
  t.f = f;
  return t;
}

osprey::AbsorptionResult absorptionOnGrid(const Problem& p, DipoleSet set, const std::vector<double>& weights,
                                          double DENE,
                                          double temp, double e1, double e2, int np,
                                          const Linear_Interpolation<double, double>& broadening) {
  const ThreadsForSize threads(p.excitedSize() + p.groundSize());
  Sparsa3A Hbase, Hex, dipoles[3];
  p.compose(weights, Hbase, Hex);
  shareDipoles(p, dipoles, set);
  Quiet quiet;
  return osprey::absorptionSpectrum(dipoles, Hbase, Hex, DENE, temp, e1, e2, np, broadening, quiet.out, quiet.out);
}

osprey::AbsorptionResult absorptionAtPoints(const Problem& p, DipoleSet set, const std::vector<double>& weights,
                                            double DENE,
                                            double temp, const std::vector<double>& points,
                                            const std::vector<double>& widths) {
  const ThreadsForSize threads(p.excitedSize() + p.groundSize());
  Sparsa3A Hbase, Hex, dipoles[3];
  p.compose(weights, Hbase, Hex);
  shareDipoles(p, dipoles, set);
  osprey::ThermalGround ground;
  osprey::solveThermalGround(Hbase, DENE, temp, ground);
  osprey::AbsorptionResult result{ground.energies(), ground.populated, {}};
  result.spectrum.assign(points.size(), {0.0, 0.0, 0.0});

  const long dim = Hex.dim;
  ChainSpectrum chains(Hex);
  // The three dipole images lie one after another in a single block that is never resized, so the
  // pointers in start stay valid while each state refills it.
  std::vector<double> images(3 * static_cast<std::size_t>(dim));
  const double* start[3] = {images.data(), images.data() + dim, images.data() + 2 * dim};
  for (const PopulatedState& state : result.populated) {
    // Eigenvectors are stored column after column, so state k begins k times the row count into
    // the array.
    const double* vk = ground.eVect.address() + static_cast<long>(state.k) * ground.eVect.rows();
    double strength[3];
    for (int idip = 0; idip < 3; ++idip) {
      double* q = images.data() + idip * dim;
      std::fill(q, q + dim, 0.0);
      dipoles[idip].Moltiplica(q, vk);
      // The squared norm is kept because the chain's spectrum does not carry the length of its
      // start vector; it is multiplied back in below.
      strength[idip] = scalare(q, q, static_cast<int>(dim));
    }
    // Each walk replaces the chains of the state before, so this state's contribution is summed at
    // every point before the loop moves on.
    chains.walk(3, start);
    // Points are measured from the initial state, so its energy is added: point 5 from a state at
    // -2 is evaluated at 3. Widths are matched to points by index, so there must be at least as
    // many.
    for (int idip = 0; idip < 3; ++idip)
      for (std::size_t i = 0; i < points.size(); ++i)
        result.spectrum[i][idip] +=
            state.weight * strength[idip] * chains.at(idip, points[i] + state.energy, widths[i]);
  }
  return result;
}

FluorescenceMap fluorescenceMap(const Problem& p, const std::vector<double>& weights, const FluorescenceGrids& g,
                                const Linear_Interpolation<double, double>& intermediateBroadening,
                                const Linear_Interpolation<double, double>& finalBroadening) {
  const ThreadsForSize threads(p.excitedSize() + p.groundSize());
  pelican::PelicanSystem s;
  shareDipoles(p, s.absorptionDipoles);
  shareDipoles(p, s.emissionDipoles);
  // Both sets start from the same three dipoles; this one is transposed because emission leads
  // from the excited space back to the ground space.
  for (Sparsa3A& d : s.emissionDipoles) d.transpose();
  p.compose(weights, s.Hbase, s.Hex);
  // The final states are those of the ground configuration, so Hbase2 is composed from the same
  // ingredients and weights as Hbase.
  p.composeOne(p.ground, weights, s.Hbase2, "final Hamiltonian");
  s.intermediateBroadening = intermediateBroadening;
  s.finalBroadening = finalBroadening;
  // Needs Hbase composed, and must come before the map, which starts from these eigenpairs.
  pelican::solveGround(s, g.DENE);

  // Carries only the numeric settings; no file names are set, since the operators and width tables
  // are already in s.
  pelican::CommandLine line;
  line.temp = g.temp;
  line.DENE = g.DENE;
  line.ei1 = g.ei1;
  line.ei2 = g.ei2;
  line.npi = g.npi;
  line.e1 = g.e1;
  line.e2 = g.e2;
  line.np = g.np;
  line.nit = g.nit;
  line.tole = g.tol;
  FluorescenceMap map;
  Quiet quiet;
  map.unconverged = pelican::computeFluorescenceMap(
      line, s,
      [&](int, double ene, const std::vector<double>(&spectra)[4]) {
        // Each call adds one energy and four spectra, so the lists stay in step: the third call
        // fills incoming[2] and maps[8] to maps[11].
        map.incoming.push_back(ene);
        for (const std::vector<double>& m : spectra) map.maps.push_back(m);
      },
      quiet.out, quiet.out);
  return map;
}

}  // namespace xmultiplet
