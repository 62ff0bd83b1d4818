// Runs a test step in a child process (fork), for steps that change the process:
// dropping privileges, limits, exits.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

namespace tc::test {

// fn's result as the child's exit status; 100 when the child did not exit.
template <class F>
int in_child(F fn) {
  const pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}  // namespace tc::test
