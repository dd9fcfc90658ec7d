#include "heron/ion_description.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <set>
#include <toml++/toml.h>

#include "io/input_error.h"
#include "heron/atom/atomic_data.h"
#include "heron/atom/electron_configuration.h"
#include "heron/manybody/hamiltonian_terms.h"
#include "heron/atom/subshell_name.h"
#include "heron/radial/hartree_fock.h"

namespace {

struct Reader {
  std::string path;

  [[noreturn]] void fail(const std::string& key, const std::string& what) const {
    throw InputError(path + ": " + key + ": " + what);
  }

  void onlyKeys(const toml::table& table, const std::string& where, const std::set<std::string>& allowed) const {
    for (const auto& [key, node] : table) {
      const std::string name(key.str());
      if (!allowed.count(name)) fail(where.empty() ? name : where + "." + name, "unknown key");
    }
  }

  const toml::table* table(const toml::table& parent, const std::string& key, const std::string& where,
                           bool required) const {
    const toml::node* node = parent.get(key);
    if (!node) {
      if (required) fail(where, "missing table");
      return nullptr;
    }
    if (!node->is_table()) fail(where, "must be a table");
    return node->as_table();
  }

  std::string text(const toml::table& parent, const std::string& key, const std::string& where) const {
    const toml::node* node = parent.get(key);
    if (!node) fail(where, "missing");
    if (!node->is_string()) fail(where, "must be a string");
    return node->value<std::string>().value();
  }

  // A finite number, written as an integer or a float (an integer beyond 2^53
  // is taken to the nearest double).
  double finite(const toml::node& node, const std::string& where, const std::string& unit) const {
    double v = 0.0;
    if (const auto* i = node.as_integer()) v = static_cast<double>(i->get());
    else if (const auto* f = node.as_floating_point()) v = f->get();
    else fail(where, "must be a number" + unit);
    if (!std::isfinite(v)) fail(where, "must be a finite number" + unit);
    return v;
  }

  double number(const toml::table& parent, const std::string& key, const std::string& where, double fallback) const {
    const toml::node* node = parent.get(key);
    return node ? finite(*node, where, "") : fallback;
  }

  int integer(const toml::table& parent, const std::string& key, const std::string& where, int fallback) const {
    const toml::node* node = parent.get(key);
    if (!node) return fallback;
    if (!node->is_integer()) fail(where, "must be an integer");
    const long long v = node->as_integer()->get();
    if (v < INT_MIN || v > INT_MAX) fail(where, "is out of range for a whole number");
    return static_cast<int>(v);
  }
};

SpinOrbitalSet readActive(const Reader& r, const toml::table& root) {
  const toml::node* node = root.get("active");
  if (!node) r.fail("active", "missing");
  if (!node->is_array() || node->as_array()->empty()) r.fail("active", "must be a non-empty list of subshells");
  std::vector<std::pair<int, int>> shells;
  for (const toml::node& item : *node->as_array()) {
    const auto name = item.value<std::string>();
    int n = 0, l = 0;
    if (!name || parseSubshellName(*name, n, l) != static_cast<int>(name->size()))
      r.fail("active", "entries must be subshell names such as \"3d\"");
    if (std::find(shells.begin(), shells.end(), std::make_pair(n, l)) != shells.end())
      r.fail("active", "subshell " + *name + " is listed twice");
    shells.emplace_back(n, l);
  }
  try {
    return makeSpinOrbitalSet(shells);
  } catch (const InputError& e) {
    r.fail("active", e.what());
  }
}

ConfigurationInput readConfiguration(const Reader& r, const toml::table& root, const std::string& which,
                                     const SpinOrbitalSet& active) {
  const toml::table* t = r.table(root, which, which, true);
  r.onlyKeys(*t, which, {"configuration", "parameters"});
  ConfigurationInput c;
  c.text = r.text(*t, "configuration", which + ".configuration");
  try {
    c.shells = parseConfiguration(c.text);
  } catch (const InputError& e) {
    r.fail(which + ".configuration", e.what());
  }
  for (const ActiveSubshell& a : active.subshells) c.activeOccupations.push_back(occupationOf(c.shells, a.n, a.l));
  for (const Subshell& s : c.shells) {
    const bool open = s.occupation > 0 && s.occupation < 2 * (2 * s.l + 1);
    if (open && active.subshell(s.n, s.l) < 0)
      r.fail(which + ".configuration", "subshell " + subshellName(s.n, s.l) + " is open but not in the active list");
  }

  std::vector<std::string> known = multipletParameterNames(active, c.activeOccupations);
  if (which == "final") known.push_back("edge");
  if (const toml::table* p = r.table(*t, "parameters", which + ".parameters", false)) {
    for (const auto& [key, node] : *p) {
      const std::string name(key.str());
      const std::string where = which + ".parameters.\"" + name + "\"";
      if (std::find(known.begin(), known.end(), name) == known.end())
        r.fail(where, "this ion has no parameter of that name in its " + which + " configuration");
      c.given[name] = r.finite(node, where, " (eV)");
    }
  }
  return c;
}

void readCrystalField(const Reader& r, const toml::table& root, IonDescription& ion) {
  const toml::table* t = r.table(root, "crystal_field", "crystal_field", false);
  if (!t) return;
  r.onlyKeys(*t, "crystal_field", {"symmetry", "tenDq", "Ds", "Dt"});
  const std::string symmetry = r.text(*t, "symmetry", "crystal_field.symmetry");
  if (symmetry != "Oh" && symmetry != "D4h") r.fail("crystal_field.symmetry", "must be \"Oh\" or \"D4h\"");
  ion.hasCrystalField = true;
  ion.crystalField.tetragonal = (symmetry == "D4h");
  ion.crystalField.tenDq = r.number(*t, "tenDq", "crystal_field.tenDq", 0.0);
  ion.crystalField.Ds = r.number(*t, "Ds", "crystal_field.Ds", 0.0);
  ion.crystalField.Dt = r.number(*t, "Dt", "crystal_field.Dt", 0.0);
  if (!ion.crystalField.tetragonal && (t->contains("Ds") || t->contains("Dt")))
    r.fail("crystal_field", "Ds and Dt belong to symmetry \"D4h\"");
  if (ion.active.subshells.back().l != 2)
    r.fail("crystal_field", "acts on the last active subshell, which must be a d subshell");
}

void readSpectrum(const Reader& r, const toml::table& root, SpectrumSettings& s) {
  const toml::table* t = r.table(root, "spectrum", "spectrum", false);
  if (!t) return;
  r.onlyKeys(*t, "spectrum", {"temperature", "broadening", "points", "rixs_broadening", "rixs_points"});
  s.temperature = r.number(*t, "temperature", "spectrum.temperature", s.temperature);
  s.broadening = r.number(*t, "broadening", "spectrum.broadening", s.broadening);
  s.points = r.integer(*t, "points", "spectrum.points", s.points);
  s.rixsBroadening = r.number(*t, "rixs_broadening", "spectrum.rixs_broadening", s.rixsBroadening);
  s.rixsPoints = r.integer(*t, "rixs_points", "spectrum.rixs_points", s.rixsPoints);
  if (!(s.temperature > 0)) r.fail("spectrum.temperature", "must be > 0 K");
  if (!(s.broadening > 0)) r.fail("spectrum.broadening", "must be > 0 eV");
  if (!(s.rixsBroadening > 0)) r.fail("spectrum.rixs_broadening", "must be > 0 eV");
  if (s.points < 2) r.fail("spectrum.points", "must be at least 2");
  if (s.rixsPoints < 2) r.fail("spectrum.rixs_points", "must be at least 2");
}

void readRadial(const Reader& r, const toml::table& root, IonDescription& ion) {
  if (root.contains("radial")) {
    const std::string method = r.text(root, "radial", "radial");
    if (method == "hartree-fock-slater")
      ion.radial = RadialMethod::kHartreeFockSlater;
    else if (method != "hartree-fock")
      r.fail("radial", "must be \"hartree-fock\" or \"hartree-fock-slater\"");
  }
  const bool hartreeFock = ion.radial == RadialMethod::kHartreeFock;
  ion.relativistic = hartreeFock && relativisticByDefault(ion.Z);
  if (const toml::node* node = root.get("relativistic")) {
    if (!node->is_boolean()) r.fail("relativistic", "must be true or false");
    ion.relativistic = node->as_boolean()->get();
    if (ion.relativistic && !hartreeFock)
      r.fail("relativistic", "the mass-velocity and Darwin corrections belong to radial = \"hartree-fock\"");
  }
}

}  // namespace

IonDescription readIonDescription(const std::string& path) {
  const Reader r{path};
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw InputError(path + ": is a folder, not an ion description");
  if (!std::filesystem::exists(path, ec)) throw InputError(path + ": cannot open for reading");
  toml::table root;
  try {
    root = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    const auto line = e.source().begin.line;
    throw InputError(path + ": " + (line > 0 ? "line " + std::to_string(line) + ": " : "") +
                     std::string(e.description()));
  }
  r.onlyKeys(root, "", {"element", "active", "initial", "final", "crystal_field", "field", "spectrum", "radial",
                        "relativistic"});

  IonDescription ion;
  ion.path = path;
  ion.element = r.text(root, "element", "element");
  try {
    ion.Z = atomicNumber(ion.element);
  } catch (const InputError& e) {
    r.fail("element", e.what());
  }
  readRadial(r, root, ion);
  ion.active = readActive(r, root);
  ion.initial = readConfiguration(r, root, "initial", ion.active);
  ion.final = readConfiguration(r, root, "final", ion.active);
  const int ni = electronCount(ion.initial.shells), nf = electronCount(ion.final.shells);
  if (ni != nf)
    r.fail("final.configuration", "has " + std::to_string(nf) + " electrons, the initial configuration " +
                                      std::to_string(ni) + "; both must have the same number");
  if (ni > ion.Z)
    r.fail("initial.configuration", "has " + std::to_string(ni) + " electrons, more than the nuclear charge " +
                                        std::to_string(ion.Z) + " of " + ion.element + " (negative ions are not supported)");
  auto activeElectrons = [](const ConfigurationInput& c) {
    int sum = 0;
    for (int o : c.activeOccupations) sum += o;
    return sum;
  };
  if (activeElectrons(ion.initial) != activeElectrons(ion.final))
    r.fail("final.configuration", "the subshells outside the active list must hold the same electrons in both "
                                  "configurations");
  readCrystalField(r, root, ion);
  if (const toml::table* f = r.table(root, "field", "field", false)) {
    r.onlyKeys(*f, "field", {"exchange", "zeeman"});
    ion.exchange = r.number(*f, "exchange", "field.exchange", 0.0);
    ion.zeeman = r.number(*f, "zeeman", "field.zeeman", 0.0);
  }
  readSpectrum(r, root, ion.spectrum);
  return ion;
}
