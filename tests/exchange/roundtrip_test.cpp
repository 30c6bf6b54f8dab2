// Export then import gives the same .bz, byte for byte.

#include "exchangekit.h"
#include "model/link.h"
#include "model/storablefix.h"
#include "support/testfiles.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

void ExpectRoundTrip(Emmulator& know, const QString& what) {
  const QByteArray bz = SaveBz(know);
  ASSERT_FALSE(bz.isEmpty()) << what.toStdString();
  for (const ExchangeFormat format : kRoundTrips) {
    SCOPED_TRACE((what + u" via "_s + FormatName(format)).toStdString());
    FileResult result;
    const auto back = Import(format, Export(know, format), &result);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(SaveBz(*back), bz);
  }
}

TEST(RoundTrip, EveryExampleComesBackByteForByte) {
  const QDir examples(QStringLiteral(BRIVEL_EXAMPLES));
  const QStringList files = examples.entryList({u"*.bz"_s}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    const QByteArray original = readBytes(examples.filePath(name));
    const auto know = LoadBz(original);
    ASSERT_TRUE(know) << name.toStdString();
    EXPECT_EQ(SaveBz(*know), original) << name.toStdString();
    ExpectRoundTrip(*know, name);
  }
}

// A file whose lines a Mac or Windows editor has rewritten reads the same.
// (A CSV row's own line ends are data inside its quotes, and the records test
// covers its breaks.)
TEST(RoundTrip, FilesWithCrOrCrLfLineEndsReadTheSame) {
  const auto know = LoadBz(readBytes(QStringLiteral(BRIVEL_EXAMPLES) + u"/cold-or-flu.bz"_s));
  ASSERT_TRUE(know);
  const QByteArray bz = SaveBz(*know);
  for (const ExchangeFormat format : {ExchangeFormat::Json, ExchangeFormat::Markdown})
    for (const char* ends : {"\r", "\r\n"}) {
      SCOPED_TRACE(
          (FormatName(format) + u" with "_s + QString::number(qstrlen(ends))).toStdString());
      FileResult result;
      const auto back = Import(format, Export(*know, format).replace("\n", ends), &result);
      ASSERT_TRUE(result.ok) << result.message.toStdString();
      EXPECT_EQ(SaveBz(*back), bz);
    }
}

TEST(RoundTrip, RandomTreesOfHardTextsComeBackByteForByte) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    const auto know = RandomBase(seed, 1 + int(seed * 7 % 120));
    ExpectRoundTrip(*know, u"seed %1"_s.arg(seed));
  }
}

TEST(RoundTrip, ARootAloneAndAChainComeBack) {
  auto alone = std::make_unique<Emmulator>();
  alone->CreateRootLink();
  alone->Links.Item(1)->Name.clear();
  ExpectRoundTrip(*alone, u"root alone"_s);

  auto chain = std::make_unique<Emmulator>();
  chain->CreateRootLink();
  LinkPtr at = chain->Links.Item(1);
  for (int i = 0; i < 3000; ++i) at = chain->CreateSubLink(at, u"n%1"_s.arg(i));
  ExpectRoundTrip(*chain, u"chain"_s);
}

// The fix's marks (soft hyphens) come back from every format; the web page,
// which no one reads back, shows the names without them.
TEST(RoundTrip, TheFixsMarksComeBackAndThePageShowsThemNot) {
  Emmulator know;
  know.CreateRootLink();
  const LinkPtr root = know.Links.Item(1);
  root->Name = u"R"_s;
  const LinkPtr yes = know.CreateSubLink(root, u"Да"_s);
  for (const QString& name : {u"Да"_s, u"Нет"_s}) know.CreateSubLink(yes, name);
  know.CreateSubLink(yes->Childs.Item(1), u"x"_s);
  know.CreateSubLink(yes->Childs.Item(1), u"y"_s);
  const StorablePlan plan = PlanStorableNames(*root);
  ASSERT_EQ(plan.renames.size(), 1u);
  for (const Rename& r : plan.renames) r.node->Name = r.name;
  EXPECT_EQ(yes->Childs.Item(1)->Name, u"Да\u00AD"_s);
  ExpectRoundTrip(know, u"marked"_s);
  EXPECT_TRUE(SaveBz(know).contains("\xC4\xE0\xAD")) << "Windows-1251 holds the mark";

  const QByteArray page = Export(know, ExchangeFormat::Html);
  EXPECT_FALSE(page.contains("\xC2\xAD"));
  EXPECT_FALSE(page.toLower().contains("\\u00ad"));
}

}  // namespace
}  // namespace brivel
