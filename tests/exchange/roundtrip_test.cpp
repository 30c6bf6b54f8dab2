// Export then import gives the same .bz, byte for byte.

#include "exchangekit.h"
#include "model/link.h"
#include "support/testfiles.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// The first save is the reference, and each format must bring back a base that saves to the same
// bytes. An ASSERT here returns from this helper only: the remaining formats are skipped, but the
// calling loop goes on to its next base.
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
    // The base must save to the file's own bytes before any exchange, so the round trip below is
    // measured against the file itself.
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
      // The label tells the endings apart by length: "with 1" is a lone CR, "with 2" is CR LF.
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
    // Over seeds 1 to 40 the requested size runs from 6 (seed 35: 245 % 120 = 5) to 120 (seed 17:
    // 119).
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
  // Each new node becomes the parent of the next, so n0 to n2999 hang 3000 levels deep under the
  // root, a depth that recursive code would feel.
  for (int i = 0; i < 3000; ++i) at = chain->CreateSubLink(at, u"n%1"_s.arg(i));
  ExpectRoundTrip(*chain, u"chain"_s);
}

}  // namespace
}  // namespace brivel
