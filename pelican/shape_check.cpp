#include "pelican/shape_check.h"

#include "io/matrix_market.h"
#include "spectral/componiH.h"

namespace {

std::string forma(long rows, long cols) { return std::to_string(rows) + " x " + std::to_string(cols); }

void controllaDipolo(const std::string& path, const char* ruolo, long rows, long cols,
                     const char* attese) {
  FormaMatrice f = leggiForma(path);
  if (f.rows != rows || f.cols != cols)
    throw InputError(std::string(ruolo) + " dipole file \"" + path + "\" is " + forma(f.rows, f.cols) +
                     ", but must be " + forma(rows, cols) + " (" + attese + ")");
}

}  // namespace

FormePelican controllaForme(const RigaPelican& riga) {
  FormePelican n;
  n.base = controllaIngredienti(riga.ingredientiBase);
  n.exc = controllaIngredienti(riga.ingredientiExc);
  n.base2 = controllaIngredienti(riga.ingredientiBase2);
  for (const std::string& p : riga.dipolia)
    controllaDipolo(p, "absorption", n.exc, n.base, "intermediate rows, ground columns");
  for (const std::string& p : riga.dipolib)
    controllaDipolo(p, "emission", n.exc, n.base2, "intermediate rows, final-state columns");
  return n;
}
