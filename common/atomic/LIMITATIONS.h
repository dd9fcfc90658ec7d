// LIMITATIONS: the projection limits a configuration was built with (total Jz and
// the range of total Sz), plain data. Carried with the record; the dipole
// extractor does not use them.
#pragma once

struct LIMITATIONS {
  double jz = 0.0;
  double minSz = 0.0;
  double maxSz = 0.0;
};
