// ResultSet: the files of one run (heron's output folder, marlin's three dipole
// files), put in place together.
//
// Computes: each file written whole to a temporary file beside its target
//   (io/whole_file.h); commit() closes them all, then renames them onto their
//   targets in the order they were added.
// Requires: paths whose folders exist; writes go through the WholeFile that
//   add() returns, which lives until commit() or the set's end.
// Returns: after commit() every target holds its new content. A run that fails
//   before the renames (also on a write error reported at close) leaves an
//   earlier result as it was and only removes its own temporary files; only a
//   rename failing part-way (a folder put in place of a target meanwhile) could
//   still mix old and new files. A run killed by a signal it cannot catch leaves
//   its temporary files ("<name>.XXXXXX").
// Throws: InputError as WholeFile does, naming the file.
// Cost: one open file per result until commit(), then one rename each.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "io/whole_file.h"

class ResultSet {
public:
  // A new file of the set; its messages call it "<kind> \"<path>\"".
  WholeFile& add(const std::string& path, const std::string& kind = "file");

  // Closes every file, then puts each in place, in the order they were added.
  void commit();

private:
  std::vector<std::unique_ptr<WholeFile>> files_;
};
