// The XML document: its cursor, the path lookup, the reader and saving to files.

#include "zvk/XMLFile.h"

#include "zvk/Ascii.h"
#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/IFileSystem.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/StringUtils.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

namespace zvk {

using CNode = CXMLFile::CNode;

// ---- Cursor -------------------------------------------------------------------------

CXMLFile::~CXMLFile() { Destroy(); }

namespace {
// Moves the cursor when `target` exists.
bool MoveTo(CXMLFile& doc, CNode* target) {
  if (!target) return false;
  doc.curr = target;
  doc.childPending = false;
  return true;
}
}  // namespace

bool CXMLFile::Root() { return MoveTo(*this, root); }

bool CXMLFile::Parent() {
  if (childPending) {
    childPending = false;
    return curr != nullptr;
  }
  return curr && MoveTo(*this, curr->parent);
}

bool CXMLFile::Child(bool allowEmpty) {
  if (!curr) return false;
  if (curr->firstChild) {
    curr = curr->firstChild;
    return true;
  }
  if (!allowEmpty) return false;
  childPending = true;
  return true;
}

bool CXMLFile::Next() { return curr && MoveTo(*this, curr->next); }
bool CXMLFile::Prev() { return curr && MoveTo(*this, curr->prev); }
bool CXMLFile::First() { return curr && MoveTo(*this, curr->First()); }
bool CXMLFile::Last() { return curr && MoveTo(*this, curr->Last()); }

unsigned CXMLFile::NumPeers() const { return NumPeers(curr); }

unsigned CXMLFile::NumPeers(const CNode* node) {
  if (!node) return 0;
  unsigned count = 1;
  for (const CNode* n = node->prev; n; n = n->prev) ++count;
  for (const CNode* n = node->next; n; n = n->next) ++count;
  return count;
}

void CXMLFile::SetCurr(CNode* node) {
  curr = node ? node : root;
  childPending = false;
}

bool CXMLFile::FindFirst(const char* name) {
  if (!curr) return false;
  MoveTo(*this, curr->First());
  if (CNode* found = curr->Find(name)) return MoveTo(*this, found);
  MoveTo(*this, curr->Last());
  return false;
}

bool CXMLFile::FindNext(const char* name) {
  if (!curr) return false;
  if (CNode* found = curr->FindNext(name)) return MoveTo(*this, found);
  MoveTo(*this, curr->Last());
  return false;
}

bool CXMLFile::FindFirstChild(const char* name) {
  if (!curr || !curr->firstChild) return false;
  return MoveTo(*this, curr->FindChild(name));
}

bool CXMLFile::Insert(CNode* node, bool after) {
  if (!node) return false;
  if (!root) {
    node->parent = node->next = node->prev = nullptr;
    root = node;
    return MoveTo(*this, node);
  }
  if (childPending && curr) {
    childPending = false;
    curr->InsertChild(node, true);
    return MoveTo(*this, node);
  }
  if (!curr) return false;
  CNode* parent = curr->parent;
  node->parent = parent;
  if (after) {
    node->prev = curr;
    node->next = curr->next;
    if (curr->next) curr->next->prev = node;
    else if (parent) parent->lastChild = node;
    curr->next = node;
  } else {
    node->next = curr;
    node->prev = curr->prev;
    if (curr->prev) curr->prev->next = node;
    else if (parent) parent->firstChild = node;
    else root = node;
    curr->prev = node;
  }
  return MoveTo(*this, node);
}

bool CXMLFile::InsertChild(CNode* node, bool atFront) {
  if (!root) return Insert(node, true);
  if (!curr || !curr->InsertChild(node, atFront)) return false;
  return MoveTo(*this, node);
}

CNode* CXMLFile::Detatch() {
  if (!curr || childPending) return nullptr;
  CNode* node = curr;
  CNode* parent = node->parent;
  if (node->prev) node->prev->next = node->next;
  else if (parent) parent->firstChild = node->next;
  if (node->next) node->next->prev = node->prev;
  else if (parent) parent->lastChild = node->prev;
  if (node == root) root = node->next;
  if (node->next) {
    curr = node->next;
  } else if (node->prev) {
    curr = node->prev;
  } else {
    curr = parent;
    childPending = parent != nullptr;
  }
  return node;
}

bool CXMLFile::Remove() {
  if (!curr) return false;
  // A pending child list is the cursor's own; removing still takes the cursor node.
  childPending = false;
  delete Detatch();
  return true;
}

void CXMLFile::Destroy() {
  while (root) {
    CNode* node = root;
    root = node->next;
    delete node;
  }
  curr = nullptr;
  childPending = false;
}

// ---- Path lookup ----------------------------------------------------------------------

std::string GetValue(CNode* node, const std::string& path, const std::string& defaultValue) {
  if (!node) return defaultValue;
  std::vector<std::string> items = Split(path, "/");
  std::string& last = items.back();
  const size_t at = last.find('@', 1);
  if (at != std::string::npos) {
    std::string attribute = last.substr(at);
    last.resize(at);
    items.push_back(std::move(attribute));
  }
  for (const std::string& item : items) {
    if (item.empty()) {
      node = node->Root();
    } else if (item[0] == '@') {
      return node->GetAttribute(item.c_str() + 1, defaultValue);
    } else if (!(node = node->FindChild(item.c_str()))) {
      return defaultValue;
    }
  }
  return node->value;
}

// ---- Reader -----------------------------------------------------------------------------

namespace {

using SState = CXMLFile::SImportant;
constexpr int kEnd = -1;
constexpr uint32_t kReadAhead = 64 * 1024;
constexpr size_t kNoMark = SIZE_MAX;

// Reads more of the stream, keeping the bytes from the mark (or the unread ones).
bool Fill(SState& s) {
  if (s.atEnd || !s.file) return false;
  const size_t keep = s.mark != kNoMark ? s.mark : s.inputPos;
  if (keep > 0) {
    std::copy(s.input.begin() + static_cast<std::ptrdiff_t>(keep),
              s.input.begin() + static_cast<std::ptrdiff_t>(s.inputEnd), s.input.begin());
    s.inputEnd -= keep;
    s.inputPos -= keep;
    if (s.mark != kNoMark) s.mark -= keep;
    s.inputOffset += static_cast<int64_t>(keep);
  }
  if (s.input.size() < s.inputEnd + kReadAhead) s.input.resize(s.inputEnd + kReadAhead);
  const uint32_t n = s.file->Read(s.input.data() + s.inputEnd, kReadAhead);
  s.inputEnd += n;
  s.atEnd = n == 0;
  return n > 0;
}

// The byte `ahead` places after the next unread one, or kEnd. XML has no zero character
// and the writer could not reproduce one, so a zero byte reads as the end of the input;
// a document that ends there is refused (see HasBytesLeft).
int PeekAt(SState& s, size_t ahead) {
  while (s.inputEnd - s.inputPos <= ahead) {
    if (!Fill(s)) return kEnd;
  }
  const int c = static_cast<unsigned char>(s.input[s.inputPos + ahead]);
  return c == 0 ? kEnd : c;
}

// After Peek gave kEnd: whether that was a zero byte rather than the end of the stream.
bool HasBytesLeft(const SState& s) { return s.inputPos < s.inputEnd; }

int Peek(SState& s) { return PeekAt(s, 0); }

int Get(SState& s) {
  const int c = Peek(s);
  if (c != kEnd) ++s.inputPos;
  return c;
}

void SkipSpace(SState& s) {
  for (int c = Peek(s); c != kEnd && ascii_isspace(c); c = Peek(s)) ++s.inputPos;
}

// A run up to whitespace, '<', '>', '/' or `stop`; reading stops after `limit` bytes.
void ReadNameRun(SState& s, char stop, std::vector<char>& out, size_t limit = SIZE_MAX) {
  out.clear();
  for (int c = Peek(s); c != kEnd && out.size() < limit; c = Peek(s)) {
    if (ascii_isspace(c) || c == '<' || c == '>' || c == '/' || c == stop) return;
    out.push_back(static_cast<char>(c));
    ++s.inputPos;
  }
}

char EntityValue(std::string_view taken) {
  static constexpr std::array<std::pair<std::string_view, char>, 10> kEntities{{
      {"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'},
      {"&#13;", '\r'}, {"&#10;", '\n'}, {"&#9;", '\t'}, {"&#09;", '\t'}, {"&#32;", ' '},
  }};
  for (const auto& [text, c] : kEntities) {
    if (ascii_case_equals(taken, text)) return c;
  }
  return 0;
}

// Replaces the known references; anything else starting with '&' (up to its ';', at most
// 15 characters) is kept as written. The text ends at its first zero.
std::string Decode(const std::vector<char>& raw, std::vector<char>& out) {
  out.clear();
  const std::string_view text(raw.data(), raw.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      out.push_back(text[i++]);
      continue;
    }
    const size_t semicolon = text.substr(i, 15).find(';');
    const size_t length = semicolon == std::string_view::npos ? std::min<size_t>(15, text.size() - i)
                                                              : semicolon + 1;
    const std::string_view taken = text.substr(i, length);
    const char c = semicolon == std::string_view::npos ? 0 : EntityValue(taken);
    if (c) out.push_back(c);
    else out.insert(out.end(), taken.begin(), taken.end());
    i += length;
  }
  std::string result(out.begin(), out.end());
  result.resize(std::string_view(result.c_str()).size());
  return result;
}

enum class EStart { Fail, Complete, Open };

// After "<!--": the text up to the "-->" that follows two dashes at once.
bool ReadComment(SState& s, CNode& node) {
  int dashes = 0;
  for (;;) {
    const int c = Get(s);
    if (c == kEnd) return false;
    if (dashes == 2) {
      if (c == '>') return true;
      node.value += "--";
      node.value += static_cast<char>(c);
      dashes = 0;
    } else if (c == '-') {
      ++dashes;
    } else {
      if (dashes == 1) node.value += '-';
      node.value += static_cast<char>(c);
      dashes = 0;
    }
  }
}

// Names are written as they are, so one holding a reference could not come back the same.
bool IsPlainName(const std::vector<char>& name) {
  return std::find(name.begin(), name.end(), '&') == name.end();
}

bool ReadAttribute(SState& s, CNode& node) {
  ReadNameRun(s, '=', s.nameBuffer);
  if (!IsPlainName(s.nameBuffer)) return false;
  SkipSpace(s);
  if (Get(s) != '=') return false;
  SkipSpace(s);
  const int quote = Peek(s);
  if (quote == kEnd) return false;
  if (quote == '"' || quote == '\'') {
    ++s.inputPos;
    s.textBuffer.clear();
    for (int c = Get(s); c != quote; c = Get(s)) {
      if (c == kEnd) return false;
      s.textBuffer.push_back(static_cast<char>(c));
    }
  } else {
    ReadNameRun(s, '>', s.textBuffer);
    if (Peek(s) == kEnd) return false;
  }
  std::string name(s.nameBuffer.begin(), s.nameBuffer.end());
  node.attributes.Append(std::move(name), Decode(s.textBuffer, s.scratch));
  return true;
}

// Reads from '<' to the end of the start tag (a comment whole).
EStart ReadStart(SState& s, CNode& node) {
  SkipSpace(s);
  if (Get(s) != '<') return EStart::Fail;
  const int kind = Peek(s);
  if (kind == '!') {
    ++s.inputPos;
    if (Get(s) != '-' || Get(s) != '-') return EStart::Fail;  // no DOCTYPE, no CDATA
    node.type = CXMLFile::NODE_COMMENT;
    return ReadComment(s, node) ? EStart::Complete : EStart::Fail;
  }
  const bool pi = kind == '?';
  if (pi) ++s.inputPos;
  node.type = pi ? CXMLFile::NODE_PROCESSING_INSTRUCTION : CXMLFile::NODE_ELEMENT;
  // The name follows at once (whitespace there is no XML) and is never empty.
  ReadNameRun(s, '>', s.nameBuffer);
  if (s.nameBuffer.empty() || !IsPlainName(s.nameBuffer)) return EStart::Fail;
  node.name.assign(s.nameBuffer.begin(), s.nameBuffer.end());
  for (;;) {
    SkipSpace(s);
    const int c = Peek(s);
    if (c == kEnd) return EStart::Fail;
    if (c == '>') {
      ++s.inputPos;
      return EStart::Open;
    }
    if (pi && c == '?' && PeekAt(s, 1) == '>') {
      s.inputPos += 2;
      return EStart::Complete;
    }
    if (c == '/') {
      ++s.inputPos;
      if (Peek(s) == '>') {
        ++s.inputPos;
        return EStart::Complete;
      }
    }
    if (!ReadAttribute(s, node)) return EStart::Fail;
  }
}

// "</name>" for exactly this element's name; otherwise nothing is consumed.
bool ReadEndTag(SState& s, const std::string& name) {
  s.mark = s.inputPos;
  bool matched = false;
  if (PeekAt(s, 0) == '<' && PeekAt(s, 1) == '/') {
    s.inputPos += 2;
    const size_t limit = name.size() + 1;
    ReadNameRun(s, '>', s.nameBuffer, limit);
    matched = Peek(s) == '>' && std::string_view(s.nameBuffer.data(), s.nameBuffer.size()) == name;
  }
  if (matched) ++s.inputPos;
  else s.inputPos = s.mark;
  s.mark = kNoMark;
  return matched;
}

enum class EContent { Fail, Done, Continue, OpenChild };

// One step through an element's content: a text run, then its end tag or one child.
EContent ReadContentStep(SState& s, CNode& element, CNode*& opened) {
  SkipSpace(s);
  s.textBuffer.clear();
  for (int c = Peek(s); c != kEnd && c != '<' && c != '>'; c = Peek(s)) {
    s.textBuffer.push_back(static_cast<char>(c));
    ++s.inputPos;
  }
  if (!s.textBuffer.empty()) {
    std::string run = Decode(s.textBuffer, s.scratch);
    element.value += run;
    if (s.textNodes) element.InsertChild(new CNode(CXMLFile::NODE_TEXT, std::move(run)), false);
  }
  SkipSpace(s);
  if (ReadEndTag(s, element.name)) {
    SkipSpace(s);
    return EContent::Done;
  }
  auto child = std::make_unique<CNode>();
  const EStart start = ReadStart(s, *child);
  if (start == EStart::Fail) return EContent::Fail;
  opened = child.get();
  element.InsertChild(child.release(), false);
  return start == EStart::Open ? EContent::OpenChild : EContent::Continue;
}

// One node and its subtree, with the open elements on an explicit stack.
bool ReadTree(SState& s, CNode& top) {
  const EStart start = ReadStart(s, top);
  if (start != EStart::Open) return start == EStart::Complete;
  std::vector<CNode*> open{&top};
  while (!open.empty()) {
    CNode* child = nullptr;
    switch (ReadContentStep(s, *open.back(), child)) {
      case EContent::Fail: return false;
      case EContent::Done: open.pop_back(); break;
      case EContent::Continue: break;
      case EContent::OpenChild:
        if (open.size() >= CXMLFile::kMaxDepth) {
          s.tooDeep = true;
          return false;
        }
        open.push_back(child);
        break;
    }
  }
  return true;
}

// Hands the bytes read ahead back to the stream.
void ReturnReadAhead(SState& s) {
  const size_t unread = s.inputEnd - s.inputPos;
  if (unread > 0) s.file->Seek(-static_cast<int64_t>(unread), 2);
  s.inputOffset += static_cast<int64_t>(s.inputPos);
  s.inputEnd = 0;
  s.inputPos = 0;
  s.mark = kNoMark;
  s.atEnd = false;
}

bool LoadDocument(CXMLFile& doc, IFile* file, std::string_view source) {
  doc.Destroy();
  if (!file) return false;
  SState s;
  s.textNodes = doc.textNodes;
  s.file = file;
  if (PeekAt(s, 0) == 0xEF && PeekAt(s, 1) == 0xBB && PeekAt(s, 2) == 0xBF) s.inputPos = 3;
  bool ok = true;
  for (;;) {
    // Whitespace after the last node (a final line end) is not a node; whitespace alone
    // is still no document.
    if (doc.root) SkipSpace(s);
    if (Peek(s) == kEnd) break;
    auto node = std::make_unique<CNode>();
    if (!ReadTree(s, *node)) {
      ok = false;
      break;
    }
    doc.Insert(node.release(), true);  // the cursor stays on the last top-level node
  }
  const bool zero = HasBytesLeft(s);
  const int64_t where = s.inputOffset + static_cast<int64_t>(s.inputPos);
  ReturnReadAhead(s);
  if (ok && !zero) return true;
  doc.Destroy();
  if (zero && ok) {
    logger().WriteLine(Format("CXMLFile::Load: {} holds a zero byte (byte {})", source, where));
  } else if (s.tooDeep) {
    logger().WriteLine(Format("CXMLFile::Load: {} nests elements deeper than {} (byte {})",
                              source, CXMLFile::kMaxDepth, where));
  } else {
    logger().WriteLine(Format("CXMLFile::Load: {} is not readable XML (byte {})", source, where));
  }
  return false;
}

}  // namespace

bool CNode::Load(IFile* file, SImportant& state) {
  if (!file) return false;
  state.file = file;
  const bool ok = ReadTree(state, *this);
  ReturnReadAhead(state);
  return ok;
}

bool CXMLFile::Load(IFile* file) { return LoadDocument(*this, file, "the stream"); }

bool CXMLFile::Load(IFileSystem* fs, const std::string& path) {
  if (!fs) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, IFileSystem::kRead | IFileSystem::kOpenExisting);
  if (!file) return false;
  const bool ok = LoadDocument(*this, file.get(), path);
  file->Close();
  return ok;
}

bool CXMLFile::Load(const std::string& path) { return Load(fileSystem(), path); }

bool CXMLFile::LoadFromString(std::string text) {
  CMemFile memory;
  memory.Attach(reinterpret_cast<unsigned char*>(text.data()), text.size(), false);
  return LoadDocument(*this, &memory, "the text");
}

}  // namespace zvk
