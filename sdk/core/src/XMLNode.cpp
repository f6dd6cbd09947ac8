// The nodes of the XML document (attributes, links, copying, destruction), the writer and
// saving to files. Trees may be deep (hostile files, generated documents), so nothing here
// recurses.

#include "zvk/XMLFile.h"

#include "zvk/Ascii.h"
#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/IFile.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/StagedFile.h"

#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

namespace zvk {

using CNode = CXMLFile::CNode;

namespace {

// Reads of a document without a cursor land here. It is never written: reading does not
// add attributes, and InsertChild refuses it.
CNode& SharedEmptyNode() {
  static CNode empty;
  return empty;
}

bool NameIs(const CNode* node, const char* name) { return name && node->name == name; }

}  // namespace

// ---- Attributes ---------------------------------------------------------------------

std::string& CXMLFile::CAttribArray::operator[](const char* name) {
  if (!name) name = "";
  for (ATTRIB& item : m_items) {
    if (item.name == name) return item.value;
  }
  m_items.push_back({name, std::string()});
  return m_items.back().value;
}

const CXMLFile::ATTRIB* CXMLFile::CAttribArray::Find(const char* name) const {
  if (!name) return nullptr;
  for (const ATTRIB& item : m_items) {
    if (item.name == name) return &item;
  }
  return nullptr;
}

void CXMLFile::CAttribArray::Remove(const char* name) {
  if (!name) return;
  std::erase_if(m_items, [name](const ATTRIB& item) { return item.name == name; });
}

void CXMLFile::CAttribArray::Append(std::string name, std::string value) {
  m_items.push_back({std::move(name), std::move(value)});
}

// ---- Construction and destruction ---------------------------------------------------

CNode::CNode(std::string name_) : name(std::move(name_)) {}

CNode::CNode(std::string name_, std::string value_)
    : name(std::move(name_)), value(std::move(value_)) {}

CNode::CNode(std::string name_, const std::vector<SNameValuePair>& pairs)
    : name(std::move(name_)) {
  for (const SNameValuePair& pair : pairs) attributes[pair.name.c_str()] = pair.value;
}

CNode::CNode(std::string name_, const std::vector<SNameValuePair>& pairs, std::string value_)
    : CNode(std::move(name_), pairs) {
  value = std::move(value_);
}

CNode::CNode(NODETYPE type_, std::string value_) : type(type_), value(std::move(value_)) {}

CNode::CNode(NODETYPE type_, std::string name_, const std::vector<SNameValuePair>& pairs)
    : CNode(std::move(name_), pairs) {
  type = type_;
}

CNode::~CNode() {
  // Deletes the subtree as a flat work list: before a node goes, its children are
  // spliced in front of the rest, so every node is deleted childless and no destructor
  // nests inside another.
  CNode* pending = firstChild;
  firstChild = lastChild = nullptr;
  while (pending) {
    CNode* node = pending;
    pending = node->next;
    if (node->firstChild) {
      node->lastChild->next = pending;
      pending = node->firstChild;
      node->firstChild = node->lastChild = nullptr;
    }
    delete node;
  }
}

CNode* CNode::Duplicate() const {
  auto copyOne = [](const CNode* from) {
    auto* to = new CNode(from->name, from->value);
    to->type = from->type;
    to->attributes = from->attributes;
    return to;
  };
  CNode* top = copyOne(this);
  // Walks the source in document order by its links; `into` is the copy of the node
  // whose children are being copied.
  const CNode* from = this;
  CNode* into = top;
  const CNode* child = firstChild;
  while (child) {
    into->InsertChild(copyOne(child), false);
    if (child->firstChild) {
      from = child;
      into = into->lastChild;
      child = child->firstChild;
      continue;
    }
    while (!child->next && from != this) {
      child = from;
      from = from->parent;
      into = into->parent;
    }
    child = child->next;
  }
  return top;
}

// ---- Links and lookups ----------------------------------------------------------------

CNode* CNode::Root() {
  CNode* node = this;
  while (node->parent) node = node->parent;
  return node;
}

CNode* CNode::First() {
  CNode* node = this;
  while (node->prev) node = node->prev;
  return node;
}

CNode* CNode::Last() {
  CNode* node = this;
  while (node->next) node = node->next;
  return node;
}

CNode* CNode::Find(const char* name_) {
  if (!name_) return nullptr;
  for (CNode* node = this; node; node = node->next) {
    if (NameIs(node, name_)) return node;
  }
  return nullptr;
}

CNode* CNode::FindFirst(const char* name_) { return First()->Find(name_); }

CNode* CNode::FindNext(const char* name_) { return next ? next->Find(name_) : nullptr; }

CNode* CNode::FindChild(const char* name_) {
  return firstChild ? firstChild->Find(name_) : nullptr;
}

unsigned CNode::NumChildren() const {
  unsigned count = 0;
  for (const CNode* node = firstChild; node; node = node->next) ++count;
  return count;
}

unsigned CNode::NumChildren(const char* name_) const {
  if (!name_) return 0;
  unsigned count = 0;
  for (const CNode* node = firstChild; node; node = node->next) {
    if (ascii_case_equals(node->name, name_)) ++count;
  }
  return count;
}

std::string CNode::GetAttribute(const char* name_) const {
  const ATTRIB* found = attributes.Find(name_);
  return found ? found->value : std::string();
}

std::string CNode::GetAttribute(const char* name_, std::string defaultValue) const {
  const ATTRIB* found = attributes.Find(name_);
  return found ? found->value : std::move(defaultValue);
}

bool CNode::InsertChild(CNode* node, bool atFront) {
  if (!node || node == this || this == &SharedEmptyNode()) return false;
  node->parent = this;
  if (!firstChild) {
    node->next = node->prev = nullptr;
    firstChild = lastChild = node;
  } else if (atFront) {
    node->prev = nullptr;
    node->next = firstChild;
    firstChild->prev = node;
    firstChild = node;
  } else {
    node->next = nullptr;
    node->prev = lastChild;
    lastChild->next = node;
    lastChild = node;
  }
  return true;
}

CNode* CXMLFile::Curr() const { return curr ? curr : &SharedEmptyNode(); }

// ---- Writer ----------------------------------------------------------------------------

namespace {

void AppendEncoded(std::string& out, std::string_view text, bool lineEnds, bool minimal) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': if (!minimal) { out += "&lt;"; continue; } break;
      case '>': if (!minimal) { out += "&gt;"; continue; } break;
      case '"': if (!minimal) { out += "&quot;"; continue; } break;
      case '\'': if (!minimal && !lineEnds) { out += "&apos;"; continue; } break;
      case '\n': if (lineEnds) { out += "&#10;"; continue; } break;
      case '\r': if (lineEnds) { out += "&#13;"; continue; } break;
      // A conforming reader turns a literal tab in an attribute value into a blank.
      case '\t': if (lineEnds) { out += "&#9;"; continue; } break;
      default: break;
    }
    out += c;
  }
}

// Encoding stops at the first zero byte, as for C strings.
std::string_view UpToZero(const std::string& s) { return std::string_view(s.c_str()); }

// The reader drops the whitespace in front of a text run, and other readers fold line ends
// at either end, so whitespace there goes out as references.
void AppendWhitespaceReferences(std::string& out, std::string_view run) {
  for (const char c : run) {
    switch (c) {
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += "&#32;"; break;
    }
  }
}

bool IsLayoutSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void AppendText(std::string& out, std::string_view text) {
  size_t begin = 0;
  while (begin < text.size() && IsLayoutSpace(text[begin])) ++begin;
  size_t end = text.size();
  while (end > begin && IsLayoutSpace(text[end - 1])) --end;
  AppendWhitespaceReferences(out, text.substr(0, begin));
  AppendEncoded(out, text.substr(begin, end - begin), false, false);
  AppendWhitespaceReferences(out, text.substr(end));
}

// Names are written as they are; the reader takes a name up to whitespace, '<', '>' or
// '/' ('=' too for an attribute) and refuses one that is empty or holds '&'.
bool IsWritableName(std::string_view name, bool attribute) {
  if (name.empty()) return attribute;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0 || (u >= 9 && u <= 13) || c == ' ' || c == '<' || c == '>' || c == '/' ||
        c == '&' || (attribute && c == '='))
      return false;
  }
  return true;
}

// Whether the reader, which ends a comment at "-->" counted from a fresh pair of dashes,
// reads `text` followed by "-->" back as `text`.
bool IsWritableComment(std::string_view text) {
  int dashes = 0;
  for (const char c : text) {
    if (dashes == 2) {
      if (c == '>') return false;
      dashes = 0;
    } else {
      dashes = c == '-' ? dashes + 1 : 0;
    }
  }
  return dashes == 0;
}

// Whether the reader gives back `node` as the writer puts it: names it can read (an
// element's cannot open a comment or an instruction) and comment text that ends where
// it should.
bool IsWritable(const CNode* node) {
  if (node->type == CXMLFile::NODE_COMMENT) return IsWritableComment(UpToZero(node->value));
  if (!IsWritableName(node->name, false)) return false;
  if (node->type == CXMLFile::NODE_ELEMENT && (node->name[0] == '!' || node->name[0] == '?'))
    return false;
  for (const CXMLFile::ATTRIB& a : node->attributes) {
    if (!IsWritableName(a.name, true)) return false;
  }
  return true;
}

// Output of one save, handed to the stream in large pieces.
class CWriter {
 public:
  explicit CWriter(IFile* file) : m_file(file) {}

  std::string& out() { return m_out; }
  void Tabs(int depth) {
    if (depth > 0) m_out.append(static_cast<size_t>(depth), '\t');
  }
  void Text(const std::string& s) { AppendText(m_out, UpToZero(s)); }
  void Name(const std::string& s) { m_out += s; }
  void MaybeFlush() {
    if (m_out.size() >= kPiece) Flush();
  }
  bool Flush() {
    // WriteBytes takes 32-bit counts; pieces stay far below that.
    if (!m_out.empty() && !m_file->WriteBytes(m_out.data(), static_cast<uint32_t>(m_out.size())))
      m_ok = false;
    m_out.clear();
    return m_ok;
  }

 private:
  static constexpr size_t kPiece = 64 * 1024;
  IFile* m_file;
  std::string m_out;
  bool m_ok = true;
};

// Text nodes are never written: their text is already part of the parent's value.
const CNode* WrittenFrom(const CNode* node) {
  while (node && node->type == CXMLFile::NODE_TEXT) node = node->next;
  return node;
}

// Writes the start of `node` and returns whether its children follow (then the end is
// written by WriteEnd once they are done).
bool WriteStart(CWriter& w, const CNode* node, int depth) {
  std::string& out = w.out();
  const bool comment = node->type == CXMLFile::NODE_COMMENT;
  const bool pi = node->type == CXMLFile::NODE_PROCESSING_INSTRUCTION;
  w.Tabs(depth);
  if (comment) {
    out += "<!--";
  } else {
    out += pi ? "<?" : "<";
    w.Name(node->name);
  }
  for (const CXMLFile::ATTRIB& a : node->attributes) {
    out += ' ';
    w.Name(a.name);
    out += "=\"";
    AppendEncoded(out, UpToZero(a.value), true, false);
    out += '"';
  }
  const bool hasValue = !UpToZero(node->value).empty();
  const bool hasChildren = WrittenFrom(node->firstChild) != nullptr;
  if (!hasChildren) {
    if (comment) {
      out += UpToZero(node->value);
      out += "-->\r\n";
    } else if (!hasValue) {
      out += pi ? " ?>\r\n" : " />\r\n";
    } else {
      out += '>';
      w.Text(node->value);
      out += "</";
      w.Name(node->name);
      out += ">\r\n";
    }
    return false;
  }
  if (!comment) out += '>';
  out += "\r\n";
  if (comment && hasValue) {
    w.Tabs(depth);
    out += UpToZero(node->value);
    out += "\r\n";
  }
  return true;
}

void WriteEnd(CWriter& w, const CNode* node, int depth) {
  std::string& out = w.out();
  if (node->type == CXMLFile::NODE_COMMENT) {
    w.Tabs(depth);
    out += "-->\r\n";
    return;
  }
  // The text of an element that also has children goes last, right before the end tag:
  // the reader drops the layout whitespace in front of a text run and keeps what
  // follows it, so only there does the value read back exactly as it was.
  if (!UpToZero(node->value).empty()) {
    w.Tabs(depth + 1);
    w.Text(node->value);
  } else {
    w.Tabs(depth);
  }
  out += "</";
  w.Name(node->name);
  out += ">\r\n";
}

}  // namespace

std::string CXMLFile::Encode(const char* text, std::vector<char>& scratch, bool lineEnds,
                             bool minimal) {
  std::string out;
  AppendEncoded(out, text ? std::string_view(text) : std::string_view(), lineEnds, minimal);
  scratch.assign(out.begin(), out.end());
  return out;
}

bool CNode::Save(IFile* file, std::vector<char>& /*scratch*/, int depth) const {
  if (!file) return false;
  if (type == NODE_TEXT) return true;
  CWriter w(file);
  // Depth-first by the links; `node` has just been started at indentation `d`.
  const CNode* node = this;
  int d = depth;
  for (;;) {
    if (!IsWritable(node)) {
      logger().WriteLine(
          Format("CXMLFile: a node named \"{}\" cannot be written as XML", node->name));
      return false;
    }
    if (WriteStart(w, node, d)) {
      node = WrittenFrom(node->firstChild);
      ++d;
      continue;
    }
    w.MaybeFlush();
    // Close every finished ancestor until a sibling is left to write.
    for (;;) {
      if (node == this) {
        if (w.Flush()) return true;
        logger().WriteLine("CXMLFile: the stream did not take the whole text");
        return false;
      }
      const CNode* sibling = WrittenFrom(node->next);
      if (sibling) {
        node = sibling;
        break;
      }
      node = node->parent;
      --d;
      WriteEnd(w, node, d);
      w.MaybeFlush();
    }
  }
}

bool CXMLFile::Save(IFile* file) const {
  if (!file) return false;
  std::vector<char> scratch;
  for (const CNode* node = root; node; node = node->next) {
    if (!node->Save(file, scratch, 0)) return false;
  }
  return true;
}

std::string CXMLFile::SaveToString() const {
  CMemFile memory;
  Save(&memory);
  memory.PutChar(0);
  return std::string(reinterpret_cast<const char*>(memory.data()));
}

// ---- Saving to files ---------------------------------------------------------------------

namespace {

// Writes the text and reads the size back, which catches data the buffer failed to pass
// on after the write; the stream stays open.
bool WriteText(IFile& file, const CMemFile& text) {
  const uint32_t size = static_cast<uint32_t>(text.size());  // a memory file stays below 1 GiB
  const bool ok = file.WriteBytes(text.data(), size);
  file.Flush();
  return ok && file.GetSize() == static_cast<int64_t>(size);
}

bool WriteAndCheck(IFile& file, const CMemFile& text) {
  const bool ok = WriteText(file, text);
  file.Close();
  return ok;
}

// The staged save follows links, refuses what is not a regular file, keeps the mode and
// syncs before and after the rename.
bool ReplaceLocalFile(CFileSystem& local, const std::string& path, const CMemFile& text) {
  CStagedFile staged;
  std::unique_ptr<IFile> file = staged.Open(&local, path, IFileSystem::kWrite | IFileSystem::kCreateAlways);
  if (!file) return false;
  bool ok = WriteText(*file, text);
  ok = ok ? staged.Commit(std::move(file)) : (staged.Discard(std::move(file)), false);
  if (!ok) logger().WriteLine(Format("CXMLFile::Save: writing {} failed; the file is unchanged", path));
  return ok;
}

}  // namespace

bool CXMLFile::Save(IFileSystem* fs, const std::string& path) const {
  if (!fs) return false;
  // The whole text exists before any file is touched.
  CMemFile text;
  if (!Save(&text)) return false;
  if (auto* local = dynamic_cast<CFileSystem*>(fs)) return ReplaceLocalFile(*local, path, text);
  std::unique_ptr<IFile> file = fs->OpenFile(path, IFileSystem::kWrite | IFileSystem::kCreateAlways);
  if (!file) {
    logger().WriteLine(Format("CXMLFile::Save: cannot open {}", path));
    return false;
  }
  if (WriteAndCheck(*file, text)) return true;
  logger().WriteLine(Format("CXMLFile::Save: writing {} failed", path));
  return false;
}

bool CXMLFile::Save(const std::string& path) const { return Save(fileSystem(), path); }

}  // namespace zvk
