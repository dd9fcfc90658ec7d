// The command lines of the programs under arbitrary items.
//
// An input is lines: the first names the program (heron, marlin, osprey,
// pelican, absorption_table, rixs_maps; any other first line picks one by its
// first byte),
// each further line is one item. Properties checked for every input:
// - a refusal is a CommandLineError in one of the documented forms (an item
//   named by its number, or the count of items);
// - an accepted command line has every item in its documented range;
// - the items made again from what was read (numbers in 17 digits) read to the
//   same command line.
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "fuzz_support.h"
#include "absorption_table/command_line.h"
#include "heron/command_line.h"
#include "io/command_line_items.h"
#include "marlin/command_line.h"
#include "osprey/command_line.h"
#include "pelican/command_line.h"
#include "rixs_maps/command_line.h"

namespace {

using Items = std::vector<std::string>;

// Seventeen significant digits identify a finite double uniquely, so reading the text back gives
// the same value. The longest such text has 24 characters and fits the buffer.
std::string number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Calls read on items as argv (the program name first).
template <class Read>
auto readItems(const char* program, const Items& items, Read read) {
  // The pointers borrow the characters of items, which must stay alive and unchanged until read
  // returns.
  std::vector<const char*> argv{program};
  for (const std::string& s : items) argv.push_back(s.c_str());
  argv.push_back(nullptr);
  // The count leaves out the closing null pointer, as for main: two items give four entries in
  // argv and a count of 3.
  return read(int(argv.size() - 1), argv.data());
}

// Only the beginning of the message is compared, so the item number and the details after it are
// free to vary.
bool documentedRefusal(const std::string& m) {
  for (const char* form : {"item ", "items ", "too few items: ", "wrong number of items: ", "expected ", "unknown option '",
                           "option ", "give at least one osprey result"})
    if (fuzz::startsWith(m, form)) return true;
  return false;
}

// A refusal thrown by the reader passes through this and the other check functions to the handler
// in LLVMFuzzerTestOneInput; the lines after the read therefore see accepted items only.
void checkHeron(const Items& items) {
  const heron::CommandLine c = readItems("heron", items, heron::readCommandLine);
  fuzz::require(items.size() == 1 || items.size() == 2, "heron accepted a wrong item count");
  fuzz::require(c.ionFile == items[0] && c.outdir == (items.size() == 2 ? items[1] : "."), "heron's names are not the items");
  // A lone "-" may be a name; a longer item starting with a dash may not.
  for (const std::string& s : items) fuzz::require(s.size() < 2 || s[0] != '-', "heron took an option for a name");
}

// The names are compared directly with the items, so there is nothing to write out and read again.
void checkMarlin(const Items& items) {
  const marlin::CommandLine c = readItems("marlin", items, marlin::readCommandLine);
  fuzz::require(items.size() == 2 && c.fileatomoA == items[0] && c.fileatomoB == items[1], "marlin's names are not the items");
}

// Rebuilds the items in the order the reader expects, 13 + 3 nh of them: nh = 2 gives 19. Each
// ground file is followed by its own weight, while the excited files come as one block without
// weights.
Items ospreyItems(const osprey::CommandLine& c) {
  Items r(c.dipoles, c.dipoles + 3);
  r.push_back(std::to_string(c.nh));
  for (int i = 0; i < c.nh; ++i) r.insert(r.end(), {c.groundFiles[i], number(c.weights[i])});
  r.insert(r.end(), c.excitedFiles.begin(), c.excitedFiles.end());
  for (double v : {c.DENE, c.temp, c.e1, c.e2}) r.push_back(number(v));
  // "a" and "b" are fixed text filling two positions for which nothing is taken from c.
  r.insert(r.end(), {std::to_string(c.np), c.broadeningFile, "a", "b", c.resultFile});
  return r;
}

void checkOsprey(const Items& items) {
  const osprey::CommandLine c = readItems("osprey", items, osprey::readCommandLine);
  fuzz::require(c.nh >= 0 && c.np >= 1 && c.DENE >= 0 && c.temp >= 0 && std::isfinite(c.DENE) && std::isfinite(c.temp) &&
                    std::isfinite(c.e1) && std::isfinite(c.e2),
                "osprey accepted an item out of range");
  // These sizes are checked before ospreyItems runs, because it indexes groundFiles and weights up
  // to nh.
  fuzz::require(c.groundFiles.size() == std::size_t(c.nh) && c.excitedFiles.size() == std::size_t(c.nh) &&
                    c.weights.size() == std::size_t(c.nh),
                "osprey's ingredient lists do not have nh entries");
  for (double w : c.weights) fuzz::require(std::isfinite(w), "osprey accepted a weight that is not finite");
  const osprey::CommandLine again = readItems("osprey", ospreyItems(c), osprey::readCommandLine);
  // Comparing the rebuilt items covers the written fields in one test, and as text it even tells
  // -0 from 0.
  fuzz::require(ospreyItems(again) == ospreyItems(c), "osprey's command line made again reads otherwise");
}

// Produces 19 + 4 nh items, so 23 for nh = 1. The weights stand only beside the ground files, and
// the intermediate and final files follow as two blocks of nh. The order must match the reader's,
// or the second read in checkPelican would refuse or misplace items.
Items pelicanItems(const pelican::CommandLine& c) {
  Items r(c.absorptionDipoles, c.absorptionDipoles + 3);
  r.insert(r.end(), c.emissionDipoles, c.emissionDipoles + 3);
  r.push_back(std::to_string(c.nh));
  for (int i = 0; i < c.nh; ++i) r.insert(r.end(), {c.groundIngredients[i], number(c.weights[i])});
  r.insert(r.end(), c.intermediateIngredients.begin(), c.intermediateIngredients.end());
  r.insert(r.end(), c.finalIngredients.begin(), c.finalIngredients.end());
  for (double v : {c.DENE, c.temp, c.ei1, c.ei2}) r.push_back(number(v));
  r.push_back(std::to_string(c.npi));
  for (double v : {c.e1, c.e2}) r.push_back(number(v));
  r.insert(r.end(), {std::to_string(c.np), c.intermediateBroadeningFile, c.finalBroadeningFile, std::to_string(c.nit),
                     number(c.tole)});
  return r;
}

void checkPelican(const Items& items) {
  const pelican::CommandLine c = readItems("pelican", items, pelican::readCommandLine);
  fuzz::require(c.nh >= 0 && c.npi >= 1 && c.np >= 1 && c.nit >= 1 && c.tole > 0 && c.tole < 1 && c.DENE >= 0 &&
                    c.temp >= 0,
                "pelican accepted an item out of range");
  for (double v : {c.DENE, c.temp, c.ei1, c.ei2, c.e1, c.e2})
    fuzz::require(std::isfinite(v), "pelican accepted an energy that is not finite");
  // Two finite energies can still combine to infinity: 1.5e308 in one range and -1.5e308 in the
  // other pass the loop above but fail here. Adding the largest magnitudes bounds both sums and
  // differences.
  fuzz::require(std::isfinite(std::max(std::fabs(c.ei1), std::fabs(c.ei2)) + std::max(std::fabs(c.e1), std::fabs(c.e2))),
                "pelican accepted emitted energies beyond a double");
  fuzz::require(c.groundIngredients.size() == std::size_t(c.nh) && c.intermediateIngredients.size() == std::size_t(c.nh) &&
                    c.finalIngredients.size() == std::size_t(c.nh) && c.weights.size() == std::size_t(c.nh),
                "pelican's ingredient lists do not have nh entries");
  const pelican::CommandLine again = readItems("pelican", pelicanItems(c), pelican::readCommandLine);
  fuzz::require(pelicanItems(again) == pelicanItems(c), "pelican's command line made again reads otherwise");
}

// Shift, width and title are written even when the original items left them out, so the second
// read also shows that the defaults can be given explicitly. A result file is written only when
// its name is not empty, and the output goes last.
Items absorptionTableItems(const absorption_table::CommandLine& c) {
  Items r;
  if (!c.circular.empty()) r.insert(r.end(), {"--circular", c.circular});
  if (!c.linear.empty()) r.insert(r.end(), {"--linear", c.linear});
  r.insert(r.end(), {"--shift", number(c.request.shift), "--gaussian", number(c.request.gaussian), "--title", c.title});
  if (!c.request.isotropic) r.push_back("--no-isotropic");
  r.push_back(c.output);
  return r;
}

void checkAbsorptionTable(const Items& items) {
  const absorption_table::CommandLine c = readItems("absorption_table", items, absorption_table::readCommandLine);
  fuzz::require(!c.circular.empty() || !c.linear.empty(), "absorption_table accepted no osprey result");
  // The emptiness test comes first so that the first character exists when it is examined. Unlike
  // heron's names, a lone "-" is refused here.
  fuzz::require(!c.output.empty() && c.output[0] != '-' && c.output == items.back(),
                "absorption_table's output is not the last item");
  fuzz::require(std::isfinite(c.request.shift) && std::isfinite(c.request.gaussian) && c.request.gaussian >= 0,
                "absorption_table accepted a width or shift out of range");
  const absorption_table::CommandLine again =
      readItems("absorption_table", absorptionTableItems(c), absorption_table::readCommandLine);
  fuzz::require(absorptionTableItems(again) == absorptionTableItems(c), "absorption_table's command line made again reads otherwise");
}

// The options come before the two names because checkRixsMaps requires folder and prefix to be the
// last two items.
Items rixsMapsItems(const rixs_maps::CommandLine& c) {
  return {"--shift", number(c.shift), "--resolution", number(c.resolution), "--title", c.title, c.folder, c.prefix};
}

void checkRixsMaps(const Items& items) {
  const rixs_maps::CommandLine c = readItems("rixs_maps", items, rixs_maps::readCommandLine);
  // The size test must stay first: with fewer than two items, the unsigned items.size() - 2 would
  // wrap round to a huge index.
  fuzz::require(items.size() >= 2 && c.folder == items[items.size() - 2] && c.prefix == items.back(),
                "rixs_maps' folder and prefix are not the last two items");
  for (const std::string& s : {c.folder, c.prefix})
    fuzz::require(!s.empty() && s[0] != '-', "rixs_maps took an option or nothing for a name");
  fuzz::require(std::isfinite(c.shift) && std::isfinite(c.resolution) && c.resolution >= 0,
                "rixs_maps accepted a shift or resolution out of range");
  const rixs_maps::CommandLine again = readItems("rixs_maps", rixsMapsItems(c), rixs_maps::readCommandLine);
  fuzz::require(rixsMapsItems(again) == rixsMapsItems(c), "rixs_maps' command line made again reads otherwise");
}

}  // namespace

// Splits the bytes into lines, chooses one program's check from the first line and runs it on the
// rest. A documented refusal is as good an outcome as an accepted command line; both return 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The choice by first byte below needs at least one byte.
  if (size == 0) return 0;
  const char* text = reinterpret_cast<const char*>(data);
  Items lines;
  std::size_t start = 0;
  // Running to k == size closes a last line that has no newline, and testing that case first
  // avoids reading past the data. "heron\na" gives two lines, and "heron\n" also gives two, the
  // second being an empty item.
  for (std::size_t k = 0; k <= size; ++k)
    if (k == size || text[k] == '\n') {
      lines.emplace_back(text + start, k - start);
      start = k + 1;
    }
  // An item is a C string: it ends at its first zero byte, as the shell's would.
  for (std::string& s : lines) s.resize(std::strlen(s.c_str()));
  const std::string program = lines.front();
  const Items items(lines.begin() + 1, lines.end());
  const std::vector<std::pair<const char*, std::function<void(const Items&)>>> programs = {
      {"heron", checkHeron},     {"marlin", checkMarlin}, {"osprey", checkOsprey},
      {"pelican", checkPelican}, {"absorption_table", checkAbsorptionTable}, {"rixs_maps", checkRixsMaps}};
  // The cast keeps bytes above 127 from giving a negative remainder. A first line "x" has byte
  // 120, and 120 % 6 = 0 picks heron; an exact program name then overrides this choice.
  std::size_t pick = static_cast<unsigned char>(text[0]) % programs.size();
  for (std::size_t k = 0; k < programs.size(); ++k)
    if (program == programs[k].first) pick = k;
  try {
    // Only CommandLineError is handled, so an exception of an unrelated type leaves the function
    // and counts as a failure.
    programs[pick].second(items);
  } catch (const CommandLineError& e) {
    fuzz::require(documentedRefusal(e.what()), std::string(programs[pick].first) + ": refusal in no documented form: " + e.what());
  }
  return 0;
}
