/*
 * Turns bytes into bases and back for tests of the exchange formats, working through in-memory
 * buffers, and makes random bases as hard input for the conversions. A function that builds a base
 * makes a new Emmulator and hands its ownership to the caller. LoadBz and RandomBase create the
 * root before anything else, while Import passes on an Emmulator without one. Failures are told in
 * different ways: LoadBz returns null, SaveBz an empty array, Export fails a test expectation, and
 * Import fills in the caller's FileResult.
 */
#include "exchangekit.h"

#include "model/knowfile.h"
#include "model/link.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {

// Works backwards through ExchangeFormatNamed(): the first name it maps to this format is
// returned, or an empty string if none does.
QString FormatName(ExchangeFormat format) {
  for (const char16_t* name : {u"html", u"json", u"opml", u"md", u"csv"})
    if (ExchangeFormatNamed(QStringView(name)) == format) return QString::fromUtf16(name);
  return QString();
}

std::unique_ptr<Emmulator> LoadBz(const QByteArray& bytes) {
  auto know = std::make_unique<Emmulator>();
  know->CreateRootLink();
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  if (!ReadKnow(*know, &buffer).ok) return nullptr;
  return know;
}

QByteArray SaveBz(Emmulator& know) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  return WriteKnow(know, &buffer).ok ? buffer.data() : QByteArray();
}

QByteArray Export(Emmulator& know, ExchangeFormat format) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const FileResult result = ExportBase(*know.Links.Item(1), format, &buffer);
  EXPECT_TRUE(result.ok) << result.message.toStdString();
  return buffer.data();
}

// The base is returned even if the import failed, so look at result first; the pointer must not be
// null.
std::unique_ptr<Emmulator> Import(ExchangeFormat format, const QByteArray& bytes,
                                  FileResult* result) {
  auto know = std::make_unique<Emmulator>();
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  *result = ImportBase(format, &buffer, *know);
  return know;
}

// The number of nodes includes the root, which is made even if that number is below 1. The same
// seed gives the same base with one standard library; another may implement the distribution
// differently.
std::unique_ptr<Emmulator> RandomBase(std::uint32_t seed, int nodes) {
  // Texts that each format must carry: its own syntax, the .bz's escapes, line
  // breaks of every kind, blanks at the ends, and nothing at all.
  static const QString kNames[] = {
      u"Да"_s,    u"Нет"_s, QString(),     u" "_s,         u"a,b"_s,       u"\"q\""_s,
      u"- x"_s,   u"> y"_s, u"\\"_s,       u"\\x41"_s,     u"<script>"_s,  u"</script>"_s,
      u"&amp;"_s, u"-->"_s, u"<!--"_s,     u"Пароль: 1"_s, u"  ведущие"_s, u"хвост  "_s,
      u"1.2"_s,   u"\t"_s,  u"\x13\x0f"_s, u"\x0e\x14"_s,  u"ё"_s,         u"€"_s};
  static const QString kTexts[] = {QString(),         u"Вопрос?"_s,   u"строка\r\nстрока"_s,
                                   u"\r\n"_s,         u"\r"_s,        u"\n\n"_s,
                                   u"\x08\x0b\x0c"_s, u"a\tb"_s,      u"\"\""_s,
                                   u",,"_s,           u"> цитата"_s,  u"- пункт"_s,
                                   u"\\n"_s,          u"<b>&</b>"_s,  u"]]>"_s,
                                   u" \r\n "_s,       u"Пароль: x"_s, u"\x7f"_s};
  std::mt19937 rng(seed);
  auto pick = [&](const auto& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, std::size(from) - 1)(rng)];
  };
  {
    auto know = std::make_unique<Emmulator>();
    know->CreateRootLink();
    std::vector<LinkPtr> all{know->Links.Item(1)};
    all[0]->Name = pick(kNames);
    all[0]->Question = pick(kTexts);
    for (int i = 1; i < nodes; ++i) {
      // Mostly under a recent node, so that the tree gets deep as well as wide.
      const std::size_t back =
          std::min<std::size_t>(all.size() - 1, rng() % 4 == 0 ? rng() % all.size() : rng() % 3);
      // The offset counts back from the newest node: with ten nodes, 2 gives index 7. About three
      // draws in four pick among the last three.
      const LinkPtr parent = all[all.size() - 1 - back];
      // No node below one of its own name: the reader would take the wrong parent.
      QString name = pick(kNames);
      // Starts at the parent and climbs to the root, whose Parent locks to null. The replacement
      // name contains i and so is not repeated within a base.
      for (LinkPtr up = parent; up; up = up->Parent.lock())
        if (up->Name == name) {
          name = u"узел %1"_s.arg(i);
          break;
        }
      const LinkPtr node = know->CreateSubLink(parent, name);
      node->Question = pick(kTexts);
      if (rng() % 5 == 0) node->Password = pick(kTexts);
      all.push_back(node);
    }
    EXPECT_FALSE(SaveBz(*know).isEmpty()) << "seed " << seed;
    return know;
  }
}

}  // namespace brivel
