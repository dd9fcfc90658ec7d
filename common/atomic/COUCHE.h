// COUCHE: one shell (n, l) of an atom.
#pragma once

struct COUCHE {
  int n = 0;
  int l = 0;
};
