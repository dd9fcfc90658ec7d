#include "atomic/fichier.h"

#include <filesystem>

#include "io/input_error.h"
#include "io/input_file.h"

short fichier::aprilecture(const std::string& path) {
  chiudi();
  // A folder, pipe or device is refused by its type before any open (a pipe
  // with no writer would block the open for ever).
  const std::string reason = notRegularFileReason(path);
  if (!reason.empty()) throw InputError(path + ": cannot open for reading, " + reason);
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
