/*
 * Holds the writers by pointer, so that references from add() stay valid while the vector grows.
 */
#include "io/result_set.h"

WholeFile& ResultSet::add(const std::string& path, const std::string& kind) {
  files_.push_back(std::make_unique<WholeFile>(path, kind));
  return *files_.back();
}

void ResultSet::commit() {
  for (const std::unique_ptr<WholeFile>& f : files_) f->close();
  for (const std::unique_ptr<WholeFile>& f : files_) f->commit();
  files_.clear();
}
