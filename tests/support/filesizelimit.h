#pragma once
// Runs code under a file-size limit, as on a full disk, without root and
// without a special file system: in a forked child with RLIMIT_FSIZE set and
// SIGXFSZ at its default, as in a program just started, so that a writer that
// does not go through the careful save (which ignores the signal) dies of it.

#include <QByteArray>

#include <functional>
#include <optional>

namespace brivel {

// Runs `work` in a child process in which no file may grow beyond `limit`
// bytes, and returns what `work` returned, or nothing when the child did not
// finish normally (a crash, an abort). `work` sees a copy of the parent's
// memory: its effects on objects stay in the child, so it reports what the
// parent should check in the bytes it returns. It must not use gtest
// assertions (the child's failures are not reported); files it leaves behind
// are seen by the parent.
std::optional<QByteArray> RunWithFileSizeLimit(qint64 limit,
                                               const std::function<QByteArray()>& work);

}  // namespace brivel
