// Ion descriptions (TOML) under arbitrary bytes, read as heron reads them.
//
// Properties checked for every input:
// - a refusal is an InputError that starts with the file's name;
// - an accepted description is one heron can build: a known element, both
//   configurations valid for it with the same number of electrons, occupations
//   of the active subshells within their room and equal in sum between the two
//   configurations, finite fields and parameter values, spectrum settings in
//   their ranges;
// - reading the same file again gives the same description.
#include <cmath>

#include "fuzz_support.h"
#include "heron/atom/subshell.h"
#include "heron/ion_description.h"
#include "io/input_error.h"

namespace {

void checkConfigurationInput(const IonDescription& ion, const ConfigurationInput& c, const char* which) {
  const std::string what = std::string(which) + " configuration";
  fuzz::require(c.activeOccupations.size() == ion.active.subshells.size(), what + ": one occupation per active subshell");
  for (std::size_t k = 0; k < c.activeOccupations.size(); ++k)
    fuzz::require(c.activeOccupations[k] >= 0 && c.activeOccupations[k] <= ion.active.subshells[k].count(),
                  what + ": active occupation outside its subshell's room");
  for (const auto& [name, value] : c.given) fuzz::require(std::isfinite(value), what + ": parameter " + name + " not finite");
  try {
    checkConfiguration(ion.Z, c.shells);
  } catch (const InputError& e) {
    fuzz::require(false, what + " accepted but not valid: " + e.what());
  }
}

double electrons(const ConfigurationInput& c) {
  double n = 0;
  for (const Subshell& s : c.shells) n += s.occupation;
  return n;
}

int activeElectrons(const ConfigurationInput& c) {
  int n = 0;
  for (int k : c.activeOccupations) n += k;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::InputFile file("ion.toml");
  const std::string& path = file.hold(data, size);
  IonDescription ion;
  try {
    ion = readIonDescription(path);
  } catch (const InputError& e) {
    fuzz::require(fuzz::startsWith(e.what(), path + ": "), std::string("refusal does not name the file: ") + e.what());
    return 0;
  }
  fuzz::require(ion.Z >= 1 && ion.Z <= 118 && !ion.element.empty(), "element not known");
  fuzz::require(!ion.active.subshells.empty(), "no active subshell");
  checkConfigurationInput(ion, ion.initial, "initial");
  checkConfigurationInput(ion, ion.final, "final");
  fuzz::require(electrons(ion.initial) == electrons(ion.final), "configurations with different electron counts");
  fuzz::require(activeElectrons(ion.initial) == activeElectrons(ion.final), "active electrons differ between configurations");
  fuzz::require(std::isfinite(ion.exchange) && std::isfinite(ion.zeeman) && std::isfinite(ion.crystalField.tenDq) &&
                    std::isfinite(ion.crystalField.Ds) && std::isfinite(ion.crystalField.Dt),
                "field not finite");
  const SpectrumSettings& s = ion.spectrum;
  fuzz::require(std::isfinite(s.temperature) && s.temperature > 0 && std::isfinite(s.broadening) && s.broadening > 0 &&
                    std::isfinite(s.rixsBroadening) && s.rixsBroadening > 0 && s.points >= 2 && s.rixsPoints >= 2,
                "spectrum settings out of range");

  const IonDescription again = readIonDescription(path);
  fuzz::require(again.Z == ion.Z && again.initial.text == ion.initial.text && again.final.text == ion.final.text &&
                    again.initial.given == ion.initial.given && again.final.given == ion.final.given &&
                    again.exchange == ion.exchange && again.spectrum.points == ion.spectrum.points,
                "a second reading differs");
  return 0;
}
