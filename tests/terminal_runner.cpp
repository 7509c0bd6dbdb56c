// The pseudo-terminal runner. See terminal_runner.h.
#include "tests/terminal_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace quarvel::test {

namespace {

constexpr int kHangLimitMs = 60'000;  // a run that waits this long for input is stopped, not waited for

}  // namespace

TerminalOutcome runAtTerminal(const std::filesystem::path& dir, const std::string& typed) {
  int controller = posix_openpt(O_RDWR | O_NOCTTY);
  if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0)
    throw std::runtime_error("no pseudo-terminal");
  const char* terminalName = ptsname(controller);
  int terminal = terminalName != nullptr ? open(terminalName, O_RDWR | O_NOCTTY) : -1;
  if (terminal < 0) throw std::runtime_error("cannot open the pseudo-terminal");

  termios mode{};
  tcgetattr(terminal, &mode);
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);  // the keystrokes stay out of the console text
  mode.c_lflag |= ICANON;                        // a line at a time, as typed
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // "\n" stays "\n"
  tcsetattr(terminal, TCSANOW, &mode);

  // The keystrokes wait in the terminal's input queue; Ctrl-D at the start
  // of a line is the end of input.
  const std::string keys = typed + "\x04";
  if (write(controller, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
    throw std::runtime_error("cannot type into the pseudo-terminal");

  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    setsid();
    if (dup2(terminal, 0) < 0 || dup2(terminal, 1) < 0 || dup2(terminal, 2) < 0 || chdir(dir.c_str()) != 0)
      _exit(127);
    close(controller);
    close(terminal);
    execl(QUARVEL_BINARY, "quarvel", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(terminal);  // the child holds the only other end: its exit ends the reads below

  TerminalOutcome outcome;
  char buffer[4096];
  for (;;) {
    pollfd ready{controller, POLLIN, 0};
    int polled = poll(&ready, 1, kHangLimitMs);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) {
      kill(child, SIGKILL);
      outcome.console += "<stopped: waited for input>";
      break;
    }
    ssize_t got = read(controller, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO once the child's end is closed
    outcome.console.append(buffer, static_cast<std::size_t>(got));
  }
  close(controller);
  int status = 0;
  waitpid(child, &status, 0);
  outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

}  // namespace quarvel::test
