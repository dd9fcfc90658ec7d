// Reading and writing Matrix Market coordinate files.
//
// The reader takes the file in blocks of a few MB, cuts each block into one slice
// of whole lines per thread and parses the slices in place with std::from_chars
// (no streams, no allocation per line). Lines are counted so that every complaint
// names the file and the line.
#include "io/matrix_market.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include <omp.h>

#include "io/input_error.h"
#include "io/number_parsing.h"

namespace {

constexpr std::size_t kBlocco = std::size_t(4) << 20;  // bytes read at a time
constexpr std::size_t kRigaIntestazione = std::size_t(16) << 20;  // longest header, comment or size line

bool spazio(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

const char* saltaSpazi(const char* p, const char* end) {
  while (p < end && spazio(*p)) ++p;
  return p;
}

std::string minuscolo(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Splits a line into blank-separated words.
std::vector<std::string> parole(const char* p, const char* end) {
  std::vector<std::string> out;
  while ((p = saltaSpazi(p, end)) < end) {
    const char* q = p;
    while (q < end && !spazio(*q)) ++q;
    out.emplace_back(p, q);
    p = q;
  }
  return out;
}

// Parses a non-negative decimal integer word starting at p; returns the end of the
// word or null when it is not one.
const char* leggiIntero(const char* p, const char* end, long long& v) {
  auto [q, ec] = std::from_chars(p, end, v);
  if (ec != std::errc() || v < 0 || (q < end && !spazio(*q))) return nullptr;
  return q;
}

// Parses one real number word (a leading '+' is accepted); null when it is not a
// finite number (see leggiNumero for values too small for a double).
const char* leggiReale(const char* p, const char* end, double& v) {
  if (p < end && *p == '+') ++p;
  const char* q = leggiNumero(p, end, v);
  if (!q || (q < end && !spazio(*q)) || !std::isfinite(v)) return nullptr;
  return q;
}

// Parses one integer value word (a leading '+' is accepted) into v; null when it
// is not an integer.
const char* leggiValoreIntero(const char* p, const char* end, double& v) {
  if (p < end && *p == '+') ++p;
  long long k = 0;
  auto [q, ec] = std::from_chars(p, end, k);
  if (ec != std::errc() || (q < end && !spazio(*q))) return nullptr;
  v = double(k);
  return q;
}

}  // namespace

LettoreMatrixMarket::LettoreMatrixMarket(const std::string& path) : path_(path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw InputError("cannot open matrix file \"" + path + "\": it is a folder");
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) throw InputError("cannot open matrix file \"" + path + "\"");
  try {
    leggiIntestazione();
  } catch (...) {
    std::fclose(file_);
    throw;
  }
}

LettoreMatrixMarket::~LettoreMatrixMarket() {
  if (file_) std::fclose(file_);
}

void LettoreMatrixMarket::errore(long line, const std::string& what) const {
  throw InputError("matrix file \"" + path_ + "\", line " + std::to_string(line) + ": " + what);
}

// Header line, comment and blank lines, size line. These lines are few and short,
// so they are read character by character from the C stream; one longer than
// kRigaIntestazione is refused, so that a file that is not a matrix (a device
// without line ends, say) is not read without end.
void LettoreMatrixMarket::leggiIntestazione() {
  long line = 0;
  std::string text;
  auto prossima = [&]() -> bool {
    text.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(file_)) != EOF) {
      any = true;
      if (c == '\n') break;
      if (text.size() == kRigaIntestazione)
        errore(line + 1, "line longer than 16 MiB (header, comment and size lines are short)");
      text.push_back(char(c));
    }
    if (!any) return false;
    ++line;
    return true;
  };

  if (!prossima()) errore(1, "empty file, expected a \"%%MatrixMarket\" header");
  std::vector<std::string> w = parole(text.data(), text.data() + text.size());
  for (std::string& s : w) s = minuscolo(s);
  if (w.empty() || w[0] != "%%matrixmarket")
    errore(line, "expected a \"%%MatrixMarket matrix coordinate <field> <symmetry>\" header");
  if (w.size() != 5) errore(line, "the header needs 4 words after %%MatrixMarket");
  if (w[1] != "matrix") errore(line, "object \"" + w[1] + "\" is not supported (only \"matrix\")");
  if (w[2] != "coordinate")
    errore(line, "format \"" + w[2] + "\" is not supported (only \"coordinate\")");
  if (w[3] == "integer")
    intera_ = true;
  else if (w[3] != "real")
    errore(line, "field \"" + w[3] + "\" is not supported (only \"real\" or \"integer\")");
  if (w[4] == "symmetric")
    simmetrica_ = true;
  else if (w[4] != "general")
    errore(line, "symmetry \"" + w[4] + "\" is not supported (only \"general\" or \"symmetric\")");

  for (;;) {
    if (!prossima()) errore(line + 1, "missing size line \"rows columns entries\"");
    const char* p = saltaSpazi(text.data(), text.data() + text.size());
    if (p == text.data() + text.size() || *p == '%') continue;
    w = parole(p, text.data() + text.size());
    long long v[3];
    bool ok = w.size() == 3;
    for (int k = 0; ok && k < 3; ++k)
      ok = leggiIntero(w[k].data(), w[k].data() + w[k].size(), v[k]) != nullptr;
    if (!ok) errore(line, "expected the size line \"rows columns entries\" (three non-negative integers)");
    if (v[0] > INT_MAX || v[1] > INT_MAX) errore(line, "matrix too large (at most 2147483647 rows and columns)");
    // Each entry of a symmetric file stands for its mirror too, which only a
    // square shape has room for.
    if (simmetrica_ && v[0] != v[1])
      errore(line, "a symmetric matrix must be square, this one is " + std::to_string(v[0]) + " x " +
                       std::to_string(v[1]));
    forma_ = {long(v[0]), long(v[1]), long(v[2])};
    break;
  }
  dataOffset_ = std::ftell(file_);
  dataLine_ = line;
  if (std::fseek(file_, 0, SEEK_END) != 0) errore(line, "cannot read the file");
  dataBytes_ = std::ftell(file_) - dataOffset_;
}

long LettoreMatrixMarket::vociPossibili() const { return std::min(forma_.entries, (dataBytes_ + 1) / 6); }

namespace {

// The entries of one slice of whole lines, parsed by one thread.
struct Fetta {
  const char* inizio = nullptr;
  const char* fine = nullptr;
  std::vector<int> r, c;
  std::vector<double> v;
  long righe = 0;        // lines in the slice (the last one may lack its '\n')
  long voci = 0;         // entries accepted (a symmetric pair counts once)
  long rigaErrore = 0;   // line of the first complaint, counted within the slice; 0 if none
  std::string errore;
};

struct RegoleVoci {
  long long righe, colonne, voci;
  bool simmetrica, intera, valori;
};

// Parses the entry lines of f (blank and '%' lines skipped), appending 0-based
// positions (both of a symmetric pair) and values. It accepts at most `limite`
// entries; the first problem stops it, recorded with its line. O(slice length).
void analizza(Fetta& f, const RegoleVoci& g, long limite) {
  f.r.clear();
  f.c.clear();
  f.v.clear();
  f.righe = 0;
  f.rigaErrore = 0;
  f.voci = 0;
  long& voci = f.voci;
  auto guasto = [&](const std::string& what) {
    f.rigaErrore = f.righe;
    f.errore = what;
  };
  const char* p = f.inizio;
  while (p < f.fine) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', std::size_t(f.fine - p)));
    if (!eol) eol = f.fine;
    ++f.righe;
    const char* q = saltaSpazi(p, eol);
    p = eol + 1;
    if (q == eol || *q == '%') continue;
    if (voci == limite) return guasto("more entries than the " + std::to_string(g.voci) + " the size line announces");
    long long i, j;
    q = leggiIntero(q, eol, i);
    if (q) q = leggiIntero(saltaSpazi(q, eol), eol, j);
    if (!q) return guasto("expected \"row column value\" with positive integer indices");
    if (i < 1 || i > g.righe || j < 1 || j > g.colonne)
      return guasto("index (" + std::to_string(i) + ", " + std::to_string(j) + ") outside the " +
                    std::to_string(g.righe) + " x " + std::to_string(g.colonne) + " matrix");
    if (g.simmetrica && j > i) return guasto("entry above the diagonal in a symmetric file");
    if (g.valori) {
      double v = 0.0;
      q = saltaSpazi(q, eol);
      if (q == eol) return guasto("missing value");
      q = g.intera ? leggiValoreIntero(q, eol, v) : leggiReale(q, eol, v);
      if (!q) return guasto(g.intera ? "value is not an integer" : "value is not a finite number");
      if (saltaSpazi(q, eol) != eol) return guasto("unexpected text after the value");
      f.v.push_back(v);
      if (g.simmetrica && i != j) f.v.push_back(v);
    }
    ++voci;
    f.r.push_back(int(i - 1));
    f.c.push_back(int(j - 1));
    if (g.simmetrica && i != j) {
      f.r.push_back(int(j - 1));
      f.c.push_back(int(i - 1));
    }
  }
}

}  // namespace

// Each block of whole lines is cut into one slice per thread; the slices are
// parsed in parallel and handed over in file order, so batches, line numbers and
// the first complaint are those of a sequential reading.
void LettoreMatrixMarket::scorri(bool valori, const std::function<void(const LottoVoci&)>& lotto) {
  if (std::fseek(file_, dataOffset_, SEEK_SET) != 0) errore(dataLine_, "cannot read the file");
  const RegoleVoci regole{forma_.rows, forma_.cols, forma_.entries, simmetrica_, intera_, valori};
  const int nfette = std::max(1, omp_get_max_threads());
  std::vector<Fetta> fette(static_cast<std::size_t>(nfette));
  std::vector<char> buf(kBlocco);
  long line = dataLine_;
  long letti = 0;
  std::size_t carry = 0;
  bool fine = false;
  while (!fine) {
    if (buf.size() - carry < kBlocco / 2) buf.resize(buf.size() * 2);  // a very long line
    std::size_t got = std::fread(buf.data() + carry, 1, buf.size() - carry, file_);
    if (got == 0 && std::ferror(file_)) errore(line + 1, "read error");
    const std::size_t have = carry + got;
    fine = (got == 0);
    const char* p = buf.data();
    const char* stop = p + have;
    if (!fine) {  // only complete lines now; the tail waits for the next block
      const char* last = static_cast<const char*>(memrchr(p, '\n', have));
      stop = last ? last + 1 : p;
    }
    for (int k = 0; k < nfette; ++k) {  // cut at line ends
      Fetta& f = fette[std::size_t(k)];
      f.inizio = k ? fette[std::size_t(k - 1)].fine : p;
      const char* taglio = p + (stop - p) * (k + 1) / nfette;
      if (k + 1 == nfette || taglio <= f.inizio) {
        f.fine = k + 1 == nfette ? stop : f.inizio;
      } else {
        const char* nl = static_cast<const char*>(std::memchr(taglio - 1, '\n', std::size_t(stop - taglio + 1)));
        f.fine = nl ? nl + 1 : stop;
      }
    }
#pragma omp parallel for num_threads(nfette) schedule(static, 1)
    for (int k = 0; k < nfette; ++k) analizza(fette[std::size_t(k)], regole, -1);
    for (Fetta& f : fette) {
      const long voci = f.voci;
      if (letti + voci > forma_.entries) {  // find the first entry too many, sequentially
        analizza(f, regole, forma_.entries - letti);
        errore(line + f.rigaErrore, f.errore);
      }
      if (f.rigaErrore) errore(line + f.rigaErrore, f.errore);
      if (!f.r.empty()) lotto(LottoVoci{f.r.data(), f.c.data(), valori ? f.v.data() : nullptr, f.r.size()});
      letti += voci;
      line += f.righe;
    }
    carry = std::size_t(buf.data() + have - stop);
    if (carry) std::memmove(buf.data(), stop, carry);
  }
  if (letti < forma_.entries)
    errore(line, "only " + std::to_string(letti) + " entries, the size line announces " +
                     std::to_string(forma_.entries));
}

FormaMatrice leggiForma(const std::string& path) { return LettoreMatrixMarket(path).forma(); }

TripletteMatrice leggiMatrixMarket(const std::string& path, double factor) {
  LettoreMatrixMarket lettore(path);
  TripletteMatrice t;
  t.forma = lettore.forma();
  std::size_t capienza = std::size_t(lettore.vociPossibili()) * (lettore.simmetrica() ? 2 : 1);
  t.row.reserve(capienza);
  t.col.reserve(capienza);
  t.val.reserve(capienza);
  lettore.scorri(true, [&](const LottoVoci& b) {
    t.row.insert(t.row.end(), b.row, b.row + b.n);
    t.col.insert(t.col.end(), b.col, b.col + b.n);
    for (std::size_t k = 0; k < b.n; ++k) t.val.push_back(b.val[k] * factor);
  });
  return t;
}

void scriviMatrixMarket(FileIntero& f, long rows, long cols, long entries,
                        const std::function<void(long j, std::vector<std::pair<int, double>>&)>& colonna) {
  std::string out;
  out.reserve(kBlocco + 256);
  out += "%%MatrixMarket matrix coordinate real general\n";
  out += std::to_string(rows) + " " + std::to_string(cols) + " " + std::to_string(entries) + "\n";
  std::vector<std::pair<int, double>> voci;
  long scritte = 0;
  char tmp[96];
  for (long j = 0; j < cols; ++j) {
    voci.clear();
    colonna(j, voci);
    for (const auto& [i, v] : voci) {
      if (!std::isfinite(v))
        throw InputError("matrix file \"" + f.percorso() + "\": the value at row " + std::to_string(long(i) + 1) +
                         ", column " + std::to_string(j + 1) + " is not finite");
      char* e = std::to_chars(tmp, tmp + 24, long(i) + 1).ptr;
      *e++ = ' ';
      e = std::to_chars(e, e + 24, j + 1).ptr;
      *e++ = ' ';
      e = std::to_chars(e, e + 40, v, std::chars_format::general, 17).ptr;
      *e++ = '\n';
      out.append(tmp, e);
    }
    scritte += long(voci.size());
    if (out.size() >= kBlocco) {
      f.scrivi(out);
      out.clear();
    }
  }
  f.scrivi(out);
  if (scritte != entries) throw InputError("cannot write matrix file \"" + f.percorso() + "\" completely");
}
