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
struct Segnalatore {
  const std::string& nome;
  [[noreturn]] void errore(const std::string& percorso, const std::string& messaggio) const {
    throw InputError(nome + ": " + percorso + ": " + messaggio);
  }
};

std::string indice(const std::string& percorso, std::size_t k) {
  return percorso + "[" + std::to_string(k) + "]";
}

const json& campo(const json& oggetto, const char* chiave, const std::string& percorso,
                  const Segnalatore& s) {
  auto it = oggetto.find(chiave);
  if (it == oggetto.end()) s.errore(percorso.empty() ? chiave : percorso + "." + chiave, "missing");
  return *it;
}

long long intero(const json& v, const std::string& percorso, const Segnalatore& s) {
  if (!v.is_number_integer()) s.errore(percorso, "must be an integer");
  if (v.is_number_unsigned() && v.get<unsigned long long>() > 1000000000ull)
    s.errore(percorso, "integer too large");
  return v.get<long long>();
}

std::vector<double> leggiGriglia(const json& g, const Segnalatore& s) {
  if (!g.is_array()) s.errore("grid", "must be a list of radii");
  if (g.size() < 2) s.errore("grid", "needs at least two points");
  std::vector<double> x;
  x.reserve(g.size());
  for (std::size_t k = 0; k < g.size(); ++k) {
    if (!g[k].is_number()) s.errore(indice("grid", k), "must be a number");
    const double r = g[k].get<double>();
    if (r < 0.0) s.errore(indice("grid", k), "negative radius " + g[k].dump());
    if (k > 0 && r <= x.back())
      s.errore(indice("grid", k), "not greater than grid[" + std::to_string(k - 1) + "]");
    x.push_back(r);
  }
  return x;
}

std::vector<Atomo_sferico::StatoRadiale> leggiRadiali(const json& r, std::size_t punti,
                                                      const Segnalatore& s) {
  if (!r.is_array()) s.errore("radial", "must be a list of radial states");
  std::vector<Atomo_sferico::StatoRadiale> stati;
  std::map<std::pair<int, int>, std::size_t> visti;
  for (std::size_t k = 0; k < r.size(); ++k) {
    const std::string p = indice("radial", k);
    if (!r[k].is_object()) s.errore(p, "must be an object with n, l and p");
    const long long n = intero(campo(r[k], "n", p, s), p + ".n", s);
    if (n < 1 || n > std::numeric_limits<std::int8_t>::max())
      s.errore(p + ".n", "n " + std::to_string(n) + " outside 1..127");
    const long long l = intero(campo(r[k], "l", p, s), p + ".l", s);
    if (l < 0 || l >= n) s.errore(p + ".l", "l " + std::to_string(l) + " outside 0..n-1");
    const json& campioni = campo(r[k], "p", p, s);
    if (!campioni.is_array()) s.errore(p + ".p", "must be a list of samples");
    if (campioni.size() != punti)
      s.errore(p + ".p", std::to_string(campioni.size()) + " samples for a grid of " +
                             std::to_string(punti) + " points");
    Atomo_sferico::StatoRadiale stato{static_cast<int>(n), static_cast<int>(l), {}};
    stato.p.reserve(punti);
    for (std::size_t q = 0; q < punti; ++q) {
      if (!campioni[q].is_number()) s.errore(indice(p + ".p", q), "must be a number");
      stato.p.push_back(campioni[q].get<double>());
    }
    const auto [it, nuovo] = visti.emplace(std::make_pair(stato.n, stato.l), k);
    if (!nuovo)
      s.errore(p, "(n, l) = (" + std::to_string(n) + ", " + std::to_string(l) +
                      ") appears twice, first at " + indice("radial", it->second));
    stati.push_back(std::move(stato));
  }
  return stati;
}

LIVELLO leggiLivello(const json& v, const std::string& p, const std::set<std::pair<int, int>>& radiali,
                     const Segnalatore& s) {
  if (!v.is_array() || v.size() != 4) s.errore(p, "must be [n, l, ml, spin]");
  long long q[4];
  for (std::size_t k = 0; k < 4; ++k) q[k] = intero(v[k], indice(p, k), s);
  const long long n = q[0], l = q[1], ml = q[2], spin = q[3];
  if (l < 0) s.errore(p, "l " + std::to_string(l) + " negative");
  if (ml < -l || ml > l) s.errore(p, "ml " + std::to_string(ml) + " outside -l..l");
  if (spin != 1 && spin != -1) s.errore(p, "spin " + std::to_string(spin) + " is not +1 or -1");
  if (n < 1 || n > 127 || l > 127 || !radiali.count({static_cast<int>(n), static_cast<int>(l)}))
    s.errore(p, "(n, l) = (" + std::to_string(n) + ", " + std::to_string(l) + ") has no radial state");
  LIVELLO a;
  a.n = static_cast<std::int8_t>(n);
  a.l = static_cast<std::int8_t>(l);
  a.mz = static_cast<std::int8_t>(ml);
  a.sz = static_cast<std::int8_t>(spin);
  return a;
}

DETERMINANTE leggiDeterminante(const json& d, const std::string& p, long long elettroni,
                               const std::set<std::pair<int, int>>& radiali, const Segnalatore& s) {
  if (!d.is_object()) s.errore(p, "must be an object with sign and levels");
  const long long segno = intero(campo(d, "sign", p, s), p + ".sign", s);
  if (segno != 1 && segno != -1) s.errore(p + ".sign", "must be +1 or -1");
  const json& lv = campo(d, "levels", p, s);
  if (!lv.is_array()) s.errore(p + ".levels", "must be a list of spin-orbitals");
  if (static_cast<long long>(lv.size()) != elettroni)
    s.errore(p + ".levels", std::to_string(lv.size()) + " spin-orbitals, the file declares " +
                                std::to_string(elettroni) + " electrons");
  std::vector<LIVELLO> livelli;
  livelli.reserve(lv.size());
  for (std::size_t k = 0; k < lv.size(); ++k) {
    const std::string pk = indice(p + ".levels", k);
    const LIVELLO a = leggiLivello(lv[k], pk, radiali, s);
    for (std::size_t h = 0; h < livelli.size(); ++h)
      if (stesso_spinorbitale(livelli[h], a))
        s.errore(pk, "spin-orbital " + lv[k].dump() + " appears twice, first at " +
                         indice(p + ".levels", h));
    livelli.push_back(a);
  }
  return DETERMINANTE(static_cast<int>(segno), std::move(livelli));
}

// The spin-orbitals of d as one sorted list of codes: two determinants stand for
// the same state, up to sign, when their lists are equal.
std::vector<std::uint32_t> codici(const DETERMINANTE& d) {
  std::vector<std::uint32_t> c(static_cast<std::size_t>(d.getnel()));
  for (int k = 0; k < d.getnel(); ++k) {
    const LIVELLO& a = d.getlevel(k);
    c[static_cast<std::size_t>(k)] = std::uint32_t(std::uint8_t(a.n)) << 24 | std::uint32_t(std::uint8_t(a.l)) << 16 |
                                     std::uint32_t(std::uint8_t(a.mz)) << 8 | std::uint32_t(std::uint8_t(a.sz));
  }
  std::sort(c.begin(), c.end());
  return c;
}

std::uint64_t impronta(const std::vector<std::uint32_t>& c) {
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
void controllaRipetuti(const std::vector<std::vector<DETERMINANTE>>& perSottospazio, const Segnalatore& s) {
  std::vector<std::pair<std::size_t, std::size_t>> posto;  // (subspace, position) of each determinant
  std::vector<std::pair<std::uint64_t, std::size_t>> chiavi;
  for (std::size_t k = 0; k < perSottospazio.size(); ++k)
    for (std::size_t i = 0; i < perSottospazio[k].size(); ++i) {
      chiavi.emplace_back(impronta(codici(perSottospazio[k][i])), posto.size());
      posto.emplace_back(k, i);
    }
  std::sort(chiavi.begin(), chiavi.end());
  const auto determinante = [&](std::size_t g) -> const DETERMINANTE& {
    return perSottospazio[posto[g].first][posto[g].second];
  };
  const auto nome = [&](std::size_t g) { return indice(indice("subspaces", posto[g].first), posto[g].second); };
  // Within a run of equal fingerprints, in file order, each determinant is
  // compared with those before it until one has the same spin-orbitals.
  std::size_t ripetuto = posto.size(), primo = 0;
  for (std::size_t r0 = 0, r1 = 0; r0 < chiavi.size(); r0 = r1) {
    while (r1 < chiavi.size() && chiavi[r1].first == chiavi[r0].first) ++r1;
    for (std::size_t b = r0 + 1; b < r1; ++b) {
      const std::vector<std::uint32_t> cb = codici(determinante(chiavi[b].second));
      for (std::size_t a = r0; a < b; ++a)
        if (codici(determinante(chiavi[a].second)) == cb) {
          if (chiavi[b].second < ripetuto) {
            ripetuto = chiavi[b].second;
            primo = chiavi[a].second;
          }
          break;
        }
    }
  }
  if (ripetuto < posto.size())
    s.errore(nome(ripetuto), "the same spin-orbitals as " + nome(primo) + ": a determinant listed twice");
}

}  // namespace

void leggi_configurazione(const json& doc, const std::string& nome, asfhfs& atomo) {
  const Segnalatore s{nome};
  if (!doc.is_object()) throw InputError(nome + ": not a JSON object");
  const json& formato = campo(doc, "format", "", s);
  if (formato != "atomic-configuration") s.errore("format", "must be \"atomic-configuration\"");
  if (intero(campo(doc, "version", "", s), "version", s) != 1) s.errore("version", "must be 1");
  const long long elettroni = intero(campo(doc, "electrons", "", s), "electrons", s);
  if (elettroni < 1) s.errore("electrons", "must be >= 1");

  std::vector<double> griglia = leggiGriglia(campo(doc, "grid", "", s), s);
  std::vector<Atomo_sferico::StatoRadiale> stati =
      leggiRadiali(campo(doc, "radial", "", s), griglia.size(), s);
  std::set<std::pair<int, int>> radiali;
  for (const auto& st : stati) radiali.insert({st.n, st.l});

  const json& sub = campo(doc, "subspaces", "", s);
  if (!sub.is_array()) s.errore("subspaces", "must be a list of subspaces");
  std::vector<std::vector<DETERMINANTE>> perSottospazio(sub.size());
  std::size_t totale = 0;
  for (std::size_t k = 0; k < sub.size(); ++k) {
    const std::string pk = indice("subspaces", k);
    if (!sub[k].is_array()) s.errore(pk, "must be a list of determinants");
    totale += sub[k].size();
    if (totale > static_cast<std::size_t>(std::numeric_limits<int>::max()))
      s.errore(pk, "too many determinants");
    perSottospazio[k].reserve(sub[k].size());
    for (std::size_t i = 0; i < sub[k].size(); ++i)
      perSottospazio[k].push_back(leggiDeterminante(sub[k][i], indice(pk, i), elettroni, radiali, s));
  }

  controllaRipetuti(perSottospazio, s);

  atomo.imposta_radiale(std::move(griglia), std::move(stati));
  atomo.imposta_determinanti(static_cast<int>(elettroni), std::move(perSottospazio));
}

json configurazione_in_json(const asfhfs& atomo) {
  const Atomo_sferico& h = atomo.hfs;
  const int punti = h.get_n_grille();
  json doc;
  doc["format"] = "atomic-configuration";
  doc["version"] = 1;
  doc["electrons"] = atomo.nel;
  doc["grid"] = std::vector<double>(h.getx(), h.getx() + punti);
  json radiali = json::array();
  for (int k = 0; k < h.get_n_stati(); ++k)
    radiali.push_back({{"n", h.get_n(k)},
                       {"l", h.get_l(k)},
                       {"p", std::vector<double>(h.getpsi()[k], h.getpsi()[k] + punti)}});
  doc["radial"] = std::move(radiali);
  json sottospazi = json::array();
  for (int s = 0; s < atomo.nsottospazi; ++s) {
    const SOTTOSPAZIO& sp = atomo.sottospazi[s];
    json determinanti = json::array();
    for (int i = sp.inizio; i < sp.fine; ++i) {
      const DETERMINANTE& d = sp.base_canonica[i];
      json livelli = json::array();
      for (int k = 0; k < d.getnel(); ++k) {
        const LIVELLO& a = d.getlevel(k);
        livelli.push_back({int(a.n), int(a.l), int(a.mz), int(a.sz)});
      }
      determinanti.push_back({{"sign", d.getsegno()}, {"levels", std::move(livelli)}});
    }
    sottospazi.push_back(std::move(determinanti));
  }
  doc["subspaces"] = std::move(sottospazi);
  return doc;
}
