/*
 * Renders the collected settings, figures and checks as a console table or a JSON file, with a
 * verdict only for figures that have a target.
 */
#include "bench/report.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

// An empty list of checks passes.
bool Report::allChecksPass() const {
  for (const auto& c : checks)
    if (!c.ok) return false;
  return true;
}

void Report::print() const {
  for (const auto& [name, value] : setting) std::printf("%-28s %s\n", name.c_str(), value.c_str());
  std::printf("\n%-44s %14s %-8s %-10s %s\n", "figure", "value", "unit", "target", "");
  for (const auto& f : figures) {
    const char* verdict = f.hasTarget() ? (f.met() ? "met" : "MISSED") : "";
    std::printf("%-44s %14.4g %-8s %-10s %s\n", f.label.c_str(), f.value, f.unit.c_str(),
                f.target.c_str(), verdict);
  }
  std::printf("\n");
  for (const auto& c : checks) std::printf("check %-60s %s\n", c.what.c_str(), c.ok ? "ok" : "FAILED");
}

void Report::writeJson(const std::string& path) const {
  // Names become object keys, so a repeated setting, figure key or check keeps only its last value
  // here, while print() shows every occurrence. A list with no elements leaves its section out.
  nlohmann::json j;
  for (const auto& [name, value] : setting) j["setting"][name] = value;
  for (const auto& f : figures) {
    nlohmann::json e = {{"label", f.label}, {"value", f.value}, {"unit", f.unit}};
    if (f.hasTarget()) {
      e["target"] = f.target;
      e["met"] = f.met();
    }
    j["figures"][f.key] = e;
  }
  for (const auto& c : checks) j["checks"][c.what] = c.ok;
  std::ofstream out(path);
  out << j.dump(2) << "\n";
  // A failed open leaves the stream in an error state, so this single test after the write reports
  // it too.
  if (!out) throw std::runtime_error("cannot write " + path);
}
