#include "foundation/packages/XmlTree.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qlx {
namespace {

std::string Repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

String Text(std::string_view xml, TXmlParseOptions options = {}) {
  TXmlParseResult result = ParseXml(xml, options);
  return result.Root ? String(result.Root->Text) : u"<none>";
}

TEST(Xml, TextReadingRules) {
  struct Case {
    const char* Xml;
    const char16_t* Expected;
  };
  const Case cases[] = {
      {"<a>&lt;&gt;&amp;&#x263A;</a>", u"<>&\u263A"},
      {"<a>x&#10;&#9;&nbsp;y</a>", u"xy"},             // line breaks, tabs and unknown names read as nothing
      {"<a>one\r\ntwo\tthree</a>", u"onetwo\tthree"},  // CR and LF dropped, a literal tab kept
      {"<a>\xF0\x9F\x98\x80&#x1F600;</a>", u"\U0001F600\U0001F600"},
      {"<a>\xC3\xA9\xE2\x82\xAC</a>", u"\u00E9\u20AC"},
      {"<a>\xFF\x80z\xE2\x82</a>", u"z"},  // stray and cut-off sequences add nothing
      {"<a>&#xD800;&#0;&amp</a>", u"amp"},  // an ampersand never closed by a semicolon stands for nothing
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"boom\">]><a>&e;x</a>", u"x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Xml);
    EXPECT_EQ(Text(c.Xml), c.Expected);
  }
}

TEST(Xml, TrimmingFollowsXmlSpace) {
  TXmlParseOptions trim;
  trim.TrimTexts = true;
  EXPECT_EQ(Text("<a>  word  </a>", trim), u"word");
  EXPECT_EQ(Text("<a>  word  </a>"), u"  word  ");
  EXPECT_EQ(ParseXml("<r xml:space=\"preserve\"><t>  word  </t></r>", trim).Root->ChildByName("t").Text, u"  word  ");
  EXPECT_EQ(ParseXml("<r xml:space=\"default\"><t>  word  </t></r>", trim).Root->ChildByName("t").Text, u"word");
  TXmlParseOptions odt;
  odt.OdtMode = true;
  EXPECT_EQ(ParseXml("<o><text:span> a </text:span><x> b </x></o>", odt).Root->Children[1]->Text, u"b");
  EXPECT_EQ(ParseXml("<o><text:span> a </text:span><x> b </x></o>", odt).Root->Children[0]->Text, u" a ");
}

TEST(Xml, AttributesAndStructure) {
  TXmlParseResult result = ParseXml(
      "<w:p a=\"1\" b='2' c=\"x&quot;y\"><w:r/><!-- qlx:caretPosPar=12 --><!--qlx:no=1--><w:t>hi</w:t></w:p>trail");
  ASSERT_TRUE(result.Root);
  const TXmlNode& p = *result.Root;
  EXPECT_EQ(p.Attribute("a"), u"1");
  EXPECT_FALSE(p.Attribute("b"));  // single-quoted values are not recognised
  EXPECT_EQ(p.Attribute("c"), u"x\"y");
  ASSERT_EQ(p.Children.size(), 3u);
  EXPECT_EQ(p.Children[0]->Name, "w:r");
  EXPECT_TRUE(p.Children[0]->Children.empty());
  EXPECT_EQ(p.ChildByName("qlx:caretPosPar").Text, u"12");
  EXPECT_EQ(p.ChildByName("w:t").Text, u"hi");
  EXPECT_TRUE(p.ChildByName("nothing").IsEmpty());
  EXPECT_TRUE(p.ChildByName("nothing").ChildByName("w:t").IsEmpty());
  // The same key=value comment outside any element adds nothing.
  EXPECT_TRUE(ParseXml("<!-- qlx:k=1 --><a/>").Root->Children.empty());
}

// Attribute values and element texts follow the same rules whatever their length: short
// plain ones and all others alike; a value or text cut off by the end of the input (or by a
// zero byte) runs to that end.
TEST(Xml, ShortAndLongTextsReadAlike) {
  struct Case {
    std::string Written;
    std::u16string Expected;
  };
  const Case cases[] = {
      {"24", u"24"},
      {"", u""},
      {"x&amp;y&#x263A;", u"x&y\u263A"},
      {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
      {"one\r\ntwo\tthree", u"onetwo\tthree"},
      {std::string(63, 'x'), std::u16string(63, u'x')},
      {std::string(64, 'x'), std::u16string(64, u'x')},
      {std::string(65, 'x') + "&gt;", std::u16string(65, u'x') + u">"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Written);
    TXmlParseResult value = ParseXml("<a v=\"" + c.Written + "\"/>");
    ASSERT_TRUE(value.Root);
    EXPECT_EQ(value.Root->Attribute("v"), c.Expected);
    EXPECT_EQ(Text("<a>" + c.Written + "</a>"), c.Expected);
    TXmlParseOptions mixed;
    mixed.MixedContent = true;
    TXmlParseResult runs = ParseXml("<a><b/>" + c.Written + "<b/></a>", mixed);
    ASSERT_TRUE(runs.Root);
    EXPECT_EQ(runs.Root->ChildByName("content:qlx").Text, c.Expected);
  }
  const std::pair<std::string, std::u16string> cutOff[] = {
      {"<a v=\"cut off", u"cut off"}, {std::string("<a v=\"ze\0ro\"/>", 14), u"ze"}};
  for (const auto& [xml, expected] : cutOff) {
    SCOPED_TRACE(xml);
    TXmlParseResult result = ParseXml(xml);
    ASSERT_TRUE(result.Root);
    EXPECT_EQ(result.Root->Attribute("v"), expected);
  }
  EXPECT_EQ(Text("<a>cut off"), u"cut off");
}

TEST(Xml, MixedContentKeepsOrder) {
  TXmlParseOptions mixed;
  mixed.MixedContent = true;
  TXmlParseResult result = ParseXml("<p>one<b/>two</p>", mixed);
  ASSERT_EQ(result.Root->Children.size(), 3u);
  EXPECT_EQ(result.Root->Children[0]->Text, u"one");
  EXPECT_EQ(result.Root->Children[1]->Name, "b");
  EXPECT_EQ(result.Root->Children[2]->Text, u"two");
}

// Text split by child elements is one text, each run trimmed on its own; a tree keeps the
// names a reader gives its nodes.
TEST(Xml, SplitTextsJoinAndRenamedNodesKeepTheirNames) {
  TXmlParseOptions trim;
  trim.TrimTexts = true;
  EXPECT_EQ(Text("<a>one<b/>two<c/>three</a>"), u"onetwothree");
  EXPECT_EQ(Text("<a> one <b/> two </a>", trim), u"onetwo");
  EXPECT_EQ(Text("<a>&amp;<b/>&#x263A;</a>"), u"&\u263A");
  TXmlParseResult result = ParseXml("<x:p><x:r/></x:p>");
  ASSERT_TRUE(result.Root);
  {
    const std::string renamed = "w:r";
    result.Root->Children[0]->Name = result.Root.Keep(renamed);
  }
  EXPECT_EQ(result.Root->ChildByName("w:r").Name, "w:r");
}

// Elements keep the classifier's number for their name, asked once per distinct name.
int gClassifierCalls = 0;
uint16_t ClassifyByLength(std::string_view name) {
  ++gClassifierCalls;
  return static_cast<uint16_t>(name.size());
}

TEST(Xml, ElementsKeepTheirClassifiedKind) {
  TXmlParseOptions options;
  options.ClassifyName = ClassifyByLength;
  gClassifierCalls = 0;
  TXmlParseResult result = ParseXml("<ab><c/><c/><ab><dddd/></ab><!-- qlx:eee=1 --></ab>", options);
  ASSERT_TRUE(result.Root);
  EXPECT_EQ(result.Root->Kind, 2);
  ASSERT_EQ(result.Root->Children.size(), 4u);
  EXPECT_EQ(result.Root->Children[1]->Kind, 1);
  EXPECT_EQ(result.Root->Children[2]->Children[0]->Kind, 4);
  EXPECT_EQ(result.Root->ChildByName("qlx:eee").Kind, 7);
  EXPECT_EQ(gClassifierCalls, 4);
  EXPECT_EQ(ParseXml("<ab/>").Root->Kind, 0);  // no classifier, no kind
}

// Built nodes wait in the pool when their tree is freed and come back clean; releasing the
// pool gives them up.
TEST(Xml, FreedNodesAreReusedFromThePool) {
  ReleaseXmlNodePool();
  {
    TXmlPtr first = NewXmlNode();
    first->Name = "a";
    first->AddAttribute("x", u"1");
    first->AddChild("b").Text = u"text";
    first->AddChild("c");
  }
  EXPECT_EQ(PooledXmlNodeCount(), 3u);
  TXmlPtr second = NewXmlNode();
  second->AddChild("e");
  EXPECT_EQ(PooledXmlNodeCount(), 1u);
  EXPECT_TRUE(second->Name.empty());
  EXPECT_TRUE(second->Attributes.empty());
  EXPECT_TRUE(second->Text.empty());
  ASSERT_EQ(second->Children.size(), 1u);
  EXPECT_EQ(second->Children[0]->Name, "e");
  EXPECT_TRUE(second->Children[0]->Text.empty());
  EXPECT_EQ(second->Children[0]->Tag, 0);
  ReleaseXmlNodePool();
  EXPECT_EQ(PooledXmlNodeCount(), 0u);
}

TEST(Xml, CapsRefuseHostileInput) {
  TXmlParseOptions caps;
  caps.MaxDepth = 8;
  caps.MaxNodes = 20;
  caps.MaxTextUnits = 100;
  struct Case {
    std::string Xml;
    TXmlParseStatus Expected;
  };
  const Case cases[] = {
      {Repeat("<a>", 9), TXmlParseStatus::TooDeep},
      {"<a>" + Repeat("<b/>", 30) + "</a>", TXmlParseStatus::TooManyNodes},
      {"<a" + Repeat(" x=\"1\"", 30) + "/>", TXmlParseStatus::TooManyNodes},
      {"<a>" + std::string(200, 'x') + "</a>", TXmlParseStatus::TooMuchText},
      {"<a" + Repeat(" v=\"" + std::string(40, 'x') + "\"", 3) + "/>", TXmlParseStatus::TooMuchText},
      {"no markup at all", TXmlParseStatus::NoElement},
      {"<a><a><a>unclosed", TXmlParseStatus::Ok},
      {std::string("<a>x\0<b/></a>", 13), TXmlParseStatus::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Xml);
    TXmlParseResult result = ParseXml(c.Xml, caps);
    EXPECT_EQ(result.Status, c.Expected);
    EXPECT_EQ(result.Root != nullptr, c.Expected == TXmlParseStatus::Ok);
  }
}

// A node as text: its name, attributes, text and children, for comparing parses.
std::string DumpXmlNode(const TXmlNode& node) {
  std::string out = "<" + std::string(node.Name);
  for (const TXmlAttr& attribute : node.Attributes)
    out += " " + std::string(attribute.Name) + "=" + std::to_string(attribute.Value.size()) + ":" +
           std::string(attribute.Value.begin(), attribute.Value.end());
  out += ">" + std::string(node.Text.begin(), node.Text.end());
  for (const TXmlNode* child : node.Children) out += DumpXmlNode(*child);
  return out + "</>";
}

// What a stream hands out of a document: the root's children, and those of each "body"
// entered, one by one. Offsets, when given, are where each step of a first pass ended: the
// stream lets in its window only that much before each step.
struct TStreamWalk {
  std::vector<std::string> Dumps;
  std::vector<size_t> Ends;  // after the root's start tag, then after each child or body start
  TXmlParseStatus Status = TXmlParseStatus::Ok;
};

TStreamWalk WalkStream(TXmlStream& stream, const std::vector<size_t>* windows) {
  TStreamWalk walk;
  size_t step = 0;
  const auto letIn = [&] {
    if (windows && step < windows->size()) stream.ReadThrough((*windows)[step]);
    ++step;
  };
  letIn();
  const TXmlNode* root = stream.OpenRoot();
  walk.Ends.push_back(stream.Offset());
  if (root) {
    walk.Dumps.push_back(std::string(root->Name));
    int depth = 0;
    for (;;) {
      letIn();
      const TXmlNode* child = stream.NextStartTag();
      if (!child) {
        if (depth-- == 0) break;
        walk.Ends.push_back(stream.Offset());
        continue;
      }
      if (child->Name == "body" && stream.Enter()) {
        ++depth;
        walk.Dumps.push_back("enter");
      } else {
        walk.Dumps.push_back(DumpXmlNode(stream.FinishChild()));
      }
      walk.Ends.push_back(stream.Offset());
    }
  }
  walk.Status = stream.Status();
  return walk;
}

// The same walk over the parsed tree.
std::vector<std::string> WalkTree(const TXmlNode& root) {
  std::vector<std::string> dumps = {std::string(root.Name)};
  for (const TXmlNode* child : root.Children) {
    if (child->Name == "body" && (!child->Children.empty() || !child->Text.empty())) {
      dumps.push_back("enter");
      for (const TXmlNode* inner : child->Children) dumps.push_back(DumpXmlNode(*inner));
    } else {
      dumps.push_back(DumpXmlNode(*child));
    }
  }
  return dumps;
}

// A stream hands out the very nodes the whole parse makes, read in place or through a window
// a few bytes at a time; a first pass that skims finds the same ends and the same verdict.
TEST(Xml, AStreamHandsOutWhatTheWholeParseMakes) {
  std::string many = "<r><body>";
  for (int i = 0; i < 3000; ++i) many += "<p n=\"" + std::to_string(i) + "\">item &amp; " + std::to_string(i * 7) + "</p>";
  many += "<big>" + std::string(200000, 'x') + "</big><p>after</p></body><tail/></r>";
  const std::string cases[] = {
      "<?xml version=\"1.0\"?><!-- c --><r a=\"1\"><pre>t</pre><body x=\"y\"> <p>one &amp; two</p><!-- qlx:k=v -->"
      "<p><q z=\"&lt;\">in</q></p>text<e/></body><post/></r>",
      "<r><body><p>a<p>b",
      "<r><body><p a=b\"x>y\">t</p><p/></body><body><p>second</p></body></r>",
      "<r><body/><p>not in a body</p></r>",
      std::string("<r><body><p>x</p>\0<p>y</p></body></r>", 37),
      "<r xml:space=\"preserve\"><body><p> kept </p></body></r>",
      // Markup, comments and odd attributes deep inside a child end where the whole parse
      // ends them.
      "<r><body><p><q><!-- qlx:a=b --><![CDATA[x<y>z]]><?pi x?></q><s a='q>r' b=\"s/>t\">u</s></p>"
      "<p/ ><p x=\"1\"y=\"2\"><t>v</t><u/></p><p><v><w>unclosed</p><p>next</p></body><post/></r>",
      many,
  };
  TXmlParseOptions options;
  options.TrimTexts = true;
  for (const std::string& xml : cases) {
    SCOPED_TRACE(xml.substr(0, 80));
    TXmlParseResult whole = ParseXml(xml, options);
    ASSERT_TRUE(whole.Root);
    const std::vector<std::string> expected = WalkTree(*whole.Root);

    TXmlStream inPlace(xml, options);
    const TStreamWalk read = WalkStream(inPlace, nullptr);
    EXPECT_EQ(read.Dumps, expected);
    EXPECT_EQ(read.Status, TXmlParseStatus::Ok);

    TXmlStream skimmed(xml, options);
    skimmed.Skim();
    const TStreamWalk skim = WalkStream(skimmed, nullptr);
    EXPECT_EQ(skim.Ends, read.Ends);
    EXPECT_EQ(skim.Status, TXmlParseStatus::Ok);

    for (const size_t chunk : {size_t{1}, size_t{7}, size_t{5000}}) {
      SCOPED_TRACE(chunk);
      size_t given = 0;
      TXmlStream windowed(
          [&](char* out, size_t room) {
            const size_t n = std::min({room, chunk, xml.size() - given});
            std::copy_n(xml.data() + given, n, out);
            given += n;
            return n;
          },
          options);
      EXPECT_EQ(WalkStream(windowed, &skim.Ends).Dumps, expected);
    }
  }
}

// A stream, skimming or not, stops where the whole parse's caps refuse the input.
TEST(Xml, AStreamStopsAtTheCapsOfTheWholeParse) {
  TXmlParseOptions caps;
  caps.MaxDepth = 8;
  caps.MaxNodes = 20;
  caps.MaxTextUnits = 100;
  const std::string cases[] = {
      "<r><body>" + Repeat("<a>", 9) + "</body></r>",
      "<r><body>" + Repeat("<b/>", 30) + "</body></r>",
      "<r><body><p" + Repeat(" x=\"1\"", 30) + "/></body></r>",
      // Attributes deep inside a child count when named, as the whole parse counts them (and
      // the input is short enough to be skimmed).
      "<r><body><p><q " + Repeat("x=\"\"", 18) + "/>",
      "<r><body><p><q " + Repeat("=\"\"", 20) + "/>",
      "<r><body><p>" + std::string(60, 'x') + "</p></body><q>" + std::string(60, 'y') + "</q></r>",
      "<r><body>" + Repeat("<b/>", 5) + "</body></r>",
      // The depth cap's edge, the deepest element inside a child of the body.
      "<r><body><p>" + Repeat("<a>", 5) + Repeat("</a>", 5) + "</p></body></r>",
      "<r><body><p>" + Repeat("<a>", 6) + Repeat("</a>", 6) + "</p></body></r>",
      "<r><body><p>" + Repeat("<a>x</a>", 4) + "<a><a><a><a><a/></a></a></a></a></p></body></r>",
      // The program's own comments count as nodes, however deep.
      "<r><body><p><a>" + Repeat("<!-- qlx:k=v -->", 30) + "</a></p></body></r>",
      "<r><body><p><a>" + Repeat("<!-- not ours -->", 30) + "</a></p></body></r>",
  };
  for (const std::string& xml : cases) {
    SCOPED_TRACE(xml.substr(0, 60));
    const TXmlParseStatus expected = ParseXml(xml, caps).Status;
    TXmlStream full(xml, caps);
    EXPECT_EQ(WalkStream(full, nullptr).Status, expected);
    if (xml.size() <= caps.MaxTextUnits) {
      TXmlStream skimmed(xml, caps);
      skimmed.Skim();
      EXPECT_EQ(WalkStream(skimmed, nullptr).Status, expected);
    }
  }
}

// Numbers in attributes: an optional sign and decimal digits that fit 32 bits, nothing else.
TEST(Xml, IntegersAreReadWhenTheyAreWholeAndFit) {
  const std::pair<StringView, std::optional<int32_t>> cases[] = {
      {u"0", 0},
      {u"240", 240},
      {u"007", 7},
      {u"123456789", 123456789},
      {u"0000000001", 1},
      {u"2147483647", 2147483647},
      {u"-2147483648", -2147483647 - 1},
      {u"-5", -5},
      {u"+5", 5},
      {u"2147483648", std::nullopt},
      {u"9999999999", std::nullopt},
      {u"1234567890123", std::nullopt},
      {u"", std::nullopt},
      {u"5x", std::nullopt},
      {u"x5", std::nullopt},
      {u" 5", std::nullopt},
      {u"5 ", std::nullopt},
      {u"-", std::nullopt},
      {u"+", std::nullopt},
      {u"1.5", std::nullopt},
      {u"\uFF15", std::nullopt},  // a digit, but not an ASCII one
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(text));
    EXPECT_EQ(ParseXmlInteger(text), expected);
  }
}

TEST(Xml, WriterEscapesAndReadsBack) {
  TXml root;
  root.Name = "w:document";
  root.AddAttribute("v", u"\"'<>&");
  TXml& t = root.AddWChild("t");
  t.Text = u" \"'<>& \u00E9\U0001F600";
  root.AddWChild("empty");
  TXml& own = root.AddChild("qlx:appVersion");
  own.Text = u"1.2";
  own.Tag = 1;
  TXmlWriteOptions options;
  options.MarkPreservedSpaces = true;
  const Bytes written = WriteXml(root, "<?xml version=\"1.0\"?>\r\n", options);
  EXPECT_NE(written.find("v=\"&quot;&apos;&lt;&gt;&amp;\""), Bytes::npos);
  EXPECT_NE(written.find("<w:t xml:space=\"preserve\"> \"'&lt;&gt;&amp; "), Bytes::npos);
  EXPECT_NE(written.find("<w:empty/>"), Bytes::npos);
  EXPECT_NE(written.find("<!-- qlx:appVersion=1.2 -->"), Bytes::npos);

  TXmlParseResult back = ParseXml(written);
  ASSERT_TRUE(back.Root);
  EXPECT_EQ(back.Root->Attribute("v"), u"\"'<>&");
  EXPECT_EQ(back.Root->ChildByName("w:t").Text, t.Text);
  EXPECT_EQ(back.Root->ChildByName("qlx:appVersion").Text, u"1.2");
}

}  // namespace
}  // namespace qlx
