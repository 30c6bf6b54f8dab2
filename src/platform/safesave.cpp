#include "platform/safesave.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Hand-written over POSIX rather than QSaveFile: QSaveFile replaces a FIFO or a
// device with a file, takes a short write as success without a reason, and
// hides the system's error behind its own English text.

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

void syncFolder(const QString& folder) {
  const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename is done; this only makes it last through a crash
  ::close(fd);
}

}  // namespace

SafeSave::SafeSave(const QString& path) : path_(path) {}

SafeSave::~SafeSave() { cancel(); }

QString SafeSave::Reason(Failure failure) {
  switch (failure) {
    case Failure::None:
      return QString();
    case Failure::NotAFile:
      return u"Это не имя файла."_s;
    case Failure::NoFolder:
      return u"Папка не найдена."_s;
    case Failure::NoAccess:
      return u"Нет доступа к файлу или папке."_s;
    case Failure::ReadOnly:
      return u"Диск доступен только для чтения."_s;
    case Failure::DiskFull:
      return u"Ошибка записи: диск заполнен."_s;
    case Failure::TooLarge:
      return u"Ошибка записи: файл больше наибольшего допустимого размера."_s;
    case Failure::Other:
      break;
  }
  return u"Ошибка записи на диск."_s;
}

bool SafeSave::fail(Failure failure) {
  if (failure_ == Failure::None) failure_ = failure;
  setErrorString(reason());
  cancel();
  return false;
}

bool SafeSave::failErrno(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return fail(Failure::DiskFull);
    case EFBIG:
      return fail(Failure::TooLarge);
    case EROFS:
      return fail(Failure::ReadOnly);
    case EACCES:
    case EPERM:
      return fail(Failure::NoAccess);
    case ENOENT:
    case ENOTDIR:
      return fail(Failure::NoFolder);
    case EISDIR:
    case ENAMETOOLONG:
      return fail(Failure::NotAFile);
    default:
      return fail(Failure::Other);
  }
}

bool SafeSave::begin() {
  if (fd_ >= 0 || failure_ != Failure::None) return false;
  if (path_.isEmpty()) return fail(Failure::NotAFile);
  target_ = path_;
  mode_t mode = 0666 & ~currentUmask();
  struct stat st;
  if (::stat(native(path_).constData(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return fail(Failure::NotAFile);
    // A link stays a link: the file it names is the one replaced.
    const QFileInfo info(path_);
    if (info.isSymLink()) target_ = info.canonicalFilePath();
    if (target_.isEmpty()) return fail(Failure::NotAFile);
    // A file made read-only is kept so, though its folder would let it be replaced.
    if (::access(native(target_).constData(), W_OK) != 0) return failErrno(errno);
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return failErrno(errno);
  } else if (::lstat(native(path_).constData(), &st) == 0) {
    return fail(Failure::NotAFile);  // a link to nothing
  }
  const QString folder = QFileInfo(target_).absolutePath();
  if (::stat(native(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
    return fail(Failure::NoFolder);

  // A short name of its own: the target's name may already be as long as allowed.
  QByteArray name = native(folder) + "/.brivel-XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return failErrno(errno);
  fd_ = fd;
  temp_ = QFile::decodeName(name);
  ::fchmod(fd_, mode);  // mkostemp makes it 0600; a failure leaves it safe
  QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  return true;
}

qint64 SafeSave::writeData(const char* data, qint64 size) {
  if (fd_ < 0) return -1;
  qint64 done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, data + done, std::size_t(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failErrno(errno);
      return -1;
    }
    if (n == 0) {
      fail(Failure::Other);
      return -1;
    }
    done += n;
  }
  return size;
}

bool SafeSave::commit() {
  if (fd_ < 0) return false;
  if (::fsync(fd_) != 0) return failErrno(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return failErrno(errno);
  // Looked at again just before: something else may have taken the name meanwhile.
  struct stat st;
  if (::lstat(native(target_).constData(), &st) == 0 && !S_ISREG(st.st_mode))
    return fail(Failure::NotAFile);
  if (::rename(native(temp_).constData(), native(target_).constData()) != 0)
    return failErrno(errno);
  temp_.clear();
  syncFolder(QFileInfo(target_).absolutePath());
  QIODevice::close();
  return true;
}

void SafeSave::cancel() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.isEmpty()) ::unlink(native(temp_).constData());
  temp_.clear();
  if (isOpen()) QIODevice::close();
}

}  // namespace brivel
