// The nearest valid name to a mistyped key.
#include <gtest/gtest.h>

#include "io/nearest_name.h"

namespace {

TEST(NearestName, FindsTheClosestNameOrNone) {
  const std::vector<std::string> keys = {"temperature", "broadening", "gaussian", "shift", "points", "rixs_points"};
  struct Case {
    const char* word;
    const char* expected;
  };
  // A dropped letter (temprature), a swapped pair (shfit) or a capital (Broadning) still finds its
  // key; point must give points, one letter away, not the longer rixs_points.
  for (const Case c : {Case{"temprature", "temperature"}, Case{"Broadning", "broadening"}, Case{"gausian", "gaussian"},
                       Case{"shfit", "shift"}, Case{"rixs_point", "rixs_points"}, Case{"point", "points"},
                       Case{"colour", ""}, Case{"x", ""}, Case{"", ""}})
    EXPECT_EQ(nearestName(c.word, keys), c.expected) << c.word;
  // The name returned keeps the list's spelling, tenDq, not the typed capitals.
  EXPECT_EQ(nearestName("tenDQ", {"tenDq", "Ds", "Dt"}), "tenDq");
  EXPECT_EQ(nearestName("anything", {}), "");
}

}  // namespace
