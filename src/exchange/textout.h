#pragma once
// Text going out to a device in UTF-8, gathered in chunks; the escaping loop
// every writer's texts go through; and the one string escape of JSON, which the
// web page uses too.

#include <QString>
#include <QStringEncoder>
#include <QStringView>

#include <cstdint>

class QIODevice;

namespace brivel {

class Utf8Out {
 public:
  explicit Utf8Out(QIODevice* device);
  // Appending is plain QString work; the text goes out a chunk at a time.
  QString& text() { return text_; }
  // Writes out a full chunk; false once a write failed.
  bool Pace() { return text_.size() < kChunk || flush(); }
  // Writes out the rest; false when any write failed.
  bool Finish() { return flush() && ok_; }

 private:
  static constexpr qsizetype kChunk = 1 << 16;
  bool flush();

  QIODevice* device_;
  QStringEncoder encoder_{QStringEncoder::Utf8};
  QString text_;
  bool ok_ = true;
};

// Appends `s`, each character `special(c)` picks replaced by what `escape(out, c)`
// appends; the runs between them are copied whole, which keeps a long plain
// text one append.
template <typename Special, typename Escape>
void AppendEscaped(QString& out, QStringView s, Special special, Escape escape) {
  qsizetype plain = 0;  // start of the run not copied yet
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    if (!special(c)) continue;
    out += s.mid(plain, i - plain);
    plain = i + 1;
    escape(out, c);
  }
  out += s.mid(plain);
}

// `s` as a JSON string, quotes included. `inScript` also escapes "<", ">" and
// "&", so that the text can stand inside an HTML script element and never
// close it or open a comment there.
void AppendJsonString(QString& out, QStringView s, bool inScript = false);

// `n` in decimal, without a string of its own: a million of them make an export.
void AppendNumber(QString& out, std::int64_t n);

// The 1-based line of the character at `offset` in UTF-8 `bytes`.
qsizetype LineAt(const QByteArray& bytes, qsizetype offset);

}  // namespace brivel
