/*
 * Turns the TOML text of an ion into a checked IonDescription, or throws InputError at the first
 * problem met. The path entry point refuses folders and other non-regular files, loads the text
 * and passes it to the text entry point, which screens the bytes, parses them and fills the result
 * section by section. The section readers share a Reader that holds only the path and words their
 * refusals as path, key, reason. Order matters: the active subshells are read before the
 * configurations and the crystal field, which are checked against them, and the nuclear charge
 * before the relativistic default. Optional keys left out keep the struct defaults.
 */
#include "heron/ion_description.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <toml++/toml.h>

#include "io/input_error.h"
#include "io/input_file.h"
#include "io/nearest_name.h"
#include "heron/atom/atomic_data.h"
#include "heron/atom/electron_configuration.h"
#include "heron/manybody/hamiltonian_terms.h"
#include "heron/atom/subshell_name.h"
#include "heron/radial/hartree_fock.h"
#include "heron/charge_transfer/charge_transfer_reader.h"

namespace {

// In these methods `key` is the plain name looked up in `parent`, and `where` is the dotted name
// shown in messages, such as spectrum.points.
struct Reader {
  std::string path;

  // Being noreturn, it lets callers use a pointer or value directly after a failed check, with no
  // else branch.
  [[noreturn]] void fail(const std::string& key, const std::string& what) const {
    throw InputError(path + ": " + key + ": " + what);
  }

  // Refuses a key outside `allowed`, listing the valid keys and the nearest one.
  void onlyKeys(const toml::table& table, const std::string& where, const std::vector<std::string>& allowed) const {
    for (const auto& [key, node] : table) {
      const std::string name(key.str());
      if (std::find(allowed.begin(), allowed.end(), name) != allowed.end()) continue;
      std::string list;
      for (const std::string& a : allowed) list += (list.empty() ? "" : ", ") + a;
      const std::string nearest = nearestName(name, allowed);
      fail(where.empty() ? name : where + "." + name,
           "unknown key" + (nearest.empty() ? std::string() : " (did you mean \"" + nearest + "\"?)") +
               "; the valid keys " + (where.empty() ? "at the top level" : "of [" + where + "]") + " are " + list);
    }
  }

  // Null comes back only for an absent optional table; a key of another type is refused whether
  // required or not. The pointer refers into the parsed tree, so it is usable only while the root
  // table lives.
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

  // Has no fallback: an absent key is refused. Callers with an optional text key test contains()
  // first.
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
    // TOML has inf and nan as float values, so a node of the right type can still be unusable.
    // Refusing them here lets the later range checks deal with ordinary numbers only.
    if (!std::isfinite(v)) fail(where, "must be a finite number" + unit);
    return v;
  }

  // The fallback is returned as it is, without any check. Callers that pass the field's current
  // value therefore keep the struct default when the key is absent.
  double number(const toml::table& parent, const std::string& key, const std::string& where, double fallback) const {
    const toml::node* node = parent.get(key);
    return node ? finite(*node, where, "") : fallback;
  }

  // A float is refused even when its value is whole: 1000.0 is an error where 1000 is accepted.
  int integer(const toml::table& parent, const std::string& key, const std::string& where, int fallback) const {
    const toml::node* node = parent.get(key);
    if (!node) return fallback;
    if (!node->is_integer()) fail(where, "must be an integer");
    const long long v = node->as_integer()->get();
    // TOML integers have 64 bits; without this test the cast to int could silently change a large
    // value.
    if (v < INT_MIN || v > INT_MAX) fail(where, "is out of range for a whole number");
    return static_cast<int>(v);
  }
};

// Builds the set of active subshells that the later sections are checked against. The list must
// not be empty, which is what allows other readers to call subshells.back() without a test.
SpinOrbitalSet readActive(const Reader& r, const toml::table& root) {
  const toml::node* node = root.get("active");
  if (!node) r.fail("active", "missing");
  if (!node->is_array() || node->as_array()->empty()) r.fail("active", "must be a non-empty list of subshells");
  std::vector<std::pair<int, int>> shells;
  for (const toml::node& item : *node->as_array()) {
    const auto name = item.value<std::string>();
    int n = 0, l = 0;
    // The parser's result must equal the length of the name, so the entry has to be a subshell
    // name as a whole. An entry that is not a string gives no name and is refused here too.
    if (!name || parseSubshellName(*name, n, l) != static_cast<int>(name->size()))
      r.fail("active", "entries must be subshell names such as \"3d\"");
    // Duplicates are found by the parsed (n, l), not by comparing the written text.
    if (std::find(shells.begin(), shells.end(), std::make_pair(n, l)) != shells.end())
      r.fail("active", "subshell " + *name + " is listed twice");
    shells.emplace_back(n, l);
  }
  try {
    return makeSpinOrbitalSet(shells);
  } catch (const InputError& e) {
    // The inner message knows neither file nor key, so it is thrown again with both in front. As
    // fail does not return, no path leaves the function without a value.
    r.fail("active", e.what());
  }
}

// A factor on computed Slater integrals: finite and >= 0.
double scaleFactor(const Reader& r, const toml::node& node, const std::string& where) {
  const double v = r.finite(node, where, "");
  // Zero is accepted and removes the integral altogether. NaN cannot reach this comparison, since
  // finite() has refused it.
  if (v < 0.0) r.fail(where, "must be a factor >= 0 (0.8 keeps 80 % of the computed integral)");
  return v;
}

// [initial] or [final] slater_scale: one factor for the configuration, or a table
// of factors per Slater integral it has; the top-level factor fills in the rest
// later.
void readSlaterScale(const Reader& r, const toml::table& t, const std::string& which, const SpinOrbitalSet& active,
                     ConfigurationInput& c) {
  // Needs c.activeOccupations already filled, because the integral names allowed in a table follow
  // from the occupations.
  const toml::node* node = t.get("slater_scale");
  if (!node) return;
  const std::string where = which + ".slater_scale";
  if (!node->is_table()) {
    c.slaterScale = scaleFactor(r, *node, where);
    // Marks the factor as this configuration's own; otherwise the top-level factor would overwrite
    // it at the end of readIonDescriptionText.
    c.ownSlaterScale = true;
    return;
  }
  // Only names starting with F or G count as Slater integrals, so scaling another parameter, such
  // as a zeta, is refused as an unknown key. With a table ownSlaterScale stays false, which lets
  // the top-level factor serve the integrals not listed.
  std::vector<std::string> integrals;
  for (const std::string& name : multipletParameterNames(active, c.activeOccupations))
    if (name[0] == 'F' || name[0] == 'G') integrals.push_back(name);
  r.onlyKeys(*node->as_table(), where, integrals);
  for (const auto& [key, value] : *node->as_table())
    c.integralScale[std::string(key.str())] = scaleFactor(r, value, where + ".\"" + std::string(key.str()) + "\"");
}

// With charge transfer a side's configurations with ligand holes hold one metal
// electron more (the metal is the last active subshell): the parameters they
// hold are the side's too, such as zeta(3d) of a 3d0 ion.
void addChargeTransferParameters(const SpinOrbitalSet& active, std::vector<int> occupations,
                                 std::vector<std::string>& known, std::vector<std::string>& acting) {
  // `occupations` is a copy, so the extra electron does not reach the caller's configuration. The
  // call to back() relies on the active list not being empty.
  const ActiveSubshell& metal = active.subshells.back();
  // The cap keeps a full subshell full: 3d8 is looked up as 3d9 and 3d0 as 3d1, but 3d10 stays
  // 3d10.
  occupations.back() = std::min(occupations.back() + 1, metal.count());
  // Adds only names not yet in the list, at its end, so a refusal lists each name once and starts
  // with those of the written configuration.
  const auto addNew = [](std::vector<std::string>& to, const std::vector<std::string>& names) {
    for (const std::string& name : names)
      if (std::find(to.begin(), to.end(), name) == to.end()) to.push_back(name);
  };
  addNew(known, heldParameterNames(active, occupations));
  addNew(acting, multipletParameterNames(active, occupations));
}

// Reads one side, "initial" or "final"; the table is required. The steps build on each other: the
// text gives the shells, the shells give the active occupations, and these decide which parameter
// and integral names the file may use.
ConfigurationInput readConfiguration(const Reader& r, const toml::table& root, const std::string& which,
                                     const SpinOrbitalSet& active) {
  const toml::table* t = r.table(root, which, which, true);
  r.onlyKeys(*t, which, {"configuration", "parameters", "slater_scale"});
  ConfigurationInput c;
  c.text = r.text(*t, "configuration", which + ".configuration");
  try {
    c.shells = parseConfiguration(c.text);
  } catch (const InputError& e) {
    r.fail(which + ".configuration", e.what());
  }
  // One entry per active subshell in the order of active.subshells, so the same index serves both
  // vectors.
  for (const ActiveSubshell& a : active.subshells) c.activeOccupations.push_back(occupationOf(c.shells, a.n, a.l));
  for (const Subshell& s : c.shells) {
    // A subshell holds 2(2l+1) electrons, 10 for l = 2. Thus 3d8 is open and must be active, while
    // 3d10 and 3d0 may stay outside the list.
    const bool open = s.occupation > 0 && s.occupation < 2 * (2 * s.l + 1);
    if (open && active.subshell(s.n, s.l) < 0)
      r.fail(which + ".configuration", "subshell " + subshellName(s.n, s.l) + " is open but not in the active list");
  }

  // Accepted: every parameter the configuration holds; named in a refusal: those that act.
  std::vector<std::string> known = heldParameterNames(active, c.activeOccupations);
  std::vector<std::string> acting = multipletParameterNames(active, c.activeOccupations);
  // Only the presence of the table is tested here; its contents are read at the very end, after
  // both configurations.
  if (root.contains("charge_transfer")) addChargeTransferParameters(active, c.activeOccupations, known, acting);
  // The edge parameter is accepted for the final configuration only; under [initial] it is refused
  // like any unknown name.
  if (which == "final") known.push_back("edge"), acting.push_back("edge");
  if (const toml::table* p = r.table(*t, "parameters", which + ".parameters", false)) {
    for (const auto& [key, node] : *p) {
      const std::string name(key.str());
      const std::string where = which + ".parameters.\"" + name + "\"";
      // The test runs against `known`, while the suggestion and the list come from `acting`. A
      // held parameter that does not act is thus accepted but not advertised.
      if (std::find(known.begin(), known.end(), name) == known.end()) {
        const std::string nearest = nearestName(name, acting);
        std::string list;
        for (const std::string& k : acting) list += (list.empty() ? "" : ", ") + k;
        r.fail(where, "this ion has no parameter of that name in its " + which + " configuration" +
                          (nearest.empty() ? std::string() : " (did you mean \"" + nearest + "\"?)") +
                          (list.empty() ? "; it has none" : "; its parameters are " + list));
      }
      c.given[name] = r.finite(node, where, " (eV)");
    }
  }
  readSlaterScale(r, *t, which, active, c);
  return c;
}

void readCrystalField(const Reader& r, const toml::table& root, IonDescription& ion) {
  const toml::table* t = r.table(root, "crystal_field", "crystal_field", false);
  if (!t) return;
  r.onlyKeys(*t, "crystal_field", {"symmetry", "tenDq", "Ds", "Dt"});
  const std::string symmetry = r.text(*t, "symmetry", "crystal_field.symmetry");
  if (symmetry != "Oh" && symmetry != "D4h") r.fail("crystal_field.symmetry", "must be \"Oh\" or \"D4h\"");
  // The presence of the table sets this flag, even when all three strengths are left at 0.
  ion.hasCrystalField = true;
  ion.crystalField.tetragonal = (symmetry == "D4h");
  ion.crystalField.tenDq = r.number(*t, "tenDq", "crystal_field.tenDq", 0.0);
  ion.crystalField.Ds = r.number(*t, "Ds", "crystal_field.Ds", 0.0);
  ion.crystalField.Dt = r.number(*t, "Dt", "crystal_field.Dt", 0.0);
  // Tests for the keys, not their values: Ds = 0.0 with symmetry "Oh" is refused as well.
  if (!ion.crystalField.tetragonal && (t->contains("Ds") || t->contains("Dt")))
    r.fail("crystal_field", "Ds and Dt belong to symmetry \"D4h\"");
  // The last subshell is taken from the set in its canonical order, which need not be the order
  // written in the file. l = 2 is a d subshell.
  if (ion.active.subshells.back().l != 2)
    r.fail("crystal_field", "acts on the last active subshell, which must be a d subshell");
}

// [spectrum] broadening: one half width, or a list of [energy, half width] pairs
// with ascending energies.
void readBroadening(const Reader& r, const toml::table& t, SpectrumSettings& s) {
  const toml::node* node = t.get("broadening");
  if (!node) return;
  const std::string where = "spectrum.broadening";
  // Anything but an array is read as a single number, and a wrong type is refused with a message
  // that names both forms. In that case edgeWidths stays empty, which marks the width as constant.
  if (!node->is_array()) {
    s.broadening = r.finite(*node, where, " (eV) or a list of [energy, half width] pairs");
    if (!(s.broadening > 0)) r.fail(where, "must be > 0 eV");
    return;
  }
  const toml::array& pairs = *node->as_array();
  if (pairs.empty()) r.fail(where, "the list of [energy, half width] pairs is empty");
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const std::string item = where + "[" + std::to_string(i) + "]";
    const toml::array* pair = pairs[i].as_array();
    if (!pair || pair->size() != 2) r.fail(item, "must be a pair [energy, half width] in eV");
    // Braced initialisers are evaluated from left to right, so a bad energy is reported before a
    // bad width.
    const EdgeWidth w{r.finite((*pair)[0], item, " (eV)"), r.finite((*pair)[1], item, " (eV)")};
    if (!(w.width > 0)) r.fail(item, "the half width must be > 0 eV");
    // Equal energies are refused too, since they would leave an interval of zero length to
    // interpolate over. For [[852.0, 0.25], [869.0, 0.6]] the second pair passes because 869 >
    // 852.
    if (!s.edgeWidths.empty() && !(w.energy > s.edgeWidths.back().energy))
      r.fail(item, "the energies must increase from pair to pair");
    s.edgeWidths.push_back(w);
  }
  // The single width takes the value of the first pair, 0.25 in that example, so that it is also
  // set when a list is given.
  s.broadening = s.edgeWidths.front().width;
}

// [spectrum] polarisations: a non-empty list of "circular", "linear", "isotropic".
void readPolarisations(const Reader& r, const toml::table& t, SpectrumSettings& s) {
  const toml::node* node = t.get("polarisations");
  if (!node) return;
  const std::string where = "spectrum.polarisations";
  const std::vector<std::string> kinds = {"circular", "linear", "isotropic"};
  if (!node->is_array() || node->as_array()->empty())
    r.fail(where, "must be a non-empty list of \"circular\", \"linear\", \"isotropic\"");
  // A given list replaces the defaults instead of adding to them: ["linear"] turns circular and
  // isotropic off. Order and repeats make no difference, as each entry only sets its flag.
  s.circular = s.linear = s.isotropic = false;
  for (const toml::node& item : *node->as_array()) {
    const auto kind = item.value<std::string>();
    if (!kind || std::find(kinds.begin(), kinds.end(), *kind) == kinds.end()) {
      // An entry that is not a string has no name to compare, so it gets no suggestion.
      const std::string nearest = kind ? nearestName(*kind, kinds) : "";
      r.fail(where, "entries must be \"circular\", \"linear\" or \"isotropic\"" +
                        (nearest.empty() ? std::string() : " (did you mean \"" + nearest + "\"?)"));
    }
    (*kind == "circular" ? s.circular : *kind == "linear" ? s.linear : s.isotropic) = true;
  }
}

// A range [low, high] of eV with low < high under `key` of [spectrum]; false when
// the key is absent.
bool readRange(const Reader& r, const toml::table& t, const std::string& key, double (&range)[2]) {
  // When the key is absent `range` is left untouched, and the false result becomes the caller's
  // has-flag. Callers should go by that flag, not by the numbers.
  const toml::node* node = t.get(key);
  if (!node) return false;
  const std::string where = "spectrum." + key;
  const toml::array* v = node->as_array();
  if (!v || v->size() != 2) r.fail(where, "must be a range [low, high] in eV");
  range[0] = r.finite((*v)[0], where, " (eV)");
  range[1] = r.finite((*v)[1], where, " (eV)");
  if (!(range[0] < range[1])) r.fail(where, "the range must have low < high");
  return true;
}

// Values are read first and most limits checked afterwards, so those checks also run on defaults.
// A default changed to a value outside its limit would refuse every file with a [spectrum] table
// that omits the key.
void readSpectrum(const Reader& r, const toml::table& root, SpectrumSettings& s) {
  const toml::table* t = r.table(root, "spectrum", "spectrum", false);
  if (!t) return;
  r.onlyKeys(*t, "spectrum", {"temperature", "broadening", "gaussian", "shift", "points", "range", "polarisations",
                              "rixs_broadening", "rixs_points", "rixs_incoming", "rixs_step", "rixs_loss",
                              "rixs_resolution"});
  s.temperature = r.number(*t, "temperature", "spectrum.temperature", s.temperature);
  readBroadening(r, *t, s);
  s.gaussian = r.number(*t, "gaussian", "spectrum.gaussian", s.gaussian);
  s.shift = r.number(*t, "shift", "spectrum.shift", s.shift);
  s.points = r.integer(*t, "points", "spectrum.points", s.points);
  s.hasRange = readRange(r, *t, "range", s.range);
  readPolarisations(r, *t, s);
  s.rixsBroadening = r.number(*t, "rixs_broadening", "spectrum.rixs_broadening", s.rixsBroadening);
  s.rixsPoints = r.integer(*t, "rixs_points", "spectrum.rixs_points", s.rixsPoints);
  // Presence is recorded separately because rixs_points = 12 written in the file cannot be told
  // from the default by its value.
  s.hasRixsPoints = t->contains("rixs_points");
  s.hasRixsIncoming = readRange(r, *t, "rixs_incoming", s.rixsIncoming);
  s.hasRixsLoss = readRange(r, *t, "rixs_loss", s.rixsLoss);
  // Zero stands for "no step given".
  s.rixsStep = r.number(*t, "rixs_step", "spectrum.rixs_step", 0.0);
  s.rixsResolution = r.number(*t, "rixs_resolution", "spectrum.rixs_resolution", 0.0);
  if (!(s.rixsResolution >= 0)) r.fail("spectrum.rixs_resolution", "must be >= 0 eV (full width at half maximum)");
  // Checked only when the key is present: an explicit 0 must be refused here, or it would pass for
  // an absent step.
  if (t->contains("rixs_step") && !(s.rixsStep > 0)) r.fail("spectrum.rixs_step", "must be > 0 eV");
  if (t->contains("rixs_step") && s.hasRixsPoints)
    r.fail("spectrum.rixs_step", "give the map's incoming energies by rixs_step or by rixs_points, not both");
  if (!(s.temperature > 0)) r.fail("spectrum.temperature", "must be > 0 K");
  if (!(s.gaussian >= 0)) r.fail("spectrum.gaussian", "must be >= 0 eV (full width at half maximum)");
  if (!(s.rixsBroadening > 0)) r.fail("spectrum.rixs_broadening", "must be > 0 eV");
  // A grid needs at least its two end points.
  if (s.points < 2) r.fail("spectrum.points", "must be at least 2");
  if (s.rixsPoints < 2) r.fail("spectrum.rixs_points", "must be at least 2");
}

// [field]: exchange (eV, along z), and the magnetic field either as zeeman (eV,
// mu_B B along z) or as B = [Bx, By, Bz] in tesla with By = 0 (the xz plane).
void readField(const Reader& r, const toml::table& root, IonDescription& ion) {
  const toml::table* f = r.table(root, "field", "field", false);
  if (!f) return;
  r.onlyKeys(*f, "field", {"exchange", "zeeman", "B"});
  ion.exchange = r.number(*f, "exchange", "field.exchange", 0.0);
  ion.zeeman = r.number(*f, "zeeman", "field.zeeman", 0.0);
  const toml::node* B = f->get("B");
  if (!B) return;
  // Goes by presence, so zeeman = 0.0 next to B is refused too. The exchange term may be combined
  // with either form.
  if (f->contains("zeeman")) r.fail("field", "give the magnetic field once: zeeman (eV) or B (tesla)");
  const toml::array* v = B->as_array();
  if (!v || v->size() != 3) r.fail("field.B", "must be a vector [Bx, By, Bz] in tesla");
  const double Bx = r.finite((*v)[0], "field.B", " (tesla)"), By = r.finite((*v)[1], "field.B", " (tesla)"),
               Bz = r.finite((*v)[2], "field.B", " (tesla)");
  // An exact comparison: any By other than zero, however small, is refused and not rounded away.
  if (By != 0.0) r.fail("field.B", "must lie in the xz plane (By = 0): the matrices are real");
  // For B = [0, 0, 10] this gives 5.788e-4 eV. The x component is set only by this route, so with
  // the zeeman key zeemanX stays 0.
  ion.zeeman = kBohrMagnetonEVPerTesla * Bz;
  ion.zeemanX = kBohrMagnetonEVPerTesla * Bx;
}

void readRadial(const Reader& r, const toml::table& root, IonDescription& ion) {
  // Without the key the struct default, Hartree-Fock, stands. The method must be settled before
  // the relativistic default below, which depends on it.
  if (root.contains("radial")) {
    const std::string method = r.text(root, "radial", "radial");
    if (method == "hartree-fock-slater")
      ion.radial = RadialMethod::kHartreeFockSlater;
    else if (method != "hartree-fock")
      r.fail("radial", "must be \"hartree-fock\" or \"hartree-fock-slater\"");
  }
  const bool hartreeFock = ion.radial == RadialMethod::kHartreeFock;
  // Requires ion.Z to be set already. This is only the default; an explicit key replaces it next.
  ion.relativistic = hartreeFock && relativisticByDefault(ion.Z);
  if (const toml::node* node = root.get("relativistic")) {
    if (!node->is_boolean()) r.fail("relativistic", "must be true or false");
    // An explicit false is accepted with both methods, an explicit true only with Hartree-Fock.
    ion.relativistic = node->as_boolean()->get();
    if (ion.relativistic && !hartreeFock)
      r.fail("relativistic", "the mass-velocity and Darwin corrections belong to radial = \"hartree-fock\"");
  }
}


// Longest ion description read; a few kilobytes in practice.
constexpr std::size_t kMaxIonDescriptionBytes = std::size_t(16) << 20;

// Length of the UTF-8 sequence starting at text[i] (1 to 4), or 0 when the bytes
// there are not one whole, shortest-form encoding of a code point outside the
// surrogates; its code point goes to `cp`.
std::size_t utf8Sequence(const std::string& text, std::size_t i, char32_t& cp) {
  // char may be signed; without the cast a byte such as 0xC3 could be negative and pass the b0 <
  // 0x80 test as ASCII.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t n;
  // The smallest code point that needs this length. Bytes C0 80 decode to 0, which is below 0x80,
  // so this longer spelling is refused in the last test.
  char32_t least;
  if ((b0 & 0xE0) == 0xC0) {
    // The lead byte gives the length and the top bits. For C3 A9 cp starts as 3, and the loop
    // makes it (3 << 6) | 0x29 = 0xE9, a valid sequence of 2 bytes.
    n = 2, cp = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, cp = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, cp = b0 & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which would otherwise read past the end when the text stops inside
  // a sequence. Requires i < text.size(), so the subtraction cannot wrap.
  if (text.size() - i < n) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Screens the text of an ion description before the TOML library sees it. The
// text must be UTF-8, and outside strings and comments it must be ASCII (all
// that TOML allows there: keys, numbers, punctuation, blanks): the library has
// paths for other code points there (U+FEF6 where a blank may stand) that its
// authors mark unreachable, so such text never reaches it. Throws InputError
// naming the file and the line.
void screenTomlText(const std::string& path, const std::string& text) {
  // The scan only tracks which kind of text each byte stands in; whether the TOML is well formed
  // is left to the parser.
  enum class Where { kPlain, kComment, kBasic, kLiteral, kMultiBasic, kMultiLiteral };
  Where where = Where::kPlain;
  long line = 1;
  const auto fail = [&](const std::string& what) {
    throw InputError(path + ": line " + std::to_string(line) + ": " + what);
  };
  // compare() clips at the end of the text, so a shorter tail simply does not match.
  const auto startsWith = [&](std::size_t i, const char* s) { return text.compare(i, std::strlen(s), s) == 0; };
  std::size_t i = 0;
  if (startsWith(0, "\xEF\xBB\xBF")) i = 3;  // a byte-order mark, which the library skips
  while (i < text.size()) {
    char32_t cp;
    const std::size_t n = utf8Sequence(text, i, cp);
    if (n == 0) fail("the file is not UTF-8 text (byte " + std::to_string(i + 1) + ")");
    if (cp >= 0x80) {
      if (where == Where::kPlain)
        fail("a character outside ASCII (byte " + std::to_string(i + 1) +
             ") stands outside a string or comment, where TOML allows none");
      // Steps over the whole sequence. Its bytes are all 0x80 or above, so no quote, backslash or
      // newline is missed.
      i += n;
      continue;
    }
    const char c = char(cp);
    switch (where) {
      case Where::kPlain:
        // Triple quotes must be tested before single ones, or the opening of a multi-line string
        // would read as an empty string followed by a new one. The i += 2 and the ++i after the
        // switch together pass all three quotes.
        if (c == '#') where = Where::kComment;
        else if (startsWith(i, "\"\"\"")) where = Where::kMultiBasic, i += 2;
        else if (startsWith(i, "'''")) where = Where::kMultiLiteral, i += 2;
        else if (c == '"') where = Where::kBasic;
        else if (c == '\'') where = Where::kLiteral;
        break;
      case Where::kComment:
        if (c == '\n') where = Where::kPlain;
        break;
      case Where::kBasic:
        // Skips the escaped character so that \" does not end the string. A newline after the
        // backslash is left for the next turn, which keeps the line count right.
        if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') ++i;
        else if (c == '"' || c == '\n') where = Where::kPlain;
        break;
      case Where::kLiteral:
        // Literal strings have no escapes, so a backslash needs no care here. A newline also
        // returns to plain text, so an unclosed quote does not exempt the following lines from the
        // ASCII rule.
        if (c == '\'' || c == '\n') where = Where::kPlain;
        break;
      case Where::kMultiBasic:
        if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') ++i;
        else if (startsWith(i, "\"\"\"")) where = Where::kPlain, i += 2;
        break;
      case Where::kMultiLiteral:
        if (startsWith(i, "'''")) where = Where::kPlain, i += 2;
        break;
    }
    if (c == '\n') ++line;
    ++i;
  }
}

// The whole text of the ion description at `path`, screened for the TOML library.
std::string readIonText(const std::string& path) {
  // Binary mode keeps the bytes unchanged, so the byte numbers in the messages match the file. The
  // text is returned as read; readIonDescriptionText does the screening.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path + ": cannot open for reading");
  std::string text;
  char buffer[65536];
  // The last read usually comes up short and fails, yet gcount() still tells what arrived. A file
  // of 70000 bytes comes as 65536 and then 4464; dropping the second condition would lose the
  // tail.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, std::size_t(in.gcount()));
    // Tested after each block, so an oversized file is given up at most one buffer past the limit
    // instead of being loaded whole.
    if (text.size() > kMaxIonDescriptionBytes) throw InputError(path + ": longer than 16 MiB, not an ion description");
  }
  // The loop ends in the same way at the end of the file and on a read error; bad() picks out the
  // error, so a truncated text is not parsed.
  if (in.bad()) throw InputError(path + ": cannot read the file");
  return text;
}

}  // namespace

IonDescription readIonDescription(const std::string& path) {
  // With an error code the filesystem queries report failure without throwing filesystem_error, so
  // callers see InputError for a path that cannot be examined.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw InputError(path + ": is a folder, not an ion description");
  // A pipe or device is refused by its type before it is opened (a pipe with no
  // writer would block the open for ever).
  if (const std::string reason = notRegularFileReason(path); !reason.empty())
    throw InputError(path + ": cannot open for reading, " + reason);
  if (!std::filesystem::exists(path, ec)) throw InputError(path + ": cannot open for reading");
  return readIonDescriptionText(readIonText(path), path);
}

IonDescription readIonDescriptionText(const std::string& text, const std::string& path) {
  const Reader r{path};
  // The file route has applied this limit already; here it also covers text handed over from
  // memory.
  if (text.size() > kMaxIonDescriptionBytes) throw InputError(path + ": longer than 16 MiB, not an ion description");
  screenTomlText(path, text);
  toml::table root;
  try {
    root = toml::parse(text, path);
  } catch (const toml::parse_error& e) {
    // The line is left out when the parser gives no position, which shows as 0.
    const auto line = e.source().begin.line;
    throw InputError(path + ": " + (line > 0 ? "line " + std::to_string(line) + ": " : "") +
                     std::string(e.description()));
  }
  r.onlyKeys(root, "", {"title", "element", "active", "initial", "final", "crystal_field", "field", "spectrum",
                        "radial", "relativistic", "slater_scale", "orbitals", "charge_transfer"});

  IonDescription ion;
  ion.path = path;
  ion.element = r.text(root, "element", "element");
  if (root.contains("title")) ion.title = r.text(root, "title", "title");
  try {
    ion.Z = atomicNumber(ion.element);
  } catch (const InputError& e) {
    r.fail("element", e.what());
  }
  // Follows atomicNumber because the relativistic default depends on Z.
  readRadial(r, root, ion);
  ion.active = readActive(r, root);
  ion.initial = readConfiguration(r, root, "initial", ion.active);
  ion.final = readConfiguration(r, root, "final", ion.active);
  // The excitation moves an electron but does not remove it: 2p6 3d8 to 2p5 3d9 keeps 14 active
  // electrons, and 26 in all with the rest of the argon core.
  const int ni = electronCount(ion.initial.shells), nf = electronCount(ion.final.shells);
  if (ni != nf)
    r.fail("final.configuration", "has " + std::to_string(nf) + " electrons, the initial configuration " +
                                      std::to_string(ni) + "; both must have the same number");
  // Checking one side is enough, since both counts are equal by now. Nickel with [Ar] 3d8 has 26
  // electrons against Z = 28 and passes.
  if (ni > ion.Z)
    r.fail("initial.configuration", "has " + std::to_string(ni) + " electrons, more than the nuclear charge " +
                                        std::to_string(ion.Z) + " of " + ion.element + " (negative ions are not supported)");
  auto activeElectrons = [](const ConfigurationInput& c) {
    int sum = 0;
    for (int o : c.activeOccupations) sum += o;
    return sum;
  };
  // Equal totals do not settle this: an electron moved from a subshell outside the list into an
  // active one keeps the total but changes the active sum.
  if (activeElectrons(ion.initial) != activeElectrons(ion.final))
    r.fail("final.configuration", "the subshells outside the active list must hold the same electrons in both "
                                  "configurations");
  readCrystalField(r, root, ion);
  readField(r, root, ion);
  readSpectrum(r, root, ion.spectrum);
  const double scale = root.contains("slater_scale") ? scaleFactor(r, *root.get("slater_scale"), "slater_scale") : 1.0;
  // Runs after both configurations are read and leaves a configuration's own factor alone. The
  // per-integral factors in integralScale are not touched, so they still take precedence.
  for (ConfigurationInput* c : {&ion.initial, &ion.final})
    if (!c->ownSlaterScale) c->slaterScale = scale;
  if (root.contains("orbitals")) {
    const std::string orbitals = r.text(root, "orbitals", "orbitals");
    if (orbitals != "relaxed" && orbitals != "frozen") r.fail("orbitals", "must be \"relaxed\" or \"frozen\"");
    ion.frozenOrbitals = orbitals == "frozen";
  }
  // Comes last, so the ion passed in already holds both configurations and all other settings.
  readChargeTransfer(root, ion);
  return ion;
}
