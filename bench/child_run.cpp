/*
 * Forks, redirects the child's output to a log, executes the program and waits for it, timing the
 * whole from just before the fork.
 */
#include "bench/child_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "bench/stopwatch.h"

ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workdir, const std::string& logPath) {
  // The pointers borrow from program and args; execv needs the null at the end.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  Stopwatch clock;
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start " + program);
  if (pid == 0) {
    // Opened before chdir, so a relative log path counts from the parent's folder, but a relative
    // program path from workdir.
    const int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || chdir(workdir.c_str()) != 0) _exit(127);
    dup2(fd, 1);
    dup2(fd, 2);
    execv(program.c_str(), argv.data());
    // Reached only if execv fails; the caller sees exit status 127, not an exception. _exit avoids
    // flushing stdio buffers copied from the parent.
    _exit(127);
  }
  int status = 0;
  struct rusage use {};
  if (wait4(pid, &status, 0, &use) != pid) throw std::runtime_error("lost the child " + program);
  ChildResult r;
  r.seconds = clock.seconds();
  r.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.peakBytes = double(use.ru_maxrss) * 1024.0;  // Linux reports kilobytes
  return r;
}
