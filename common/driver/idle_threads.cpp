#include "driver/idle_threads.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>

void sleepIdleThreads(char** argv, const char* self) {
  if (std::getenv("OMP_WAIT_POLICY") != nullptr) return;
  if (setenv("OMP_WAIT_POLICY", "passive", 1) != 0) return;
  // The file `self` names, so that the new image keeps the program's own name
  // (in ps, top, pgrep) rather than the link's.
  char path[PATH_MAX];
  const ssize_t n = readlink(self, path, sizeof path - 1);
  if (n > 0) {
    path[n] = '\0';
    execv(path, argv);
  }
  execv(self, argv);
}
