#include "platform/textstream.h"

#include "platform/safesave.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace brivel {

namespace {
constexpr qint64 kChunk = 1 << 20;
constexpr qsizetype kFlushAt = 1 << 16;
}  // namespace

std::unique_ptr<QFile> OpenRegularFile(const QString& path, OpenStatus* status) {
  auto report = [status](OpenStatus s) {
    if (status) *status = s;
    return nullptr;
  };
  if (path.isEmpty()) return report(OpenStatus::Unreadable);
  auto file = std::make_unique<QFile>(path);
#ifdef Q_OS_UNIX
  // Opened without blocking (a FIFO would wait for a writer) and then looked at:
  // what is checked is what is read, with no gap for the path to change between.
  const QByteArray native = QFile::encodeName(path);
  int fd;
  do {
    fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return report(OpenStatus::Unreadable);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return report(OpenStatus::NotRegular);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return report(OpenStatus::Unreadable);
  }
#else
  const QFileInfo info(path);
  if (info.exists() && !info.isFile()) return report(OpenStatus::NotRegular);
  if (!file->open(QIODevice::ReadOnly)) return report(OpenStatus::Unreadable);
  if (file->isSequential()) return report(OpenStatus::NotRegular);
#endif
  if (status) *status = OpenStatus::Opened;
  return file;
}

TextReader::TextReader(QIODevice* device) : device_(device), decoder_(kCodePage) {}

TextReader::~TextReader() = default;

std::unique_ptr<TextReader> TextReader::Open(const QString& path, OpenStatus* status) {
  std::unique_ptr<QFile> file = OpenRegularFile(path, status);
  if (!file) return nullptr;
  auto reader = std::make_unique<TextReader>(file.get());
  reader->owned_ = std::move(file);
  return reader;
}

bool TextReader::fill() {
  if (eof_ || !device_) {
    eof_ = true;
    return false;
  }
  QByteArray chunk(kChunk, Qt::Uninitialized);
  const qint64 n = device_->read(chunk.data(), kChunk);
  if (n < 0) ok_ = false;
  if (n <= 0) {
    eof_ = true;
    return false;
  }
  chunk.truncate(n);
  taken_ += n;
  if (pos_ > 0) {
    buffer_.remove(0, pos_);
    pos_ = 0;
  }
  buffer_ += decoder_.decode(chunk);
  return true;
}

bool TextReader::AtEndOfStream() {
  while (pos_ >= buffer_.size())
    if (!fill()) return true;
  return false;
}

QStringView TextReader::ReadLineView() {
  // A longer line is refused before it fills memory; exactly as long as the
  // writers allow, whatever the chunks.
  auto tooLong = [this] {
    ok_ = false;
    eof_ = true;
    buffer_ = QString();
    pos_ = 0;
    return QStringView();
  };
  qsizetype from = pos_;
  for (;;) {
    const qsizetype nl = buffer_.indexOf(u'\n', from);
    if (nl >= 0) {
      qsizetype end = nl;
      if (end > pos_ && buffer_.at(end - 1) == u'\r') --end;
      if (end - pos_ > kMaxLineChars) return tooLong();
      QStringView line(buffer_.constData() + pos_, end - pos_);
      pos_ = nl + 1;
      return line;
    }
    const qsizetype scanned = buffer_.size() - pos_;
    if (scanned > kMaxLineChars + 1) return tooLong();  // the last may be a line end's CR
    if (!fill()) break;
    from = pos_ + scanned;  // fill() moved the unread text to the front
  }
  if (pos_ < buffer_.size()) {  // a last line without a line end
    if (buffer_.size() - pos_ > kMaxLineChars) return tooLong();
    QStringView line(buffer_.constData() + pos_, buffer_.size() - pos_);
    pos_ = buffer_.size();
    return line;
  }
  ok_ = false;  // read past the end
  return {};
}

qint64 TextReader::BytesRead() const { return taken_ - (buffer_.size() - pos_); }

QString TextReader::ReadLine() { return ReadLineView().toString(); }

void TextReader::Close() {
  if (owned_) owned_->close();
  device_ = nullptr;
  eof_ = true;
  // The text not read goes, and with it the buffer; what was read stays counted.
  taken_ = BytesRead();
  buffer_ = QString();
  pos_ = 0;
}

TextWriter::TextWriter(QIODevice* device) : device_(device), encoder_(kCodePage) {}

// A writer dropped without Close() does not replace the file: SafeSave cancels.
TextWriter::~TextWriter() = default;

std::unique_ptr<TextWriter> TextWriter::Create(const QString& path, QString* error) {
  auto file = std::make_unique<SafeSave>(path);
  if (!file->begin()) {
    if (error) *error = file->reason();
    return nullptr;
  }
  auto writer = std::make_unique<TextWriter>(file.get());
  writer->owned_ = std::move(file);
  return writer;
}

bool TextWriter::Encodable(QStringView text) {
  QStringEncoder encoder(kCodePage);
  // encode() is lazy: the conversion, and with it the error, happens on assignment.
  const QByteArray bytes = encoder.encode(text);
  Q_UNUSED(bytes);
  return !encoder.hasError();
}

bool TextWriter::Write(QStringView text) {
  if (text.isEmpty()) return true;
  // Encode straight into the pending bytes: no temporary array per chunk.
  const qsizetype used = pending_.size();
  pending_.resize(used + encoder_.requiredSpace(text.size()));
  char* end = encoder_.appendToBuffer(pending_.data() + used, text);
  pending_.resize(end - pending_.constData());
  bool exact = true;
  if (encoder_.hasError()) {
    exact = false;
    // resetState() keeps the error flag; the code page is stateless, so start afresh.
    encoder_ = QStringEncoder(kCodePage);
  }
  if (pending_.size() >= kFlushAt) flush();
  return exact;
}

void TextWriter::WriteLine() {
  pending_ += "\r\n";
  if (pending_.size() >= kFlushAt) flush();
}

void TextWriter::flush() {
  if (pending_.isEmpty() || failed_) {
    pending_.resize(0);  // keeps the capacity for the next chunk
    return;
  }
  // A device may take less than it is given: the rest is offered again. No
  // progress at all (0 or -1) is a failure.
  const char* data = pending_.constData();
  qint64 left = pending_.size();
  while (device_ && left > 0) {
    const qint64 n = device_->write(data, left);
    if (n <= 0) break;
    data += n;
    left -= n;
  }
  if (left > 0) {
    failed_ = true;
    error_ = device_ ? device_->errorString() : QString();
  }
  pending_.resize(0);  // keeps the capacity for the next chunk
}

bool TextWriter::Close() {
  if (closed_) return !failed_;
  flush();
  closed_ = true;
  // A file device may still hold bytes of its own (a buffered QFile given by a
  // caller): they must be written, and known to be, before anything is kept.
  auto* file = qobject_cast<QFileDevice*>(device_);
  if (!failed_ && file && (!file->flush() || file->error() != QFileDevice::NoError)) {
    failed_ = true;
    error_ = file->errorString();
  }
  if (owned_) {
    if (failed_) {
      owned_->cancel();
    } else if (!owned_->commit()) {
      failed_ = true;
      error_ = owned_->reason();
    }
  }
  return !failed_;
}

}  // namespace brivel
