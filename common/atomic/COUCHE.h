// COUCHE: one shell (n, l) of an atom, plain data (the projections of
// atomic/projections.h can be restricted to one).
#pragma once

struct COUCHE {
  int n = 0;
  int l = 0;
};
