/*
 * Runs work in a forked process and brings its bytes back through a pipe, so that a changed user
 * or limit touches only the child. The setup goes first, and its failure keeps the work from
 * starting. RunInChild turns every exit code but 0 into nullopt, and RunAsNobody builds on it to
 * give up root's rights.
 */
#include "child.h"

#include <cerrno>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brivel {

namespace {

bool writeAll(int fd, const char* data, qint64 size) {
  while (size > 0) {
    // write may take only part of the data, so the loop goes on with the rest.
    const ssize_t n = ::write(fd, data, std::size_t(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

}  // namespace

std::optional<ChildOutcome> ForkChild(const std::function<int()>& setup,
                                      const std::function<QByteArray()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    ::close(fds[0]);
    // _exit skips the exit handlers and buffered output inherited from the parent. Code 3 below
    // means that the pipe failed.
    if (const int failed = setup()) ::_exit(failed);
    const QByteArray out = work();
    ::_exit(writeAll(fds[1], out.constData(), out.size()) ? 0 : 3);
  }
  ::close(fds[1]);
  ChildOutcome outcome;
  char buffer[4096];
  // Read to the end before waiting: a child with more output than the pipe holds would block, and
  // both would hang.
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    outcome.out.append(buffer, n);
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) outcome.exit = WEXITSTATUS(status);
  return outcome;
}

std::optional<QByteArray> RunInChild(const std::function<bool()>& setup,
                                     const std::function<QByteArray()>& work) {
  const std::optional<ChildOutcome> run = ForkChild([&] { return setup() ? 0 : 2; }, work);
  if (!run || run->exit != 0) return std::nullopt;
  return run->out;
}

std::optional<QByteArray> RunAsNobody(const std::function<QByteArray()>& work) {
  return RunInChild(
      [] {
        constexpr uid_t kNobody = 65534;
        // The user is changed last, since without root the groups can no longer be changed.
        return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
      },
      work);
}

}  // namespace brivel
