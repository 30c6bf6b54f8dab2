#pragma once
// Reads a compiled HTML Help file (.chm): its pages, pictures and style sheets
// by their paths inside the file, and what the file says about itself (title,
// default topic, contents and index). Built on libmspack, which checks what it
// reads: a damaged file is refused or reads short, never crashes or hangs.
// The file stays open until Close() or destruction.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace brivel {

class ChmFile {
 public:
  ChmFile();
  ~ChmFile();
  ChmFile(const ChmFile&) = delete;
  ChmFile& operator=(const ChmFile&) = delete;

  // False, and closed, when `path` is no regular file, is not an HTML Help
  // file, or its default topic cannot be read (a damaged or truncated file).
  bool Open(const QString& path);
  void Close();
  bool IsOpen() const { return d_ != nullptr; }

  // Paths inside the file start with "/", e.g. "/index.html".
  bool Contains(const QString& objectPath) const;
  // The object's bytes; nothing when it is missing, too large or unreadable.
  std::optional<QByteArray> Read(const QString& objectPath) const;
  // A page or sitemap as text, in the charset its <meta> names, else in the
  // code page of the file's language.
  std::optional<QString> ReadText(const QString& objectPath) const;

  const QString& Title() const { return title_; }
  const QString& DefaultTopic() const { return defaultTopic_; }  // "/index.html"
  const QString& ContentsFile() const { return contents_; }      // "/x.hhc", or empty
  const QString& IndexFile() const { return index_; }            // "/x.hhk", or empty

 private:
  void readSystem();
  QString firstWithSuffix(const QStringList& suffixes) const;
  QByteArray codePage() const;

  struct Reader;
  std::unique_ptr<Reader> d_;
  quint32 lcid_ = 0;
  QString title_, defaultTopic_, contents_, index_;
};

}  // namespace brivel
