// The help reader on any bytes: the file opens or is refused, and every object
// it names reads or fails, without a crash, a hang or a read past a buffer.

#include "platform/help/chmfile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A file in memory, by a path the reader opens like any other.
QString memoryFile(const std::uint8_t* data, std::size_t size, int& fd) {
  fd = ::memfd_create("help", MFD_CLOEXEC);
  if (fd < 0) return QString();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) return QString();
    done += std::size_t(n);
  }
  return u"/proc/self/fd/%1"_s.arg(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = -1;
  const QString path = memoryFile(data, size, fd);
  if (!path.isEmpty()) {
    brivel::ChmFile file;
    if (file.Open(path)) {
      for (const QString& object :
           {file.DefaultTopic(), file.ContentsFile(), file.IndexFile(), u"/#SYSTEM"_s,
            u"/style.css"_s, u"/format.html"_s, u"/$FIftiMain"_s, u"/#STRINGS"_s})
        if (!object.isEmpty()) (void)file.ReadText(object);
    }
  }
  if (fd >= 0) ::close(fd);
  return 0;
}
