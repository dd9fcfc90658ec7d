#include "atomic/configuration_json.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "io/input_error.h"
#include "atomic/canonical_order.h"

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

LIVELLO readLevel(const json& v, const std::string& p, const std::set<std::pair<int, int>>& radial,
                     const ErrorReporter& s) {
  if (!v.is_array() || v.size() != 4) s.fail(p, "must be [n, l, ml, spin]");
  long long q[4];
  for (std::size_t k = 0; k < 4; ++k) q[k] = integer(v[k], elementPath(p, k), s);
  const long long n = q[0], l = q[1], ml = q[2], spin = q[3];
  if (l < 0) s.fail(p, "l " + std::to_string(l) + " negative");
  if (ml < -l || ml > l) s.fail(p, "ml " + std::to_string(ml) + " outside -l..l");
  if (spin != 1 && spin != -1) s.fail(p, "spin " + std::to_string(spin) + " is not +1 or -1");
  if (n < 1 || n > 127 || l > 127 || !radial.count({static_cast<int>(n), static_cast<int>(l)}))
    s.fail(p, "(n, l) = (" + std::to_string(n) + ", " + std::to_string(l) + ") has no radial state");
  LIVELLO a;
  a.n = static_cast<std::int8_t>(n);
  a.l = static_cast<std::int8_t>(l);
  a.mz = static_cast<std::int8_t>(ml);
  a.sz = static_cast<std::int8_t>(spin);
  return a;
}

DETERMINANTE readDeterminant(const json& d, const std::string& p, long long electrons,
                               const std::set<std::pair<int, int>>& radial, const ErrorReporter& s) {
  if (!d.is_object()) s.fail(p, "must be an object with sign and levels");
  const long long sign = integer(field(d, "sign", p, s), p + ".sign", s);
  if (sign != 1 && sign != -1) s.fail(p + ".sign", "must be +1 or -1");
  const json& lv = field(d, "levels", p, s);
  if (!lv.is_array()) s.fail(p + ".levels", "must be a list of spin-orbitals");
  if (static_cast<long long>(lv.size()) != electrons)
    s.fail(p + ".levels", std::to_string(lv.size()) + " spin-orbitals, the file declares " +
                                std::to_string(electrons) + " electrons");
  std::vector<LIVELLO> levels;
  levels.reserve(lv.size());
  for (std::size_t k = 0; k < lv.size(); ++k) {
    const std::string pk = elementPath(p + ".levels", k);
    const LIVELLO a = readLevel(lv[k], pk, radial, s);
    for (std::size_t h = 0; h < levels.size(); ++h)
      if (sameSpinOrbital(levels[h], a))
        s.fail(pk, "spin-orbital " + lv[k].dump() + " appears twice, first at " +
                         elementPath(p + ".levels", h));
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
// file order and where that determinant first appeared. Cost O(N e log e + N log N)
// for N determinants of e electrons, 16 bytes per determinant.
void refuseRepeatedDeterminants(const std::vector<std::vector<DETERMINANTE>>& bySubspace, const ErrorReporter& s) {
  std::vector<std::pair<std::size_t, std::size_t>> place;  // (subspace, position) of each determinant
  std::vector<std::pair<std::uint64_t, std::size_t>> keys;
  for (std::size_t k = 0; k < bySubspace.size(); ++k)
    for (std::size_t i = 0; i < bySubspace[k].size(); ++i) {
      keys.emplace_back(fingerprint(levelCodes(bySubspace[k][i])), place.size());
      place.emplace_back(k, i);
    }
  std::sort(keys.begin(), keys.end());
  const auto determinant = [&](std::size_t g) -> const DETERMINANTE& {
    return bySubspace[place[g].first][place[g].second];
  };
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

}  // namespace

void readConfiguration(const json& doc, const std::string& name, asfhfs& configuration) {
  const ErrorReporter s{name};
  if (!doc.is_object()) throw InputError(name + ": not a JSON object");
  const json& format = field(doc, "format", "", s);
  if (format != "atomic-configuration") s.fail("format", "must be \"atomic-configuration\"");
  const long long version = integer(field(doc, "version", "", s), "version", s);
  if (version != 1 && version != 2) s.fail("version", "must be 1 or 2");
  const long long electrons = integer(field(doc, "electrons", "", s), "electrons", s);
  if (electrons < 1) s.fail("electrons", "must be >= 1");

  std::vector<double> grid = readGrid(field(doc, "grid", "", s), s);
  std::vector<Atomo_sferico::RadialState> states =
      readRadialStates(field(doc, "radial", "", s), grid.size(), version, s);
  std::set<std::pair<int, int>> radial;
  for (const auto& st : states) radial.insert({st.n, st.l});

  const json& sub = field(doc, "subspaces", "", s);
  if (!sub.is_array()) s.fail("subspaces", "must be a list of subspaces");
  std::vector<std::vector<DETERMINANTE>> bySubspace(sub.size());
  std::size_t total = 0;
  for (std::size_t k = 0; k < sub.size(); ++k) {
    const std::string pk = elementPath("subspaces", k);
    if (!sub[k].is_array()) s.fail(pk, "must be a list of determinants");
    total += sub[k].size();
    if (total > static_cast<std::size_t>(std::numeric_limits<int>::max()))
      s.fail(pk, "too many determinants");
    bySubspace[k].reserve(sub[k].size());
    for (std::size_t i = 0; i < sub[k].size(); ++i)
      bySubspace[k].push_back(readDeterminant(sub[k][i], elementPath(pk, i), electrons, radial, s));
  }

  refuseRepeatedDeterminants(bySubspace, s);

  configuration.setRadial(std::move(grid), std::move(states));
  configuration.setDeterminants(static_cast<int>(electrons), std::move(bySubspace));
}

json configurationToJson(const asfhfs& configuration) {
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
  const json document = configurationToJson(configuration);
  asfhfs check;
  readConfiguration(document, name, check);
  return document.dump() + '\n';
}

// The record's file operation lives here, with its format, so that the record
// itself knows nothing of JSON.
void asfhfs::serializza(fichier& f) {
  if (f.serial == fichier::kReading) {
    json document;
    try {
      document = json::parse(f.file);
    } catch (const json::exception& e) {  // bad syntax, or a number out of range
      throw InputError(f.name + ": not valid JSON: " + e.what());
    }
    readConfiguration(document, f.name, *this);
    return;
  }
  if (f.serial != fichier::kWriting) throw InputError(f.name + ": file is not open");
  f.file << configurationText(*this, f.name);
}
