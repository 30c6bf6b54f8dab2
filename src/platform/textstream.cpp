#include "platform/textstream.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

namespace brivel {

namespace {
constexpr qint64 kChunk = 1 << 20;
constexpr qsizetype kFlushAt = 1 << 16;
}  // namespace

TextReader::TextReader(QIODevice* device) : device_(device), decoder_(kCodePage) {}

TextReader::~TextReader() = default;

std::unique_ptr<TextReader> TextReader::Open(const QString& path) {
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::ReadOnly)) return nullptr;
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
  qsizetype from = pos_;
  for (;;) {
    const qsizetype nl = buffer_.indexOf(u'\n', from);
    if (nl >= 0) {
      qsizetype end = nl;
      if (end > pos_ && buffer_.at(end - 1) == u'\r') --end;
      QStringView line(buffer_.constData() + pos_, end - pos_);
      pos_ = nl + 1;
      return line;
    }
    const qsizetype scanned = buffer_.size() - pos_;
    if (!fill()) break;
    from = pos_ + scanned;  // fill() moved the unread text to the front
  }
  if (pos_ < buffer_.size()) {  // a last line without a line end
    QStringView line(buffer_.constData() + pos_, buffer_.size() - pos_);
    pos_ = buffer_.size();
    return line;
  }
  ok_ = false;  // read past the end
  return {};
}

QString TextReader::ReadLine() { return ReadLineView().toString(); }

void TextReader::Close() {
  if (owned_) owned_->close();
  device_ = nullptr;
  eof_ = true;
}

TextWriter::TextWriter(QIODevice* device) : device_(device), encoder_(kCodePage) {}

TextWriter::~TextWriter() {
  // A writer dropped without Close() must not replace the file.
  if (auto* save = qobject_cast<QSaveFile*>(owned_.get()); save && !closed_) save->cancelWriting();
}

std::unique_ptr<TextWriter> TextWriter::Create(const QString& path, QString* error) {
  auto file = std::make_unique<QSaveFile>(path);
  if (!file->open(QIODevice::WriteOnly)) {
    if (error) *error = file->errorString();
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
  // A device may take less than it is given; only no progress at all is a failure.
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
  if (auto* save = qobject_cast<QSaveFile*>(owned_.get())) {
    if (failed_) {
      save->cancelWriting();
    } else if (!save->commit()) {
      failed_ = true;
      error_ = save->errorString();
    }
  }
  return !failed_;
}

}  // namespace brivel
