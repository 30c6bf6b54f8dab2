#include "platform/safesave.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

// The temporaries' own naming: ".brivel-", six letters or digits (as mkostemp
// makes them), ".tmp".
constexpr char kTempPrefix[] = ".brivel-";
constexpr char kTempSuffix[] = ".tmp";
constexpr std::size_t kTempPrefixLength = sizeof kTempPrefix - 1;
constexpr std::size_t kTempSuffixLength = sizeof kTempSuffix - 1;
constexpr std::size_t kTempLength = kTempPrefixLength + 6 + kTempSuffixLength;

std::atomic<bool> unnamedAllowed{true};

bool isTempName(const char* name) {
  if (std::strlen(name) != kTempLength || std::strncmp(name, kTempPrefix, kTempPrefixLength) != 0 ||
      std::strcmp(name + kTempLength - kTempSuffixLength, kTempSuffix) != 0)
    return false;
  for (std::size_t i = kTempPrefixLength; i < kTempLength - kTempSuffixLength; ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

bool sameNode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A write past the file-size limit would otherwise end the program, and with
// it every window's unsaved work; ignored, it fails with EFBIG. A handler the
// program set on purpose is left alone.
void ignoreFileSizeSignal() {
  struct sigaction now {};
  if (::sigaction(SIGXFSZ, nullptr, &now) != 0) return;
  if ((now.sa_flags & SA_SIGINFO) || now.sa_handler != SIG_DFL) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

// Removes the temporaries of saves that were killed: every one no process
// holds a lock on. Its writer locks it before anything else, and looks after
// locking whether its name is still its own.
void sweepTemporaries(const QByteArray& folder) {
  DIR* dir = ::opendir(folder.constData());
  if (!dir) return;
  const int dirFd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (!isTempName(entry->d_name)) continue;
    const int fd =
        ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameNode(held, named))
      ::unlinkat(dirFd, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

QByteArray randomTempName(const QByteArray& folder) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray name = folder + '/' + kTempPrefix;
  for (int i = 0; i < 6; ++i)
    name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
  return name + kTempSuffix;
}

void syncFolder(const QString& folder) {
  const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename is done; this only makes it last through a crash
  ::close(fd);
}

}  // namespace

SafeSave::SafeSave(const QString& path, QStringList inputs)
    : path_(path), inputs_(std::move(inputs)) {}

bool SafeSave::SameFile(const QString& a, const QString& b) {
  struct stat sa, sb;
  return !a.isEmpty() && !b.isEmpty() && ::stat(native(a).constData(), &sa) == 0 &&
         ::stat(native(b).constData(), &sb) == 0 && sameNode(sa, sb);
}

void SafeSave::SetUnnamedTemporaries(bool allowed) { unnamedAllowed = allowed; }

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
    case Failure::IsInput:
      return u"Это исходный файл: он был бы заменён результатом."_s;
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
  ignoreFileSizeSignal();
  if (path_.isEmpty()) return fail(Failure::NotAFile);
  target_ = path_;
  mode_t mode = 0666 & ~currentUmask();
  struct stat st;
  if (::stat(native(path_).constData(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return fail(Failure::NotAFile);
    for (const QString& input : inputs_)
      if (SameFile(path_, input)) return fail(Failure::IsInput);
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
  const QByteArray folder = native(QFileInfo(target_).absolutePath());
  if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail(Failure::NoFolder);

  sweepTemporaries(folder);
  if (!createUnnamed(folder, mode) && failure_ == Failure::None && !createNamed(folder))
    return false;
  if (failure_ != Failure::None) return false;
  ::fchmod(fd_, mode);  // mkostemp makes it 0600; a failure leaves it safe
  QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  return true;
}

// False without a failure where the file system has no unnamed files (or the
// link that names one at the end, through /proc, is not there).
bool SafeSave::createUnnamed(const QByteArray& folder, mode_t mode) {
#ifdef O_TMPFILE
  if (!unnamedAllowed || ::access("/proc/self/fd", X_OK) != 0) return false;
  const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return false;
    return failErrno(errno);
  }
  fd_ = fd;
  ::flock(fd_, LOCK_EX);  // held while it is linked under a name at the end
  return true;
#else
  (void)folder;
  (void)mode;
  return false;
#endif
}

bool SafeSave::createNamed(const QByteArray& folder) {
  // A short name of its own: the target's name may already be as long as allowed.
  for (int attempt = 0; attempt < 100; ++attempt) {
    QByteArray name = folder + '/' + kTempPrefix + "XXXXXX" + kTempSuffix;
    const int fd = ::mkostemps(name.data(), int(kTempSuffixLength), O_CLOEXEC);
    if (fd < 0) return failErrno(errno);
    // Locked at once; a sweep that came between took the name, so it is made again.
    ::flock(fd, LOCK_EX);
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 &&
        sameNode(held, named)) {
      fd_ = fd;
      temp_ = QFile::decodeName(name);
      return true;
    }
    ::close(fd);
  }
  return fail(Failure::Other);
}

// Gives the unnamed file a temporary name beside the target, for the rename.
bool SafeSave::linkUnnamed(const QByteArray& folder) {
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray name = randomTempName(folder);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
      temp_ = QFile::decodeName(name);
      return true;
    }
    if (errno != EEXIST) return failErrno(errno);
  }
  return fail(Failure::Other);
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
  const QString folder = QFileInfo(target_).absolutePath();
  if (temp_.isEmpty() && !linkUnnamed(native(folder))) return false;
  // Looked at again just before: something else may have taken the name meanwhile.
  struct stat st;
  if (::lstat(native(target_).constData(), &st) == 0 && !S_ISREG(st.st_mode))
    return fail(Failure::NotAFile);
  // Renamed while locked, so no sweep takes it first; every byte is synced, so
  // the close after has nothing left to report.
  if (::rename(native(temp_).constData(), native(target_).constData()) != 0)
    return failErrno(errno);
  temp_.clear();
  ::close(fd_);
  fd_ = -1;
  syncFolder(folder);
  QIODevice::close();
  return true;
}

void SafeSave::cancel() {
  if (!temp_.isEmpty()) ::unlink(native(temp_).constData());
  temp_.clear();
  if (fd_ >= 0) ::close(fd_);  // an unnamed file goes with it
  fd_ = -1;
  if (isOpen()) QIODevice::close();
}

}  // namespace brivel
