#pragma once
// Line-oriented text streams over 8-bit files in Windows-1251.
// Reading accepts CR LF and a bare LF as line ends, and a last line without one,
// and opens regular files only. Writing ends lines with CR LF and goes through
// SafeSave: a stream that fails leaves the old file untouched.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <memory>

class QFile;
class QIODevice;

namespace brivel {

class SafeSave;

inline constexpr const char* kCodePage = "windows-1251";

// The longest line a reader takes, in characters without the line end. The
// base's writer refuses a record that would pass it, so what it writes reads
// back; a longer line (a huge file of zeros, say) is no file of the program.
inline constexpr qsizetype kMaxLineChars = qsizetype(32) << 20;

enum class OpenStatus {
  Opened,
  Unreadable,  // missing, no access, or no name at all
  NotRegular,  // a folder, a FIFO, a device: never read, it could block or never end
};

// Opens a regular file for reading; anything else is refused without blocking
// on it. nullptr unless *status is Opened.
std::unique_ptr<QFile> OpenRegularFile(const QString& path, OpenStatus* status = nullptr);

class TextReader {
 public:
  // Reads from a device that is already open (a QBuffer in tests).
  explicit TextReader(QIODevice* device);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens a regular file; nullptr when it cannot be opened for reading.
  static std::unique_ptr<TextReader> Open(const QString& path, OpenStatus* status = nullptr);

  bool AtEndOfStream();
  // The next line without its end. Past the end, or for a line of more than
  // kMaxLineChars characters: empty, and ok() turns false (nothing more is read).
  QString ReadLine();
  // As ReadLine, but the view is valid only until the next read.
  QStringView ReadLineView();
  // False once a read failed or went past the end.
  bool ok() const { return ok_; }
  // Bytes of the device behind the lines read so far (the code page has one
  // byte a character); what stands after Close().
  qint64 BytesRead() const;
  void Close();

 private:
  bool fill();

  QIODevice* device_ = nullptr;
  std::unique_ptr<QIODevice> owned_;
  QStringDecoder decoder_;
  QString buffer_;  // decoded text not consumed yet starts at pos_
  qsizetype pos_ = 0;
  qint64 taken_ = 0;  // bytes read from the device
  bool eof_ = false;  // device exhausted
  bool ok_ = true;
};

class TextWriter {
 public:
  // Writes to a device that is already open; Close() only writes out what is
  // pending (and flushes a file device).
  explicit TextWriter(QIODevice* device);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Creates (replaces) a file through SafeSave; nothing reaches the file until
  // Close() succeeds. nullptr, with SafeSave's reason, when it cannot be created.
  static std::unique_ptr<TextWriter> Create(const QString& path, QString* error = nullptr);

  // Whether the text can be written exactly in the code page.
  static bool Encodable(QStringView text);

  // False when the text holds a character the code page lacks; it is then
  // written with a substitute, and the caller should drop the stream.
  bool Write(QStringView text);
  void WriteLine();  // CR LF
  // Writes out what is pending and, for a created file, commits it once every
  // byte is known written. False with errorString() on failure.
  bool Close();
  QString errorString() const { return error_; }

 private:
  void flush();

  QIODevice* device_ = nullptr;
  std::unique_ptr<SafeSave> owned_;  // the file of Create()
  QStringEncoder encoder_;
  QByteArray pending_;
  QString error_;
  bool failed_ = false;
  bool closed_ = false;
};

}  // namespace brivel
