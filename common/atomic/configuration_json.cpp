#include "atomic/configuration_json.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "io/input_error.h"
#include "atomic/canonical_order.h"
#include "atomic/configuration_capture.h"

using nlohmann::json;

namespace {

// Reports problems as "<file>: <path>: <message>".
struct ErrorReporter {
  const std::string& name;
  [[noreturn]] void fail(const std::string& path, const std::string& message) const {
    throw InputError(name + ": " + path + ": " + message);
  }
};

std::string elementPath(const std::string& path, std::size_t k) {
  return path + "[" + std::to_string(k) + "]";
}

const json& field(const json& object, const char* key, const std::string& path,
                  const ErrorReporter& s) {
  auto it = object.find(key);
  if (it == object.end()) s.fail(path.empty() ? key : path + "." + key, "missing");
  return *it;
}

long long integer(const json& v, const std::string& path, const ErrorReporter& s) {
  if (!v.is_number_integer()) s.fail(path, "must be an integer");
  if (v.is_number_unsigned() && v.get<unsigned long long>() > 1000000000ull)
    s.fail(path, "integer too large");
  return v.get<long long>();
}

std::vector<double> readGrid(const json& g, const ErrorReporter& s) {
  if (!g.is_array()) s.fail("grid", "must be a list of radii");
  if (g.size() < 2) s.fail("grid", "needs at least two points");
  std::vector<double> x;
  x.reserve(g.size());
  for (std::size_t k = 0; k < g.size(); ++k) {
    if (!g[k].is_number()) s.fail(elementPath("grid", k), "must be a number");
    const double r = g[k].get<double>();
    if (r < 0.0) s.fail(elementPath("grid", k), "negative radius " + g[k].dump());
    if (k > 0 && r <= x.back())
      s.fail(elementPath("grid", k), "not greater than grid[" + std::to_string(k - 1) + "]");
    x.push_back(r);
  }
  return x;
}

// The "kind" of radial entry k: false for an atomic state (no key, or "atomic"),
// true for a ligand shell ("ligand"), which a file of version 1 cannot hold.
bool readKind(const json& entry, const std::string& p, long long version, const ErrorReporter& s) {
  const auto it = entry.find("kind");
  if (it == entry.end()) return false;
  if (!it->is_string()) s.fail(p + ".kind", "must be \"atomic\" or \"ligand\"");
  const std::string kind = it->get<std::string>();
  if (kind == "atomic") return false;
  if (kind != "ligand") s.fail(p + ".kind", "unknown kind \"" + kind + "\" (must be \"atomic\" or \"ligand\")");
  if (version < 2) s.fail(p + ".kind", "a ligand shell needs \"version\": 2");
  return true;
}

std::vector<Atomo_sferico::RadialState> readRadialStates(const json& r, std::size_t points, long long version,
                                                         const ErrorReporter& s) {
  if (!r.is_array()) s.fail("radial", "must be a list of radial states");
  std::vector<Atomo_sferico::RadialState> states;
  std::map<std::pair<int, int>, std::size_t> seen;
  for (std::size_t k = 0; k < r.size(); ++k) {
    const std::string p = elementPath("radial", k);
    if (!r[k].is_object()) s.fail(p, "must be an object with n, l and p");
    const bool ligand = readKind(r[k], p, version, s);
    const long long n = integer(field(r[k], "n", p, s), p + ".n", s);
    if (n < 1 || n > std::numeric_limits<std::int8_t>::max())
      s.fail(p + ".n", "n " + std::to_string(n) + " outside 1..127");
    const long long l = integer(field(r[k], "l", p, s), p + ".l", s);
    if (ligand) {
      if (l < 0 || l > std::numeric_limits<std::int8_t>::max())
        s.fail(p + ".l", "l " + std::to_string(l) + " outside 0..127");
      if (r[k].contains("p")) s.fail(p + ".p", "a ligand shell has no radial function");
    } else if (l < 0 || l >= n) {
      s.fail(p + ".l", "l " + std::to_string(l) + " outside 0..n-1");
    }
    Atomo_sferico::RadialState state{static_cast<int>(n), static_cast<int>(l), {}, ligand};
    if (!ligand) {
      const json& samples = field(r[k], "p", p, s);
      if (!samples.is_array()) s.fail(p + ".p", "must be a list of samples");
      if (samples.size() != points)
        s.fail(p + ".p", std::to_string(samples.size()) + " samples for a grid of " +
                               std::to_string(points) + " points");
      state.p.reserve(points);
      for (std::size_t q = 0; q < points; ++q) {
        if (!samples[q].is_number()) s.fail(elementPath(p + ".p", q), "must be a number");
        state.p.push_back(samples[q].get<double>());
      }
    }
    const auto [it, inserted] = seen.emplace(std::make_pair(state.n, state.l), k);
    if (!inserted)
      s.fail(p, "(n, l) = (" + std::to_string(n) + ", " + std::to_string(l) +
                      ") appears twice, first at " + elementPath("radial", it->second));
    states.push_back(std::move(state));
  }
  return states;
}

// integer(v, path(), s), the path made only when v is refused.
template <class Path>
long long integerAt(const json& v, const Path& path, const ErrorReporter& s) {
  if (v.is_number_integer() && !(v.is_number_unsigned() && v.get<unsigned long long>() > 1000000000ull))
    return v.get<long long>();
  return integer(v, path(), s);
}

std::string levelPath(std::size_t subspace, std::size_t determinant, std::size_t level) {
  return elementPath(elementPath(elementPath("subspaces", subspace), determinant) + ".levels", level);
}

// The checks a spin-orbital [n, l, ml, spin] of determinant `determinant` of
// subspace `subspace` must pass; the path of a message is made only on failure.
void checkLevel(long long n, long long l, long long ml, long long spin, std::size_t subspace,
                std::size_t determinant, std::size_t level, const std::set<std::pair<int, int>>& radial,
                const ErrorReporter& s) {
  const auto p = [&] { return levelPath(subspace, determinant, level); };
  if (l < 0) s.fail(p(), "l " + std::to_string(l) + " negative");
  if (ml < -l || ml > l) s.fail(p(), "ml " + std::to_string(ml) + " outside -l..l");
  if (spin != 1 && spin != -1) s.fail(p(), "spin " + std::to_string(spin) + " is not +1 or -1");
  if (n < 1 || n > 127 || l > 127 || !radial.count({static_cast<int>(n), static_cast<int>(l)}))
    s.fail(p(), "(n, l) = (" + std::to_string(n) + ", " + std::to_string(l) + ") has no radial state");
}

// Refuses a spin-orbital that appears twice in one determinant.
void checkNewSpinOrbital(const std::vector<LIVELLO>& before, const LIVELLO& a, std::size_t subspace,
                         std::size_t determinant, const ErrorReporter& s) {
  for (std::size_t h = 0; h < before.size(); ++h)
    if (sameSpinOrbital(before[h], a))
      s.fail(levelPath(subspace, determinant, before.size()),
             "spin-orbital " + json{int(a.n), int(a.l), int(a.mz), int(a.sz)}.dump() + " appears twice, first at " +
                 levelPath(subspace, determinant, h));
}

LIVELLO readLevel(const json& v, std::size_t subspace, std::size_t determinant, std::size_t level,
                  const std::set<std::pair<int, int>>& radial, const ErrorReporter& s) {
  if (!v.is_array() || v.size() != 4) s.fail(levelPath(subspace, determinant, level), "must be [n, l, ml, spin]");
  long long q[4];
  for (std::size_t k = 0; k < 4; ++k)
    q[k] = integerAt(v[k], [&] { return elementPath(levelPath(subspace, determinant, level), k); }, s);
  checkLevel(q[0], q[1], q[2], q[3], subspace, determinant, level, radial, s);
  LIVELLO a;
  a.n = static_cast<std::int8_t>(q[0]);
  a.l = static_cast<std::int8_t>(q[1]);
  a.mz = static_cast<std::int8_t>(q[2]);
  a.sz = static_cast<std::int8_t>(q[3]);
  return a;
}

DETERMINANTE readDeterminant(const json& d, std::size_t subspace, std::size_t determinant, long long electrons,
                             const std::set<std::pair<int, int>>& radial, const ErrorReporter& s) {
  const auto p = [&] { return elementPath(elementPath("subspaces", subspace), determinant); };
  if (!d.is_object()) s.fail(p(), "must be an object with sign and levels");
  const auto signField = d.find("sign");
  if (signField == d.end()) s.fail(p() + ".sign", "missing");
  const long long sign = integerAt(*signField, [&] { return p() + ".sign"; }, s);
  if (sign != 1 && sign != -1) s.fail(p() + ".sign", "must be +1 or -1");
  const auto levelsField = d.find("levels");
  if (levelsField == d.end()) s.fail(p() + ".levels", "missing");
  const json& lv = *levelsField;
  if (!lv.is_array()) s.fail(p() + ".levels", "must be a list of spin-orbitals");
  if (static_cast<long long>(lv.size()) != electrons)
    s.fail(p() + ".levels", std::to_string(lv.size()) + " spin-orbitals, the file declares " +
                                std::to_string(electrons) + " electrons");
  std::vector<LIVELLO> levels;
  levels.reserve(lv.size());
  for (std::size_t k = 0; k < lv.size(); ++k) {
    const LIVELLO a = readLevel(lv[k], subspace, determinant, k, radial, s);
    checkNewSpinOrbital(levels, a, subspace, determinant, s);
    levels.push_back(a);
  }
  return DETERMINANTE(static_cast<int>(sign), std::move(levels));
}

// The spin-orbitals of d as one sorted list of codes: two determinants stand for
// the same state, up to sign, when their lists are equal.
std::vector<std::uint32_t> levelCodes(const DETERMINANTE& d) {
  std::vector<std::uint32_t> c(static_cast<std::size_t>(d.getnel()));
  for (int k = 0; k < d.getnel(); ++k) {
    const LIVELLO& a = d.getlevel(k);
    c[static_cast<std::size_t>(k)] = std::uint32_t(std::uint8_t(a.n)) << 24 | std::uint32_t(std::uint8_t(a.l)) << 16 |
                                     std::uint32_t(std::uint8_t(a.mz)) << 8 | std::uint32_t(std::uint8_t(a.sz));
  }
  std::sort(c.begin(), c.end());
  return c;
}

std::uint64_t fingerprint(const std::vector<std::uint32_t>& c) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (std::uint32_t v : c) {
    h ^= v;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  return h;
}

// Refuses a basis that lists the same determinant twice (the same spin-orbitals,
// in any order): its states would not be independent. Names the first repeat in
// file order and where that determinant first appeared. `sizes[k]` determinants in
// subspace k, determinant i of it at(k, i). Cost O(N e log e + N log N) for N
// determinants of e electrons, 16 bytes per determinant.
template <class At>
void refuseRepeatedDeterminants(const std::vector<std::size_t>& sizes, const At& at, const ErrorReporter& s) {
  std::vector<std::pair<std::size_t, std::size_t>> place;  // (subspace, position) of each determinant
  std::vector<std::pair<std::uint64_t, std::size_t>> keys;
  for (std::size_t k = 0; k < sizes.size(); ++k)
    for (std::size_t i = 0; i < sizes[k]; ++i) {
      keys.emplace_back(fingerprint(levelCodes(at(k, i))), place.size());
      place.emplace_back(k, i);
    }
  std::sort(keys.begin(), keys.end());
  const auto determinant = [&](std::size_t g) -> const DETERMINANTE& { return at(place[g].first, place[g].second); };
  const auto name = [&](std::size_t g) { return elementPath(elementPath("subspaces", place[g].first), place[g].second); };
  // Within a run of equal fingerprints, in file order, each determinant is
  // compared with those before it until one has the same spin-orbitals.
  std::size_t repeat = place.size(), first = 0;
  for (std::size_t r0 = 0, r1 = 0; r0 < keys.size(); r0 = r1) {
    while (r1 < keys.size() && keys[r1].first == keys[r0].first) ++r1;
    for (std::size_t b = r0 + 1; b < r1; ++b) {
      const std::vector<std::uint32_t> cb = levelCodes(determinant(keys[b].second));
      for (std::size_t a = r0; a < b; ++a)
        if (levelCodes(determinant(keys[a].second)) == cb) {
          if (keys[b].second < repeat) {
            repeat = keys[b].second;
            first = keys[a].second;
          }
          break;
        }
    }
  }
  if (repeat < place.size())
    s.fail(name(repeat), "the same spin-orbitals as " + name(first) + ": a determinant listed twice");
}

// The checks reading makes on the determinants, made on a record's: each one's
// sign, number of spin-orbitals and spin-orbitals, and no determinant twice.
void checkRecordDeterminants(const asfhfs& c, const std::set<std::pair<int, int>>& radial, const ErrorReporter& s) {
  std::vector<std::size_t> sizes;
  std::size_t total = 0;
  for (int k = 0; k < c.nsottospazi; ++k) {
    const SOTTOSPAZIO& sp = c.sottospazi[k];
    sizes.push_back(static_cast<std::size_t>(sp.fine - sp.inizio));
    total += sizes.back();
    if (total > static_cast<std::size_t>(std::numeric_limits<int>::max()))
      s.fail(elementPath("subspaces", k), "too many determinants");
    for (int i = sp.inizio; i < sp.fine; ++i) {
      const DETERMINANTE& d = sp.base_canonica[i];
      const std::size_t sub = static_cast<std::size_t>(k), det = static_cast<std::size_t>(i - sp.inizio);
      const std::string p = elementPath(elementPath("subspaces", sub), det);
      if (d.getsegno() != 1 && d.getsegno() != -1) s.fail(p + ".sign", "must be +1 or -1");
      if (d.getnel() != c.nel)
        s.fail(p + ".levels", std::to_string(d.getnel()) + " spin-orbitals, the file declares " +
                                  std::to_string(c.nel) + " electrons");
      std::vector<LIVELLO> levels;
      for (int h = 0; h < d.getnel(); ++h) {
        const LIVELLO& a = d.getlevel(h);
        checkLevel(a.n, a.l, a.mz, a.sz, sub, det, static_cast<std::size_t>(h), radial, s);
        checkNewSpinOrbital(levels, a, sub, det, s);
        levels.push_back(a);
      }
    }
  }
  refuseRepeatedDeterminants(
      sizes,
      [&](std::size_t k, std::size_t i) -> const DETERMINANTE& {
        const SOTTOSPAZIO& sp = c.sottospazi[k];
        return sp.base_canonica[sp.inizio + static_cast<int>(i)];
      },
      s);
}

// Appends the subspaces of a record as their JSON text, as nlohmann::json::dump
// writes them: [[{"levels":[[n,l,ml,spin],...],"sign":s},...],...].
void appendSubspaces(const asfhfs& c, std::string& text) {
  char number[24];
  const auto append = [&](int v) {
    const auto end = std::to_chars(number, number + sizeof number, v).ptr;
    text.append(number, end);
  };
  text += '[';
  for (int k = 0; k < c.nsottospazi; ++k) {
    const SOTTOSPAZIO& sp = c.sottospazi[k];
    if (k > 0) text += ',';
    text += '[';
    for (int i = sp.inizio; i < sp.fine; ++i) {
      const DETERMINANTE& d = sp.base_canonica[i];
      if (i > sp.inizio) text += ',';
      text += "{\"levels\":[";
      for (int h = 0; h < d.getnel(); ++h) {
        const LIVELLO& a = d.getlevel(h);
        text += h > 0 ? ",[" : "[";
        append(a.n);
        text += ',';
        append(a.l);
        text += ',';
        append(a.mz);
        text += ',';
        append(a.sz);
        text += ']';
      }
      text += "],\"sign\":";
      append(d.getsegno());
      text += '}';
    }
    text += ']';
  }
  text += ']';
}

}  // namespace

namespace {

// What a document says before its determinants.
struct DocumentHead {
  long long electrons = 0;
  std::vector<double> grid;
  std::vector<Atomo_sferico::RadialState> states;
  std::set<std::pair<int, int>> radial;  // (n, l) of the radial states
};

DocumentHead readHead(const json& doc, const ErrorReporter& s) {
  if (!doc.is_object()) throw InputError(s.name + ": not a JSON object");
  const json& format = field(doc, "format", "", s);
  if (format != "atomic-configuration") s.fail("format", "must be \"atomic-configuration\"");
  const long long version = integer(field(doc, "version", "", s), "version", s);
  if (version != 1 && version != 2) s.fail("version", "must be 1 or 2");
  DocumentHead h;
  h.electrons = integer(field(doc, "electrons", "", s), "electrons", s);
  if (h.electrons < 1) s.fail("electrons", "must be >= 1");
  h.grid = readGrid(field(doc, "grid", "", s), s);
  h.states = readRadialStates(field(doc, "radial", "", s), h.grid.size(), version, s);
  for (const auto& st : h.states) h.radial.insert({st.n, st.l});
  return h;
}

// Refuses a subspace that brings the determinants past the largest int.
void countDeterminants(std::size_t& total, std::size_t more, std::size_t subspace, const ErrorReporter& s) {
  total += more;
  if (total > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    s.fail(elementPath("subspaces", subspace), "too many determinants");
}

// The last checks (no determinant twice), then the record is filled.
void fillRecord(DocumentHead& h, std::vector<std::vector<DETERMINANTE>>& bySubspace, const ErrorReporter& s,
                asfhfs& configuration) {
  std::vector<std::size_t> sizes;
  for (const auto& k : bySubspace) sizes.push_back(k.size());
  refuseRepeatedDeterminants(
      sizes, [&](std::size_t k, std::size_t i) -> const DETERMINANTE& { return bySubspace[k][i]; }, s);
  configuration.setRadial(std::move(h.grid), std::move(h.states));
  configuration.setDeterminants(static_cast<int>(h.electrons), std::move(bySubspace));
}

// Reads the captured determinants with the checks, messages and order of
// readDeterminant; their form was checked as they were captured.
void readCaptured(const CapturedConfiguration& c, const std::string& name, asfhfs& configuration) {
  const ErrorReporter s{name};
  DocumentHead h = readHead(c.head, s);
  std::vector<std::vector<DETERMINANTE>> bySubspace(c.subspaceEnd.size());
  std::size_t total = 0, d = 0;
  for (std::size_t k = 0; k < bySubspace.size(); ++k) {
    countDeterminants(total, c.subspaceEnd[k] - d, k, s);
    bySubspace[k].reserve(c.subspaceEnd[k] - d);
    for (std::size_t i = 0; d < c.subspaceEnd[k]; ++i, ++d) {
      const auto p = [&] { return elementPath(elementPath("subspaces", k), i); };
      if (c.sign[d] != 1 && c.sign[d] != -1) s.fail(p() + ".sign", "must be +1 or -1");
      const std::size_t first = d == 0 ? 0 : c.levelEnd[d - 1], count = c.levelEnd[d] - first;
      if (static_cast<long long>(count) != h.electrons)
        s.fail(p() + ".levels", std::to_string(count) + " spin-orbitals, the file declares " +
                                    std::to_string(h.electrons) + " electrons");
      std::vector<LIVELLO> levels;
      levels.reserve(count);
      for (std::size_t q = 0; q < count; ++q) {
        const long long* v = c.levels.data() + 4 * (first + q);
        checkLevel(v[0], v[1], v[2], v[3], k, i, q, h.radial, s);
        LIVELLO a;
        a.n = static_cast<std::int8_t>(v[0]);
        a.l = static_cast<std::int8_t>(v[1]);
        a.mz = static_cast<std::int8_t>(v[2]);
        a.sz = static_cast<std::int8_t>(v[3]);
        checkNewSpinOrbital(levels, a, k, i, s);
        levels.push_back(a);
      }
      bySubspace[k].push_back(DETERMINANTE(static_cast<int>(c.sign[d]), std::move(levels)));
    }
  }
  fillRecord(h, bySubspace, s, configuration);
}

}  // namespace

void readConfiguration(const json& doc, const std::string& name, asfhfs& configuration) {
  const ErrorReporter s{name};
  DocumentHead h = readHead(doc, s);
  const json& sub = field(doc, "subspaces", "", s);
  if (!sub.is_array()) s.fail("subspaces", "must be a list of subspaces");
  std::vector<std::vector<DETERMINANTE>> bySubspace(sub.size());
  std::size_t total = 0;
  for (std::size_t k = 0; k < sub.size(); ++k) {
    if (!sub[k].is_array()) s.fail(elementPath("subspaces", k), "must be a list of determinants");
    countDeterminants(total, sub[k].size(), k, s);
    bySubspace[k].reserve(sub[k].size());
    for (std::size_t i = 0; i < sub[k].size(); ++i)
      bySubspace[k].push_back(readDeterminant(sub[k][i], k, i, h.electrons, h.radial, s));
  }
  fillRecord(h, bySubspace, s, configuration);
}

namespace {

// The document without its determinants: "subspaces" an empty list.
json documentHead(const asfhfs& configuration) {
  const Atomo_sferico& h = configuration.hfs;
  const int points = h.get_n_grille();
  json doc;
  doc["format"] = "atomic-configuration";
  doc["version"] = h.hasLigands() ? 2 : 1;
  doc["electrons"] = configuration.nel;
  doc["grid"] = std::vector<double>(h.getx(), h.getx() + points);
  json radial = json::array();
  for (int k = 0; k < h.get_n_stati(); ++k) {
    if (h.isLigand(k))
      radial.push_back({{"n", h.getN(k)}, {"l", h.getL(k)}, {"kind", "ligand"}});
    else
      radial.push_back({{"n", h.getN(k)},
                         {"l", h.getL(k)},
                         {"p", std::vector<double>(h.getpsi()[k], h.getpsi()[k] + points)}});
  }
  doc["radial"] = std::move(radial);
  doc["subspaces"] = json::array();
  return doc;
}

}  // namespace

json configurationToJson(const asfhfs& configuration) {
  json doc = documentHead(configuration);
  json sottospazi = json::array();
  for (int s = 0; s < configuration.nsottospazi; ++s) {
    const SOTTOSPAZIO& sp = configuration.sottospazi[s];
    json determinants = json::array();
    for (int i = sp.inizio; i < sp.fine; ++i) {
      const DETERMINANTE& d = sp.base_canonica[i];
      json levels = json::array();
      for (int k = 0; k < d.getnel(); ++k) {
        const LIVELLO& a = d.getlevel(k);
        levels.push_back({int(a.n), int(a.l), int(a.mz), int(a.sz)});
      }
      determinants.push_back({{"sign", d.getsegno()}, {"levels", std::move(levels)}});
    }
    sottospazi.push_back(std::move(determinants));
  }
  doc["subspaces"] = std::move(sottospazi);
  return doc;
}

std::string configurationText(const asfhfs& configuration, const std::string& name) {
  // The head (grid, radial states) goes through the JSON library and the reader's
  // checks; the determinants, most of the file, are checked on the record and
  // written directly.
  const json head = documentHead(configuration);
  asfhfs check;
  readConfiguration(head, name, check);
  std::set<std::pair<int, int>> radial;
  for (int k = 0; k < configuration.hfs.get_n_stati(); ++k)
    radial.insert({configuration.hfs.getN(k), configuration.hfs.getL(k)});
  checkRecordDeterminants(configuration, radial, ErrorReporter{name});
  // The keys are written sorted: the empty list of subspaces is followed by
  // "version" only; the determinants take its place.
  const std::string headText = head.dump();
  const std::string emptyList = "\"subspaces\":[]";
  const std::size_t at = headText.rfind(emptyList) + emptyList.size() - 2;
  std::string text = headText.substr(0, at);
  appendSubspaces(configuration, text);
  text.append(headText, at + 2, std::string::npos);
  text += '\n';
  return text;
}

// The record's file operation lives here, with its format, so that the record
// itself knows nothing of JSON.
void asfhfs::serializza(fichier& f) {
  if (f.serial == fichier::kReading) {
    // Most files take the fast way: the determinants straight into arrays. A
    // document it does not take is read again as a tree, whose reading names
    // what is wrong.
    CapturedConfiguration captured;
    if (captureConfiguration(f.file, captured)) {
      if (!f.file.eof()) throw InputError(f.name + ": not valid JSON: a zero byte follows the document");
      readCaptured(captured, f.name, *this);
      return;
    }
    f.file.clear();
    f.file.seekg(0);
    json document;
    try {
      document = json::parse(f.file);
    } catch (const json::exception& e) {  // bad syntax, or a number out of range
      throw InputError(f.name + ": not valid JSON: " + e.what());
    }
    // The parser ends its input at a zero byte as at the end of the file: a
    // document it accepted there must have reached the end.
    if (!f.file.eof()) throw InputError(f.name + ": not valid JSON: a zero byte follows the document");
    readConfiguration(document, f.name, *this);
    return;
  }
  if (f.serial != fichier::kWriting) throw InputError(f.name + ": file is not open");
  f.file << configurationText(*this, f.name);
}
