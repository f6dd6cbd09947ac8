#include "zvk/Path.h"

#include <cwctype>
#include <string_view>
#include <utility>

#include "zvk/Ascii.h"
#include "zvk/StringUtils.h"

namespace zvk::path {
namespace {

template <typename S>
using CharOf = typename S::value_type;

template <typename C>
C ToChar(char c) {
  // The wide forms insert the wide character with the same code as the byte given.
  return static_cast<C>(static_cast<unsigned char>(c));
}

template <typename C>
bool IsAsciiLetter(C c) {
  return (c >= C('A') && c <= C('Z')) || (c >= C('a') && c <= C('z'));
}

template <typename S>
size_t LastSeparator(const S& path) {
  for (size_t i = path.size(); i > 0; --i)
    if (IsSlash(path[i - 1])) return i - 1;
  return S::npos;
}

// Position of the extension's dot, or npos when the file name has none.
template <typename S>
size_t ExtensionDot(const S& path) {
  const size_t dot = path.rfind(CharOf<S>('.'));
  if (dot == S::npos) return S::npos;
  const size_t sep = LastSeparator(path);
  return (sep == S::npos || dot > sep) ? dot : S::npos;
}

template <typename S>
void AppendItem(S& text, const S& item, char sep) {
  if (!text.empty() && !IsSlash(text.back())) text.push_back(ToChar<CharOf<S>>(sep));
  text += item;
}

template <typename S>
S GetDirectoryOf(const S& path) {
  if (path.empty()) return {};
  S collapsed;
  collapsed.reserve(path.size());
  size_t pos = 0;
  size_t prefixLength = 0;
  if (path.size() >= 2 && IsSlash(path[0]) && IsSlash(path[1])) {
    if (path.size() == 2) return {};
    collapsed.append(path, 0, 2);
    prefixLength = 2;
    pos = 2;
    while (pos < path.size() && IsSlash(path[pos])) ++pos;  // same run as the prefix
  }
  bool previousWasSeparator = false;
  for (; pos < path.size(); ++pos) {
    const bool separator = IsSlash(path[pos]);
    if (!separator || !previousWasSeparator) collapsed.push_back(path[pos]);
    previousWasSeparator = separator;
  }
  size_t cut = S::npos;
  for (size_t i = collapsed.size(); i > prefixLength; --i) {
    if (IsSlash(collapsed[i - 1])) {
      cut = i - 1;
      break;
    }
  }
  if (cut == S::npos) return {};
  // A file directly in the root lies in the root, not in the working directory.
  if (cut == 0) return collapsed.substr(0, 1);
  return collapsed.substr(0, cut);
}

template <typename S>
bool IsUncForm(const S& path) {
  return path.size() >= 2 && IsSlash(path[0]) && IsSlash(path[1]);
}

template <typename S>
bool IsUnixForm(const S& path) {
  return !path.empty() && IsSlash(path[0]) && (path.size() == 1 || !IsSlash(path[1]));
}

template <typename S>
bool IsWindowsForm(const S& path) {
  return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == CharOf<S>(':');
}

template <typename S>
bool IsUrlForm(const S& path) {
  size_t letters = 0;
  while (letters < path.size() && IsAsciiLetter(path[letters])) ++letters;
  if (letters == 0 || path.size() - letters < 3) return false;
  return path[letters] == CharOf<S>(':') && IsSlash(path[letters + 1]) && IsSlash(path[letters + 2]);
}

template <typename S>
std::vector<S> Items(const S& path) {
  std::vector<S> items;
  if (IsUnixForm(path)) items.push_back(S(1, CharOf<S>('/')));
  size_t pos = 0;
  while (pos < path.size()) {
    while (pos < path.size() && IsSlash(path[pos])) ++pos;
    const size_t start = pos;
    while (pos < path.size() && !IsSlash(path[pos])) ++pos;
    if (pos > start) items.push_back(path.substr(start, pos - start));
  }
  return items;
}

// Narrow items compare as strcasecmp does in the C and UTF-8 locales, where only A-Z fold
// (a byte from 0x80 up is no character of its own); wide items as wcscasecmp, whose
// folding follows the process's character-type locale.
bool SameItem(const std::string& a, const std::string& b) { return ascii_case_equals(a, b); }

bool SameItem(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
  return true;
}

// Number of leading positions at which both lists hold equal items.
template <typename S>
size_t CommonLength(const std::vector<S>& a, const std::vector<S>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && SameItem(a[i], b[i])) ++i;
  return i;
}

template <typename S>
bool IsRootItem(const S& item) {
  return item.size() == 1 && item[0] == CharOf<S>('/');
}

template <typename S>
S Expand(const S& base, const S& rel, char sep) {
  const S dot(1, CharOf<S>('.'));
  const S dotDot(2, CharOf<S>('.'));
  std::vector<S> working = Items(base);
  for (S& item : Items(rel)) {
    if (item == dotDot) {
      // Climbing stops at a leading root item, so an absolute path stays absolute.
      if (!working.empty() && !(working.size() == 1 && IsRootItem(working[0]))) working.pop_back();
    } else if (item != dot) {
      working.push_back(std::move(item));
    }
  }
  S result = JoinPath(working, sep);
  if (IsUncForm(base) && !IsUncForm(result)) result.insert(0, 2, ToChar<CharOf<S>>(sep));
  return result;
}

template <typename S>
S Relative(const S& base, const S& path, char sep) {
  const std::vector<S> from = Items(base);
  const std::vector<S> to = Items(path);
  if (from.empty() || to.empty()) return path;
  const size_t common = CommonLength(from, to);
  if (common == 0 && (IsWindowsForm(base) || IsWindowsForm(path) || IsUncForm(base) || IsUncForm(path) ||
                      IsUrlForm(base) || IsUrlForm(path)))
    return path;
  S result;
  const S up(2, CharOf<S>('.'));
  for (size_t i = common; i < from.size(); ++i) AppendItem(result, up, sep);
  for (size_t i = common; i < to.size(); ++i) AppendItem(result, to[i], sep);
  return result;
}

template <typename S>
S Common(const std::vector<S>& paths) {
  if (paths.empty()) return {};
  if (paths.size() == 1) return GetDirectoryOf(paths[0]);
  std::vector<S> working = Items(GetDirectoryOf(paths[0]));
  for (size_t p = 1; p < paths.size() && !working.empty(); ++p)
    working.resize(CommonLength(working, Items(GetDirectoryOf(paths[p]))));
  return JoinPath(working, '/');
}

// Pattern letters fold as tolower does in the C and UTF-8 locales (only A-Z) for narrow
// text, and with towlower for wide text.
bool SameLetter(char a, char b) {
  return ascii_tolower(static_cast<unsigned char>(a)) == ascii_tolower(static_cast<unsigned char>(b));
}

bool SameLetter(wchar_t a, wchar_t b) {
  return std::towlower(static_cast<wint_t>(a)) == std::towlower(static_cast<wint_t>(b));
}

// Glob matching that resumes only from the most recent star: a later star makes every
// earlier choice final, so the work is bounded by pattern length times name length.
template <typename C>
bool MatchAlternative(std::basic_string_view<C> pattern, std::basic_string_view<C> name) {
  size_t p = 0;
  size_t n = 0;
  size_t starAt = std::basic_string_view<C>::npos;
  size_t resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == C('*')) {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && (pattern[p] == C('?') || SameLetter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::basic_string_view<C>::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == C('*')) ++p;
  return p == pattern.size();
}

template <typename C>
std::basic_string_view<C> UpToNul(std::basic_string_view<C> text) {
  return text.substr(0, text.find(C(0)));
}

template <typename S>
bool Match(const S& patterns, const S& name) {
  using C = CharOf<S>;
  using View = std::basic_string_view<C>;
  const C bar[] = {C('|')};
  const View subject = UpToNul(View(name));
  for (View alternative : SplitView(View(patterns), View(bar, 1)))
    if (MatchAlternative(UpToNul(alternative), subject)) return true;
  return false;
}

}  // namespace

// ---- Taking a path apart and building one -------------------------------------------

template <typename S>
static S ConvertSlashesOf(S path, char sep) {
  for (auto& c : path)
    if (IsSlash(c)) c = ToChar<CharOf<S>>(sep);
  return path;
}
std::string ConvertSlashes(std::string path, char sep) { return ConvertSlashesOf(std::move(path), sep); }
std::wstring ConvertSlashes(std::wstring path, char sep) { return ConvertSlashesOf(std::move(path), sep); }

template <typename S>
static S FilenameOf(const S& path) {
  const size_t sep = LastSeparator(path);
  return sep == S::npos ? path : path.substr(sep + 1);
}
std::string GetFilename(std::string path) { return FilenameOf(path); }
std::wstring GetFilename(std::wstring path) { return FilenameOf(path); }

template <typename S>
static S ExtensionOf(const S& path) {
  const size_t dot = ExtensionDot(path);
  return dot == S::npos ? S() : path.substr(dot);
}
std::string GetExtension(std::string path) { return ExtensionOf(path); }
std::wstring GetExtension(std::wstring path) { return ExtensionOf(path); }

template <typename S>
static S WithoutExtension(S path) {
  const size_t dot = ExtensionDot(path);
  if (dot != S::npos) path.resize(dot);
  return path;
}
std::string RemoveExtension(std::string path) { return WithoutExtension(std::move(path)); }
std::wstring RemoveExtension(std::wstring path) { return WithoutExtension(std::move(path)); }

std::string ChangeExtension(std::string path, std::string ext) { return WithoutExtension(std::move(path)) + ext; }
std::wstring ChangeExtension(std::wstring path, std::wstring ext) {
  return WithoutExtension(std::move(path)) + ext;
}

std::string MakeFilename(std::string base, std::string ext) { return base + ext; }
std::wstring MakeFilename(std::wstring base, std::wstring ext) { return base + ext; }

std::string GetDirectory(std::string path) { return GetDirectoryOf(path); }
std::wstring GetDirectory(std::wstring path) { return GetDirectoryOf(path); }

std::string MakePath(std::string dir, std::string name, char sep) {
  AppendItem(dir, name, sep);
  return dir;
}
std::wstring MakePath(std::wstring dir, std::wstring name, char sep) {
  AppendItem(dir, name, sep);
  return dir;
}

template <typename S>
static S JoinItems(const std::vector<S>& items, char sep) {
  S text;
  for (const S& item : items) AppendItem(text, item, sep);
  return text;
}
std::string JoinPath(const std::vector<std::string>& items, char sep) { return JoinItems(items, sep); }
std::wstring JoinPath(const std::vector<std::wstring>& items, char sep) { return JoinItems(items, sep); }

template <typename S>
static S WithoutTrailingSlash(S path) {
  if (!path.empty() && IsSlash(path.back())) path.pop_back();
  return path;
}
std::string RemoveTrailingSlash(std::string path) { return WithoutTrailingSlash(std::move(path)); }
std::wstring RemoveTrailingSlash(std::wstring path) { return WithoutTrailingSlash(std::move(path)); }

template <typename S>
static S WithTrailingSlash(S path, char sep) {
  if (!path.empty() && !IsSlash(path.back())) path.push_back(ToChar<CharOf<S>>(sep));
  return path;
}
std::string AppendTrailingSlash(std::string path, char sep) { return WithTrailingSlash(std::move(path), sep); }
std::wstring AppendTrailingSlash(std::wstring path, char sep) { return WithTrailingSlash(std::move(path), sep); }

// Built as new strings rather than edited in place: editing the front of a moved-from
// parameter trips a false -Wmaybe-uninitialized in GCC 12's inlined string code.
template <typename S>
static S WithoutLeadingSlash(const S& path) {
  return (!path.empty() && IsSlash(path[0])) ? path.substr(1) : path;
}
std::string RemoveLeadingSlash(std::string path) { return WithoutLeadingSlash(path); }
std::wstring RemoveLeadingSlash(std::wstring path) { return WithoutLeadingSlash(path); }

template <typename S>
static S WithLeadingSlash(const S& path, char sep) {
  if (path.empty() || IsSlash(path[0])) return path;
  S result(1, ToChar<CharOf<S>>(sep));
  result += path;
  return result;
}
std::string AppendLeadingSlash(std::string path, char sep) { return WithLeadingSlash(path, sep); }
std::wstring AppendLeadingSlash(std::wstring path, char sep) { return WithLeadingSlash(path, sep); }

template <typename S>
static S SafeFilename(S name) {
  using C = CharOf<S>;
  for (auto& c : name) {
    switch (c) {
      case C('"'): case C('*'): case C('.'): case C('/'): case C(':'):
      case C('<'): case C('>'): case C('?'): case C('\\'): case C('|'):
        c = C('_');
        break;
      default:
        break;
    }
  }
  return name;
}
std::string MakeSafeFilename(std::string name) { return SafeFilename(std::move(name)); }
std::wstring MakeSafeFilename(std::wstring name) { return SafeFilename(std::move(name)); }

// ---- Forms of a path ------------------------------------------------------------------

bool IsWindowsPath(std::string path) { return IsWindowsForm(path); }
bool IsWindowsPath(std::wstring path) { return IsWindowsForm(path); }
bool IsUNCPath(std::string path) { return IsUncForm(path); }
bool IsUNCPath(std::wstring path) { return IsUncForm(path); }
bool IsUnixPath(std::string path) { return IsUnixForm(path); }
bool IsUnixPath(std::wstring path) { return IsUnixForm(path); }
bool IsURL(std::string path) { return IsUrlForm(path); }
bool IsURL(std::wstring path) { return IsUrlForm(path); }

// ---- Paths as lists of items ----------------------------------------------------------

void SplitPath(std::vector<std::string>& items, std::string path) { items = Items(path); }
void SplitPath(std::vector<std::wstring>& items, std::wstring path) { items = Items(path); }

template <typename S>
static S FirstItem(const S& path) {
  std::vector<S> items = Items(path);
  return items.empty() ? S() : std::move(items.front());
}
std::string GetFirstPathItem(std::string path) { return FirstItem(path); }
std::wstring GetFirstPathItem(std::wstring path) { return FirstItem(path); }

std::string ExpandRelativePath(std::string base, std::string rel, char sep) { return Expand(base, rel, sep); }
std::wstring ExpandRelativePath(std::wstring base, std::wstring rel, char sep) { return Expand(base, rel, sep); }

// Whether `path` has `extra` items more than `dir` (at least `extra` when not `exact`)
// and begins with the items of `dir`.
template <typename S>
static bool Below(const S& dir, const S& path, size_t extra, bool exact) {
  const std::vector<S> d = Items(dir);
  const std::vector<S> p = Items(path);
  const bool depthFits = exact ? p.size() == d.size() + extra : p.size() >= d.size() + extra;
  return depthFits && CommonLength(d, p) == d.size();
}
bool InDirectory(std::string dir, std::string path) { return Below(dir, path, 1, true); }
bool InDirectory(std::wstring dir, std::wstring path) { return Below(dir, path, 1, true); }
bool IsChildOfDirectory(std::string dir, std::string path) { return Below(dir, path, 1, false); }
bool IsChildOfDirectory(std::wstring dir, std::wstring path) { return Below(dir, path, 1, false); }
bool IsSamePath(std::string a, std::string b) { return Below(a, b, 0, true); }
bool IsSamePath(std::wstring a, std::wstring b) { return Below(a, b, 0, true); }

std::string RelativePath(std::string base, std::string path, char sep) { return Relative(base, path, sep); }
std::wstring RelativePath(std::wstring base, std::wstring path, char sep) { return Relative(base, path, sep); }

std::string CommonParent(const std::vector<std::string>& paths) { return Common(paths); }
std::wstring CommonParent(const std::vector<std::wstring>& paths) { return Common(paths); }

bool WildcardMatch(std::string patterns, std::string name) { return Match(patterns, name); }
bool WildcardMatch(std::wstring patterns, std::wstring name) { return Match(patterns, name); }

}  // namespace zvk::path
