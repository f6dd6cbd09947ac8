#pragma once
/// \file
/// `CXMLFile`: the system's own XML document, a tree of `CNode`s with a cursor, read by a
/// small non-recursive reader and written by the one indenting writer (tabs, CR LF).

#include "zvk/PropertyArray.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zvk {

class IFile;
class IFileSystem;

/// An XML document: a list of top-level nodes starting at `root` (usually an optional
/// `<?xml ...?>` declaration, comments and one root element) and a cursor.
///
/// Callers either move the cursor (`Root`, `FindFirstChild`, `Child`, `Next`, `Insert`,
/// `InsertChild`, `Parent`, reading `Curr()`) or hold `CNode*` pointers and use the node
/// operations; both styles mix freely. Nothing throws except the checked index of
/// `CAttribArray`; absence is reported by null, false, empty text or the caller's default.
///
/// A document and its nodes belong to one thread at a time. Reading never modifies a
/// node, so the shared empty node of `Curr()` may be read from any thread.
///
/// The reader accepts the subset of XML the system's files use: an optional UTF-8
/// byte-order mark, processing instructions, comments, elements with quoted or unquoted
/// attributes, text and nested elements, the five named entities and the references for
/// tab, CR, LF and space. No DOCTYPE, CDATA or namespaces, no zero byte anywhere, no
/// whitespace right after `<` and no reference in a name; a name is never empty. Every
/// document it accepts is saved as text that reads back to the same tree. Elements nest at most `kMaxDepth`
/// deep; deeper input is refused. Trees of any depth are saved, copied and destroyed
/// without recursion.
class CXMLFile {
 public:
  /// Kind of a node (stored as 32 bits).
  enum NODETYPE : int32_t {
    NODE_ELEMENT = 0,
    NODE_PROCESSING_INSTRUCTION = 1,  ///< such as the `<?xml ...?>` declaration
    NODE_TEXT = 2,                    ///< a text run, made only with `textNodes`
    NODE_COMMENT = 3,
  };

  /// Deepest element nesting the reader accepts; deeper input fails to load.
  static constexpr unsigned kMaxDepth = 1000;

  /// One attribute. Two are equal when both texts are.
  struct ATTRIB {
    std::string name;
    std::string value;
    friend bool operator==(const ATTRIB&, const ATTRIB&) = default;
  };

  /// The attributes of a node in document order. Names compare exactly; the array does
  /// not keep them unique, though every way of setting one by name reuses the first match.
  class CAttribArray {
   public:
    /// The attribute at `index` (any integer type, so that `attributes[0]` is not taken
    /// for a name); throws std::out_of_range when negative or at or beyond `size()`.
    template <std::integral I>
    ATTRIB& operator[](I index) {
      return m_items.at(CheckedIndex(index));
    }
    template <std::integral I>
    const ATTRIB& operator[](I index) const {
      return m_items.at(CheckedIndex(index));
    }
    /// The value of the first attribute called `name`, appended empty when there is none.
    std::string& operator[](const char* name);
    /// The first attribute called `name`; null when there is none. Never adds.
    const ATTRIB* Find(const char* name) const;
    /// Removes every attribute called `name`, keeping the order of the rest.
    void Remove(const char* name);
    bool Exists(const char* name) const { return Find(name) != nullptr; }
    /// Appends an attribute even when the name is already present (as the reader does).
    void Append(std::string name, std::string value);

    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void clear() { m_items.clear(); }
    std::vector<ATTRIB>::iterator begin() { return m_items.begin(); }
    std::vector<ATTRIB>::iterator end() { return m_items.end(); }
    std::vector<ATTRIB>::const_iterator begin() const { return m_items.begin(); }
    std::vector<ATTRIB>::const_iterator end() const { return m_items.end(); }
    friend bool operator==(const CAttribArray&, const CAttribArray&) = default;

   private:
    template <std::integral I>
    static size_t CheckedIndex(I index) {
      if constexpr (std::is_signed_v<I>) {
        if (index < 0) return SIZE_MAX;  // at() then throws
      }
      return static_cast<size_t>(index);
    }
    std::vector<ATTRIB> m_items;
  };

  struct SImportant;

  /// One node. A node owns its children (and its attributes): destroying it destroys its
  /// whole subtree, but it does not unlink itself from its parent or siblings.
  class CNode {
   public:
    CNode* next = nullptr;        ///< next sibling, null for the last
    CNode* prev = nullptr;        ///< previous sibling, null for the first
    CNode* firstChild = nullptr;  ///< null without children
    CNode* lastChild = nullptr;   ///< null without children
    CNode* parent = nullptr;      ///< null for a top-level node
    NODETYPE type = NODE_ELEMENT;
    std::string name;   ///< element or processing-instruction name; empty for comments
    std::string value;  ///< the element's text content, or the comment's text
    CAttribArray attributes;

    /// An empty element.
    CNode() = default;
    explicit CNode(std::string name);
    CNode(std::string name, std::string value);
    /// An element whose attributes are set in order by name (`attributes[name] = value`):
    /// a repeated name keeps its first position and the last value.
    CNode(std::string name, const std::vector<SNameValuePair>& attributes);
    CNode(std::string name, const std::vector<SNameValuePair>& attributes, std::string value);
    /// A node of `type` with an empty name and `value` (a comment: its text).
    CNode(NODETYPE type, std::string value);
    /// A node of `type` with a name and attributes (a `<?xml ...?>` declaration).
    CNode(NODETYPE type, std::string name, const std::vector<SNameValuePair>& attributes);
    CNode(const CNode&) = delete;
    CNode& operator=(const CNode&) = delete;
    /// Destroys the subtree (iteratively, whatever its depth).
    ~CNode();

    /// A deep copy (type, name, value, attributes, all descendants in order) without
    /// parent or siblings, owned by the caller.
    CNode* Duplicate() const;

    /// The topmost ancestor (this node for a top-level one).
    CNode* Root();
    CNode* Parent() { return parent; }
    CNode* FirstChild() { return firstChild; }
    CNode* Child() { return firstChild; }
    CNode* LastChild() { return lastChild; }
    CNode* Next() { return next; }
    CNode* Prev() { return prev; }
    /// The first and the last node of this node's sibling list.
    CNode* First();
    CNode* Last();

    /// This node or the first following sibling named exactly `name`; null if none.
    CNode* Find(const char* name);
    /// The same search started from the first sibling.
    CNode* FindFirst(const char* name);
    /// The first following sibling (this node excluded) named `name`.
    CNode* FindNext(const char* name);
    /// The first child named `name`.
    CNode* FindChild(const char* name);
    unsigned NumChildren() const;
    /// Children whose name equals `name` ignoring ASCII case (the only such lookup).
    unsigned NumChildren(const char* name) const;
    bool HasChildren() const { return firstChild != nullptr; }

    std::string GetValue() const { return value; }
    /// The attribute's value; empty text when absent. Never modifies the node.
    std::string GetAttribute(const char* name) const;
    /// The attribute's value, or `defaultValue` when absent.
    std::string GetAttribute(const char* name, std::string defaultValue) const;

    /// Makes `node` a child (the first when `atFront`, else the last) and takes
    /// ownership. False, with nothing changed and `node` still the caller's, for a null
    /// `node` or when this is the shared empty node of `CXMLFile::Curr()`.
    bool InsertChild(CNode* node, bool atFront);

    /// Reads one node and its subtree into this (empty) node from the stream's position,
    /// leaving the stream just after it. False on a syntax error or nesting deeper than
    /// `kMaxDepth`; this node may then hold part of what was read.
    bool Load(IFile* file, SImportant& state);
    /// Writes this node and its subtree at indentation `depth` (tabs, one node per line,
    /// CR LF): an element without content as `<name ... />`, with text only as
    /// `<name>text</name>`, with children as its start tag, the children one tab deeper
    /// and the end tag at its own indentation; text it has besides children stands last,
    /// just before the end tag, so that it reads back unchanged. Text nodes write nothing.
    /// False, logged, when the stream did not take every byte or a node cannot be written
    /// (see `CXMLFile::Save`). `scratch` is working space.
    bool Save(IFile* file, std::vector<char>& scratch, int depth) const;
  };

  /// Reading state of one `Load`: token buffers reused for every token, the read-ahead
  /// over the stream, and the `textNodes` option. Callers only set `textNodes`.
  struct SImportant {
    std::vector<char> nameBuffer;
    std::vector<char> textBuffer;
    std::vector<char> scratch;  ///< entity decoding
    bool textNodes = false;

    IFile* file = nullptr;
    std::vector<char> input;       ///< storage for the bytes read ahead from `file`
    size_t inputEnd = 0;           ///< count of valid bytes in `input`
    size_t inputPos = 0;           ///< next unread byte of `input`
    size_t mark = SIZE_MAX;        ///< bytes kept from here for a step back (none: SIZE_MAX)
    int64_t inputOffset = 0;       ///< bytes of `file` dropped before `input[0]`
    bool atEnd = false;            ///< `file` returned no more bytes
    bool tooDeep = false;          ///< reading stopped at the nesting limit
  };

  CNode* root = nullptr;      ///< the first top-level node, null for an empty document
  CNode* curr = nullptr;      ///< the cursor
  bool childPending = false;  ///< the cursor stands at the empty child list of `curr`
  /// Reading option: every text run also becomes a child of type `NODE_TEXT`. The writer
  /// skips such children, since their text is already part of the parent's value.
  bool textNodes = false;

  /// An empty document with a null cursor.
  CXMLFile() = default;
  CXMLFile(const CXMLFile&) = delete;
  CXMLFile& operator=(const CXMLFile&) = delete;
  ~CXMLFile();

  // ---- Cursor -------------------------------------------------------------------------
  // Moving operations clear `childPending` when they move and return false, without
  // moving, when the target does not exist.

  /// Cursor to `root`; false for an empty document.
  bool Root();
  /// With `childPending`: clears it and stays (true when there is a cursor); else to the
  /// parent.
  bool Parent();
  /// To the first child (`childPending` unchanged); without one and with `allowEmpty`,
  /// stays, sets `childPending` and returns true.
  bool Child(bool allowEmpty);
  bool Next();
  bool Prev();
  /// To the first or last sibling; true when there is a cursor.
  bool First();
  bool Last();
  /// Size of the cursor's sibling list (0 without a cursor).
  unsigned NumPeers() const;
  /// Size of `node`'s sibling list (0 for null).
  static unsigned NumPeers(const CNode* node);
  bool HasChildren() const { return curr && curr->firstChild; }
  bool IsValid() const { return curr != nullptr; }
  /// The cursor node or, without one, a shared empty node that must never be modified.
  CNode* Curr() const;
  CNode* GetCurr() const { return curr; }
  /// Sets the cursor and clears `childPending`; null puts it on `root`.
  void SetCurr(CNode* node);
  /// Value and attributes of `Curr()`; nothing is ever added.
  std::string GetValue() const { return Curr()->value; }
  std::string GetAttribute(const char* name) const { return Curr()->GetAttribute(name); }
  std::string GetAttribute(const char* name, std::string defaultValue) const {
    return Curr()->GetAttribute(name, std::move(defaultValue));
  }
  /// To the first sibling, then forward to the first node named `name`; when none,
  /// false with the cursor on the last sibling.
  bool FindFirst(const char* name);
  /// Forward from the next sibling to the next node named `name`; when none, false with
  /// the cursor on the last sibling.
  bool FindNext(const char* name);
  /// To the first child named `name`; false, staying put, when none has that name or
  /// there is no cursor or child.
  bool FindFirstChild(const char* name);

  // ---- Building -----------------------------------------------------------------------
  // On success the document owns `node`; on false it stays the caller's.

  /// Into an empty document: `node` becomes `root`. With `childPending`: the first child
  /// of the cursor. Else after (`after`) or before the cursor. The cursor moves to `node`.
  bool Insert(CNode* node, bool after);
  /// An empty document: as `Insert(node, true)`; no cursor: false; else `node` becomes a
  /// child of the cursor (first when `atFront`, else last) and the cursor moves to it.
  bool InsertChild(CNode* node, bool atFront);
  /// Unlinks and destroys the cursor node and its subtree; the cursor moves to the next
  /// sibling, else the previous one, else the parent with `childPending` set.
  bool Remove();
  /// As `Remove`, but the node is returned (its own links as they were) and the caller
  /// owns it; null without a cursor or with `childPending`.
  CNode* Detatch();
  /// Destroys every node: an empty document with a null cursor.
  void Destroy();

  // ---- Reading and writing ------------------------------------------------------------

  /// Reads a whole document from the stream's position, replacing the content; the
  /// cursor ends on the last top-level node. Empty input gives an empty document; input
  /// holding only whitespace, or any syntax error, gives false (logged with the byte
  /// offset) and an empty document.
  bool Load(IFile* file);
  /// Opens `path` on `fs` for reading, loads and closes it; false when it cannot open.
  bool Load(IFileSystem* fs, const std::string& path);
  /// `Load` on the local file system.
  bool Load(const std::string& path);
  /// Reads from the bytes of `text`.
  bool LoadFromString(std::string text);

  /// Writes every top-level node at depth 0 (nothing for an empty document); whitespace
  /// at either end of a text goes out as references. False, logged, when the stream did
  /// not take every byte, or for a node the reader could not give back (an empty element
  /// name, a name holding whitespace, '<', '>', '/', '&', or '=' in an attribute's, an
  /// element name opening with '!' or '?', comment text that would end the comment).
  bool Save(IFile* file) const;
  /// Writes the document to `path` on `fs`; the text is built completely before the
  /// file is touched. On the local file system it goes to a new file beside `path`
  /// that replaces `path` only once complete (the old file's permissions kept, a symbolic
  /// link followed), so a failure leaves the old file as it was. Elsewhere the file is
  /// opened for replacing and written in one piece. False, logged, on any failure.
  bool Save(IFileSystem* fs, const std::string& path) const;
  /// `Save` on the local file system.
  bool Save(const std::string& path) const;
  /// The document as text (up to its first zero byte; written text holds none).
  std::string SaveToString() const;

  /// `text` up to its first zero with `&` written "&amp;" and, unless `minimal`, `<`,
  /// `>` and `"` written "&lt;", "&gt;", "&quot;"; an apostrophe "&apos;" when neither
  /// flag is set; with `lineEnds`, LF, CR and tab written "&#10;", "&#13;", "&#9;". Other
  /// bytes (UTF-8 sequences included) pass unchanged. `scratch` is reused as working
  /// space. Element names, attribute names and text use neither flag; attribute values
  /// `lineEnds` only.
  static std::string Encode(const char* text, std::vector<char>& scratch, bool lineEnds,
                            bool minimal);
};

/// Follows `path` from `node`: items split at `/`; an empty item goes to the topmost
/// ancestor, other items to the first child of that name; a last item `name@attr` reads
/// the attribute `attr` of child `name` (`@attr` alone: of the current node). The
/// result is the value of the node reached, or `defaultValue` for a null `node`, a
/// missing child or a missing attribute.
std::string GetValue(CXMLFile::CNode* node, const std::string& path,
                     const std::string& defaultValue);

}  // namespace zvk
