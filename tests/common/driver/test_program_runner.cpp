// The program runner: greeting, help, and every way the work can end, each with
// its exit status and the exact lines on both streams.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include <iostream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "driver/program_runner.h"
#include "io/command_line_items.h"

namespace {

// Each text is different, so an expected output shows which of them the runner chose. `usage` is
// left unset; the test of the English usage fills it in itself.
ProgramTexts texts(HelpRequest helpWhen) {
  ProgramTexts t;
  t.name = "prog";
  t.greeting = "Hi\n";
  t.helpWhen = helpWhen;
  t.help = "usage: prog X\n\n";
  t.refusedOut = " ERROR \nusage: prog X\n";
  t.refusedTail = "see usage\n";
  t.tooLarge = "the inputs of this run";
  return t;
}

// What one call of the runner left behind: its return value and the text caught from each stream,
// kept apart so that a line on the wrong stream fails the test.
struct Outcome {
  int status;
  std::string out, err;
};

// Runs the runner with both standard streams caught.
Outcome run(const ProgramTexts& t, const std::vector<const char*>& items, const std::function<void()>& work) {
  // The program name takes place 0, as in main, so a bare run has argc 1 and the first item is
  // number 1.
  std::vector<const char*> argv = {"prog"};
  argv.insert(argv.end(), items.begin(), items.end());
  std::ostringstream out, err;
  std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
  std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
  const int status = runProgram(t, static_cast<int>(argv.size()), argv.data(), work);
  // The old buffers must be back before out and err are destroyed, or std::cout and std::cerr
  // would keep pointers to dead buffers.
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);
  return {status, out.str(), err.str()};
}

}  // namespace

TEST(ProgramRunner, NormalEndAfterTheGreeting) {
  bool ran = false;
  const Outcome o = run(texts(HelpRequest::kBareRun), {"a"}, [&] {
    ran = true;
    std::cout << "work\n";
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "Hi\nwork\n");
  EXPECT_EQ(o.err, "");
}

// With kBareRun an empty command line prints the greeting and the help, skips the work and still
// counts as success.
TEST(ProgramRunner, BareRunAsksForHelpWhereTheProgramSaysSo) {
  bool ran = false;
  const Outcome o = run(texts(HelpRequest::kBareRun), {}, [&] { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "Hi\nusage: prog X\n\n");
  EXPECT_EQ(o.err, "");
  // Where help is an option, a bare run is work like any other.
  EXPECT_EQ(run(texts(HelpRequest::kHelpOption), {}, [&] { ran = true; }).status, 0);
  EXPECT_TRUE(ran);
}

TEST(ProgramRunner, EnglishUsageOnHelpWhileTheBareRunKeepsItsText) {
  ProgramTexts t = texts(HelpRequest::kBareRun);
  t.usage = "usage: prog FILE\nin English\n";
  for (const char* option : {"--help", "-h"}) {
    bool ran = false;
    const Outcome o = run(t, {option}, [&] { ran = true; });
    EXPECT_FALSE(ran) << option;
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "Hi\nusage: prog FILE\nin English\n");
    EXPECT_EQ(o.err, "");
  }
  // A usage text answers the help options only; the bare run still prints `help`.
  EXPECT_EQ(run(t, {}, [] {}).out, "Hi\nusage: prog X\n\n");
  bool ran = false;
  // A help option next to another item is no request for help, so the work runs.
  run(t, {"--help", "x"}, [&] { ran = true; });
  EXPECT_TRUE(ran);
}

// Every program of the suite answers --help with an English usage on standard
// output and status 0.
TEST(ProgramRunner, EveryProgramHasAnEnglishUsage) {
  for (const std::string program : {"heron", "marlin", "osprey", "pelican", "absorption_table"}) {
    // The quotes keep a directory with spaces in one piece. Standard error is merged into the
    // pipe, so whatever a failing program says appears in the message of the last check.
    const std::string command = "'" + std::string(PROGRAM_DIR) + "/" + program + "' --help 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    // The pipe is read to its end first, so the program can finish writing; pclose then waits for
    // it and returns a wait status, from which the exit code must be extracted.
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0) << program;
    // The space after the name makes sure that the whole name was matched and that something
    // follows it.
    EXPECT_NE(text.find("usage: " + program + " "), std::string::npos) << program << ": " << text;
  }
}

TEST(ProgramRunner, HelpOptionOnlyAlone) {
  for (const char* option : {"--help", "-h"}) {
    bool ran = false;
    const Outcome o = run(texts(HelpRequest::kHelpOption), {option}, [&] { ran = true; });
    EXPECT_FALSE(ran) << option;
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "Hi\nusage: prog X\n\n");
  }
  bool ran = false;
  run(texts(HelpRequest::kHelpOption), {"--help", "x"}, [&] { ran = true; });
  EXPECT_TRUE(ran);
  ran = false;
  // Under kBareRun with no usage text, --help is an ordinary item and reaches the work.
  run(texts(HelpRequest::kBareRun), {"--help"}, [&] { ran = true; });
  EXPECT_TRUE(ran);
}

// CommandLineError is also an InputError, so the runner has to tell the two apart: only the
// refusal adds refusedOut to standard output and refusedTail after the message.
TEST(ProgramRunner, RefusedCommandLineShowsTheUsage) {
  const Outcome o = run(texts(HelpRequest::kBareRun), {"a"}, [] { throw CommandLineError("item 1 (a): \"a\" is bad"); });
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "Hi\n ERROR \nusage: prog X\n");
  EXPECT_EQ(o.err, "prog: item 1 (a): \"a\" is bad\nsee usage\n");
}

TEST(ProgramRunner, InputErrorsAndOtherFailuresAreOneLine) {
  const Outcome input = run(texts(HelpRequest::kBareRun), {"a"}, [] {
    std::cout << "partial\n";
    throw InputError("a: cannot open for reading");
  });
  EXPECT_EQ(input.status, 1);
  // Output written before the failure stays, and neither refusal text is added.
  EXPECT_EQ(input.out, "Hi\npartial\n");
  EXPECT_EQ(input.err, "prog: a: cannot open for reading\n");

  const Outcome other = run(texts(HelpRequest::kBareRun), {"a"}, [] { throw std::runtime_error("no convergence"); });
  EXPECT_EQ(other.status, 1);
  EXPECT_EQ(other.err, "prog: no convergence\n");
}

TEST(ProgramRunner, OutOfMemoryIsSaidPlainly) {
  // The message is built from `tooLarge`, not from the exception's own what().
  const Outcome o = run(texts(HelpRequest::kBareRun), {"a"}, [] { throw std::bad_alloc(); });
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "Hi\n");
  EXPECT_EQ(o.err, "prog: out of memory: the inputs of this run are too large for this machine\n");
}

TEST(ProgramRunner, NoGreetingWhenThereIsNone) {
  ProgramTexts t = texts(HelpRequest::kBareRun);
  t.greeting.clear();
  // With an empty greeting the output starts directly with the help, without a blank line in its
  // place.
  EXPECT_EQ(run(t, {}, [] {}).out, "usage: prog X\n\n");
}
