#pragma once
/// \file
/// Pure text operations on file-system paths: taking paths apart, building them, telling
/// their forms apart, relating paths to each other as lists of items, and matching names
/// against wildcard pattern lists.
///
/// Both `/` and `\` are separators on every platform, so paths written on another system
/// are taken apart the same way. Nothing here touches a file system or the current
/// directory. Every operation has a narrow form (bytes, UTF-8) and a wide form (one 32-bit
/// character per code point) with identical rules; where a separator is inserted, the caller
/// passes it as `sep` (the system passes `/`). Case-insensitive comparisons of narrow text
/// fold only the ASCII letters (as strcasecmp and tolower do in the C and UTF-8 locales);
/// wide text folds with towlower, so in a UTF-8 locale non-ASCII letters fold too. No
/// operation reports an error; empty text is valid input everywhere. All functions may be
/// called from any thread.

#include <string>
#include <vector>

/// True exactly for the two separators `/` and `\`.
inline constexpr bool IsSlash(char c) noexcept { return c == '/' || c == '\\'; }
/// The whole wide character is compared, so no character merely ending in 0x2F matches.
inline constexpr bool IsSlash(wchar_t c) noexcept { return c == L'/' || c == L'\\'; }

namespace zvk::path {

// ---- Taking a path apart and building one -------------------------------------------

/// Every separator replaced by `sep`: "a\b/c" gives "a/b/c".
std::string ConvertSlashes(std::string path, char sep);
std::wstring ConvertSlashes(std::wstring path, char sep);

/// The text after the last separator, or the whole path: "dir/file.txt" gives "file.txt",
/// "dir\" gives empty text.
std::string GetFilename(std::string path);
std::wstring GetFilename(std::wstring path);

/// The extension with its dot: the text from the last `.` when that dot lies after the last
/// separator. "dir/run.tar.gz" gives ".gz", "dir.d/run" empty text, ".profile" ".profile".
std::string GetExtension(std::string path);
std::wstring GetExtension(std::wstring path);

/// The path without its extension (the dot removed too); unchanged when it has none.
std::string RemoveExtension(std::string path);
std::wstring RemoveExtension(std::wstring path);

/// RemoveExtension(path) followed by `ext` as given: no dot is added or removed.
std::string ChangeExtension(std::string path, std::string ext);
std::wstring ChangeExtension(std::wstring path, std::wstring ext);

/// `base` followed by `ext`, nothing inserted.
std::string MakeFilename(std::string base, std::string ext);
std::wstring MakeFilename(std::wstring base, std::wstring ext);

/// The directory part, never ending with a separator except for the root itself. Doubled
/// separators are collapsed first ("a//b//c" gives "a/b"); "dir/" gives "dir"; "/file" and
/// "/" give "/"; "file" gives empty text; "C:\x" gives "C:"; "\\server\share\f" gives
/// "\\server\share" while "\\server" gives empty text.
std::string GetDirectory(std::string path);
std::wstring GetDirectory(std::wstring path);

/// `dir`, then `sep` when `dir` is neither empty nor ends with a separator, then `name`;
/// the start of `name` is not trimmed ("data" and "/run.seq" give "data//run.seq").
std::string MakePath(std::string dir, std::string name, char sep);
std::wstring MakePath(std::wstring dir, std::wstring name, char sep);

/// The items added one after another with MakePath, starting from empty text:
/// ("/", "usr", "lib") gives "/usr/lib", ("a", "", "b") gives "a/b".
std::string JoinPath(const std::vector<std::string>& items, char sep);
std::wstring JoinPath(const std::vector<std::wstring>& items, char sep);

/// One final separator removed, if there is one.
std::string RemoveTrailingSlash(std::string path);
std::wstring RemoveTrailingSlash(std::wstring path);

/// `sep` appended unless the path is empty or already ends with a separator.
std::string AppendTrailingSlash(std::string path, char sep);
std::wstring AppendTrailingSlash(std::wstring path, char sep);

/// One first separator removed, if there is one.
std::string RemoveLeadingSlash(std::string path);
std::wstring RemoveLeadingSlash(std::wstring path);

/// `sep` put in front unless the path is empty or already starts with a separator.
std::string AppendLeadingSlash(std::string path, char sep);
std::wstring AppendLeadingSlash(std::wstring path, char sep);

/// Each of  " * . / : < > ? \ |  replaced by `_` (so the result holds no dot); every other
/// character, non-ASCII ones included, stays.
std::string MakeSafeFilename(std::string name);
std::wstring MakeSafeFilename(std::wstring name);

// ---- Forms of a path ------------------------------------------------------------------

/// An ASCII letter followed by `:` ("C:", "c:run").
bool IsWindowsPath(std::string path);
bool IsWindowsPath(std::wstring path);

/// Starts with two separators of either kind ("\\srv\share", "/\x").
bool IsUNCPath(std::string path);
bool IsUNCPath(std::wstring path);

/// Exactly one leading separator ("/", "/usr"); never true together with IsUNCPath.
bool IsUnixPath(std::string path);
bool IsUnixPath(std::wstring path);

/// One or more ASCII letters, `:` and two separators ("file:///x", "C://x"); a scheme with
/// a digit, `+`, `-` or `.` is not recognised.
bool IsURL(std::string path);
bool IsURL(std::wstring path);

// ---- Paths as lists of items ----------------------------------------------------------

/// Clears `items` and fills it with the items of `path`: the root item "/" when the path
/// starts with exactly one separator, then every run of non-separator characters. A
/// leading double separator leaves no item, so "\\srv\share" and "srv/share" split alike.
void SplitPath(std::vector<std::string>& items, std::string path);
void SplitPath(std::vector<std::wstring>& items, std::wstring path);

/// The first item of SplitPath, or empty text: "/usr" gives "/", "C:\a" gives "C:".
std::string GetFirstPathItem(std::string path);
std::wstring GetFirstPathItem(std::wstring path);

/// `rel` resolved against the directory `base`, joined with `sep`: `.` items are skipped,
/// `..` removes the last item but never a leading root item, so an absolute base stays
/// absolute ("/a" and "../../b" give "/b"). A UNC base keeps two leading separators. An
/// absolute `rel` is appended behind the base ("/home" and "/data" give "/home//data").
std::string ExpandRelativePath(std::string base, std::string rel, char sep);
std::wstring ExpandRelativePath(std::wstring base, std::wstring rel, char sep);

/// `path` names an entry directly inside `dir` (items compared ignoring case).
bool InDirectory(std::string dir, std::string path);
bool InDirectory(std::wstring dir, std::wstring path);

/// `path` lies anywhere below `dir`, `dir` itself excluded.
bool IsChildOfDirectory(std::string dir, std::string path);
bool IsChildOfDirectory(std::wstring dir, std::wstring path);

/// Both paths have the same items: case, separator kind and doubled or trailing
/// separators do not matter, `.` and `..` are not resolved, a root item counts.
bool IsSamePath(std::string a, std::string b);
bool IsSamePath(std::wstring a, std::wstring b);

/// The path from the directory `base` to `path`, joined with `sep`; empty text for the
/// directory itself. With no common first item, a target or base given with a drive, as
/// UNC or as URL is returned unchanged; plain paths climb out of every base item.
std::string RelativePath(std::string base, std::string path, char sep);
std::wstring RelativePath(std::wstring base, std::wstring path, char sep);

/// The deepest directory holding every path's directory, joined with `/` and without a
/// UNC prefix; a single path gives its GetDirectory, no paths give empty text.
std::string CommonParent(const std::vector<std::string>& paths);
std::wstring CommonParent(const std::vector<std::wstring>& paths);

/// `name` matches one of the `|`-separated alternatives of `patterns`: `*` is any run of
/// characters (none included), `?` exactly one, everything else itself ignoring case;
/// no escapes, no classes, separators and dots are ordinary. Both texts end at a first NUL.
/// An empty pattern list matches only the empty name. Time is bounded by the product of
/// pattern and name lengths, whatever the pattern.
bool WildcardMatch(std::string patterns, std::string name);
bool WildcardMatch(std::wstring patterns, std::wstring name);

}  // namespace zvk::path
