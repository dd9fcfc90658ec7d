// ResultSet: the files of one heron run, put in place together.
//
// Each file is written whole to a temporary file beside its target
// (io/whole_file.h); commit() closes them all, then renames them onto their
// targets. A run that fails before the renames (also on a write error reported
// at close) leaves an earlier result in OUTDIR as it was and only removes its own
// temporary files; only a rename failing part-way (a folder put in place of a
// target meanwhile) could still mix old and new files. A run killed by a signal
// leaves its temporary files ("<name>.XXXXXX"). Cost: one open file per result
// until commit().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "io/whole_file.h"

class ResultSet {
public:
  // A new file of the set; its messages call it "file \"<path>\"".
  WholeFile& add(const std::string& path);

  // Closes every file, then puts each in place, in the order they were added.
  void commit();

private:
  std::vector<std::unique_ptr<WholeFile>> files_;
};
