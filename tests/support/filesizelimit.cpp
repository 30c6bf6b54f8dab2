#include "filesizelimit.h"

#include "child.h"

#include <csignal>
#include <sys/resource.h>

namespace brivel {

std::optional<QByteArray> RunWithFileSizeLimit(qint64 limit,
                                               const std::function<QByteArray()>& work) {
  return RunInChild(
      [limit] {
        // As a program starts: the careful save must ignore the signal itself.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit rl{rlim_t(limit), rlim_t(limit)};
        return ::setrlimit(RLIMIT_FSIZE, &rl) == 0;
      },
      work);
}

}  // namespace brivel
