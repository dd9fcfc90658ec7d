/*
 * Runs a program's work between its greeting and its exit status. A help request is answered and
 * returns 0 before the work starts. Otherwise the work runs, and a std::exception leaving it
 * becomes a message on stderr and status 1.
 */
#include "driver/program_runner.h"

#include <exception>
#include <iostream>
#include <new>

#include "driver/heap_reuse.h"
#include "io/command_line_items.h"

namespace {

bool helpOption(int argc, const char* const* argv) {
  if (argc != 2) return false;
  const std::string item = argv[1];
  return item == "--help" || item == "-h";
}

bool helpRequested(HelpRequest when, int argc, const char* const* argv) {
  return when == HelpRequest::kBareRun ? argc == 1 : helpOption(argc, argv);
}

}  // namespace

int runProgram(const ProgramTexts& texts, int argc, const char* const* argv, const std::function<void()>& work) {
  if (!texts.greeting.empty()) std::cout << texts.greeting << std::flush;
  if (helpRequested(texts.helpWhen, argc, argv)) {
    std::cout << texts.help;
    return 0;
  }
  // With kBareRun, -h gets past the test above and is answered here; otherwise that test has
  // already taken it.
  if (!texts.usage.empty() && helpOption(argc, argv)) {
    std::cout << texts.usage;
    return 0;
  }
  try {
    reuseFreedMemory();
    work();
    std::cout.flush();
    return 0;
  } catch (const CommandLineError& e) {
    std::cout << texts.refusedOut << std::flush;
    std::cerr << texts.name << ": " << e.what() << "\n" << texts.refusedTail;
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base, which would otherwise take it and lose this
    // message.
    std::cout.flush();
    std::cerr << texts.name << ": out of memory: " << texts.tooLarge << " are too large for this machine\n";
  } catch (const std::exception& e) {  // InputError for bad input, anything else from the services
    std::cout.flush();
    std::cerr << texts.name << ": " << e.what() << "\n";
  }
  return 1;
}
