// The check of a base: each problem it finds on a small tree that shows it, a
// tree with all of them at once, and that it agrees with the writer.

#include "model/basecheck.h"

#include "model/knowfile.h"
#include "model/nodename.h"
#include "model/storable.h"
#include "modelsupport.h"
#include "platform/textstream.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

using K = BaseProblemKind;
using Build = std::function<void(Emmulator&, const LinkPtr& root)>;

const char* kindName(K kind) {
  static const char* names[] = {
      "OneChild",  "EmptyQuestion", "EmptyConclusion", "SameName",    "Backslash",
      "NameBreak", "Bar",           "CodedChar",       "Unencodable", "ReadsElsewhere"};
  return names[int(kind)];
}

// "Name:Kind" for every problem, in order.
QStringList problemsOf(const LinkPtr& root) {
  QStringList out;
  for (const BaseProblem& p : CheckBase(*root))
    out << p.Node.lock()->Name + u':' + QString::fromLatin1(kindName(p.Kind));
  return out;
}

// Q{yes, no} under the root: a well-formed question to hang a case on.
LinkPtr question(Emmulator& know, const LinkPtr& under, const QString& name) {
  LinkPtr q = addNode(know, under, name, u"Вопрос?"_s);
  addNode(know, q, name + u"да"_s, u"Вывод"_s);
  addNode(know, q, name + u"нет"_s, u"Вывод"_s);
  return q;
}

struct Case {
  const char* name;
  Build build;
  QStringList expected;
};

const Case kCases[] = {
    {"Clean", [](Emmulator& k, const LinkPtr& r) { question(k, r, u"Q"_s); }, {}},
    {"OneChildButNotAtTheRoot",
     [](Emmulator& k, const LinkPtr& r) {
       const LinkPtr q = addNode(k, r, u"Q"_s, u"Вопрос?"_s);
       addNode(k, q, u"C"_s, u"Вывод"_s);
     },
     {u"Q:OneChild"_s}},
    {"EmptyQuestionAndBlankConclusion",
     [](Emmulator& k, const LinkPtr& r) {
       const LinkPtr q = question(k, r, u"Q"_s);
       q->Question.clear();
       q->Childs.Item(2)->Question = u" \r\n"_s;
     },
     {u"Q:EmptyQuestion"_s, u"Qнет:EmptyConclusion"_s}},
    {"SiblingsShareANameAcrossASubtreeBetween",
     [](Emmulator& k, const LinkPtr& r) {
       const LinkPtr q = addNode(k, r, u"Q"_s, u"Вопрос?"_s);
       question(k, q, u"a"_s);  // its children's names are kept apart from q's
       addNode(k, q, u"b"_s, u"Вывод"_s);
       addNode(k, q, u"a"_s, u"Вывод"_s);
     },
     {u"a:SameName"_s}},
    {"ManySiblingsShareNamesEarlyAndLate",
     [](Emmulator& k, const LinkPtr& r) {
       const LinkPtr q = addNode(k, r, u"Q"_s, u"Вопрос?"_s);
       const std::map<int, QString> repeats{{12, u"c3"_s}, {25, u"c5"_s}, {28, u"c20"_s}};
       for (int i = 1; i <= 30; ++i)
         addNode(k, q, repeats.count(i) ? repeats.at(i) : u"c"_s + QString::number(i), u"Вывод"_s);
     },
     {u"c3:SameName"_s, u"c5:SameName"_s, u"c20:SameName"_s}},
    {"Backslash",
     [](Emmulator& k, const LinkPtr& r) {
       question(k, r, u"Q"_s)->Childs.Item(1)->Name = u"a\\b"_s;
     },
     {u"a\\b:Backslash"_s}},
    {"LineBreakInAName",
     [](Emmulator& k, const LinkPtr& r) {
       question(k, r, u"Q"_s)->Childs.Item(1)->Name = u"a\nb"_s;
     },
     {u"a\nb:NameBreak"_s}},
    {"BarInAQuestion",
     [](Emmulator& k, const LinkPtr& r) { question(k, r, u"Q"_s)->Question = u"да|нет"_s; },
     {u"Q:Bar"_s}},
    {"CodedCharactersInAPassword",
     [](Emmulator& k, const LinkPtr& r) { question(k, r, u"Q"_s)->Password = u"x\x10y"_s; },
     {u"Q:CodedChar"_s}},
    {"EscapedControlsAreFine",
     [](Emmulator& k, const LinkPtr& r) { question(k, r, u"Q"_s)->Question = u"a\r\n\bb"_s; },
     {}},
    {"NoWindows1251",
     [](Emmulator& k, const LinkPtr& r) {
       question(k, r, u"Q"_s)->Childs.Item(1)->Question = u"中"_s;
     },
     {u"Qда:Unencodable"_s}},
    {"LoneSurrogate",
     [](Emmulator& k, const LinkPtr& r) {
       question(k, r, u"Q"_s)->Childs.Item(1)->Name = QString(QChar(0xD800));
     },
     {QString(QChar(0xD800)) + u":Unencodable"_s}},
    {"UnencodableRoot",
     [](Emmulator&, const LinkPtr& r) { r->Name = u"ü"_s; },
     {u"ü:Unencodable"_s}},
    // A{X{A}, Y}: the reader puts Y under the last "A" read, X's child.
    {"ReadsBackUnderANamesake",
     [](Emmulator& k, const LinkPtr& r) {
       const LinkPtr a = addNode(k, r, u"A"_s, u"Вопрос?"_s);
       const LinkPtr x = addNode(k, a, u"X"_s, u"Вопрос?"_s);
       addNode(k, x, u"A"_s, u"Вывод"_s);
       addNode(k, x, u"X2"_s, u"Вывод"_s);
       addNode(k, a, u"Y"_s, u"Вывод"_s);
     },
     {u"Y:ReadsElsewhere"_s}},
    {"EverythingAtOnce",
     [](Emmulator& k, const LinkPtr& r) {
       const LinkPtr a = addNode(k, r, u"A"_s, QString());
       const LinkPtr x = addNode(k, a, u"X"_s, u"Вопрос?"_s);
       addNode(k, x, u"A"_s, u"Вывод|"_s);
       addNode(k, x, u"A"_s, QString());
       const LinkPtr y = addNode(k, a, u"Y\\中\n"_s, u"\x11"_s);
       addNode(k, y, u"Z"_s, u"Вывод"_s);
     },
     {u"A:EmptyQuestion"_s, u"A:Bar"_s, u"A:EmptyConclusion"_s, u"A:SameName"_s,
      u"Y\\中\n:OneChild"_s, u"Y\\中\n:Backslash"_s, u"Y\\中\n:NameBreak"_s, u"Y\\中\n:CodedChar"_s,
      u"Y\\中\n:Unencodable"_s, u"Y\\中\n:ReadsElsewhere"_s}},
};

class BaseCheck : public ::testing::TestWithParam<Case> {};

TEST_P(BaseCheck, FindsWhatTheTreeShows) {
  Emmulator know;
  know.CreateRootLink();
  const LinkPtr root = know.Links.Item(1);
  GetParam().build(know, root);
  EXPECT_EQ(problemsOf(root), GetParam().expected);
}

// What the writer refuses, the check lists, at the node the writer names; what
// it writes, the check finds storable.
TEST_P(BaseCheck, AgreesWithTheWriter) {
  Emmulator know;
  know.CreateRootLink();
  const LinkPtr root = know.Links.Item(1);
  GetParam().build(know, root);
  const std::vector<BaseProblem> problems = CheckBase(*root);
  const auto refused = std::find_if(problems.begin(), problems.end(),
                                    [](const BaseProblem& p) { return Unsaveable(p.Kind); });
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const FileResult result = WriteKnow(know, &buffer);
  ASSERT_EQ(result.ok, refused == problems.end()) << result.message.toStdString();
  if (result.ok) return;
  EXPECT_TRUE(result.unstorable);
  const QString node = BoundedPath(*refused->Node.lock());
  EXPECT_TRUE(result.message.contains(u"узел «"_s + node + u"»"_s)) << result.message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, BaseCheck, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Surrogates aside: the encoder waits for the other half of a pair, and a
// record always goes on after a field (the LoneSurrogate case).
TEST(Storable, EncodableAgreesWithTheEncoderOnEveryCodeUnit) {
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (QChar::isSurrogate(c)) continue;
    const char16_t one = char16_t(c);
    ASSERT_EQ(Encodable(QStringView(&one, 1)), TextWriter::Encodable(QStringView(&one, 1)))
        << std::hex << unsigned(c);
  }
}

// A chain a million deep: a problem at every node, no recursion, and every
// row's node still known.
TEST(BaseCheckDeep, AChainAMillionDeep) {
  Emmulator know;
  know.CreateRootLink();
  LinkPtr n = know.Links.Item(1);
  for (int i = 0; i < 1'000'000; ++i) n = addNode(know, n, u"n"_s, u"?"_s);
  const std::vector<BaseProblem> problems = CheckBase(*know.Links.Item(1));
  ASSERT_EQ(problems.size(), 999'999u);
  EXPECT_EQ(problems.back().Kind, K::OneChild);
  EXPECT_TRUE(problems.back().Node.lock());
}

}  // namespace
}  // namespace brivel
