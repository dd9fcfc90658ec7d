// The determinants of a configuration file read into flat arrays as the parser
// meets them; everything else of the document into a small JSON tree.
#include "atomic/configuration_capture.h"

#include <string>

using nlohmann::json;

namespace {

// Where the capture of "subspaces" stands: the nesting below the key.
enum class Place {
  kBefore,        // "subspaces" not met yet
  kList,          // expecting the list of subspaces
  kSubspaces,     // in the list: a subspace or its end
  kDeterminants,  // in a subspace: a determinant or the subspace's end
  kDeterminant,   // in a determinant: a key or its end
  kSign,          // the value of "sign"
  kLevelsList,    // the value of "levels"
  kLevels,        // in the levels: a spin-orbital or their end
  kLevel,         // in a spin-orbital: a number or its end
  kDone,          // "subspaces" read
};

// Receives the parser's events. Values outside "subspaces" build `head` the way
// the library's tree parser builds a document (a repeated key keeps its last
// value); inside, the regular form fills the flat arrays and any other form
// stops the parse (returning false ends it).
class CaptureHandler {
public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  explicit CaptureHandler(CapturedConfiguration& c) : c_(c) {}

  bool done() const { return place_ == Place::kDone; }

  bool null() { return inSubspaces() ? false : value(json(nullptr)); }
  bool boolean(bool v) { return inSubspaces() ? false : value(json(v)); }
  bool number_integer(number_integer_t v) { return inSubspaces() ? number(v) : value(json(v)); }
  bool number_unsigned(number_unsigned_t v) {
    // The tree's reading refuses a whole number above 10^9 as too large.
    if (inSubspaces()) return v <= 1000000000u && number(static_cast<long long>(v));
    return value(json(v));
  }
  bool number_float(number_float_t v, const string_t&) { return inSubspaces() ? false : value(json(v)); }
  bool string(string_t& v) { return inSubspaces() ? false : value(json(std::move(v))); }
  bool binary(binary_t&) { return false; }

  bool start_object(std::size_t) {
    if (!inSubspaces()) return open(json::object());
    if (place_ != Place::kDeterminants) return false;
    place_ = Place::kDeterminant;
    hasSign_ = hasLevels_ = false;
    return true;
  }
  bool key(string_t& k) {
    if (inSubspaces()) {
      if (place_ != Place::kDeterminant) return false;
      if (k == "sign" && !hasSign_) {
        hasSign_ = true;
        place_ = Place::kSign;
        return true;
      }
      if (k == "levels" && !hasLevels_) {
        hasLevels_ = true;
        place_ = Place::kLevelsList;
        return true;
      }
      return false;
    }
    if (stack_.size() == 1 && k == "subspaces") {
      if (place_ != Place::kBefore) return false;  // the key twice
      place_ = Place::kList;
      return true;
    }
    slot_ = &(*stack_.back())[k];
    return true;
  }
  bool end_object() {
    if (!inSubspaces()) {
      stack_.pop_back();
      return true;
    }
    if (place_ != Place::kDeterminant || !hasSign_ || !hasLevels_) return false;
    c_.levelEnd.push_back(c_.levels.size() / 4);
    place_ = Place::kDeterminants;
    return true;
  }
  bool start_array(std::size_t) {
    if (!inSubspaces()) return open(json::array());
    switch (place_) {
      case Place::kList: place_ = Place::kSubspaces; return true;
      case Place::kSubspaces: place_ = Place::kDeterminants; return true;
      case Place::kLevelsList: place_ = Place::kLevels; return true;
      case Place::kLevels:
        place_ = Place::kLevel;
        numbers_ = 0;
        return true;
      default: return false;
    }
  }
  bool end_array() {
    if (!inSubspaces()) {
      stack_.pop_back();
      return true;
    }
    switch (place_) {
      case Place::kSubspaces: place_ = Place::kDone; return true;
      case Place::kDeterminants:
        c_.subspaceEnd.push_back(c_.sign.size());
        place_ = Place::kSubspaces;
        return true;
      case Place::kLevels: place_ = Place::kDeterminant; return true;
      case Place::kLevel:
        if (numbers_ != 4) return false;
        place_ = Place::kLevels;
        return true;
      default: return false;
    }
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
  bool inSubspaces() const { return place_ != Place::kBefore && place_ != Place::kDone; }

  // A whole number inside "subspaces": a sign or an entry of a spin-orbital.
  bool number(long long v) {
    if (place_ == Place::kSign) {
      c_.sign.push_back(v);
      place_ = Place::kDeterminant;
      return true;
    }
    if (place_ != Place::kLevel || numbers_ == 4) return false;
    c_.levels.push_back(v);
    ++numbers_;
    return true;
  }

  // A scalar of the head: the document itself, an element, or a key's value.
  bool value(json&& v) {
    if (stack_.empty())
      c_.head = std::move(v);
    else if (stack_.back()->is_array())
      stack_.back()->push_back(std::move(v));
    else
      *slot_ = std::move(v);
    return true;
  }

  // An object or array of the head, which the next values fill.
  bool open(json&& container) {
    if (stack_.empty()) {
      c_.head = std::move(container);
      stack_.push_back(&c_.head);
    } else if (stack_.back()->is_array()) {
      stack_.back()->push_back(std::move(container));
      stack_.push_back(&stack_.back()->back());
    } else {
      *slot_ = std::move(container);
      stack_.push_back(slot_);
    }
    return true;
  }

  CapturedConfiguration& c_;
  std::vector<json*> stack_;  // the open containers of the head, innermost last
  json* slot_ = nullptr;      // the value of the last key of the innermost object
  Place place_ = Place::kBefore;
  bool hasSign_ = false, hasLevels_ = false;
  int numbers_ = 0;  // entries of the current spin-orbital
};

}  // namespace

bool captureConfiguration(std::istream& in, CapturedConfiguration& captured) {
  captured = CapturedConfiguration();
  CaptureHandler handler(captured);
  return json::sax_parse(in, &handler) && handler.done();
}
