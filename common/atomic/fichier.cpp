#include "atomic/fichier.h"

#include <filesystem>

#include "io/input_error.h"

short fichier::aprilecture(const std::string& path) {
  chiudi();
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw InputError(path + ": cannot open for reading, it is a folder");
  file.open(path, std::ios::in | std::ios::binary);
  if (!file.is_open()) throw InputError(path + ": cannot open for reading");
  name = path;
  serial = kReading;
  return 1;
}

short fichier::apriecriture(const std::string& path) {
  chiudi();
  file.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!file.is_open()) throw InputError(path + ": cannot open for writing");
  name = path;
  serial = kWriting;
  return 1;
}

void fichier::chiudi() {
  if (!file.is_open()) {
    serial = kClosed;
    return;
  }
  const bool writing = serial == kWriting;
  file.close();
  serial = kClosed;
  if (writing && file.fail()) throw InputError(name + ": write failed");
  file.clear();
}
