// ResultSet: the files of one heron run, put in place together.
//
// Each file is written whole to a temporary file beside its target
// (FileIntero.h); commit() renames them all onto their targets at the end. A run
// that fails before commit() leaves an earlier result in OUTDIR as it was and
// only removes its own temporary files. Cost: one open file per result until
// commit().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FileIntero.h"

class ResultSet {
public:
  // A new file of the set; its messages call it "file \"<path>\"".
  FileIntero& add(const std::string& path);

  // Puts every file in place, in the order they were added.
  void commit();

private:
  std::vector<std::unique_ptr<FileIntero>> files_;
};
