// fichier: the handle through which a record is read from or written to its file.
//
// aprilecture opens a file for reading, apriecriture for writing; the record's
// serializza then reads or writes depending on the direction (`serial`), so one
// routine serves both. chiudi closes the handle, which can then be opened again.
// Opening an open handle closes it first. The destructor closes the file without
// reporting a failed write: call chiudi to learn of one. Each call is O(1) apart
// from the flush of buffered output.
#pragma once

#include <fstream>
#include <string>

class fichier {
public:
  static constexpr int kClosed = 0;
  static constexpr int kReading = 1;
  static constexpr int kWriting = 2;

  std::fstream file;
  int serial = kClosed;  // direction: kClosed, kReading or kWriting
  int version = 1;      // format version read from or written to the file
  std::string name;     // the path, for messages

  // Opens `path` for reading; returns 1. Throws InputError naming the file if it
  // cannot be opened.
  short aprilecture(const std::string& path);

  // Opens (creates or truncates) `path` for writing; returns 1. Throws InputError
  // naming the file if it cannot be created.
  short apriecriture(const std::string& path);

  // Closes the file (a no-op on a closed handle). Throws InputError if buffered
  // output could not be written.
  void chiudi();
};
