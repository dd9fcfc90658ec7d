// The JSON form of an atomic configuration, the format of the configuration files
// ("format": "atomic-configuration", "version" 1, or 2 when it holds ligand
// shells): electrons, radial grid, radial states, subspaces of determinants. This codec knows the record (asfhfs); the
// record does not know it. It also defines the record's file operation
// asfhfs::serializza, declared with the record.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "atomic/asfhfs.h"

// Reads versions 1 and 2; a ligand shell ("kind": "ligand", no "p") only in
// version 2, any other "kind" than "atomic" or "ligand" refused.
// Checks the whole document and fills `configuration` (radial atom, num_orbitale,
// nel, determinants and subspaces) only when it is valid; unknown keys are
// ignored. Returns nothing; throws InputError for the first problem found, as
//   "<name>: <JSON path>: <what is wrong>"
// e.g. "a.json: subspaces[0][3].levels[1]: ml 3 outside -l..l", and
// std::bad_alloc. Cost O(size of the document), plus O(N log N) for N
// determinants to refuse one listed twice.
void readConfiguration(const nlohmann::json& document, const std::string& name, asfhfs& configuration);

// The document of a record, version 2 when it has a ligand shell and 1 otherwise
// (the inverse of reading; doubles keep 17 significant
// digits, so that they read back bit for bit). Requires a record whose grid,
// radial states and subspaces are set; throws only std::bad_alloc. Cost O(size).
nlohmann::json configurationToJson(const asfhfs& configuration);

// The record as the text of its configuration file (one line of JSON and a
// newline), checked as reading would check it, so that a record the readers would
// refuse is never written; `name` names the file in messages. Throws InputError
// as readConfiguration does. Cost: twice O(size of the document).
std::string configurationText(const asfhfs& configuration, const std::string& name);
