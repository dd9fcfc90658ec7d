#include "atomic/fichier.h"

#include <filesystem>

#include "io/input_error.h"

short fichier::aprilecture(const std::string& path) {
  chiudi();
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw InputError(path + ": cannot open for reading, it is a folder");
  file.open(path, std::ios::in | std::ios::binary);
  if (!file.is_open()) throw InputError(path + ": cannot open for reading");
  nome = path;
  serial = LETTURA;
  return 1;
}

short fichier::apriecriture(const std::string& path) {
  chiudi();
  file.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!file.is_open()) throw InputError(path + ": cannot open for writing");
  nome = path;
  serial = SCRITTURA;
  return 1;
}

void fichier::chiudi() {
  if (!file.is_open()) {
    serial = CHIUSO;
    return;
  }
  const bool scrittura = serial == SCRITTURA;
  file.close();
  serial = CHIUSO;
  if (scrittura && file.fail()) throw InputError(nome + ": write failed");
  file.clear();
}
