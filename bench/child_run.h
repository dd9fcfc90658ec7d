// runChild: runs a program as a child process and measures it.
//
// Computes: the child's wall time from start to exit, its exit status and its
//   peak resident memory (from wait4's resource usage of that child alone).
// Requires: `program` an executable path, `workdir` an existing directory; the
//   child's standard output and error go to the file `logPath`.
// Returns: the measures; exitStatus -1 when the child was killed by a signal.
// Throws: std::runtime_error if the child cannot start.
// Cost: the child's run.
#pragma once

#include <string>
#include <vector>

struct ChildResult {
  int exitStatus = -1;       // exit code, or -1 when the child was killed by a signal
  double seconds = 0.0;      // wall-clock time from start to exit
  double peakBytes = 0.0;    // peak resident set size of the child
};

// Runs `program` with `args` in directory `workdir`, standard output and error
// sent to the file `logPath`. Throws std::runtime_error if the child cannot start.
ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workdir, const std::string& logPath);
