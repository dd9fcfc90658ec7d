#include "bench/kernel_measures.h"

#include <omp.h>

#include <cmath>
#include <vector>

#include "krylov/LanczosSteps.h"
#include "sparse/row_product.h"
#include "krylov/Risolutore.h"
#include "bench/stopwatch.h"
#include "bench/synthetic_pattern.h"
#include "linalg/uMatrix.h"

namespace {

constexpr int kSteps = 250;

std::vector<double> randomVector(long n, uint64_t seed) {
  std::vector<double> v(n);
  for (long i = 0; i < n; ++i) v[i] = 2.0 * hashUniform(seed, uint64_t(i), 0) - 1.0;
  return v;
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0.0;
  for (size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

// The product's own kernel on H's values and row structure, with every column
// index taken modulo `span`: the vector entries then come from the first `span`
// entries of x only. The result is not H x; the time shows what the product
// costs when its vector sits in a cache of that size. Keeps its own reduced
// copy of the column indices (4 bytes per coefficient, O(nnz) to make); a
// timing costs one product.
class ConfinedProduct {
public:
  ConfinedProduct(const Sparsa3A& h, int span) : h_(h), span_(span), col_(std::size_t(h.nnz())) {
    const int* c = h.colIdx();
    for (std::size_t k = 0; k < col_.size(); ++k) col_[k] = c[k] % span;
  }
  double seconds(double* out, const double* in) {
    const double one = 1.0, zero = 0.0;
    const CompressedRows m{h_.rowPtr(), col_.data(), h_.values(), h_.rows(), span_};
    Stopwatch w;
    multiplyRows(m, omp_get_max_threads(), &out, &in, &one, &zero, 1, 0, nullptr, scratch_);
    return w.seconds();
  }

private:
  const Sparsa3A& h_;
  long span_;
  std::vector<int> col_;
  std::vector<double> scratch_;
};

// Appends the times of ten products H x to tp. Kernels timed between two such
// series are compared with their median, so that both are measured under the
// same conditions of a shared machine, whose speed drifts over a run.
void tenProducts(Sparsa3A& h, const std::vector<double>& x, std::vector<double>& hx, std::vector<double>& tp) {
  for (int p = 0; p < 10; ++p) {
    Stopwatch w;
    h.Moltiplica(hx.data(), x.data());
    tp.push_back(w.seconds());
  }
}

}  // namespace

double productBytes(const Sparsa3A& h) {
  const double nnz = double(h.nnz()), rows = double(h.rows()), cols = double(h.cols());
  return nnz * (sizeof(double) + sizeof(int)) + (rows + 1) * sizeof(long) +
         (rows + cols) * sizeof(double);
}

void measureProduct(Sparsa3A& h, int reps, Triad& triad, Report& r) {
  const long n = h.rows();
  const std::vector<double> x = randomVector(n, 1), z = randomVector(n, 2);
  std::vector<double> hx(n), hz(n);
  // One cache line (8 entries) and 32768 entries (256 KB, inside the core's
  // second-level cache).
  ConfinedProduct line(h, 8), l2(h, 32768);
  std::vector<double> scratch(n);
  h.Moltiplica(hx.data(), x.data());
  triad.sweep();
  std::vector<double> tp, tt, tr, tline, tl2;
  for (int k = 0; k < reps; ++k) {
    Stopwatch w;
    h.Moltiplica(hx.data(), x.data());
    tp.push_back(w.seconds());
    tt.push_back(triad.sweep());
    tr.push_back(triad.readSweep());
    tline.push_back(line.seconds(scratch.data(), x.data()));
    tl2.push_back(l2.seconds(scratch.data(), x.data()));
  }
  const double t = median(tp), triadBw = triad.bytes() / median(tt), readBw = triad.readBytes() / median(tr);
  h.Moltiplica(hz.data(), z.data());
  const double a = dot(z, hx), b = dot(x, hz);
  r.check("product of the symmetric Hamiltonian is symmetric", std::fabs(a - b) <= 1e-9 * std::sqrt(dot(hx, hx) * dot(z, z)));

  r.add({"triad_bandwidth", "memory bandwidth (STREAM triad)", triadBw / 1e9, "GB/s"});
  const double bw = productBytes(h) / t;
  r.add({"product_ms", "sparse product H*x", t * 1e3, "ms"});
  r.add({"product_bandwidth", "sparse product effective bandwidth", bw / 1e9, "GB/s"});
  r.add({"product_vs_triad", "product bandwidth / triad bandwidth", bw / triadBw, "ratio", ">= 0.70", 0.70, true});
  r.add({"read_bandwidth", "memory bandwidth (read only)", readBw / 1e9, "GB/s"});
  r.add({"product_vs_read", "product bandwidth / read-only bandwidth", bw / readBw, "ratio"});
  r.add({"confined_256KB_vs_triad", "product, vector confined to 256 KB / triad",
         productBytes(h) / median(tl2) / triadBw, "ratio"});
  r.add({"confined_line_vs_triad", "product, vector confined to 64 B / triad",
         productBytes(h) / median(tline) / triadBw, "ratio"});
}

void measureChain(Sparsa3A& h, int reps, Report& r) {
  const long n = h.rows();
  const std::vector<double> v0 = randomVector(n, 3), v1 = randomVector(n, 4), v2 = randomVector(n, 5);
  LanczosSteps single;
  single.setMatrice(&h, kSteps);
  single.setNoOldDiags();
  // Each chain is timed between ten products before and ten after it.
  std::vector<double> ratios;
  std::vector<double> hv(n);
  for (int k = 0; k < reps; ++k) {
    std::vector<double> tp;
    tenProducts(h, v1, hv, tp);
    Stopwatch w;
    single.passeggia(0, kSteps, v0.data(), 0);
    const double tc = w.seconds();
    tenProducts(h, v1, hv, tp);
    ratios.push_back(tc / (kSteps * median(tp)));
  }
  r.add({"chain_vs_products", "250-step chain / 250 products", median(ratios), "ratio", "<= 1.15", 1.15, false});

  // The block walk must reproduce three separate walks.
  std::vector<std::vector<double>> alpha(3), beta(3);
  const double* starts[3] = {v0.data(), v1.data(), v2.data()};
  double separate = 0.0;
  for (int c = 0; c < 3; ++c) {
    Stopwatch w;
    single.passeggia(0, kSteps, starts[c], 0);
    separate += w.seconds();
    alpha[c].assign(single.alpha.begin(), single.alpha.begin() + kSteps);
    beta[c].assign(single.beta.begin(), single.beta.begin() + kSteps);
  }
  LanczosSteps block;
  block.setMatrice(&h, kSteps);
  block.setNoOldDiags();
  Stopwatch w;
  block.walkBlock(kSteps, 3, starts);
  const double together = w.seconds();
  double worst = 0.0;
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < kSteps; ++i) {
      worst = std::fmax(worst, std::fabs(block.chainAlpha(c)[i] - alpha[c][i]));
      worst = std::fmax(worst, std::fabs(block.chainBeta(c)[i] - beta[c][i]));
    }
  r.check("block of three chains gives the coefficients of three chains", worst <= 1e-12);
  r.add({"block_chain_vs_separate", "3-vector block chain / 3 separate chains", together / separate, "ratio"});
}

void measureGroundSolve(Sparsa3A& h, double window, Report& r) {
  const long n = h.rows();
  const std::vector<double> x = randomVector(n, 6);
  std::vector<double> hv(n), tp;
  Risolutore solver;
  uMatrix<double> eVect, eVal;
  // The solve is timed between ten products before and ten after it.
  tenProducts(h, x, hv, tp);
  Stopwatch w;
  solver.inizializza(h);
  solver.diagonalizzaH(window, eVect, eVal);
  const double t = w.seconds();
  tenProducts(h, x, hv, tp);
  r.add({"ground_solve_products", "ground solve (3-fold lowest level) / product", t / median(tp),
         "products", "<= 300", 300, false});

  const bool three = eVal.rows() >= 3 && eVal(2, 0) - eVal(0, 0) <= 1e-9;
  r.check("ground solve finds the 3-fold degenerate lowest level", three);
  double worst = 0.0;
  for (int k = 0; k < std::min(3, eVal.rows()); ++k) {
    const double* v = eVect.address() + long(k) * eVect.rows();
    h.Moltiplica(hv.data(), v);
    double res = 0.0;
    for (long i = 0; i < n; ++i) res += std::pow(hv[i] - eVal(k, 0) * v[i], 2);
    worst = std::fmax(worst, std::sqrt(res));
  }
  r.check("ground eigenvectors have residuals below 1e-6", three && worst <= 1e-6);
}
