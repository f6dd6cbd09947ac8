// The XML document: cursor moves and building, path lookup, and the reader (accepted
// subset, round trips, broken and hostile input).

#include "zvk/XMLFile.h"

#include "zvk/MemFile.h"

#include "FsTestSupport.h"
#include "IFileTestStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace zvk {
namespace {

using CNode = CXMLFile::CNode;

std::vector<std::string> Names(const CNode* first) {
  std::vector<std::string> names;
  for (const CNode* n = first; n; n = n->next) names.push_back(n->name);
  return names;
}

// <settings><a/><b/><a/></settings> built the way callers build documents.
void BuildSample(CXMLFile& doc) {
  // An ASSERT here ends only this helper, so a failed step does not stop the calling test. The
  // final Parent() leaves the cursor on settings, where the tests begin.
  ASSERT_TRUE(doc.Insert(new CNode("settings"), true));
  ASSERT_TRUE(doc.InsertChild(new CNode("a", "1"), true));
  ASSERT_TRUE(doc.Insert(new CNode("b", "2"), true));
  ASSERT_TRUE(doc.Insert(new CNode("a", "3"), true));
  ASSERT_TRUE(doc.Parent());
}

// ---- Cursor ----------------------------------------------------------------------------

TEST(XMLCursor, EmptyDocument) {
  CXMLFile doc;
  EXPECT_FALSE(doc.IsValid());
  EXPECT_FALSE(doc.Root());
  EXPECT_FALSE(doc.Next());
  EXPECT_FALSE(doc.Parent());
  EXPECT_FALSE(doc.Child(true));
  EXPECT_FALSE(doc.Remove());
  EXPECT_EQ(doc.Detatch(), nullptr);
  EXPECT_EQ(doc.NumPeers(), 0u);
  EXPECT_EQ(CXMLFile::NumPeers(nullptr), 0u);
  EXPECT_EQ(doc.GetValue(), "");
  // Curr() hands out a node even when the document is empty, while GetCurr() returns null, so
  // GetCurr() is the one that can tell whether the cursor stands on a node.
  ASSERT_NE(doc.Curr(), nullptr);
  EXPECT_EQ(doc.GetCurr(), nullptr);
}

TEST(XMLCursor, BuildAndWalk) {
  CXMLFile doc;
  BuildSample(doc);
  EXPECT_EQ(doc.Curr()->name, "settings");
  EXPECT_EQ(Names(doc.root->firstChild), (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(doc.root->lastChild->value, "3");

  ASSERT_TRUE(doc.Child(false));
  EXPECT_EQ(doc.NumPeers(), 3u);
  EXPECT_TRUE(doc.Last());
  EXPECT_EQ(doc.GetValue(), "3");
  EXPECT_FALSE(doc.Next());  // no move
  EXPECT_EQ(doc.GetValue(), "3");
  EXPECT_TRUE(doc.Prev());
  EXPECT_EQ(doc.GetValue(), "2");
  EXPECT_TRUE(doc.First());
  EXPECT_EQ(doc.GetValue(), "1");

  // The search starts behind the cursor: from the first a it passes b and finds the last a, and
  // from there nothing is left.
  EXPECT_TRUE(doc.FindNext("a"));
  EXPECT_EQ(doc.GetValue(), "3");
  EXPECT_FALSE(doc.FindNext("a"));
  EXPECT_EQ(doc.GetValue(), "3");  // on the last sibling
  EXPECT_TRUE(doc.FindFirst("b"));
  EXPECT_EQ(doc.GetValue(), "2");
  EXPECT_FALSE(doc.FindFirst("missing"));
  EXPECT_EQ(doc.GetValue(), "3");  // on the last sibling

  ASSERT_TRUE(doc.Parent());
  EXPECT_FALSE(doc.FindFirstChild("missing"));
  EXPECT_EQ(doc.Curr()->name, "settings");  // stays on the parent
  EXPECT_TRUE(doc.FindFirstChild("b"));
  EXPECT_EQ(doc.GetValue(), "2");
  EXPECT_FALSE(doc.FindFirstChild("x"));  // no children: no move
  EXPECT_EQ(doc.GetValue(), "2");

  doc.SetCurr(nullptr);
  EXPECT_EQ(doc.GetCurr(), doc.root);
  EXPECT_FALSE(doc.Parent());
}

TEST(XMLCursor, ChildPendingFillsAnEmptyChildList) {
  CXMLFile doc;
  ASSERT_TRUE(doc.Insert(new CNode("a"), true));
  EXPECT_FALSE(doc.Child(false));
  // Child(true) succeeds on a node without children by marking its empty child list as pending.
  // The cursor stays on a, and the next Insert() goes into that list instead of beside a.
  ASSERT_TRUE(doc.Child(true));
  EXPECT_TRUE(doc.childPending);
  ASSERT_TRUE(doc.Insert(new CNode("n"), true));
  EXPECT_EQ(doc.root->firstChild->name, "n");
  EXPECT_EQ(doc.root->lastChild, doc.root->firstChild);
  EXPECT_FALSE(doc.childPending);
  ASSERT_TRUE(doc.Parent());
  EXPECT_EQ(doc.GetCurr(), doc.root);

  // Parent() with a pending child list only cancels it.
  ASSERT_TRUE(doc.Child(false));
  ASSERT_TRUE(doc.Child(true));
  ASSERT_TRUE(doc.Parent());
  EXPECT_FALSE(doc.childPending);
  EXPECT_EQ(doc.Curr()->name, "n");
}

TEST(XMLCursor, InsertBeforeAndAfterKeepLinksConsistent) {
  CXMLFile doc;
  ASSERT_TRUE(doc.Insert(new CNode("b"), true));
  ASSERT_TRUE(doc.Insert(new CNode("a"), false));  // before the root: the new root
  EXPECT_EQ(doc.root->name, "a");
  ASSERT_TRUE(doc.Last());
  ASSERT_TRUE(doc.InsertChild(new CNode("y"), false));
  ASSERT_TRUE(doc.Insert(new CNode("x"), false));  // the parent's new first child
  ASSERT_TRUE(doc.Insert(new CNode("z"), true));   // between x and y
  CNode* b = doc.root->next;
  EXPECT_EQ(Names(b->firstChild), (std::vector<std::string>{"x", "z", "y"}));
  EXPECT_EQ(b->firstChild->name, "x");
  EXPECT_EQ(b->lastChild->name, "y");
  // Checks the backward links too: y leads to z and z to x. Names() only follows next and would
  // miss a wrong prev.
  EXPECT_EQ(b->lastChild->prev->prev, b->firstChild);
  ASSERT_TRUE(doc.Last());
  ASSERT_TRUE(doc.Insert(new CNode("w"), true));  // after the last child
  EXPECT_EQ(b->lastChild->name, "w");
  ASSERT_TRUE(doc.InsertChild(new CNode("first"), true));
  EXPECT_EQ(doc.Curr()->parent->name, "w");
  EXPECT_FALSE(doc.Insert(nullptr, true));
}

TEST(XMLCursor, RemoveAndDetatchMoveTheCursor) {
  CXMLFile doc;
  BuildSample(doc);
  ASSERT_TRUE(doc.Child(false));
  ASSERT_TRUE(doc.Remove());  // the first child: cursor to the next
  EXPECT_EQ(doc.GetValue(), "2");
  EXPECT_EQ(doc.root->firstChild, doc.GetCurr());
  ASSERT_TRUE(doc.Last());
  // Detatch() takes the node out without deleting it, so the caller owns it; the unique_ptr frees
  // it.
  std::unique_ptr<CNode> last(doc.Detatch());  // the last: cursor to the previous
  ASSERT_TRUE(last);
  EXPECT_EQ(last->value, "3");
  EXPECT_EQ(doc.GetValue(), "2");
  EXPECT_EQ(doc.root->lastChild, doc.GetCurr());
  ASSERT_TRUE(doc.Remove());  // the only child: cursor to the parent, pending
  EXPECT_EQ(doc.GetCurr(), doc.root);
  EXPECT_TRUE(doc.childPending);
  EXPECT_FALSE(doc.root->HasChildren());
  EXPECT_EQ(doc.Detatch(), nullptr);  // refused while pending
  ASSERT_TRUE(doc.Insert(new CNode("again"), true));
  EXPECT_EQ(doc.root->firstChild->name, "again");
}

TEST(XMLCursor, RemovingTheRootPromotesItsNextSibling) {
  CXMLFile doc;
  ASSERT_TRUE(doc.LoadFromString("<?xml version=\"1.0\"?><workspace/>"));
  // Loading leaves the cursor on workspace, the last top-level node, so Root() is needed before
  // the declaration can be removed.
  ASSERT_TRUE(doc.Root());
  ASSERT_TRUE(doc.Remove());
  ASSERT_NE(doc.root, nullptr);
  EXPECT_EQ(doc.root->name, "workspace");
  EXPECT_EQ(doc.root->prev, nullptr);
  // The cursor moved on to workspace, so this removes the last node and root becomes null. The
  // document stays usable: Insert() then starts a new one.
  ASSERT_TRUE(doc.Remove());
  EXPECT_EQ(doc.root, nullptr);
  EXPECT_FALSE(doc.IsValid());
  ASSERT_TRUE(doc.Insert(new CNode("fresh"), true));
  EXPECT_EQ(doc.root->name, "fresh");
}

TEST(XMLCursor, DestroyEmptiesTheDocument) {
  CXMLFile doc;
  BuildSample(doc);
  doc.Destroy();
  EXPECT_EQ(doc.root, nullptr);
  EXPECT_FALSE(doc.IsValid());
  EXPECT_FALSE(doc.childPending);
}

TEST(XMLPath, GetValueFollowsChildrenAttributesAndTheRoot) {
  CXMLFile doc;
  ASSERT_TRUE(doc.LoadFromString(
      "<doc>top<settings><scale min=\"5\">s</scale></settings><x/></doc>"));
  CNode* top = doc.root;
  CNode* x = top->lastChild;
  struct SCase {
    CNode* from;
    const char* path;
    const char* expected;
  };
  // The third argument, "0", comes back when a name, an attribute or the starting node is missing.
  // A leading slash starts from the top element, whose own name is not part of the path:
  // "/settings/scale" from x finds doc's settings, then scale, and gives "s". An empty path gives
  // the node's own text.
  const SCase cases[] = {
      {top, "settings/scale@min", "5"},
      {top, "settings/scale@max", "0"},
      {top, "settings/scale", "s"},
      {top, "missing/scale@min", "0"},
      {top, "", "top"},
      {top->firstChild->firstChild, "@min", "5"},
      {x, "/", "top"},
      {x, "/settings/scale", "s"},
      {x, "/settings@", "0"},  // no attribute named "" there
      {nullptr, "settings", "0"},
  };
  for (const SCase& c : cases) EXPECT_EQ(GetValue(c.from, c.path, "0"), c.expected) << c.path;
}

// ---- Reader ----------------------------------------------------------------------------

TEST(XMLReader, AcceptedSubset) {
  CXMLFile doc;
  // A byte-order mark is skipped, values may be unquoted, and entity names match in either case.
  // The reference for 65 stays as written, unlike those for tab, LF, CR and blank, which the
  // reader decodes.
  ASSERT_TRUE(doc.LoadFromString("\xEF\xBB\xBF<a x='1' y=2 z=\"&lt;&AMP;&#65;\"/>"));
  ASSERT_NE(doc.root, nullptr);
  EXPECT_EQ(doc.root->GetAttribute("x"), "1");
  EXPECT_EQ(doc.root->GetAttribute("y"), "2");
  EXPECT_EQ(doc.root->GetAttribute("z"), "<&&#65;");

  ASSERT_TRUE(doc.LoadFromString("<v>  12  </v>"));
  // Whitespace before a run of text is dropped and whitespace after it is kept, which is why the
  // writer needs references at the leading edge.
  EXPECT_EQ(doc.root->value, "12  ");
  ASSERT_TRUE(doc.LoadFromString("<a>x<b/>y</a>"));
  // The texts around a child are joined into one value: "x" and "y" give "xy". Where the child
  // stood is lost.
  EXPECT_EQ(doc.root->value, "xy");
  EXPECT_EQ(doc.root->NumChildren(), 1u);
  EXPECT_EQ(doc.root->firstChild->name, "b");

  ASSERT_TRUE(doc.LoadFromString(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<!-- a -- b --->-->\r\n<r a=\"1\" a=\"2\">"
      "&quot;&apos;&gt;&#13;&#10;&#9;&bogus;&amp&#x41;&</r>\r\n"));
  ASSERT_EQ(Names(doc.root), (std::vector<std::string>{"xml", "", "r"}));
  EXPECT_EQ(doc.root->type, CXMLFile::NODE_PROCESSING_INSTRUCTION);
  EXPECT_EQ(doc.root->GetAttribute("encoding"), "UTF-8");
  EXPECT_EQ(doc.root->next->type, CXMLFile::NODE_COMMENT);
  // Two dashes inside a comment are plain text, and so is "--->", because a third dash keeps it
  // from closing. Only the "-->" after it ends the comment.
  EXPECT_EQ(doc.root->next->value, " a -- b --->");
  const CNode* r = doc.root->next->next;
  EXPECT_EQ(r->attributes.size(), 2u);  // a repeated attribute is kept twice
  // Whatever is not a known reference stays in the text as written: an unknown name, an amp
  // without its semicolon, a hex reference and a lone ampersand.
  EXPECT_EQ(r->value, "\"'>\r\n\t&bogus;&amp&#x41;&");
  EXPECT_EQ(doc.GetCurr(), r);  // the cursor ends on the last top-level node
}

TEST(XMLReader, EmptyInputIsAnEmptyDocument) {
  CXMLFile doc;
  ASSERT_TRUE(doc.LoadFromString("<old/>"));
  EXPECT_TRUE(doc.LoadFromString(""));
  EXPECT_EQ(doc.root, nullptr);
  EXPECT_FALSE(doc.IsValid());
  // Zero bytes are an empty document, but blanks alone are input without a node and fail.
  EXPECT_FALSE(doc.LoadFromString(" \r\n\t"));
}

TEST(XMLReader, TrailingLineEndAfterAnyLastNodeIsAccepted) {
  for (const char* text : {"<roiList version=\"2\" />\r\n", "<a/>\n<!-- end -->\r\n\r\n",
                           "<?xml version=\"1.0\" ?>\r\n"}) {
    CXMLFile doc;
    EXPECT_TRUE(doc.LoadFromString(text)) << text;
  }
}

TEST(XMLReader, TextNodesOption) {
  CXMLFile doc;
  // With textNodes set, each run of text is also kept as a NODE_TEXT child, while value still
  // joins the runs: "x " and "y " give "x y ".
  doc.textNodes = true;
  ASSERT_TRUE(doc.LoadFromString("<a> x <b/> y </a>"));
  EXPECT_EQ(doc.root->value, "x y ");
  ASSERT_EQ(doc.root->NumChildren(), 3u);
  EXPECT_EQ(doc.root->firstChild->type, CXMLFile::NODE_TEXT);
  EXPECT_EQ(doc.root->firstChild->value, "x ");
  EXPECT_EQ(doc.root->lastChild->value, "y ");
  // The writer takes the text from value and passes over the text nodes; writing both would double
  // it. The joined text goes after the child elements.
  EXPECT_EQ(doc.SaveToString(), "<a>\r\n\t<b />\r\n\tx y&#32;</a>\r\n");
}

// Reads at most one byte per call, so every token crosses a refill.
class CTrickleStream : public test::CTestMemoryStream {
 public:
  using CTestMemoryStream::CTestMemoryStream;
  // A request for 0 bytes stays 0; anything larger gets one byte at most, which the reader must
  // not mistake for the end of the input.
  uint32_t Read(void* data, uint32_t n) override {
    return CTestMemoryStream::Read(data, std::min<uint32_t>(n, 1));
  }
};

test::Bytes BytesOf(const std::string& s) { return test::Bytes(s.begin(), s.end()); }

TEST(XMLReader, ShortReadsAndLongTokensGiveTheSameTree) {
  // A text and an end tag longer than the reader's read-ahead.
  const std::string big(200000, 'x');
  const std::string name = "n" + std::string(70000, 'm');
  const std::string text = "<r>\r\n\t<" + name + " k=\"" + big + "\">" + big + "</" + name +
                           ">\r\n\t<" + name + "x/>\r\n</r>\r\n";
  CXMLFile whole;
  ASSERT_TRUE(whole.LoadFromString(text));
  CTrickleStream trickle(BytesOf(text));
  CXMLFile pieces;
  ASSERT_TRUE(pieces.Load(&trickle));
  EXPECT_EQ(pieces.SaveToString(), whole.SaveToString());
  EXPECT_EQ(whole.root->firstChild->value, big);
  EXPECT_EQ(whole.root->lastChild->name, name + "x");
  EXPECT_EQ(trickle.GetPosition(), static_cast<int64_t>(text.size()));
}

TEST(XMLReader, NodeLoadLeavesTheStreamJustAfterTheNode) {
  test::CTestMemoryStream stream(BytesOf("junk<a><b/></a>  <c/>"));
  stream.Seek(4, 1);
  CXMLFile::SImportant state;
  CNode a;
  ASSERT_TRUE(a.Load(&stream, state));
  EXPECT_EQ(a.name, "a");
  // "junk" fills offsets 0 to 3, the a element 4 to 14 and two blanks 15 and 16, so the stream
  // stands at 17, where c begins. Its four characters then end at 21. The second Load() on the
  // same stream relies on this position being exact.
  EXPECT_EQ(stream.GetPosition(), 17);  // the end tag also takes the blanks after it
  CNode c;
  ASSERT_TRUE(c.Load(&stream, state));
  EXPECT_EQ(c.name, "c");
  EXPECT_EQ(stream.GetPosition(), 21);
}

std::string Nested(size_t depth, bool closed) {
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += "<e>";
  if (closed) {
    for (size_t i = 0; i < depth; ++i) text += "</e>";
  }
  return text;
}

TEST(XMLReader, NestingUpToTheLimitLoads) {
  CXMLFile doc;
  ASSERT_TRUE(doc.LoadFromString(Nested(CXMLFile::kMaxDepth, true)));
  size_t depth = 0;
  for (const CNode* n = doc.root; n; n = n->firstChild) ++depth;
  EXPECT_EQ(depth, CXMLFile::kMaxDepth);
}

std::string RandomBytes(unsigned seed, size_t n, bool startWithTag) {
  // A fixed seed gives mt19937 the same sequence everywhere, so the garbage is the same on every
  // run. A leading < takes the reader into its tag handling instead of failing at once as text.
  std::mt19937 random(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random());
  if (startWithTag && n > 0) s[0] = '<';
  return s;
}

TEST(XMLReader, BrokenInputFailsAndLeavesAnEmptyDocument) {
  struct SCase {
    const char* label;
    std::string text;
  };
  // Some of these are legal XML, such as a doctype, a CDATA section, a bare > in text or a blank
  // in an end tag; the table fixes them as outside the accepted subset. The input with zero bytes
  // needs its length, 3 + 1 + 4 + 1 = 9, because a string built from a plain literal ends at the
  // first zero.
  const SCase cases[] = {
      {"whitespace only", " \r\n"},
      {"text only", "hello"},
      {"lone <", "<"},
      {"unterminated start tag", "<a"},
      {"unterminated element", "<a>"},
      {"unterminated child", "<a><b>text</b><c>"},
      {"unterminated attribute", "<a x=\"1/>"},
      {"unterminated unquoted attribute", "<a x=1"},
      {"attribute without =", "<a x>"},
      {"unterminated comment", "<!-- c --"},
      {"three dashes do not close", "<!-- c --->"},
      {"unterminated declaration", "<?xml version=\"1.0\""},
      {"declaration without attributes", "<?xml?>"},
      {"doctype", "<!DOCTYPE x><x/>"},
      {"cdata", "<a><![CDATA[x]]></a>"},
      {"> in text", "<a>1 > 0</a>"},
      {"blank before end", "<a></a >"},
      {"wrong nesting", "<a><b></a>"},
      {"crossed nesting", "<a><b></a></b>"},
      {"mismatched end", "<a></b>"},
      {"end tag alone", "</a>"},
      {"case of end tag", "<a></A>"},
      {"junk after root", "<a/>junk"},
      {"end tag as reference", "<a>x&lt;/a>"},
      {"reference in end tag", "<a></&#97;>"},
      {"reference for tag close", "<a>&#10;</a&gt;"},
      {"deep unterminated", Nested(100000, false)},
      {"deep terminated", Nested(100000, true)},
      {"one past the limit", Nested(CXMLFile::kMaxDepth + 1, true)},
      {"nul bytes", std::string("<a>\0</a>\0", 9)},
      {"truncated byte-order mark", "\xEF\xBB"},
      {"garbage", RandomBytes(1, 4096, false)},
      {"garbage after <", RandomBytes(2, 4096, true)},
  };
  for (const SCase& c : cases) {
    CXMLFile doc;
    // The document holds a node first, so a null root afterwards shows that a failed load clears
    // the old content. A file that cannot be opened is different and leaves it.
    ASSERT_TRUE(doc.LoadFromString("<previous/>"));
    const std::string log = test::LogDuring([&] { EXPECT_FALSE(doc.LoadFromString(c.text)) << c.label; });
    EXPECT_EQ(doc.root, nullptr) << c.label;
    EXPECT_FALSE(doc.IsValid()) << c.label;
    EXPECT_NE(log.find("CXMLFile::Load"), std::string::npos) << c.label;
  }
}

TEST(XMLReader, TooDeepInputIsLoggedAsSuch) {
  CXMLFile doc;
  const std::string log =
      test::LogDuring([&] { EXPECT_FALSE(doc.LoadFromString(Nested(100000, true))); });
  EXPECT_NE(log.find("deeper than 1000"), std::string::npos) << log;
}

// ---- Round trips ---------------------------------------------------------------------------

TEST(XMLRoundTrip, ValuesAttributesAndCommentsSurviveSaveAndLoad) {
  CXMLFile doc;
  ASSERT_TRUE(doc.Insert(new CNode(CXMLFile::NODE_PROCESSING_INSTRUCTION, "xml",
                                   {{"version", "1.0"}, {"encoding", "UTF-8"}}),
                         true));
  ASSERT_TRUE(doc.Insert(new CNode(CXMLFile::NODE_COMMENT, " note "), true));
  ASSERT_TRUE(doc.Insert(new CNode("root", {{"q", "it's \"q\"\r\nline\ttab <&>"}}, "mixed  "), true));
  ASSERT_TRUE(doc.InsertChild(new CNode("text", "a\r\nb <&> \"'\" \xC2\xB0"), false));
  ASSERT_TRUE(doc.Insert(new CNode("empty"), true));
  ASSERT_TRUE(doc.Insert(new CNode("both", "inner"), true));
  ASSERT_TRUE(doc.InsertChild(new CNode("leaf"), false));

  std::string text = doc.SaveToString();
  // In attributes CR, LF and tab go out as references and the apostrophe stays raw, since the
  // value stands in double quotes. In text, below, an inner CR LF stays raw and both quotes are
  // escaped.
  EXPECT_NE(text.find("q=\"it's &quot;q&quot;&#13;&#10;line&#9;tab &lt;&amp;&gt;\""), std::string::npos);
  EXPECT_NE(text.find("<text>a\r\nb &lt;&amp;&gt; &quot;&apos;&quot; \xC2\xB0</text>"), std::string::npos);
  EXPECT_NE(text.find("<!-- note -->\r\n"), std::string::npos);
  // Each round loads the text saved by the one before, so whitespace that grew a little on each
  // save would show as a difference.
  for (int round = 0; round < 3; ++round) {
    CXMLFile again;
    ASSERT_TRUE(again.LoadFromString(text));
    const CNode* root = again.root->next->next;
    EXPECT_EQ(again.root->next->value, " note ");
    EXPECT_EQ(root->value, "mixed  ");  // no line end or indentation creeps in
    EXPECT_EQ(root->GetAttribute("q"), "it's \"q\"\r\nline\ttab <&>");
    EXPECT_EQ(root->firstChild->value, "a\r\nb <&> \"'\" \xC2\xB0");
    EXPECT_EQ(root->lastChild->value, "inner");
    ASSERT_EQ(again.SaveToString(), text) << "round " << round;
    text = again.SaveToString();
  }
}

// Documents the reader once accepted although the writer could not give them back: the
// ones XML does not allow are refused, and text edged with whitespace from references
// is written with references so that it survives.
TEST(XMLRoundTrip, WhatCannotBeWrittenBackIsRefusedAndEdgeWhitespaceIsKept) {
  struct SCase {
    const char* label;
    std::string text;
    const char* value;  ///< the root's value after load, save and load; null: refused
  };
  // The explicit lengths keep the zero bytes in: 4 + 1 + 3 = 8 for the comment and 4 + 1 = 5 after
  // the root. References count in text and attribute values, so one in a name is refused.
  const SCase cases[] = {
      {"zero byte in a comment", std::string("<!--\0-->", 8), nullptr},
      {"zero byte after the root", std::string("<a/>\0", 5), nullptr},
      {"reference in an element name", "<&#13;/>", nullptr},
      {"reference in an attribute name", "<a &amp;=\"1\"/>", nullptr},
      {"instruction without a name", "<?/>", nullptr},
      {"element without a name", "</>", nullptr},
      {"whitespace after <", "<\r!/>", nullptr},
      {"whitespace after <?", "<? xml version=\"1.0\"?>", nullptr},
      {"text of one CR reference", "<a>&#13;</a>", "\r"},
      {"references at both ends", "<a>&#9;x y&#10;</a>", "\tx y\n"},
      {"references beside a child", "<a>&#13;<b/>z&#10;</a>", "\rz\n"},
  };
  for (const SCase& c : cases) {
    CXMLFile doc;
    if (!c.value) {
      test::LogDuring([&] { EXPECT_FALSE(doc.LoadFromString(c.text)) << c.label; });
      continue;
    }
    ASSERT_TRUE(doc.LoadFromString(c.text)) << c.label;
    const std::string saved = doc.SaveToString();
    CXMLFile again;
    ASSERT_TRUE(again.LoadFromString(saved)) << c.label;
    // In the last case the CR before the child and "z" with its LF join to "\rz\n", which has
    // whitespace at both ends and so is written with references to survive the second load.
    EXPECT_EQ(again.root->value, c.value) << c.label << ": " << saved;
    EXPECT_EQ(again.SaveToString(), saved) << c.label;
  }
}

TEST(XMLRoundTrip, EdgeWhitespaceIsWrittenAsReferences) {
  CXMLFile doc;
  ASSERT_TRUE(doc.Insert(new CNode("a", " \tx \r\n"), true));
  // Each whitespace character at either edge becomes a reference: blank and tab before x, then
  // blank, CR and LF after it. Raw ones in front would be skipped on loading.
  EXPECT_EQ(doc.SaveToString(), "<a>&#32;&#9;x&#32;&#13;&#10;</a>\r\n");
}

TEST(XMLWriter, NodesTheReaderCouldNotGiveBackAreNotWritten) {
  struct SCase {
    const char* label;
    // Each case makes its node when it runs, because the document takes over what Insert() gets.
    // Lambdas without captures convert to this plain function pointer.
    CNode* (*make)();
  };
  // Insert() accepts all of these; the check comes when saving. Comment text "x-" followed by
  // "-->" would give "x--->", which the reader does not take as the end, and an equals sign in an
  // attribute name would end the name early.
  const SCase cases[] = {
      {"empty element name", [] { return new CNode(""); }},
      {"blank in a name", [] { return new CNode("a b"); }},
      {"reference in a name", [] { return new CNode("a&b"); }},
      {"element named like a comment", [] { return new CNode("!x"); }},
      {"= in an attribute name", [] { return new CNode("a", {{"b=c", "1"}}); }},
      {"comment text ending in a dash", [] { return new CNode(CXMLFile::NODE_COMMENT, "x-"); }},
      {"comment text holding its end", [] { return new CNode(CXMLFile::NODE_COMMENT, "x-->y"); }},
  };
  for (const SCase& c : cases) {
    CXMLFile doc;
    ASSERT_TRUE(doc.Insert(c.make(), true));
    CMemFile out;
    const std::string log = test::LogDuring([&] { EXPECT_FALSE(doc.Save(&out)) << c.label; });
    EXPECT_NE(log.find("cannot be written"), std::string::npos) << c.label;
  }
}

}  // namespace
}  // namespace zvk
