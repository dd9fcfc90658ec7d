// A fresh folder under the system's temporary directory for one test, removed
// with everything in it when the object goes out of scope.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

class CartellaTemporanea {
public:
  // The folder's name is `prefisso` followed by six random characters.
  explicit CartellaTemporanea(const std::string& prefisso) {
    std::string modello = (std::filesystem::temp_directory_path() / (prefisso + "XXXXXX")).string();
    if (!mkdtemp(modello.data())) throw std::runtime_error("cannot make a temporary folder " + modello);
    percorso_ = modello;
  }
  ~CartellaTemporanea() {
    std::error_code ec;
    std::filesystem::remove_all(percorso_, ec);
  }
  CartellaTemporanea(const CartellaTemporanea&) = delete;
  CartellaTemporanea& operator=(const CartellaTemporanea&) = delete;

  std::string operator/(const std::string& nome) const { return percorso_ + "/" + nome; }
  const std::string& percorso() const { return percorso_; }

private:
  std::string percorso_;
};
