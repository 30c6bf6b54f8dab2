#pragma once
// Runs code in a forked child and returns the bytes it reports. The child
// sees a copy of the parent's memory: its effects on objects stay there, so
// what the parent should check travels in the bytes; files it leaves behind
// are seen by the parent. No gtest assertions in the child: they would not
// be reported.

#include <QByteArray>

#include <functional>
#include <optional>

namespace brivel {

// How a forked child ended: its exit code (-1 when it did not exit normally)
// and the bytes `work` reported.
struct ChildOutcome {
  int exit = -1;
  QByteArray out;
};

// Forks; in the child, `setup` runs first and a nonzero answer is the child's
// exit code, else `work` runs and its bytes come back. Nothing when no child
// could be made.
std::optional<ChildOutcome> ForkChild(const std::function<int()>& setup,
                                      const std::function<QByteArray()>& work);

// `setup` runs first in the child; when it fails, so does the run. Nothing
// when the child did not finish normally (a crash, an abort).
std::optional<QByteArray> RunInChild(const std::function<bool()>& setup,
                                     const std::function<QByteArray()>& work);

// As RunInChild, as the user "nobody" (uid and gid 65534), for what root is
// never refused: a folder or file without write access. Root only.
std::optional<QByteArray> RunAsNobody(const std::function<QByteArray()>& work);

}  // namespace brivel
