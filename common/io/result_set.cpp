#include "io/result_set.h"

FileIntero& ResultSet::add(const std::string& path) {
  files_.push_back(std::make_unique<FileIntero>(path, "file"));
  return *files_.back();
}

void ResultSet::commit() {
  for (const std::unique_ptr<FileIntero>& f : files_) f->chiudi();
  for (const std::unique_ptr<FileIntero>& f : files_) f->conferma();
  files_.clear();
}
