// The idle-thread policy: a program started without OMP_WAIT_POLICY executes
// itself again with "passive"; one started with a policy keeps it and goes on.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/idle_threads.h"
#include "support/temp_dir.h"

namespace {

// Runs sleepIdleThreads in a child with OMP_WAIT_POLICY set to `policy` (unset
// when null); the image executed again is a shell that writes the variable to
// the file. A child that is not replaced writes "went on". Returns the file.
std::string policyAfterStart(const char* policy) {
  TempDir dir("idle-");
  const std::string file = dir.path() + "/policy";
  const std::string script = "printf %s \"$OMP_WAIT_POLICY\" > '" + file + "'";
  const pid_t pid = fork();
  if (pid == 0) {
    if (policy) setenv("OMP_WAIT_POLICY", policy, 1);
    else unsetenv("OMP_WAIT_POLICY");
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(script.c_str()), nullptr};
    sleepIdleThreads(argv, "/bin/sh");
    std::ofstream(file) << "went on";
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(IdleThreads, UnsetPolicyBecomesPassiveInANewImage) { EXPECT_EQ(policyAfterStart(nullptr), "passive"); }

TEST(IdleThreads, ChosenPolicyStaysAndTheProgramGoesOn) { EXPECT_EQ(policyAfterStart("active"), "went on"); }

}  // namespace
