// Each example's exports, byte for byte as committed in tests/golden/<example>/,
// and the data formats read back from those files to the example itself. A
// writer and its reader that came to agree on a wrong layout fail here.
// BRIVEL_UPDATE_GOLDEN=1 writes the expected files anew instead of comparing
// (scripts/update-golden.sh); the change then shows in the diff for review.

#include "exchangekit.h"
#include "model/companionfile.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

constexpr ExchangeFormat kGoldenFormats[] = {ExchangeFormat::Json, ExchangeFormat::Opml,
                                             ExchangeFormat::Markdown, ExchangeFormat::Csv,
                                             ExchangeFormat::Html};

QDir GoldenDir() { return QDir(QStringLiteral(BRIVEL_GOLDEN)); }
QDir ExamplesDir() { return QDir(QStringLiteral(BRIVEL_EXAMPLES)); }

bool Updating() { return qEnvironmentVariableIntValue("BRIVEL_UPDATE_GOLDEN") == 1; }

// A case is a folder named after its example.
std::vector<std::string> Cases() {
  std::vector<std::string> names;
  for (const QString& name : GoldenDir().entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    names.push_back(name.toStdString());
  return names;
}

// Where two files part, as a line of each; empty when they are the same.
std::string FirstDifference(const QByteArray& expected, const QByteArray& actual) {
  if (expected == actual) return {};
  const QList<QByteArray> want = expected.split('\n');
  const QList<QByteArray> got = actual.split('\n');
  qsizetype line = 0;
  while (line < want.size() && line < got.size() && want[line] == got[line]) ++line;
  const auto at = [](const QList<QByteArray>& lines, qsizetype i) {
    return i < lines.size() ? lines[i].left(200).toStdString() : std::string("(the end)");
  };
  return "line " + std::to_string(line + 1) + "\n  expected: " + at(want, line) +
         "\n  exported: " + at(got, line);
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, ExportsAreAsCommittedAndReadBackToTheExample) {
  const QString name = QString::fromStdString(GetParam());
  const QByteArray bz = readBytes(ExamplesDir().filePath(name + u".bz"_s));
  ASSERT_FALSE(bz.isEmpty()) << "tests/golden/" << GetParam() << " names no example";
  const auto know = LoadBz(bz);
  ASSERT_TRUE(know);
  // An example with extras exports them too.
  ASSERT_TRUE(LoadCompanion(*know, ExamplesDir().filePath(name + u".bz"_s)).ok);
  const QDir folder(GoldenDir().filePath(name));
  for (const ExchangeFormat format : kGoldenFormats) {
    const QString file = folder.filePath(u"export."_s + FormatName(format));
    SCOPED_TRACE(QFileInfo(file).fileName().toStdString());
    const QByteArray exported = Export(*know, format);
    if (Updating()) {
      const FileResult written = ExportFile(*know->Links.Item(1), format, file);
      ASSERT_TRUE(written.ok) << written.message.toStdString();
    }
    const QByteArray expected = readBytes(file);
    ASSERT_FALSE(expected.isEmpty()) << "missing; BRIVEL_UPDATE_GOLDEN=1 writes it";
    EXPECT_TRUE(exported == expected) << FirstDifference(expected, exported);

    if (!Importable(format)) continue;
    FileResult result;
    const auto back = Import(format, expected, &result);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(SaveBz(*back), bz);
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, Golden, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string id = info.param;
                           for (char& c : id)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return id;
                         });

// A new example gets its golden folder, and a folder outlives no example.
TEST(GoldenCases, EveryExampleHasItsFolder) {
  QStringList examples;
  for (const QString& file : ExamplesDir().entryList({u"*.bz"_s}, QDir::Files))
    examples << QFileInfo(file).completeBaseName();
  QStringList folders;
  for (const std::string& name : Cases()) folders << QString::fromStdString(name);
  ASSERT_FALSE(examples.isEmpty());
  EXPECT_EQ(folders.join(u", "_s).toStdString(), examples.join(u", "_s).toStdString());
}

}  // namespace
}  // namespace brivel
