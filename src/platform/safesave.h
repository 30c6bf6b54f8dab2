#pragma once
// The one way the program replaces a file: written beside it under another
// name, every byte known written and synced, then renamed over it. Only a
// regular file (or a symbolic link to one) is replaced; a FIFO, a device or a
// folder at the path is refused and left as it is, and so is a file the save
// was told it reads from. On any failure the old file stays byte for byte as
// it was and the reason is a sentence for the user.
//
// The new file has no name while it is written where the file system allows
// it, so a kill leaves nothing behind; elsewhere it is a locked
// ".brivel-XXXXXX.tmp", and a save into the folder removes those no process
// holds. A save never dies of the file-size limit: SIGXFSZ is ignored and the
// limit reported as TooLarge.

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace brivel {

class SafeSave : public QIODevice {
 public:
  enum class Failure {
    None,
    NotAFile,  // no name, or something other than a regular file stands there
    NoFolder,
    NoAccess,
    ReadOnly,  // the file system is mounted read-only
    DiskFull,
    TooLarge,  // the file-size limit
    IsInput,   // the file is one the output is made from
    Other,
  };

  // `inputs`: files the output is made from, never to be replaced by it.
  explicit SafeSave(const QString& path, QStringList inputs = {});
  ~SafeSave() override;  // without commit() the old file stays
  SafeSave(const SafeSave&) = delete;
  SafeSave& operator=(const SafeSave&) = delete;

  // Checks the target and creates the new file beside it, unbuffered. False
  // with failure().
  bool begin();
  // Puts the new file in the old one's place once every byte is on disk.
  bool commit();
  // Drops what was written; the old file stays.
  void cancel();

  Failure failure() const { return failure_; }
  // Why, in one sentence ("Папка не найдена."); empty without a failure.
  QString reason() const { return Reason(failure_); }
  static QString Reason(Failure failure);

  bool isSequential() const override { return true; }

  // Whether both paths name one existing file, through links of either kind.
  static bool SameFile(const QString& a, const QString& b);
  // Tests only: false makes every save take the named temporary, as on a
  // file system without unnamed ones.
  static void SetUnnamedTemporaries(bool allowed);

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  // Takes all of `data` or fails: a short write is retried until the system says why.
  qint64 writeData(const char* data, qint64 size) override;

 private:
  bool fail(Failure failure);
  bool failErrno(int error);
  bool createUnnamed(const QByteArray& folder, mode_t mode);
  bool createNamed(const QByteArray& folder);
  bool linkUnnamed(const QByteArray& folder);

  QString path_;    // as given
  QString target_;  // the regular file replaced (a link's target)
  QStringList inputs_;
  QString temp_;  // the new file's name; empty while it has none
  int fd_ = -1;
  Failure failure_ = Failure::None;
};

}  // namespace brivel
