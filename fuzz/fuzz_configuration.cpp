// Configuration files (JSON, versions 1 and 2) under arbitrary bytes, read as
// marlin reads them.
//
// Properties checked for every input:
// - a refusal is an InputError that starts with the file's name;
// - reading the file and reading its parsed document give the same record, or
//   the same refusal when the document is valid JSON (the file's reading takes
//   most documents a faster way than the parsed document's);
// - the text of an accepted record reads back to a record with the same text
//   (what is written is what is read).
#include <nlohmann/json.hpp>

#include "atomic/asfhfs.h"
#include "atomic/configuration_json.h"
#include "atomic/fichier.h"
#include "fuzz_support.h"
#include "io/input_error.h"

namespace {

// The record read from the text by the parsed-document path, as its text.
std::string textReadFrom(const std::string& text, const std::string& name) {
  asfhfs record;
  readConfiguration(nlohmann::json::parse(text), name, record);
  return configurationText(record, name);
}

// The refusal of the parsed-document path ("" when it accepts the text).
std::string treeRefusal(const std::string& text, const std::string& name) {
  try {
    textReadFrom(text, name);
  } catch (const InputError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::InputFile file("configuration.json");
  const std::string& path = file.hold(data, size);
  asfhfs record;
  try {
    fichier f;
    f.aprilecture(path);
    record.serializza(f);
    f.chiudi();
  } catch (const InputError& e) {
    fuzz::require(fuzz::startsWith(e.what(), path + ": "), std::string("refusal does not name the file: ") + e.what());
    const std::string refusal = e.what();
    if (refusal.find(": not valid JSON") == std::string::npos)
      fuzz::require(treeRefusal(std::string(reinterpret_cast<const char*>(data), size), path) == refusal,
                    "the file and its parsed document are refused differently: " + refusal);
    return 0;
  }
  const std::string text = configurationText(record, path);
  const std::string input(reinterpret_cast<const char*>(data), size);
  try {
    fuzz::require(textReadFrom(input, path) == text, "the file and its parsed document read to different records");
    fuzz::require(textReadFrom(text, path) == text, "the written text reads back to another record");
  } catch (const std::exception& e) {
    fuzz::require(false, std::string("an accepted record refused on the second reading: ") + e.what());
  }
  return 0;
}
