// The JSON form of an atomic configuration ("format": "atomic-configuration",
// "version": 1): electrons, radial grid, radial states, subspaces of determinants.
//
// readConfiguration checks the whole document and fills the record only when it
// is valid; the first problem found is thrown as InputError
//   "<nome>: <JSON path>: <what is wrong>"
// e.g. "a.json: subspaces[0][3].levels[1]: ml 3 outside -l..l". Unknown keys are
// ignored. Cost O(size of the document).
//
// configurationToJson builds the document of a record (the inverse of reading,
// doubles with 17 significant digits so that they read back bit for bit).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "atomic/asfhfs.h"

void readConfiguration(const nlohmann::json& document, const std::string& name, asfhfs& configuration);

nlohmann::json configurationToJson(const asfhfs& configuration);
