// Report: the benchmark's figures and checks, printed as a table on standard
// output and written as JSON.
//
// Computes: print() the table of settings, figures (with target and verdict)
//   and checks; writeJson() the same content as one JSON object.
// Requires: nothing.
// Returns: allChecksPass() whether every check passed; the speed targets are
//   reported, not enforced.
// Throws: writeJson std::runtime_error if the file cannot be written.
// Cost: O(figures + checks).
#pragma once

#include <string>
#include <vector>

struct Figure {
  std::string key;       // JSON name
  std::string label;     // table text
  double value = 0.0;
  std::string unit;
  std::string target;    // e.g. ">= 0.70"; empty when the figure has no target
  double bound = 0.0;    // the target's number
  bool atLeast = true;   // target is value >= bound (else value <= bound)
  bool hasTarget() const { return !target.empty(); }
  bool met() const { return atLeast ? value >= bound : value <= bound; }
};

struct Check {
  std::string what;
  bool ok = false;
};

struct Report {
  std::vector<std::pair<std::string, std::string>> setting;  // name, value
  std::vector<Figure> figures;
  std::vector<Check> checks;

  void add(Figure f) { figures.push_back(std::move(f)); }
  void check(const std::string& what, bool ok) { checks.push_back({what, ok}); }
  bool allChecksPass() const;

  // Prints the table of settings, figures (with target and verdict) and checks.
  void print() const;
  // Writes the same content as a JSON object to `path`; throws std::runtime_error
  // if the file cannot be written.
  void writeJson(const std::string& path) const;
};
