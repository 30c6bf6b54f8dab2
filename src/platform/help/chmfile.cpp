#include "platform/help/chmfile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// No help object comes near this; a damaged directory may claim any length.
constexpr off_t kMaxObject = 64 * 1024 * 1024;
// Nor does a help file's compressed section: reaching an object means
// decompressing up to it, which a damaged offset could make take for ever.
constexpr off_t kMaxSection = 256 * 1024 * 1024;

// The name an extraction writes to: the Reader's memory, not a file.
constexpr char kMemory[] = "\x01memory";

QString objectPath(const QString& path) { return path.startsWith(u'/') ? path : u'/' + path; }

quint16 word(const QByteArray& data, qsizetype at) {
  return quint16(quint8(data[at]) | quint8(data[at + 1]) << 8);
}

}  // namespace

// libmspack's I/O, over the help file (opened without blocking, regular only)
// and over memory for what it extracts, which may never exceed the object's
// length as the directory gives it.
struct ChmFile::Reader {
  struct Handle {
    int fd = -1;
    QByteArray* out = nullptr;
    qint64 limit = 0;
  };
  QByteArray path;
  struct System {
    mspack_system base;  // first: libmspack hands back a pointer to it
    Reader* reader;
  };

  Reader() {
    system.base = {&Reader::open, &Reader::close, &Reader::read,    &Reader::write,
                   &Reader::seek, &Reader::tell,  &Reader::message, &Reader::alloc,
                   &Reader::free, &Reader::copy,  nullptr};
    system.reader = this;
    chmd = mspack_create_chm_decompressor(&system.base);
  }
  ~Reader() {
    if (chmd && chm) chmd->close(chmd, chm);
    if (chmd) mspack_destroy_chm_decompressor(chmd);
  }

  static mspack_file* open(mspack_system* self, const char* filename, int mode) {
    Reader* r = reinterpret_cast<System*>(self)->reader;
    if (mode == MSPACK_SYS_OPEN_WRITE && std::strcmp(filename, kMemory) == 0 && r->sink)
      return reinterpret_cast<mspack_file*>(new Handle{-1, r->sink, r->sinkLimit});
    if (mode != MSPACK_SYS_OPEN_READ) return nullptr;
    int fd;
    do {
      fd = ::open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return nullptr;
    }
    return reinterpret_cast<mspack_file*>(new Handle{fd, nullptr, 0});
  }
  static void close(mspack_file* file) {
    auto* h = reinterpret_cast<Handle*>(file);
    if (h && h->fd >= 0) ::close(h->fd);
    delete h;
  }
  static int read(mspack_file* file, void* buffer, int bytes) {
    auto* h = reinterpret_cast<Handle*>(file);
    if (!h || h->fd < 0 || bytes < 0) return -1;
    const off_t at = ::lseek(h->fd, 0, SEEK_CUR);
    ssize_t n;
    do {
      n = ::read(h->fd, buffer, std::size_t(bytes));
    } while (n < 0 && errno == EINTR);
    if (at == 0) mendHeader(static_cast<char*>(buffer), n);
    return int(n);
  }
  // Free Pascal's chmcmd (which compiles the program's help) writes the
  // header's first GUID twice; libmspack wants the second one in its place.
  static void mendHeader(char* header, ssize_t size) {
    static const char first[16] = {'\x10', '\xfd', '\x01', '\x7c', '\xaa', '\x7b', '\xd0', '\x11',
                                   '\x9e', '\x0c', '\x00', '\xa0', '\xc9', '\x22', '\xe6', '\xec'};
    constexpr ssize_t kGuids = 0x18;
    if (size < kGuids + 32 || std::memcmp(header, "ITSF", 4) != 0 ||
        std::memcmp(header + kGuids, first, 16) != 0 ||
        std::memcmp(header + kGuids + 16, first, 16) != 0)
      return;
    header[kGuids + 16] = '\x11';
  }
  static int write(mspack_file* file, void* buffer, int bytes) {
    auto* h = reinterpret_cast<Handle*>(file);
    if (!h || !h->out || bytes < 0 || h->out->size() + bytes > h->limit) return -1;
    h->out->append(static_cast<const char*>(buffer), bytes);
    return bytes;
  }
  static int seek(mspack_file* file, off_t offset, int mode) {
    auto* h = reinterpret_cast<Handle*>(file);
    if (!h || h->fd < 0) return -1;
    const int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET
                       : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR
                                                     : SEEK_END;
    return ::lseek(h->fd, offset, whence) < 0 ? -1 : 0;
  }
  static off_t tell(mspack_file* file) {
    auto* h = reinterpret_cast<Handle*>(file);
    return h && h->fd >= 0 ? ::lseek(h->fd, 0, SEEK_CUR) : -1;
  }
  static void message(mspack_file*, const char*, ...) {}
  static void* alloc(mspack_system*, size_t bytes) { return std::malloc(bytes); }
  static void free(void* p) { std::free(p); }
  static void copy(void* src, void* dest, size_t bytes) { std::memmove(dest, src, bytes); }

  System system;
  mschm_decompressor* chmd = nullptr;
  mschmd_header* chm = nullptr;
  QHash<QString, mschmd_file*> files;  // by path in lower case: paths ignore case
  QByteArray* sink = nullptr;
  qint64 sinkLimit = 0;
};

ChmFile::ChmFile() = default;

ChmFile::~ChmFile() { Close(); }

bool ChmFile::Open(const QString& path) {
  Close();
  // Only regular files: a pipe would never end.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
  d_ = std::make_unique<Reader>();
  // libmspack keeps the name's pointer, not a copy, and opens it again for each read.
  d_->path = QFile::encodeName(path);
  if (d_->chmd) d_->chm = d_->chmd->open(d_->chmd, d_->path.constData());
  if (!d_->chm) {
    Close();
    return false;
  }
  for (mschmd_file* f = d_->chm->files; f; f = f->next)
    if (f->filename) d_->files.insert(QString::fromUtf8(f->filename).toLower(), f);
  readSystem();
  if (defaultTopic_.isEmpty() || !Contains(defaultTopic_))
    defaultTopic_ = firstWithSuffix({u".html"_s, u".htm"_s});
  if (contents_.isEmpty() || !Contains(contents_)) contents_ = firstWithSuffix({u".hhc"_s});
  if (index_.isEmpty() || !Contains(index_)) index_ = firstWithSuffix({u".hhk"_s});
  // A file whose first page cannot be read is of no use as help.
  if (defaultTopic_.isEmpty() || !Read(defaultTopic_)) {
    Close();
    return false;
  }
  return true;
}

void ChmFile::Close() {
  d_.reset();
  lcid_ = 0;
  title_.clear();
  defaultTopic_.clear();
  contents_.clear();
  index_.clear();
}

bool ChmFile::Contains(const QString& path) const {
  return d_ && d_->files.contains(objectPath(path).toLower());
}

std::optional<QByteArray> ChmFile::Read(const QString& path) const {
  if (!d_) return std::nullopt;
  mschmd_file* file = d_->files.value(objectPath(path).toLower());
  if (!file || !file->section || file->length < 0 || file->length > kMaxObject ||
      file->offset < 0 || file->offset > kMaxSection - file->length)
    return std::nullopt;
  QByteArray data;
  if (file->length == 0) return data;
  data.reserve(qsizetype(file->length));
  d_->sink = &data;
  d_->sinkLimit = file->length;
  const int error = d_->chmd->extract(d_->chmd, file, kMemory);
  d_->sink = nullptr;
  if (error != MSPACK_ERR_OK || data.size() != file->length) return std::nullopt;
  return data;
}

std::optional<QString> ChmFile::ReadText(const QString& path) const {
  const std::optional<QByteArray> data = Read(path);
  if (!data) return std::nullopt;
  QByteArray charset = codePage();
  if (const auto bom = QStringConverter::encodingForData(*data)) {
    charset = QStringConverter::nameForEncoding(*bom);
  } else {
    static const QRegularExpression meta(u"charset\\s*=\\s*[\"']?([A-Za-z0-9._:-]+)"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = meta.match(QString::fromLatin1(data->left(2048)));
    if (m.hasMatch()) charset = m.captured(1).toLatin1();
  }
  QStringDecoder decoder(charset.constData());
  if (!decoder.isValid()) decoder = QStringDecoder(codePage().constData());
  return decoder.decode(*data);
}

// #SYSTEM: a version word, then records of a code, a length and the data.
void ChmFile::readSystem() {
  const QByteArray system = Read(u"/#SYSTEM"_s).value_or(QByteArray());
  QByteArray title, topic, contents, index;
  for (qsizetype at = 4; at + 4 <= system.size();) {
    const quint16 code = word(system, at), length = word(system, at + 2);
    at += 4;
    if (at + length > system.size()) break;
    const QByteArray value = system.mid(at, length);
    const QByteArray text = value.left(value.indexOf('\0'));
    switch (code) {
      case 0:
        contents = text;
        break;
      case 1:
        index = text;
        break;
      case 2:
        topic = text;
        break;
      case 3:
        title = text;
        break;
      case 4:
        if (value.size() >= 4) lcid_ = word(value, 0) | quint32(word(value, 2)) << 16;
        break;
      default:
        break;
    }
    at += length;
  }
  QStringDecoder decode(codePage().constData());
  title_ = decode(title);
  auto path = [](const QByteArray& p) {
    return p.isEmpty() ? QString() : objectPath(QString::fromLatin1(p));
  };
  defaultTopic_ = path(topic);
  contents_ = path(contents);
  index_ = path(index);
}

QString ChmFile::firstWithSuffix(const QStringList& suffixes) const {
  // In the directory's order; specials ("/#…", "/$…") and folders have no such suffix.
  for (mschmd_file* f = d_ ? d_->chm->files : nullptr; f; f = f->next) {
    const QString path = QString::fromUtf8(f->filename);
    for (const QString& suffix : suffixes)
      if (path.endsWith(suffix, Qt::CaseInsensitive)) return path;
  }
  return QString();
}

// Texts without a charset of their own are in the code page of the file's language.
QByteArray ChmFile::codePage() const {
  switch (lcid_ & 0x3ff) {
    case 0x02:  // Bulgarian
    case 0x19:  // Russian
    case 0x22:  // Ukrainian
    case 0x23:  // Belarusian
    case 0x2f:  // Macedonian
      return "windows-1251";
    default:
      return "windows-1252";
  }
}

}  // namespace brivel
