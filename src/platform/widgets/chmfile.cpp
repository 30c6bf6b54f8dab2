/*
 * Reads compiled help files through chmlib. Open takes the handle, lets readSystem pick up title,
 * language and start pages, and searches the file's listing for those pages that are unnamed or
 * not there. Read fetches an object's raw bytes; ReadText decodes them by the byte order mark,
 * else by the charset the page names, else by the code page of the file's language. The lookups
 * share the one handle, so before a successful Open they report nothing found.
 */
#include "platform/widgets/chmfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <chm_lib.h>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// No help object comes near this; a damaged directory may claim any length.
constexpr quint64 kMaxObject = 64 * 1024 * 1024;

// Roots the path in the file: "a.htm" becomes "/a.htm". A rooted path stays as it is, so applying
// this twice, as happens to the paths readSystem stores, does no harm.
QString objectPath(const QString& path) { return path.startsWith(u'/') ? path : u'/' + path; }

struct Lister {
  QStringList suffixes;
  QString found;
};

// Called by chm_enumerate for each object; SUCCESS ends the walk. The order of the listing
// decides, not that of the suffixes: a ".htm" listed before a ".html" is the one found.
int listObject(chmFile*, chmUnitInfo* ui, void* context) {
  auto* lister = static_cast<Lister*>(context);
  const QString path = QString::fromUtf8(ui->path);
  for (const QString& suffix : lister->suffixes) {
    if (!path.endsWith(suffix, Qt::CaseInsensitive)) continue;
    lister->found = path;
    return CHM_ENUMERATOR_SUCCESS;
  }
  return CHM_ENUMERATOR_CONTINUE;
}

// Little-endian: bytes 0x19 0x04 give 0x0419. The quint8 casts keep bytes above 0x7f from being
// sign-extended; the caller makes sure that at + 1 is inside the data.
quint16 word(const QByteArray& data, qsizetype at) {
  return quint16(quint8(data[at]) | quint8(data[at + 1]) << 8);
}

}  // namespace

ChmFile::~ChmFile() { Close(); }

bool ChmFile::Open(const QString& path) {
  // The former file goes first, so a failed Open leaves the object closed rather than on the old
  // file.
  Close();
  // Only regular files: chmlib would wait forever on a pipe.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
  handle_ = chm_open(QFile::encodeName(path).constData());
  if (!handle_) return false;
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
  if (handle_) chm_close(handle_);
  handle_ = nullptr;
  // readSystem sets this only when the file has a language record, so a value left here would pass
  // to the next file.
  lcid_ = 0;
  title_.clear();
  defaultTopic_.clear();
  contents_.clear();
  index_.clear();
}

bool ChmFile::Contains(const QString& path) const {
  if (!handle_) return false;
  chmUnitInfo ui;
  return chm_resolve_object(handle_, objectPath(path).toUtf8().constData(), &ui) ==
         CHM_RESOLVE_SUCCESS;
}

std::optional<QByteArray> ChmFile::Read(const QString& path) const {
  if (!handle_) return std::nullopt;
  chmUnitInfo ui;
  if (chm_resolve_object(handle_, objectPath(path).toUtf8().constData(), &ui) !=
      CHM_RESOLVE_SUCCESS)
    return std::nullopt;
  // Checked before the allocation, since the length is the file's own claim.
  if (ui.length > kMaxObject) return std::nullopt;
  QByteArray data(qsizetype(ui.length), Qt::Uninitialized);
  // An empty object is a success with no bytes, unlike the nullopt of a failure.
  if (ui.length == 0) return data;
  const LONGINT64 got = chm_retrieve_object(
      handle_, &ui, reinterpret_cast<unsigned char*>(data.data()), 0, LONGINT64(ui.length));
  // After a short read the rest of the buffer is uninitialized, so none of it is handed out.
  if (got != LONGINT64(ui.length)) return std::nullopt;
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
    // Latin-1 maps each byte to one character, enough to find an ASCII charset name before the
    // real encoding is known.
    const QRegularExpressionMatch m = meta.match(QString::fromLatin1(data->left(2048)));
    if (m.hasMatch()) charset = m.captured(1).toLatin1();
  }
  QStringDecoder decoder(charset.constData());
  // The page may name a charset that Qt has no decoder for.
  if (!decoder.isValid()) decoder = QStringDecoder(codePage().constData());
  return decoder.decode(*data);
}

// #SYSTEM: a version word, then records of a code, a length and the data.
void ChmFile::readSystem() {
  const QByteArray system = Read(u"/#SYSTEM"_s).value_or(QByteArray());
  QByteArray title, topic, contents, index;
  // Records start after the four-byte version. One at 4 with a length of 5 has its data at 8, and
  // the next record starts at 13.
  for (qsizetype at = 4; at + 4 <= system.size();) {
    const quint16 code = word(system, at), length = word(system, at + 2);
    at += 4;
    // A length running past the end ends the parsing; the records read so far still count.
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
  // The title waits for the end of the loop because the language record that selects its code page
  // may come after it.
  QStringDecoder decode(codePage().constData());
  title_ = decode(title);
  auto path = [](const QByteArray& p) {
    // An empty name stays empty instead of becoming "/", so Open sees it as missing.
    return p.isEmpty() ? QString() : objectPath(QString::fromLatin1(p));
  };
  defaultTopic_ = path(topic);
  contents_ = path(contents);
  index_ = path(index);
}

QString ChmFile::firstWithSuffix(const QStringList& suffixes) const {
  Lister lister{suffixes, QString()};
  chm_enumerate(handle_, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, listObject, &lister);
  return lister.found;
}

// Texts without a charset of their own are in the code page of the file's language.
QByteArray ChmFile::codePage() const {
  // The low ten bits are the primary language: 0x0419 gives 0x19. An lcid_ of 0, with no language
  // record, takes the default.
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
