#include "smalldisk.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brivel {

namespace {

constexpr int kCannotMount = 77;

bool writeFile(const char* path, const QByteArray& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.constData(), std::size_t(text.size())) == text.size();
  ::close(fd);
  return ok;
}

// A mount namespace of the child's own; without root, as root of a user namespace.
bool enterNamespace() {
  if (::unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    writeFile("/proc/self/setgroups", "deny");
    if (!writeFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
        !writeFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
      return false;
  }
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace

SmallDiskRun RunOnSmallDisk(const QString& mountPoint, qint64 bytes,
                            const std::function<QByteArray()>& work) {
  SmallDiskRun run;
  int fds[2];
  if (::pipe(fds) != 0) return run;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return run;
  }
  if (pid == 0) {
    ::close(fds[0]);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",nr_inodes=64";
    if (!enterNamespace() || ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0,
                                     options.constData()) != 0)
      ::_exit(kCannotMount);
    const QByteArray out = work();
    const char* data = out.constData();
    qint64 left = out.size();
    while (left > 0) {
      const ssize_t n = ::write(fds[1], data, std::size_t(left));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ::_exit(3);
      data += n;
      left -= n;
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  QByteArray out;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buffer, n);
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.mounted = !(WIFEXITED(status) && WEXITSTATUS(status) == kCannotMount);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) run.out = out;
  return run;
}

bool RemountReadOnly(const QString& mountPoint) {
  return ::mount(nullptr, QFile::encodeName(mountPoint).constData(), nullptr,
                 MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool FillDisk(const QString& mountPoint, qint64 left) {
  const QByteArray path = QFile::encodeName(mountPoint) + "/filler";
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const QByteArray block(4096, 'f');
  for (;;) {
    struct statvfs vfs;
    if (::fstatvfs(fd, &vfs) != 0) break;
    const qint64 free = qint64(vfs.f_bavail) * qint64(vfs.f_frsize);
    if (free <= left) break;
    const qint64 chunk = std::min<qint64>(block.size(), free - left);
    if (::write(fd, block.constData(), std::size_t(chunk)) <= 0) break;
  }
  ::close(fd);
  struct statvfs vfs;
  return ::statvfs(QFile::encodeName(mountPoint).constData(), &vfs) == 0 &&
         qint64(vfs.f_bavail) * qint64(vfs.f_frsize) <= left;
}

}  // namespace brivel
