// Nodes of the XML document: attributes, links, lookups, copies, deep trees and the
// writer's layout and escaping.

#include "zvk/XMLFile.h"

#include "zvk/MemFile.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zvk {
namespace {

using CNode = CXMLFile::CNode;

// A parent owning children with the given names, in order.
std::unique_ptr<CNode> WithChildren(const std::vector<std::string>& names) {
  // InsertChild takes over the raw pointer when it accepts the node, so nothing is released here.
  // Passing false links each node at the back, which keeps the order of the names.
  auto parent = std::make_unique<CNode>("parent");
  for (const std::string& name : names) parent->InsertChild(new CNode(name), false);
  return parent;
}

// Follows firstChild and next only, so it proves the forward links; tests that care about prev,
// parent or lastChild check those separately.
std::vector<std::string> ChildNames(const CNode* node) {
  std::vector<std::string> names;
  for (const CNode* c = node->firstChild; c; c = c->next) names.push_back(c->name);
  return names;
}

TEST(XMLAttribArray, NameAccessReusesFirstMatchAndIndexIsChecked) {
  CXMLFile::CAttribArray a;
  // Indexing by name adds the entry when it is absent, while Append adds one without looking for
  // the name. That is how two "x" entries can exist here.
  a["x"] = "1";
  a.Append("y", "2");
  a.Append("x", "3");
  a["x"] = "4";  // the first "x" is reused, the second one kept as read
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0], (CXMLFile::ATTRIB{"x", "4"}));
  EXPECT_EQ(a[2u].value, "3");
  // Valid indexes are 0 to 2, so 3 is the first one past the end; a negative index has to throw as
  // well.
  EXPECT_THROW(a[3], std::out_of_range);
  EXPECT_THROW(a[-1], std::out_of_range);
  EXPECT_TRUE(a.Exists("y"));
  EXPECT_FALSE(a.Exists("X"));  // names compare exactly

  // Remove drops each entry of that name, not just the first: x, y, x becomes y alone, which moves
  // to index 0.
  a.Remove("x");
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].name, "y");
}

TEST(XMLNode, ConstructorsSetTypeNameValueAndAttributes) {
  const CNode pairs("roi", {{"id", "1"}, {"kind", "spot"}, {"id", "2"}}, "Spot 1");
  ASSERT_EQ(pairs.attributes.size(), 2u);  // the repeated name keeps its place, last value
  EXPECT_EQ(pairs.attributes[0], (CXMLFile::ATTRIB{"id", "2"}));
  EXPECT_EQ(pairs.attributes[1], (CXMLFile::ATTRIB{"kind", "spot"}));
  EXPECT_EQ(pairs.value, "Spot 1");
  EXPECT_EQ(pairs.type, CXMLFile::NODE_ELEMENT);

  // For a comment the second argument becomes the value and the name stays empty; for the
  // processing instruction below, the same position sets the name.
  const CNode comment(CXMLFile::NODE_COMMENT, " note ");
  EXPECT_EQ(comment.type, CXMLFile::NODE_COMMENT);
  EXPECT_TRUE(comment.name.empty());
  EXPECT_EQ(comment.value, " note ");

  const CNode pi(CXMLFile::NODE_PROCESSING_INSTRUCTION, "xml", {{"version", "1.0"}});
  EXPECT_EQ(pi.type, CXMLFile::NODE_PROCESSING_INSTRUCTION);
  EXPECT_EQ(pi.name, "xml");
  EXPECT_EQ(pi.GetAttribute("version"), "1.0");
}

TEST(XMLNode, GetAttributeNeverAddsToTheNode) {
  CNode node("scale", std::vector<SNameValuePair>{{"min", "0"}});
  EXPECT_EQ(node.GetAttribute("unit"), "");
  // The fallback counts only when the attribute is missing: "unit" yields "mm", but "min" keeps
  // its own "0" although "5" is offered.
  EXPECT_EQ(node.GetAttribute("unit", "mm"), "mm");
  EXPECT_EQ(node.GetAttribute("min", "5"), "0");
  EXPECT_EQ(node.attributes.size(), 1u);

  CXMLFile doc;
  // The node lives on the stack and the document deletes what it is given, so a heap copy is
  // inserted instead.
  doc.Insert(node.Duplicate(), true);
  EXPECT_EQ(doc.SaveToString(), "<scale min=\"0\" />\r\n");  // no empty "unit" appears
}

TEST(XMLNode, SharedEmptyNodeStaysEmptyUnderConcurrentReads) {
  const CXMLFile doc;  // no cursor: every read lands on the shared node
  // The threads read one node without a lock. A lookup that added the missing name would be a
  // write to shared state, and would also leave attributes behind for the check after the joins.
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&doc] {
      for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(doc.GetAttribute("unit"), "");
        EXPECT_EQ(doc.Curr()->GetAttribute("min", "0"), "0");
      }
    });
  }
  for (std::thread& t : readers) t.join();
  EXPECT_TRUE(doc.Curr()->attributes.empty());
  auto child = std::make_unique<CNode>("x");
  // Passes get() and not release(), because a refused node is not taken over and the unique_ptr
  // still has to delete it.
  EXPECT_FALSE(doc.Curr()->InsertChild(child.get(), false));  // refused, still ours
  EXPECT_FALSE(doc.Curr()->HasChildren());
}

TEST(XMLNode, InsertChildLinksAtFrontOrBack) {
  auto parent = WithChildren({"b", "c"});
  auto* a = new CNode("a");
  // The raw pointer stays usable after the insertion because the parent keeps the node alive until
  // the end of the test.
  ASSERT_TRUE(parent->InsertChild(a, true));
  EXPECT_EQ(ChildNames(parent.get()), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(a->parent, parent.get());
  EXPECT_EQ(a->prev, nullptr);
  // Inserting at the front must also relink the former first child, "b", back to the new node.
  EXPECT_EQ(a->next->prev, a);
  EXPECT_EQ(parent->lastChild->name, "c");
  EXPECT_EQ(parent->lastChild->Root(), parent.get());
  EXPECT_EQ(parent->lastChild->First(), a);
  EXPECT_EQ(a->Last(), parent->lastChild);
  EXPECT_FALSE(parent->InsertChild(nullptr, false));
}

TEST(XMLNode, LookupsByName) {
  auto parent = WithChildren({"roi", "Roi", "b", "roi", "ROIX"});
  CNode* first = parent->FindChild("roi");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, parent->firstChild);
  EXPECT_EQ(parent->FindChild("ROI"), nullptr);       // exact match only
  // The count ignores case but compares whole names: roi, Roi and roi match, ROIX does not.
  EXPECT_EQ(parent->NumChildren("ROI"), 3u);          // case-insensitive count
  EXPECT_EQ(parent->NumChildren(), 5u);

  // The search starts after the node itself. It passes "Roi", which differs in case, and stops at
  // the fourth child.
  CNode* second = first->FindNext("roi");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->prev->name, "b");
  EXPECT_EQ(second->Find("roi"), second);             // Find includes the node itself
  EXPECT_EQ(second->FindNext("roi"), nullptr);
  // FindFirst goes back to the first sibling whatever node it is called on, so the later "roi"
  // still yields the earlier one.
  EXPECT_EQ(second->FindFirst("roi"), first);
  EXPECT_EQ(parent->lastChild->FindFirst("b"), first->next->next);
}

TEST(XMLNode, DuplicateIsADeepDetachedCopy) {
  auto parent = WithChildren({"a", "b"});
  parent->value = "v";
  parent->attributes["k"] = "1";
  parent->firstChild->InsertChild(new CNode("inner", "text"), false);
  // The parent link points at the node itself for the time of the copy, so a copied link would
  // show up as non-null below.
  parent->parent = parent.get();  // links of the original must not be copied
  std::unique_ptr<CNode> copy(parent->Duplicate());
  parent->parent = nullptr;

  EXPECT_EQ(copy->parent, nullptr);
  EXPECT_EQ(copy->next, nullptr);
  EXPECT_EQ(copy->value, "v");
  EXPECT_EQ(copy->attributes, parent->attributes);
  EXPECT_EQ(ChildNames(copy.get()), (std::vector<std::string>{"a", "b"}));
  ASSERT_NE(copy->firstChild->firstChild, nullptr);
  EXPECT_NE(copy->firstChild->firstChild, parent->firstChild->firstChild);
  EXPECT_EQ(copy->firstChild->firstChild->value, "text");
  // Links inside the copy must lead to copied nodes; one that still led into the original would
  // dangle once that tree is gone.
  EXPECT_EQ(copy->firstChild->firstChild->parent, copy->firstChild);
  EXPECT_EQ(copy->lastChild->prev, copy->firstChild);
}

// A chain of `depth` nested elements, built without the reader.
std::unique_ptr<CNode> Chain(int depth) {
  // The top node is level one, so the loop starts at 1: Chain(3) gives three nested elements with
  // "leaf" in the third.
  auto top = std::make_unique<CNode>("n");
  CNode* node = top.get();
  for (int i = 1; i < depth; ++i) {
    node->InsertChild(new CNode("n"), false);
    node = node->firstChild;
  }
  node->value = "leaf";
  return top;
}

// Runs `action` on a thread with a small stack, where any recursion over a deep tree
// would overflow.
template <class F>
void OnSmallStack(F action) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
  pthread_t thread;
  // A lambda without captures converts to the function pointer pthread_create expects. The action
  // travels by address, which stays valid because the join below waits for the thread.
  auto run = [](void* arg) -> void* {
    (*static_cast<F*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &action), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(XMLNode, DeepTreesAreCopiedAndDestroyedWithoutRecursion) {
  // 256 KiB shared by 200000 levels is little more than one byte a level, so not even the smallest
  // recursive call would fit. It is static because EXPECT_EQ binds it by reference inside a lambda
  // that captures nothing.
  static constexpr int kDepth = 200000;
  OnSmallStack([] {
    // Both trees go out of scope inside the lambda, so their destructors run on the small stack
    // too.
    std::unique_ptr<CNode> top = Chain(kDepth);
    std::unique_ptr<CNode> copy(top->Duplicate());
    int depth = 0;
    for (const CNode* n = copy.get(); n; n = n->firstChild) ++depth;
    EXPECT_EQ(depth, kDepth);
  });
}

TEST(XMLNode, DeepTreesAreSavedWithoutRecursion) {
  // Indentation grows with depth, so the text grows with its square: a few thousand
  // levels are enough for a small stack.
  constexpr int kDepth = 5000;
  std::unique_ptr<CNode> top = Chain(kDepth);
  CMemFile out;
  // Starts as false because a failed ASSERT in OnSmallStack returns from that helper only, and the
  // action may then never have run.
  bool saved = false;
  OnSmallStack([&] {
    std::vector<char> scratch;
    saved = top->Save(&out, scratch, 0);
  });
  ASSERT_TRUE(saved);
  const std::string text(reinterpret_cast<const char*>(out.data()), out.size());
  EXPECT_EQ(text.substr(0, 9), "<n>\r\n\t<n>");
  // The innermost element sits behind 4999 tabs. The leading line feed pins that number, since a
  // deeper indentation would otherwise match as well.
  const std::string innermost = "\n" + std::string(kDepth - 1, '\t') + "<n>leaf</n>\r\n";
  EXPECT_NE(text.find(innermost), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 7), "\n</n>\r\n");
}

// ---- Writer ----------------------------------------------------------------------------

TEST(XMLWriter, EncodeTable) {
  struct SCase {
    bool lineEnds;
    bool minimal;
    const char* expected;
  };
  // The last two bytes form one UTF-8 character, which has to pass through unchanged in each mode.
  const char* text = "a&<>\"'\n\r\tz\xC2\xB0";
  const SCase cases[] = {
      {false, false, "a&amp;&lt;&gt;&quot;&apos;\n\r\tz\xC2\xB0"},
      {true, false, "a&amp;&lt;&gt;&quot;'&#10;&#13;&#9;z\xC2\xB0"},
      {false, true, "a&amp;<>\"'\n\r\tz\xC2\xB0"},
      {true, true, "a&amp;<>\"'&#10;&#13;&#9;z\xC2\xB0"},
  };
  std::vector<char> scratch;
  // lineEnds turns line feed, carriage return and tab into character references and leaves the
  // apostrophe alone; minimal reduces the named entities to the ampersand.
  for (const SCase& c : cases) {
    EXPECT_EQ(CXMLFile::Encode(text, scratch, c.lineEnds, c.minimal), c.expected)
        << c.lineEnds << c.minimal;
  }
  EXPECT_EQ(CXMLFile::Encode(nullptr, scratch, false, false), "");
}

std::string Saved(std::unique_ptr<CNode> node) {
  CXMLFile doc;
  doc.Insert(node.release(), true);
  return doc.SaveToString();
}

TEST(XMLWriter, OneNodePerLineWithTabsAndCrLf) {
  // make is a plain function pointer, so each tree is built only when its case runs and its
  // ownership moves straight into Saved.
  struct SCase {
    const char* label;
    std::unique_ptr<CNode> (*make)();
    const char* expected;
  };
  const SCase cases[] = {
      {"empty element", [] { return std::make_unique<CNode>("roiList", std::vector<SNameValuePair>{{"version", "2"}}); },
       "<roiList version=\"2\" />\r\n"},
      {"text only", [] { return std::make_unique<CNode>("name", "Spot 1"); }, "<name>Spot 1</name>\r\n"},
      {"comment", [] { return std::make_unique<CNode>(CXMLFile::NODE_COMMENT, " note "); }, "<!-- note -->\r\n"},
      {"declaration",
       [] {
         return std::make_unique<CNode>(CXMLFile::NODE_PROCESSING_INSTRUCTION, "xml",
                                        std::vector<SNameValuePair>{{"version", "1.0"}, {"encoding", "UTF-8"}});
       },
       "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"},
      {"children",
       [] {
         auto a = std::make_unique<CNode>("a");
         a->InsertChild(new CNode("b", "1"), false);
         // This element has both a value and a child: the value is written after the child, on its
         // own indented line, directly followed by the closing tag.
         a->firstChild->InsertChild(new CNode("c"), false);
         a->InsertChild(new CNode("d"), false);
         return a;
       },
       "<a>\r\n\t<b>\r\n\t\t<c />\r\n\t\t1</b>\r\n\t<d />\r\n</a>\r\n"},
      {"escaping",
       [] {
         // The same characters are escaped differently by place: text keeps its line break and
         // escapes the apostrophe, an attribute value does the reverse.
         auto n = std::make_unique<CNode>("t", "x<y & \"z\" 'w'\r\nnext");
         n->attributes["v"] = "it's \"q\"\r\n\t<&>";
         return n;
       },
       "<t v=\"it's &quot;q&quot;&#13;&#10;&#9;&lt;&amp;&gt;\">x&lt;y &amp; &quot;z&quot; &apos;w&apos;\r\nnext</t>\r\n"},
      {"text nodes skipped",
       [] {
         auto n = std::make_unique<CNode>("t", "ab");
         // The text node repeats what the element's value already holds; writing both would give
         // "abab".
         n->InsertChild(new CNode(CXMLFile::NODE_TEXT, "ab"), false);
         return n;
       },
       "<t>ab</t>\r\n"},
  };
  for (const SCase& c : cases) EXPECT_EQ(Saved(c.make()), c.expected) << c.label;
}

TEST(XMLWriter, EmptyDocumentWritesNothing) {
  CXMLFile doc;
  CMemFile out;
  EXPECT_TRUE(doc.Save(&out));
  EXPECT_EQ(out.GetSize(), 0);
  EXPECT_EQ(doc.SaveToString(), "");
}

}  // namespace
}  // namespace zvk
