// TempDir: a fresh folder under the system's temporary directory for one test.
//
// Computes: a folder named `prefix` followed by six random characters (mkdtemp).
// Requires: `prefix` a valid file-name start.
// Returns: path() and dir / "name" paths inside it; the folder and everything in
//   it are removed when the object goes out of scope (errors ignored).
// Throws: std::runtime_error when the folder cannot be made.
// Cost: a few system calls; removal O(files inside).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

class TempDir {
public:
  // The folder's name is `prefix` followed by six random characters.
  explicit TempDir(const std::string& prefix) {
    std::string pathTemplate = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!mkdtemp(pathTemplate.data())) throw std::runtime_error("cannot make a temporary folder " + pathTemplate);
    path_ = pathTemplate;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

private:
  std::string path_;
};
