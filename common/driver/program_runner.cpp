#include "driver/program_runner.h"

#include <exception>
#include <iostream>
#include <new>

#include "io/command_line_items.h"

namespace {

bool helpRequested(HelpRequest when, int argc, const char* const* argv) {
  if (when == HelpRequest::kBareRun) return argc == 1;
  if (argc != 2) return false;
  const std::string item = argv[1];
  return item == "--help" || item == "-h";
}

}  // namespace

int runProgram(const ProgramTexts& texts, int argc, const char* const* argv, const std::function<void()>& work) {
  if (!texts.greeting.empty()) std::cout << texts.greeting << std::flush;
  if (helpRequested(texts.helpWhen, argc, argv)) {
    std::cout << texts.help;
    return 0;
  }
  try {
    work();
    std::cout.flush();
    return 0;
  } catch (const CommandLineError& e) {
    std::cout << texts.refusedOut << std::flush;
    std::cerr << texts.name << ": " << e.what() << "\n" << texts.refusedTail;
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::cerr << texts.name << ": out of memory: " << texts.tooLarge << " are too large for this machine\n";
  } catch (const std::exception& e) {  // InputError for bad input, anything else from the services
    std::cout.flush();
    std::cerr << texts.name << ": " << e.what() << "\n";
  }
  return 1;
}
