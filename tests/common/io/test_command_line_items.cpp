// Command-line items: what each kind of item accepts, and the one form of every
// refusal, `item <N> (<name>): "<text>" <what is wrong>`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/command_line_items.h"

namespace {

// argv with the program name and one item.
struct OneItem {
  // `text` must stay declared before `argv`: members are initialised in that order, and argv[1]
  // points into the string. For the same reason an object must not be copied or moved, as the new
  // argv would still point into the old one.
  std::string text;
  const char* argv[3];
  explicit OneItem(std::string item) : text(std::move(item)), argv{"prog", text.c_str(), nullptr} {}
};

// Returns the message of a CommandLineError, or "accepted" when nothing is thrown. Any other
// exception passes through and fails the test.
std::string refusal(const std::function<void()>& read) {
  try {
    read();
  } catch (const CommandLineError& e) {
    return e.what();
  }
  return "accepted";
}

}  // namespace

TEST(CommandLineItems, NamesOfOneItemAndOfSeveral) {
  EXPECT_EQ(itemName(7, "nh"), "item 7 (nh)");
  EXPECT_EQ(itemRangeName(10, 12, "e1, e2, np"), "items 10 to 12 (e1, e2, np)");
}

TEST(CommandLineItems, WholeNumbersAreWholeItemsThatFitAnInt) {
  // Both ends of a 32-bit int are covered. The lowest is written as -2147483647 - 1 because
  // 2147483648 itself does not fit an int.
  for (const auto& [text, value] : std::vector<std::pair<std::string, int>>{
           {"0", 0}, {"17", 17}, {"-3", -3}, {"+4", 4}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}}) {
    OneItem a(text);
    EXPECT_EQ(wholeNumberItem(a.argv, 1, "n"), value) << text;
  }
  // "1.0", "2x" and "1e3" begin with a valid number, so the reader must check that the whole text
  // was used.
  for (const char* text : {"", "uno", "1.0", "2x", "1e3", " "}) {
    OneItem a(text);
    EXPECT_EQ(refusal([&] { wholeNumberItem(a.argv, 1, "n"); }), "item 1 (n): \"" + std::string(text) + "\" is not a whole number");
  }
  // The last text exceeds 64 bits too, so the range message must also hold when a wider conversion
  // overflows.
  for (const char* text : {"2147483648", "-2147483649", "99999999999999999999"}) {
    OneItem a(text);
    EXPECT_EQ(refusal([&] { wholeNumberItem(a.argv, 1, "np"); }),
              "item 1 (np): \"" + std::string(text) + "\" is out of range for a whole number");
  }
}

TEST(CommandLineItems, FiniteNumbersRefuseEverythingElse) {
  // Underflow is accepted, 1e-400 reading as 0, while overflow such as 1e999 is refused below.
  for (const auto& [text, value] : std::vector<std::pair<std::string, double>>{
           {"0.5", 0.5}, {"-1e-3", -1e-3}, {"3", 3.0}, {"1e-400", 0.0}, {"1.7e308", 1.7e308}}) {
    OneItem a(text);
    EXPECT_EQ(finiteNumberItem(a.argv, 1, "e1"), value) << text;
  }
  for (const char* text : {"", "abc", "0.5x", "nan", "inf", "-inf", "1e999"}) {
    OneItem a(text);
    EXPECT_EQ(refusal([&] { finiteNumberItem(a.argv, 1, "e1"); }), "item 1 (e1): \"" + std::string(text) + "\" is not a finite number");
  }
}

TEST(CommandLineItems, NonNegativeNumbersAcceptZero) {
  OneItem zero("0"), negativeZero("-0"), positive("0.25"), negative("-1e-3"), text("x");
  EXPECT_EQ(nonNegativeItem(zero.argv, 1, "temp"), 0.0);
  // Negative zero compares equal to zero, so it passes the >= 0 rule.
  EXPECT_EQ(nonNegativeItem(negativeZero.argv, 1, "temp"), 0.0);
  EXPECT_EQ(nonNegativeItem(positive.argv, 1, "temp"), 0.25);
  EXPECT_EQ(refusal([&] { nonNegativeItem(negative.argv, 1, "temp"); }), "item 1 (temp): \"-1e-3\" must be >= 0");
  // Text that is no number gets the message about finite numbers, not the one about the sign.
  EXPECT_EQ(refusal([&] { nonNegativeItem(text.argv, 1, "temp"); }), "item 1 (temp): \"x\" is not a finite number");
}

TEST(CommandLineItems, RulesAreStatedWithTheItem) {
  OneItem a("1");
  EXPECT_EQ(refusal([&] { requireItem(true, a.argv, 1, "tol", "> 0 and < 1"); }), "accepted");
  // The caller evaluates the condition; requireItem only quotes the item and puts the rule after
  // "must be".
  EXPECT_EQ(refusal([&] { requireItem(false, a.argv, 1, "tol", "> 0 and < 1"); }), "item 1 (tol): \"1\" must be > 0 and < 1");
}

TEST(CommandLineItems, RefusalsAreInputErrors) {
  OneItem a("x");
  EXPECT_THROW(wholeNumberItem(a.argv, 1, "n"), InputError);
}
