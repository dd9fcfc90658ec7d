#include "driver/idle_threads.h"

#include <unistd.h>

#include <cstdlib>

void sleepIdleThreads(char** argv, const char* self) {
  if (std::getenv("OMP_WAIT_POLICY") != nullptr) return;
  if (setenv("OMP_WAIT_POLICY", "passive", 1) != 0) return;
  execv(self, argv);
}
