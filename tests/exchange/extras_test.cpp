// The exports carry a base's extras: JSON all of them and back, the web page
// its explanations and pictures but never notes; a base whose extras the
// format does not carry exports as it always did.

#include "exchange/exchange.h"
#include "model/emmulator.h"
#include "model/link.h"
#include "support/testfiles.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Builds a chain of three nodes, root, A and B, attaches extras to them and looks at what the
// exports hold. The JSON tests write to memory and import into a second container, or feed a
// hand-made record whose extras are malformed. The web page test compares exports of the same tree
// before and after extras are set, so the order of its steps matters: the plain page must be taken
// first.
const QByteArray kPng("\x89PNG\r\n\x1a\n-picture-bytes-\0\xff", 25);

class ExchangeExtras : public ::testing::Test {
 protected:
  void SetUp() override {
    know.CreateRootLink();
    root = know.Links.Item(1);
    root->Name = u"База"_s;
    a = know.CreateSubLink(root, u"A"_s);
    a->Question = u"Вопрос?"_s;
    b = know.CreateSubLink(a, u"B"_s);
    b->Question = u"Вывод."_s;
  }
  QByteArray exported(ExchangeFormat format) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(ExportBase(*root, format, &out).ok);
    return out.data();
  }
  Emmulator know;
  LinkPtr root, a, b;
};

TEST_F(ExchangeExtras, JsonCarriesEveryExtraAndReadsThemBack) {
  know.Extras.Set(*a, {u"только автору"_s, u"потому что"_s, {{u"p.png"_s, kPng}}});
  know.Extras.Set(*b, {{}, u"вывод ясен"_s, {}});
  know.Extras.SetBaseWords({u"кулер"_s});
  // QBuffer takes new data only while closed, so setData comes before open.
  QBuffer in;
  in.setData(exported(ExchangeFormat::Json));
  in.open(QIODevice::ReadOnly);
  Emmulator back;
  const FileResult read = ImportBase(ExchangeFormat::Json, &in, back);
  ASSERT_TRUE(read.ok) << read.message.toStdString();
  const LinkPtr backA = back.Links.Item(1)->Childs.Item(1);
  // Compares note, explanation and picture together; the zero and 0xff in the picture's bytes must
  // survive a text format.
  EXPECT_EQ(back.Extras.Of(*backA), know.Extras.Of(*a));
  EXPECT_EQ(back.Extras.Of(*backA->Childs.Item(1)).Why, u"вывод ясен"_s);
  EXPECT_EQ(back.Extras.BaseWords(), QStringList{u"кулер"_s});
}

TEST_F(ExchangeExtras, JsonRefusesDamagedExtrasNamingTheRecord) {
  const QByteArray head =
      "{\"format\": \"brivel-knowledge-base\", \"version\": 1, \"nodes\": [\n"
      "{\"parent\": -1, \"name\": \"R\", \"question\": \"\", \"password\": \"\", \"extras\": ";
  // Three depths of damage: extras that are no object, a note that is no text, and picture data
  // outside the base64 alphabet. The only node is record 1, as records count from 1.
  for (const QByteArray& extras :
       {QByteArray("7"), QByteArray("{\"note\": 1}"),
        QByteArray("{\"pictures\": [{\"name\": \"x\", \"data\": \"@@@\"}]}")}) {
    SCOPED_TRACE(extras.toStdString());
    QBuffer in;
    in.setData(head + extras + "}\n]\n}\n");
    in.open(QIODevice::ReadOnly);
    Emmulator back;
    const FileResult read = ImportBase(ExchangeFormat::Json, &in, back);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.message.contains(u"запись 1"_s)) << read.message.toStdString();
  }
}

TEST_F(ExchangeExtras, TheWebPageShowsExplanationsAndPicturesButNoNotes) {
  const QByteArray plain = exported(ExchangeFormat::Html);
  EXPECT_FALSE(plain.contains("@X{"));
  EXPECT_FALSE(plain.contains("img-src"));
  // Notes alone change nothing there.
  know.Extras.Set(*a, {u"только автору"_s, {}, {}});
  // Equality of the whole page, not just absence of the note's text: even the fact that a note
  // exists must not show.
  EXPECT_EQ(exported(ExchangeFormat::Html), plain);

  know.Extras.Set(*a, {u"только автору"_s, u"потому что"_s, {{u"p.png"_s, kPng}}});
  const QString page = QString::fromUtf8(exported(ExchangeFormat::Html));
  EXPECT_FALSE(page.contains(u"@X{"_s));
  EXPECT_FALSE(page.contains(u"только автору"_s));
  EXPECT_TRUE(page.contains(u"img-src data:"_s));
  // Extras are keyed by the node's place in the page's data, where the root is 0 and A is 1; w
  // holds the explanation and p the pictures as data: URLs, which is why the page needs img-src
  // data: as well.
  EXPECT_TRUE(
      page.contains(u"\"x\":{\"1\":{\"w\":\"потому что\",\"p\":[\"data:image/png;base64,"_s +
                    QString::fromLatin1(kPng.toBase64())));
  EXPECT_TRUE(page.contains(u"function renderExtras"_s));
}

}  // namespace
}  // namespace brivel
