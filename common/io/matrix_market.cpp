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
#include <stdexcept>

#include <omp.h>

#include "io/input_error.h"
#include "io/number_parsing.h"

namespace {

constexpr std::size_t kBlockBytes = std::size_t(4) << 20;  // bytes read at a time
constexpr std::size_t kMinBlockBytes = 4096;                 // the least buffer of a reading pass
constexpr std::size_t kMaxLineBytes = std::size_t(16) << 20;  // longest line of any kind

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

const char* skipBlanks(const char* p, const char* end) {
  while (p < end && isBlank(*p)) ++p;
  return p;
}

std::string toLower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Splits a line into blank-separated words.
std::vector<std::string> splitWords(const char* p, const char* end) {
  std::vector<std::string> out;
  while ((p = skipBlanks(p, end)) < end) {
    const char* q = p;
    while (q < end && !isBlank(*q)) ++q;
    out.emplace_back(p, q);
    p = q;
  }
  return out;
}

// Parses a non-negative decimal integer word starting at p; returns the end of the
// word or null when it is not one.
const char* parseNonNegative(const char* p, const char* end, long long& v) {
  auto [q, ec] = std::from_chars(p, end, v);
  if (ec != std::errc() || v < 0 || (q < end && !isBlank(*q))) return nullptr;
  return q;
}

// Parses one real number word (a leading '+' is accepted); null when it is not a
// finite number (see parseNumber for values too small for a double).
const char* parseReal(const char* p, const char* end, double& v) {
  if (p < end && *p == '+') ++p;
  const char* q = parseNumber(p, end, v);
  if (!q || (q < end && !isBlank(*q)) || !std::isfinite(v)) return nullptr;
  return q;
}

// Parses one integer value word (a leading '+' is accepted) into v; null when it
// is not an integer.
const char* parseIntegerValue(const char* p, const char* end, double& v) {
  if (p < end && *p == '+') ++p;
  long long k = 0;
  auto [q, ec] = std::from_chars(p, end, k);
  if (ec != std::errc() || (q < end && !isBlank(*q))) return nullptr;
  v = double(k);
  return q;
}

}  // namespace

MatrixMarketReader::MatrixMarketReader(const std::string& path) : path_(path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw InputError("cannot open matrix file \"" + path + "\": it is a folder");
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) throw InputError("cannot open matrix file \"" + path + "\"");
  try {
    readHeader();
  } catch (...) {
    std::fclose(file_);
    throw;
  }
}

MatrixMarketReader::~MatrixMarketReader() {
  if (file_) std::fclose(file_);
}

void MatrixMarketReader::error(long line, const std::string& what) const {
  throw InputError("matrix file \"" + path_ + "\", line " + std::to_string(line) + ": " + what);
}

// Header line, comment and blank lines, size line. These lines are few and short,
// so they are read character by character from the C stream; one longer than
// kMaxLineBytes is refused, so that a file that is not a matrix (a device
// without line ends, say) is not read without end.
void MatrixMarketReader::readHeader() {
  long line = 0;
  std::string text;
  auto nextLine = [&]() -> bool {
    text.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(file_)) != EOF) {
      any = true;
      if (c == '\n') break;
      if (text.size() == kMaxLineBytes)
        error(line + 1, "line longer than 16 MiB (header, comment and size lines are short)");
      text.push_back(char(c));
    }
    if (!any) return false;
    ++line;
    return true;
  };

  if (!nextLine()) error(1, "empty file, expected a \"%%MatrixMarket\" header");
  std::vector<std::string> w = splitWords(text.data(), text.data() + text.size());
  for (std::string& s : w) s = toLower(s);
  if (w.empty() || w[0] != "%%matrixmarket")
    error(line, "expected a \"%%MatrixMarket matrix coordinate <field> <symmetry>\" header");
  if (w.size() != 5) error(line, "the header needs 4 words after %%MatrixMarket");
  if (w[1] != "matrix") error(line, "object \"" + w[1] + "\" is not supported (only \"matrix\")");
  if (w[2] != "coordinate")
    error(line, "format \"" + w[2] + "\" is not supported (only \"coordinate\")");
  if (w[3] == "integer")
    integer_ = true;
  else if (w[3] != "real")
    error(line, "field \"" + w[3] + "\" is not supported (only \"real\" or \"integer\")");
  if (w[4] == "symmetric")
    symmetric_ = true;
  else if (w[4] != "general")
    error(line, "symmetry \"" + w[4] + "\" is not supported (only \"general\" or \"symmetric\")");

  for (;;) {
    if (!nextLine()) error(line + 1, "missing size line \"rows columns entries\"");
    const char* p = skipBlanks(text.data(), text.data() + text.size());
    if (p == text.data() + text.size() || *p == '%') continue;
    w = splitWords(p, text.data() + text.size());
    long long v[3];
    bool ok = w.size() == 3;
    for (int k = 0; ok && k < 3; ++k)
      ok = parseNonNegative(w[k].data(), w[k].data() + w[k].size(), v[k]) != nullptr;
    if (!ok) error(line, "expected the size line \"rows columns entries\" (three non-negative integers)");
    if (v[0] > INT_MAX || v[1] > INT_MAX) error(line, "matrix too large (at most 2147483647 rows and columns)");
    // Each entry of a symmetric file stands for its mirror too, which only a
    // square shape has room for.
    if (symmetric_ && v[0] != v[1])
      error(line, "a symmetric matrix must be square, this one is " + std::to_string(v[0]) + " x " +
                       std::to_string(v[1]));
    shape_ = {long(v[0]), long(v[1]), long(v[2])};
    break;
  }
  dataOffset_ = std::ftell(file_);
  dataLine_ = line;
  if (std::fseek(file_, 0, SEEK_END) != 0) error(line, "cannot read the file");
  dataBytes_ = std::ftell(file_) - dataOffset_;
}

long MatrixMarketReader::entryBound() const { return std::min(shape_.entries, (dataBytes_ + 1) / 6); }

namespace {

// The entries of one slice of whole lines, parsed by one thread.
struct Slice {
  const char* begin = nullptr;
  const char* end = nullptr;
  std::vector<int> r, c;
  std::vector<double> v;
  long lines = 0;      // lines in the slice (the last one may lack its '\n')
  long entries = 0;    // entries accepted (a symmetric pair counts once)
  long errorLine = 0;  // line of the first complaint, counted within the slice; 0 if none
  std::string error;
};

struct EntryRules {
  long long rows, cols, entries;
  bool symmetric, integer, withValues;
};

// Parses the entry lines of f (blank and '%' lines skipped), appending 0-based
// positions (both of a symmetric pair) and values. It accepts at most `limit`
// entries; the first problem stops it, recorded with its line. O(slice length).
void parseSlice(Slice& f, const EntryRules& g, long limit) {
  f.r.clear();
  f.c.clear();
  f.v.clear();
  f.lines = 0;
  f.errorLine = 0;
  f.entries = 0;
  long& entries = f.entries;
  auto fail = [&](const std::string& what) {
    f.errorLine = f.lines;
    f.error = what;
  };
  const char* p = f.begin;
  while (p < f.end) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', std::size_t(f.end - p)));
    if (!eol) eol = f.end;
    ++f.lines;
    const char* q = skipBlanks(p, eol);
    p = eol + 1;
    if (q == eol || *q == '%') continue;
    if (entries == limit) return fail("more entries than the " + std::to_string(g.entries) + " the size line announces");
    long long i, j;
    q = parseNonNegative(q, eol, i);
    if (q) q = parseNonNegative(skipBlanks(q, eol), eol, j);
    if (!q) return fail("expected \"row column value\" with positive integer indices");
    if (i < 1 || i > g.rows || j < 1 || j > g.cols)
      return fail("index (" + std::to_string(i) + ", " + std::to_string(j) + ") outside the " +
                    std::to_string(g.rows) + " x " + std::to_string(g.cols) + " matrix");
    if (g.symmetric && j > i) return fail("entry above the diagonal in a symmetric file");
    if (g.withValues) {
      double v = 0.0;
      q = skipBlanks(q, eol);
      if (q == eol) return fail("missing value");
      q = g.integer ? parseIntegerValue(q, eol, v) : parseReal(q, eol, v);
      if (!q) return fail(g.integer ? "value is not an integer" : "value is not a finite number");
      if (skipBlanks(q, eol) != eol) return fail("unexpected text after the value");
      f.v.push_back(v);
      if (g.symmetric && i != j) f.v.push_back(v);
    }
    ++entries;
    f.r.push_back(int(i - 1));
    f.c.push_back(int(j - 1));
    if (g.symmetric && i != j) {
      f.r.push_back(int(j - 1));
      f.c.push_back(int(i - 1));
    }
  }
}

// Cuts the whole lines [p, stop) into slices of about equal length, each ending
// at a line end (some may be empty).
void cutIntoSlices(const char* p, const char* stop, std::vector<Slice>& slices) {
  const int nSlices = static_cast<int>(slices.size());
  for (int k = 0; k < nSlices; ++k) {
    Slice& f = slices[std::size_t(k)];
    f.begin = k ? slices[std::size_t(k - 1)].end : p;
    const char* cut = p + (stop - p) * (k + 1) / nSlices;
    if (k + 1 == nSlices || cut <= f.begin) {
      f.end = k + 1 == nSlices ? stop : f.begin;
    } else {
      const char* nl = static_cast<const char*>(std::memchr(cut - 1, '\n', std::size_t(stop - cut + 1)));
      f.end = nl ? nl + 1 : stop;
    }
  }
}

}  // namespace

// Each block of whole lines is cut into one slice per thread; the slices are
// parsed in parallel and handed over in file order, so batches, line numbers and
// the first complaint are those of a sequential reading.
void MatrixMarketReader::forEachBatch(bool withValues, const std::function<void(const EntryBatch&)>& onBatch) {
  if (std::fseek(file_, dataOffset_, SEEK_SET) != 0) error(dataLine_, "cannot read the file");
  const EntryRules rules{shape_.rows, shape_.cols, shape_.entries, symmetric_, integer_, withValues};
  const int nSlices = std::max(1, omp_get_max_threads());
  std::vector<Slice> slices(static_cast<std::size_t>(nSlices));
  // The block buffer is as large as the entry lines (a small file is read whole)
  // up to kBlockBytes, and is not cleared: only bytes read are ever looked at.
  std::size_t capacity = std::clamp<std::size_t>(std::size_t(std::max(dataBytes_, 0L)) + 1, kMinBlockBytes, kBlockBytes);
  std::unique_ptr<char[]> buf(new char[capacity]);
  long line = dataLine_;
  long entriesRead = 0;
  std::size_t carry = 0;
  bool atEnd = false;
  while (!atEnd) {
    if (carry > capacity / 2) {  // a very long line: twice the room, keeping the tail
      // An entry line is a few numbers: one that long is not text (zero bytes,
      // a device) and is refused before it fills the memory.
      if (carry > kMaxLineBytes)
        error(line + 1, "line longer than 16 MiB (an entry line is \"row column value\")");
      std::unique_ptr<char[]> wider(new char[2 * capacity]);
      std::memcpy(wider.get(), buf.get(), carry);
      buf = std::move(wider);
      capacity *= 2;
    }
    std::size_t got = std::fread(buf.get() + carry, 1, capacity - carry, file_);
    if (got == 0 && std::ferror(file_)) error(line + 1, "read error");
    const std::size_t have = carry + got;
    atEnd = (got == 0);
    const char* p = buf.get();
    const char* stop = p + have;
    if (!atEnd) {  // only complete lines now; the tail waits for the next block
      const char* last = static_cast<const char*>(memrchr(p, '\n', have));
      stop = last ? last + 1 : p;
    }
    cutIntoSlices(p, stop, slices);
#pragma omp parallel for num_threads(nSlices) schedule(static, 1)
    for (int k = 0; k < nSlices; ++k) parseSlice(slices[std::size_t(k)], rules, -1);
    for (Slice& f : slices) {
      const long entries = f.entries;
      if (entriesRead + entries > shape_.entries) {  // find the first entry too many, sequentially
        parseSlice(f, rules, shape_.entries - entriesRead);
        error(line + f.errorLine, f.error);
      }
      if (f.errorLine) error(line + f.errorLine, f.error);
      if (!f.r.empty()) onBatch(EntryBatch{f.r.data(), f.c.data(), withValues ? f.v.data() : nullptr, f.r.size()});
      entriesRead += entries;
      line += f.lines;
    }
    carry = std::size_t(buf.get() + have - stop);
    if (carry) std::memmove(buf.get(), stop, carry);
  }
  if (entriesRead < shape_.entries)
    error(line, "only " + std::to_string(entriesRead) + " entries, the size line announces " +
                     std::to_string(shape_.entries));
}

MatrixShape readShape(const std::string& path) { return MatrixMarketReader(path).shape(); }

MatrixTriplets readMatrixMarket(const std::string& path, double factor) {
  MatrixMarketReader reader(path);
  MatrixTriplets t;
  t.shape = reader.shape();
  std::size_t capacity = std::size_t(reader.entryBound()) * (reader.symmetric() ? 2 : 1);
  t.row.reserve(capacity);
  t.col.reserve(capacity);
  t.val.reserve(capacity);
  reader.forEachBatch(true, [&](const EntryBatch& b) {
    t.row.insert(t.row.end(), b.row, b.row + b.n);
    t.col.insert(t.col.end(), b.col, b.col + b.n);
    for (std::size_t k = 0; k < b.n; ++k) t.val.push_back(b.val[k] * factor);
  });
  return t;
}

void writeMatrixMarket(WholeFile& f, long rows, long cols, long entries,
                       const std::function<void(long j, std::vector<std::pair<int, double>>&)>& fillColumn,
                       bool symmetric) {
  if (symmetric && rows != cols) throw std::invalid_argument("writeMatrixMarket: a symmetric file must be square");
  std::string out;
  out.reserve(std::size_t(std::clamp(entries, 0L, long(kBlockBytes) / 32)) * 32 + 256);
  out += symmetric ? "%%MatrixMarket matrix coordinate real symmetric\n" : "%%MatrixMarket matrix coordinate real general\n";
  out += std::to_string(rows) + " " + std::to_string(cols) + " " + std::to_string(entries) + "\n";
  std::vector<std::pair<int, double>> column;
  long written = 0;
  char tmp[96];
  for (long j = 0; j < cols; ++j) {
    column.clear();
    fillColumn(j, column);
    for (const auto& [i, v] : column) {
      if (!std::isfinite(v))
        throw InputError("matrix file \"" + f.path() + "\": the value at row " + std::to_string(long(i) + 1) +
                         ", column " + std::to_string(j + 1) + " is not finite");
      if (symmetric && i < j) throw std::invalid_argument("writeMatrixMarket: a symmetric file takes rows >= column");
      char* e = std::to_chars(tmp, tmp + 24, long(i) + 1).ptr;
      *e++ = ' ';
      e = std::to_chars(e, e + 24, j + 1).ptr;
      *e++ = ' ';
      // Shortest round trip: at most 17 significant digits, usually far fewer for
      // the simple rationals most coefficients are, and the same double on reading.
      e = std::to_chars(e, e + 40, v).ptr;
      *e++ = '\n';
      out.append(tmp, e);
    }
    written += long(column.size());
    if (out.size() >= kBlockBytes) {
      f.write(out);
      out.clear();
    }
  }
  f.write(out);
  if (written != entries) throw InputError("cannot write matrix file \"" + f.path() + "\" completely");
}
