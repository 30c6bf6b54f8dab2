/*
 * Gives a forked child a private mount namespace with a tmpfs of limited size, and offers helpers
 * that change this disk. Mounting is the setup step of ForkChild, and its exit code tells a
 * machine that cannot mount from a child that failed later. RemountReadOnly() and FillDisk() act
 * on the calling process's view of the folder, so they belong inside the work.
 */
#include "smalldisk.h"

#include "child.h"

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
  // One single write, because the kernel accepts an ID map only in one piece and only once.
  const bool ok = ::write(fd, text.constData(), std::size_t(text.size())) == text.size();
  ::close(fd);
  return ok;
}

// A mount namespace of the child's own; without root, as root of a user namespace.
bool enterNamespace() {
  if (::unshare(CLONE_NEWNS) != 0) {
    // Read before unshare: in the new user namespace the IDs are unmapped and would read as the
    // overflow ID.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // Without root, the kernel accepts a gid_map only after setgroups is denied, so this must come
    // first.
    writeFile("/proc/self/setgroups", "deny");
    // For uid 1000 the line is "0 1000 1": ID 0 inside stands for 1000 outside, for a range of
    // one.
    if (!writeFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
        !writeFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
      return false;
  }
  // A new namespace can inherit shared propagation; made private, the tmpfs mounted next does not
  // spread to the parent.
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace

SmallDiskRun RunOnSmallDisk(const QString& mountPoint, qint64 bytes,
                            const std::function<QByteArray()>& work) {
  const QByteArray options = "size=" + QByteArray::number(bytes) + ",nr_inodes=64";
  const std::optional<ChildOutcome> child = ForkChild(
      [&] {
        const bool mounted =
            enterNamespace() && ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs",
                                        0, options.constData()) == 0;
        return mounted ? 0 : kCannotMount;
      },
      work);
  SmallDiskRun run;
  if (!child) return run;
  // A crash in the work gives exit -1, so mounted is true and out stays empty; a test can then
  // fail instead of skipping.
  run.mounted = child->exit != kCannotMount;
  if (child->exit == 0) run.out = child->out;
  return run;
}

bool RemountReadOnly(const QString& mountPoint) {
  return ::mount(nullptr, QFile::encodeName(mountPoint).constData(), nullptr,
                 MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool FillDisk(const QString& mountPoint, qint64 left) {
  const QByteArray path = QFile::encodeName(mountPoint) + "/filler";
  // O_APPEND lets a second call extend the same filler file.
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const QByteArray block(4096, 'f');
  for (;;) {
    struct statvfs vfs;
    if (::fstatvfs(fd, &vfs) != 0) break;
    const qint64 free = qint64(vfs.f_bavail) * qint64(vfs.f_frsize);
    if (free <= left) break;
    // With 4096-byte blocks, 12288 free and left 5000, this writes 4096, then 3192, which takes a
    // whole block and leaves 4096.
    const qint64 chunk = std::min<qint64>(block.size(), free - left);
    if (::write(fd, block.constData(), std::size_t(chunk)) <= 0) break;
  }
  ::close(fd);
  // Measured afresh, since the loop also ends on errors: a full disk that refuses a write can
  // still count as success.
  struct statvfs vfs;
  return ::statvfs(QFile::encodeName(mountPoint).constData(), &vfs) == 0 &&
         qint64(vfs.f_bavail) * qint64(vfs.f_frsize) <= left;
}

}  // namespace brivel
