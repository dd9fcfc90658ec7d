/*
 * Turns the optional charge-transfer table into the settings of an ion and the configuration list
 * of each side. The symmetry is fixed first, because it decides which hopping and ligand-field
 * keys are accepted. The ligand shell then joins the active set, which shifts subshell indices, so
 * the stored indices and the occupations are brought in line before the configurations are
 * generated. U_pd comes last, since the core-hole count it depends on needs those indices. Every
 * refusal leaves as an InputError naming the file, the table and, where there is one, the key.
 */
#include "heron/charge_transfer/charge_transfer_reader.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "heron/atom/subshell_name.h"
#include "heron/charge_transfer/hybridisation.h"
#include "io/input_error.h"

namespace {

// Keeps only a reference to the path, so the string passed in must outlive the reader; here it
// belongs to the ion.
struct TableReader {
  const std::string& path;
  std::string where;  // "charge_transfer" or "charge_transfer.final"

  [[noreturn]] void fail(const std::string& key, const std::string& what) const {
    throw InputError(path + ": " + where + (key.empty() ? "" : "." + key) + ": " + what);
  }
  // The key must be present, because the looked-up node is dereferenced at once; callers test with
  // contains or are already iterating over the table. Whole numbers are accepted too, so delta = 4
  // reads as 4.0.
  double number(const toml::table& t, const std::string& key) const {
    const toml::node& node = *t.get(key);
    double v = 0.0;
    if (const auto* i = node.as_integer()) v = static_cast<double>(i->get());
    else if (const auto* f = node.as_floating_point()) v = f->get();
    else fail(key, "must be a number (eV)");
    // TOML can spell inf and nan as floats, so a value of the right type may still be unusable as
    // an energy.
    if (!std::isfinite(v)) fail(key, "must be a finite number (eV)");
    return v;
  }
};

std::string hoppingKeys(const std::string& symmetry) {
  std::string keys;
  for (const std::string& irrep : hybridisationIrreps(symmetry))
    keys += (keys.empty() ? "" : ", ") + hoppingKey(irrep);
  return keys;
}

// Reads the V_* keys of table `t` into `V`; any other key not in `others` is refused.
void readHopping(const TableReader& r, const toml::table& t, const std::string& symmetry,
                 const std::set<std::string>& others, std::map<std::string, double>& V) {
  const std::vector<std::string> irreps = hybridisationIrreps(symmetry);
  for (const auto& [k, node] : t) {
    const std::string key(k.str());
    if (others.count(key)) continue;
    // A bare V is caught here as well, so that under Oh or D4h it gets the message listing the
    // valid hoppings instead of "unknown key".
    if (key == "V" || key.rfind("V_", 0) == 0) {
      // Keys are compared in their written form, so V_t2g matches under Oh but is refused under
      // D4h, where no representation has that key.
      const auto irrep = std::find_if(irreps.begin(), irreps.end(),
                                      [&](const std::string& i) { return hoppingKey(i) == key; });
      if (irrep == irreps.end())
        r.fail(key, "is not a hopping of symmetry \"" + symmetry + "\", which has " + hoppingKeys(symmetry));
      // Only representations named in the table are written; the others keep what V already held,
      // which is how the final side inherits the initial hopping.
      V[*irrep] = r.number(t, key);
      continue;
    }
    r.fail(key, "unknown key");
  }
}

// The configurations of one side: the base one, then one per ligand hole while
// the metal shell has room.
std::vector<std::vector<int>> sideConfigurations(const std::vector<int>& base, const ChargeTransferInput& ct,
                                                 int metalCapacity) {
  std::vector<std::vector<int>> out{base};
  for (int h = 1; h <= ct.ligandHoles; ++h) {
    std::vector<int> c = base;
    c[ct.metalShell] += h;
    c[ct.ligandShell] -= h;
    // Each further hole adds to the metal and takes from the ligands, so once one h does not fit
    // no larger one can. With a base of d8, capacity 10 and ligandHoles 3, the list is d8, d9, d10
    // and h = 3 (d11) ends it.
    if (c[ct.metalShell] > metalCapacity || c[ct.ligandShell] < 0) break;
    out.push_back(c);
  }
  return out;
}

}  // namespace

// Needs the metal index set and occupations that already include the ligand shell, entry for entry
// with the active subshells. Going from 2p6 3d8 to 2p5 3d9 counts one hole: the metal shell is
// skipped.
int coreHoles(const IonDescription& ion, const std::vector<int>& occupations) {
  int holes = 0;
  const ChargeTransferInput& ct = ion.chargeTransfer;
  for (std::size_t s = 0; s < occupations.size(); ++s) {
    if (static_cast<int>(s) == ct.metalShell || ion.active.subshells[s].ligand) continue;
    // Clamped at zero so that a subshell that gained electrons does not cancel a hole in another.
    holes += std::max(0, ion.initial.activeOccupations[s] - occupations[s]);
  }
  return holes;
}

void readChargeTransfer(const toml::table& root, IonDescription& ion) {
  const toml::node* node = root.get("charge_transfer");
  if (!node) {
    // Even without the table both lists hold one entry; the shell indices stay at -1 and enabled
    // stays false.
    ion.initial.configurations = {ion.initial.activeOccupations};
    ion.final.configurations = {ion.final.activeOccupations};
    return;
  }
  const TableReader r{ion.path, "charge_transfer"};
  if (!node->is_table()) r.fail("", "must be a table");
  const toml::table& t = *node->as_table();
  ChargeTransferInput& ct = ion.chargeTransfer;
  ct.enabled = true;

  // Copied, not referenced: ion.active is replaced further down, while metal.l is still used after
  // that.
  const ActiveSubshell metal = ion.active.subshells.back();
  const std::string metalName = subshellName(metal.n, metal.l);
  if (metal.l != 2 && metal.l != 3)
    r.fail("", "the ligand shell takes the symmetry of the last active subshell, " + metalName +
                   ", which must be a d or f subshell");
  ct.symmetry = !ion.hasCrystalField ? "spherical" : (ion.crystalField.tetragonal ? "D4h" : "Oh");

  if (const toml::node* holes = t.get("ligand_holes")) {
    if (!holes->is_integer()) r.fail("ligand_holes", "must be a whole number");
    const long long h = holes->as_integer()->get();
    if (h < 1) r.fail("ligand_holes", "is " + std::to_string(h) + "; it must be 1 or more");
    // More holes than the ligand shell has electrons (10 for d, 14 for f) could add no
    // configuration. Taking the minimum before the cast also keeps a huge input within int: 100
    // becomes 10 for a d shell.
    ct.ligandHoles = static_cast<int>(std::min<long long>(h, 2 * (2 * metal.l + 1)));
  }
  const std::set<std::string> ligandFieldKeys =
      ct.symmetry == "D4h" ? std::set<std::string>{"ligand_tenDq", "ligand_Ds", "ligand_Dt"}
      : ct.symmetry == "Oh" ? std::set<std::string>{"ligand_tenDq"} : std::set<std::string>{};
  // Done before readHopping, which would otherwise refuse these keys with the less helpful
  // "unknown key".
  for (const char* key : {"ligand_tenDq", "ligand_Ds", "ligand_Dt"})
    if (t.contains(key) && !ligandFieldKeys.count(key))
      r.fail(key, ct.symmetry == "spherical" ? "a ligand crystal field needs a [crystal_field] table"
                                             : "belongs to symmetry \"D4h\"");
  std::set<std::string> others = {"ligand_holes", "delta", "U_dd", "U_pd", "final"};
  others.insert(ligandFieldKeys.begin(), ligandFieldKeys.end());
  readHopping(r, t, ct.symmetry, others, ct.V);
  // emplace leaves values already read untouched and gives the missing representations zero, so V
  // is complete before it is copied to finalV.
  for (const std::string& irrep : hybridisationIrreps(ct.symmetry)) ct.V.emplace(irrep, 0.0);
  if (t.contains("delta")) ct.delta = r.number(t, "delta");
  if (t.contains("U_dd")) ct.Udd = r.number(t, "U_dd");
  for (const std::string& key : ligandFieldKeys) {
    if (!t.contains(key)) continue;
    ct.hasLigandField = true;
    const double v = r.number(t, key);
    (key == "ligand_tenDq" ? ct.ligandField.tenDq : key == "ligand_Ds" ? ct.ligandField.Ds : ct.ligandField.Dt) = v;
  }
  ct.ligandField.tetragonal = ct.symmetry == "D4h";

  ct.finalV = ct.V;
  if (const toml::node* f = t.get("final")) {
    const TableReader rf{ion.path, "charge_transfer.final"};
    if (!f->is_table()) r.fail("final", "must be a table");
    // The empty set of other keys means the final table may hold hoppings only.
    readHopping(rf, *f->as_table(), ct.symmetry, {}, ct.finalV);
  }

  // The index before the ligand shell is inserted; ct.metalShell is not set yet.
  const int metalIndex = static_cast<int>(ion.active.subshells.size()) - 1;
  if (ion.initial.activeOccupations[metalIndex] == 0 && ion.radial != RadialMethod::kHartreeFock)
    r.fail("", "the metal subshell " + metalName +
                   " is empty in the initial configuration; its radial function then comes from radial = "
                   "\"hartree-fock\" (the orbital of an electron added to the ion)");

  // The ligand shell joins the active set, full in both configurations as written.
  try {
    ion.active = withLigandShell(ion.active, metal.l);
  } catch (const InputError& e) {
    // Raised again through the reader so that the message carries the file and table name.
    r.fail("", e.what());
  }
  ct.ligandShell = ion.active.subshell(1, metal.l);
  // Relies on the metal shell still being last after the insertion.
  ct.metalShell = static_cast<int>(ion.active.subshells.size()) - 1;
  const int capacity = 2 * (2 * metal.l + 1);
  for (ConfigurationInput* c : {&ion.initial, &ion.final}) {
    // The full ligand shell goes in at its own index, keeping occupations and subshells parallel.
    // This must precede sideConfigurations, which moves electrons using both indices.
    c->activeOccupations.insert(c->activeOccupations.begin() + ct.ligandShell, capacity);
    c->configurations = sideConfigurations(c->activeOccupations, ct, capacity);
  }
  if (t.contains("U_pd")) {
    if (coreHoles(ion, ion.final.activeOccupations) == 0)
      r.fail("U_pd", "the final configuration has no core hole for U_pd to act on");
    ct.Upd = r.number(t, "U_pd");
  }
}
