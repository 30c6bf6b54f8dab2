#pragma once
// Runs code on a small file system of its own: in a forked child, in a mount
// namespace of its own (a user namespace too when not root), with a tmpfs of a
// given size mounted on a folder. The parent never sees the mount; work
// reports in the bytes it returns, as with RunWithFileSizeLimit.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace brivel {

struct SmallDiskRun {
  bool mounted = false;           // false: this machine cannot make one (skip)
  std::optional<QByteArray> out;  // nothing when the child did not finish normally
};

// Mounts a tmpfs of `bytes` on the existing folder `mountPoint` and runs `work` there.
SmallDiskRun RunOnSmallDisk(const QString& mountPoint, qint64 bytes,
                            const std::function<QByteArray()>& work);
// Inside work: makes the small disk read-only.
bool RemountReadOnly(const QString& mountPoint);
// Inside work: fills the disk until at most `left` bytes stay free.
bool FillDisk(const QString& mountPoint, qint64 left);

}  // namespace brivel
