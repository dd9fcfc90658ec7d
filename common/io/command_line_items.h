// Command-line items: the numbers a program takes from its command line, each
// checked whole before any file is touched, and the one form of every refusal.
//
// Items are numbered as the shell passes them: argv[1] is item 1. A refusal reads
//   item <N> (<name>): "<text>" <what is wrong>
// for example `item 12 (np): "0" must be >= 1`; a refusal that concerns several
// items together names them as `items <first> to <last> (<names>)`.
//
// Requires: argv[item] exists (the caller has checked the item count first).
// Returns: the value of the item. Throws: CommandLineError (an InputError) with
// the message above. Cost: O(length of the item); nothing is allocated but the
// message.
#pragma once

#include <string>

#include "io/input_error.h"

// A command line that cannot be run: a wrong item count or an item that is not
// what its place asks for. The program prints its usage text with the message.
struct CommandLineError : InputError {
  explicit CommandLineError(const std::string& what) : InputError(what) {}
};

// "item <item> (<name>)".
std::string itemName(int item, const std::string& name);

// "items <first> to <last> (<names>)".
std::string itemRangeName(int first, int last, const std::string& names);

// The whole item as a decimal whole number that fits an int, as "%d" reads it;
// a sign is allowed, anything after the digits is refused ("1.0", "2x", "").
int wholeNumberItem(const char* const* argv, int item, const std::string& name);

// The whole item as a finite decimal number, as "%le" reads it; "nan", "inf",
// values beyond the largest double and anything after the number are refused.
double finiteNumberItem(const char* const* argv, int item, const std::string& name);

// A finite number that is not negative (zero is accepted).
double nonNegativeItem(const char* const* argv, int item, const std::string& name);

// Refuses the item with "must be <rule>" (rule such as ">= 1", "> 0 and < 1")
// when `ok` is false; does nothing otherwise.
void requireItem(bool ok, const char* const* argv, int item, const std::string& name, const std::string& rule);
