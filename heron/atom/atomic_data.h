// Element symbols and the closed-shell cores used in configuration strings.
#pragma once

#include "heron/atom/subshell.h"

#include <string>
#include <vector>

// Nuclear charge of the element with this chemical symbol ("H" .. "Og",
// case as written in the periodic table); throws InputError if unknown.
int atomicNumber(const std::string& symbol);

// Chemical symbol of nuclear charge Z (1..118); throws InputError otherwise.
std::string elementSymbol(int Z);

// The closed subshells of a noble-gas core written as "[He]", "[Ne]", "[Ar]",
// "[Kr]" or "[Xe]" (with the brackets), in order of n then l;
// throws InputError for any other name.
std::vector<Subshell> closedCore(const std::string& core);
