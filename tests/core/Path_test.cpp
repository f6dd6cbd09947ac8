/*
 * Checks the path helpers in `zvk::path` with tables of inputs and expected results, mostly run in
 * both narrow and wide text. Many tables are also run with `/` and `\` exchanged, because the
 * helpers accept either as a separator. The first tests treat a path as plain text, while the
 * later ones treat it as a list of items and compare, expand or relate such lists. The wildcard
 * tests add a simple reference matcher and compare it with the real one on random input. Nothing
 * here touches the disk.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>
#include <vector>

#include "zvk/Path.h"

namespace path = zvk::path;
using namespace std::string_literals;

namespace {

// ASCII test text to its wide twin.
std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The same text with every `/` written as `\` and the other way round.
std::string Flip(std::string s) {
  // Both exchanges happen in one pass over the text. Two successive replacements would turn every
  // slash into the same kind. Flipping twice gives back the original.
  for (char& c : s) c = c == '/' ? '\\' : c == '\\' ? '/' : c;
  return s;
}

// One input and the result expected for the separator `/`; the flipped result is derived from it.
struct SUnary {
  std::string in;
  std::string out;
};

// Runs a table through the narrow and the wide form of `op(path, sep)`; with `flip` each
// case is run again with both separators exchanged in the input, the expectation and sep.
template <typename Op>
void CheckUnary(const std::vector<SUnary>& cases, Op op, bool flip) {
  // `op` is called with both `std::string` and `std::wstring`, so the callers pass generic
  // lambdas.
  for (const SUnary& c : cases) {
    EXPECT_EQ(op(c.in, '/'), c.out) << "input '" << c.in << "'";
    EXPECT_EQ(op(W(c.in), '/'), W(c.out)) << "wide input '" << c.in << "'";
    if (flip) {
      EXPECT_EQ(op(Flip(c.in), '\\'), Flip(c.out)) << "input '" << Flip(c.in) << "'";
      EXPECT_EQ(op(W(Flip(c.in)), '\\'), W(Flip(c.out))) << "wide input '" << Flip(c.in) << "'";
    }
  }
}

TEST(PathText, ConvertSlashes) {
  CheckUnary({{"a\\b/c", "a/b/c"}, {"\\\\srv\\share", "//srv/share"}, {"", ""}, {"plain", "plain"}},
             [](auto p, char sep) { return path::ConvertSlashes(p, sep); }, true);
  // The low byte of 0x12F is 0x2F, the code of `/`. A comparison that narrowed the character to a
  // byte would take it for a slash and replace it.
  EXPECT_EQ(path::ConvertSlashes(std::wstring(1, wchar_t(0x12F)), '/'), std::wstring(1, wchar_t(0x12F)));
}

TEST(PathText, GetFilename) {
  // Only slashes end the directory part. The colon does not, so "C:file" stays whole.
  CheckUnary({{"dir/file.txt", "file.txt"}, {"dir\\", ""}, {"file", "file"}, {"C:file", "C:file"},
              {"a\\b/c", "c"}, {"", ""}, {"/", ""}},
             [](auto p, char) { return path::GetFilename(p); }, true);
}

TEST(PathText, Extensions) {
  // The extension starts at the last dot after the last slash and includes that dot. A dot in a
  // directory name does not count, and a name such as ".profile" is all extension.
  CheckUnary({{"dir/run.tar.gz", ".gz"}, {"dir.d/run", ""}, {"dir.old\\run", ""}, {".profile", ".profile"},
              {"run.", "."}, {"run", ""}, {"", ""}, {"a/.b", ".b"}},
             [](auto p, char) { return path::GetExtension(p); }, true);
  // Removes exactly what `GetExtension` returns, so the two results put together give the input
  // again.
  CheckUnary({{"dir/run.seq", "dir/run"}, {"dir.d/run", "dir.d/run"}, {".profile", ""}, {"x.y/z.w", "x.y/z"},
              {"run.", "run"}},
             [](auto p, char) { return path::RemoveExtension(p); }, true);
  // The new extension is attached as given, without adding a dot: "pal" yields "data/runpal". An
  // empty one just strips the old extension.
  const struct {
    std::string path, ext, changed;
  } changes[] = {
      {"data/run.seq", ".pal", "data/run.pal"}, {"data/run.seq", "pal", "data/runpal"},
      {"data/run", ".pal", "data/run.pal"},     {"data/run.seq", "", "data/run"},
      {"data.d\\run", ".x", "data.d\\run.x"},
  };
  for (const auto& c : changes) {
    EXPECT_EQ(path::ChangeExtension(c.path, c.ext), c.changed);
    EXPECT_EQ(path::ChangeExtension(W(c.path), W(c.ext)), W(c.changed));
  }
  EXPECT_EQ(path::MakeFilename("run"s, ".pal"s), "run.pal");
  EXPECT_EQ(path::MakeFilename(L"run"s, L"pal"s), L"runpal");
}

TEST(PathText, GetDirectory) {
  // Runs of slashes shrink to their first one, so "a//b//c" gives "a/b". Two leading slashes are a
  // UNC prefix and are kept as written, while further ones are dropped: "///x/y" gives "//x". A
  // server name alone has no directory, hence "" for "//x", but the closing slash in "//x/" makes
  // the result "//x".
  CheckUnary({{"/usr/share/x.pal", "/usr/share"},
              {"a//b//c", "a/b"},
              {"a\\/b", "a"},
              {"dir/", "dir"},
              {"dir//", "dir"},
              {"/a//b", "/a"},
              {"/file", "/"},  // the root, so a listing of it is not the working directory
              {"/", "/"},
              {"file", ""},
              {"", ""},
              {"C:\\x", "C:"},
              {"C:", ""},
              {"\\\\server\\share\\f", "\\\\server\\share"},
              {"\\\\server", ""},
              {"//", ""},
              {"//x", ""},
              {"//x/", "//x"},
              {"///x/y", "//x"},
              {"\\/\\srv\\\\a\\b", "\\/srv\\a"}},
             [](auto p, char) { return path::GetDirectory(p); }, true);
}

TEST(PathText, MakePathAndJoinPath) {
  // The separator is added only if the directory is not empty and does not already end in a slash
  // of either kind. A slash at the start of the name is kept, so "data" and "/run.seq" give a
  // double slash.
  const struct {
    std::string dir, name, joined;
  } cases[] = {
      {"data", "run.seq", "data/run.seq"}, {"data/", "run.seq", "data/run.seq"},
      {"data\\", "run.seq", "data\\run.seq"}, {"", "run.seq", "run.seq"},
      {"data", "/run.seq", "data//run.seq"}, {"data", "", "data/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(path::MakePath(c.dir, c.name, '/'), c.joined);
    EXPECT_EQ(path::MakePath(W(c.dir), W(c.name), '/'), W(c.joined));
    EXPECT_EQ(path::MakePath(Flip(c.dir), Flip(c.name), '\\'), Flip(c.joined));
  }
  // Empty items are skipped and add no separator. The root item "/" already ends in a slash, so
  // "/", "usr", "lib" gives "/usr/lib" and not "//usr/lib".
  const struct {
    std::vector<std::string> items;
    std::string joined;
  } joins[] = {
      {{"a", "b", "c"}, "a/b/c"}, {{"/", "usr", "lib"}, "/usr/lib"}, {{"a", "", "b"}, "a/b"},
      {{"", "b"}, "b"},           {{}, ""},                         {{"C:", "x"}, "C:/x"},
  };
  for (const auto& c : joins) {
    EXPECT_EQ(path::JoinPath(c.items, '/'), c.joined);
    std::vector<std::wstring> wide;
    // The items are flipped as well, since a root item "/" would otherwise stay a forward slash in
    // a result joined with `\`.
    for (const auto& item : c.items) wide.push_back(W(Flip(item)));
    EXPECT_EQ(path::JoinPath(wide, '\\'), W(Flip(c.joined)));
  }
}

TEST(PathText, LeadingAndTrailingSlashes) {
  // One slash goes per call, and the root becomes empty. This differs from `GetDirectory`, which
  // keeps the root and drops the whole run.
  CheckUnary({{"dir/", "dir"}, {"dir//", "dir/"}, {"/", ""}, {"", ""}, {"dir", "dir"}},
             [](auto p, char) { return path::RemoveTrailingSlash(p); }, true);
  // Empty text stays empty; adding a slash would turn "no directory" into the root.
  CheckUnary({{"dir", "dir/"}, {"", ""}, {"dir/", "dir/"}},
             [](auto p, char sep) { return path::AppendTrailingSlash(p, sep); }, true);
  EXPECT_EQ(path::AppendTrailingSlash("dir\\"s, '/'), "dir\\");  // either kind counts
  CheckUnary({{"/dir", "dir"}, {"//srv", "/srv"}, {"", ""}, {"dir", "dir"}},
             [](auto p, char) { return path::RemoveLeadingSlash(p); }, true);
  CheckUnary({{"dir", "/dir"}, {"", ""}, {"/dir", "/dir"}},
             [](auto p, char sep) { return path::AppendLeadingSlash(p, sep); }, true);
  EXPECT_EQ(path::AppendLeadingSlash("\\dir"s, '/'), "\\dir");
}

TEST(PathText, MakeSafeFilename) {
  // Dots are replaced too, so a whole file name loses its extension: "run.seq" becomes "run_seq".
  // Spaces, brackets and bytes outside ASCII pass through. `W` widens byte by byte, so the real
  // wide letters need the separate check below.
  CheckUnary({{"run 3: a/b.seq", "run 3_ a_b_seq"},
              {"run.seq", "run_seq"},
              {"\"*./:<>?\\|", "__________"},
              {"[ok] #1 \xC3\xA9", "[ok] #1 \xC3\xA9"}},
             [](auto p, char) { return path::MakeSafeFilename(p); }, false);
  EXPECT_EQ(path::MakeSafeFilename(L"\x00E9t\x00E9.seq"s), L"\x00E9t\x00E9_seq");
  // The low byte of 0x12E is that of a dot, which must not get this character replaced.
  EXPECT_EQ(path::MakeSafeFilename(std::wstring(1, wchar_t(0x12E))), std::wstring(1, wchar_t(0x12E)));
}

TEST(PathText, Forms) {
  const struct {
    std::string path;
    bool windows, unc, unix, url;
  } cases[] = {
      {"C:\\x", true, false, false, false},   {"C:", true, false, false, false},
      {"c:run", true, false, false, false},   {"/C:", false, false, true, false},
      {"1:", false, false, false, false},     {"\\\\srv\\share", false, true, false, false},
      {"//srv", false, true, false, false},   {"/\\x", false, true, false, false},
      {"/x", false, false, true, false},      {"/", false, false, true, false},
      {"//", false, true, false, false},      {"usr", false, false, false, false},
      {"", false, false, false, false},       {"file:///data/run.seq", false, false, false, true},
      {"abc://x", false, false, false, true}, {"C://x", true, false, false, true},
      {"h2://x", false, false, false, false}, {"a+b://x", false, false, false, false},
      {"abc", false, false, false, false},    {"abc:/", false, false, false, false},
      {"abc:\\\\", false, false, false, true},
  };
  for (const auto& c : cases) {
    for (const std::string& p : {c.path, Flip(c.path)}) {
      EXPECT_EQ(path::IsWindowsPath(p), c.windows) << p;
      EXPECT_EQ(path::IsUNCPath(p), c.unc) << p;
      EXPECT_EQ(path::IsUnixPath(p), c.unix) << p;
      EXPECT_EQ(path::IsURL(p), c.url) << p;
      EXPECT_EQ(path::IsWindowsPath(W(p)), c.windows) << p;
      EXPECT_EQ(path::IsUNCPath(W(p)), c.unc) << p;
      EXPECT_EQ(path::IsUnixPath(W(p)), c.unix) << p;
      EXPECT_EQ(path::IsURL(W(p)), c.url) << p;
    }
  }
  EXPECT_TRUE(IsSlash('/') && IsSlash('\\') && !IsSlash(':'));
  EXPECT_FALSE(IsSlash(static_cast<wchar_t>(0x12F)));  // whole wide characters are compared
  // The low byte of 0x15C is that of a backslash, so only a comparison of whole characters gets
  // this right.
  EXPECT_FALSE(path::IsUnixPath(std::wstring(1, wchar_t(0x15C))));
}

TEST(PathItems, SplitPathAndFirstItem) {
  // A single leading slash becomes an item of its own, always spelled "/", even when the input has
  // a backslash. A UNC prefix yields no item, so "//" gives an empty list. Repeated and trailing
  // slashes add nothing, and "." and ".." are kept as ordinary items.
  const struct {
    std::string path;
    std::vector<std::string> items;
  } cases[] = {
      {"/usr/lib/", {"/", "usr", "lib"}}, {"C:\\a\\\\b", {"C:", "a", "b"}},
      {"\\\\srv\\share\\f", {"srv", "share", "f"}}, {"a/./b", {"a", ".", "b"}},
      {"/", {"/"}}, {"", {}}, {"//", {}}, {"a\\/b//", {"a", "b"}}, {"/..", {"/", ".."}},
  };
  for (const auto& c : cases) {
    for (const std::string& p : {c.path, Flip(c.path)}) {
      // The old entry proves that the output list is replaced and not appended to.
      std::vector<std::string> items{"stale"};
      path::SplitPath(items, p);
      EXPECT_EQ(items, c.items) << p;
      std::vector<std::wstring> wide{L"stale"}, expected;
      path::SplitPath(wide, W(p));
      for (const auto& item : c.items) expected.push_back(W(item));
      EXPECT_EQ(wide, expected) << p;
      EXPECT_EQ(path::GetFirstPathItem(p), c.items.empty() ? "" : c.items.front()) << p;
    }
  }
}

TEST(PathItems, ExpandRelativePath) {
  // Each ".." removes the last item gathered so far: "/home/data" with "../raw/run.seq" drops
  // "data" and gives "/home/raw/run.seq". A UNC prefix survives even when all its items are
  // removed, as in "\\\\x". A leading slash in `rel` does not make it replace the base, so "/home"
  // and "/data" give "/home//data". The result uses `sep` throughout, whatever the inputs used.
  const struct {
    std::string base, rel;
    char sep;
    std::string expanded;
  } cases[] = {
      {"/home/data", "../raw/run.seq", '/', "/home/raw/run.seq"},
      {"/home/data", "./run.seq", '/', "/home/data/run.seq"},
      {"/home/data", "x/./y", '/', "/home/data/x/y"},  // `.` stays where it is
      {"/home/data", "..\\raw\\.\\run.seq", '/', "/home/raw/run.seq"},
      {"/a", "../../b", '/', "/b"},                    // the root item is never removed
      {"\\a", "..\\..\\..", '/', "/"},
      {"a/b", "../../../c", '/', "c"},                 // a relative base climbs to nothing
      {"", "../a", '/', "a"},
      {"", "/a/..", '/', "/"},
      {"\\\\srv\\share\\dir", "../f", '/', "//srv/share/f"},
      {"//srv/share", "../../x", '\\', "\\\\x"},
      {"C:\\dir", "sub\\run.seq", '/', "C:/dir/sub/run.seq"},
      {"C:\\dir", "sub/run.seq", '\\', "C:\\dir\\sub\\run.seq"},
      {"/home", "/data", '/', "/home//data"},
      {"/home/data", "", '/', "/home/data"},
      {"/home//data/", ".", '/', "/home/data"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(path::ExpandRelativePath(c.base, c.rel, c.sep), c.expanded) << c.base << " + " << c.rel;
    EXPECT_EQ(path::ExpandRelativePath(W(c.base), W(c.rel), c.sep), W(c.expanded)) << c.base << " + " << c.rel;
  }
}

TEST(PathItems, ContainmentAndSameness) {
  // All three compare lists of items without regard to ASCII case. `inDir` means that the path has
  // exactly one item more than the directory, `child` one or more, and `same` none. So `inDir`
  // implies `child`, and `same` excludes both.
  const struct {
    std::string dir, path;
    bool inDir, child, same;
  } cases[] = {
      {"/data", "/data/run.seq", true, true, false},
      {"/data", "/data/x/run.seq", false, true, false},
      {"/data", "/DATA/x/run.seq", false, true, false},
      {"/data", "/data", false, false, true},
      {"/data/", "\\Data", false, false, true},
      {"C:\\Data\\run.seq", "c:/data//run.seq", false, false, true},
      {"/a", "a", false, false, false},               // the root item counts
      {"a/./b", "a/b", false, false, false},          // nothing is resolved
      {"\\\\srv\\x", "srv/x", false, false, true},    // a UNC prefix leaves no item
      {"", "run.seq", true, true, false},
      {"", "", false, false, true},
      {"/data", "/database/x", false, false, false},  // whole items, not prefixes
      {"/data/x", "/data", false, false, false},
  };
  for (const auto& c : cases) {
    for (const auto& [d, p] : {std::pair{c.dir, c.path}, std::pair{Flip(c.dir), Flip(c.path)}}) {
      EXPECT_EQ(path::InDirectory(d, p), c.inDir) << d << " / " << p;
      EXPECT_EQ(path::IsChildOfDirectory(d, p), c.child) << d << " / " << p;
      EXPECT_EQ(path::IsSamePath(d, p), c.same) << d << " / " << p;
      EXPECT_EQ(path::InDirectory(W(d), W(p)), c.inDir) << d << " / " << p;
      EXPECT_EQ(path::IsChildOfDirectory(W(d), W(p)), c.child) << d << " / " << p;
      EXPECT_EQ(path::IsSamePath(W(d), W(p)), c.same) << d << " / " << p;
    }
  }
  // In the C locale only ASCII letters fold; narrow bytes from 0x80 up never do.
  EXPECT_FALSE(path::IsSamePath(L"/\x00C4"s, L"/\x00E4"s));
  // These are the UTF-8 bytes of an upper and a lower case letter, which narrow text keeps apart.
  EXPECT_FALSE(path::IsSamePath("/\xC3\x84"s, "/\xC3\xA4"s));
}

TEST(PathItems, WideTextFoldsByTheCharacterLocale) {
  // Passing null only asks for the current locale. The name is copied into a string because the
  // next `setlocale` call may overwrite the returned text.
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  // A failed `setlocale` changes nothing, so skipping here leaves no locale to restore.
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  // Results are collected first and judged after the old locale is back, because the locale is
  // shared by the whole process and other tests here expect the C locale.
  const bool sameWide = path::IsSamePath(L"/D\x00C4TEN/x"s, L"/d\x00E4ten/X"s);
  const bool childWide = path::IsChildOfDirectory(L"/\x00C9t\x00E9"s, L"/\x00E9T\x00C9/a"s);
  const bool matchWide = path::WildcardMatch(L"\x00C4*.SEQ"s, L"\x00E4x.seq"s);
  const bool sameNarrow = path::IsSamePath("/\xC3\x84"s, "/\xC3\xA4"s);
  const bool matchNarrow = path::WildcardMatch("\xC3\x84*"s, "\xC3\xA4x"s);
  std::setlocale(LC_CTYPE, previous.c_str());
  EXPECT_TRUE(sameWide);
  EXPECT_TRUE(childWide);
  EXPECT_TRUE(matchWide);
  EXPECT_FALSE(sameNarrow) << "UTF-8 bytes are no letters of their own";
  EXPECT_FALSE(matchNarrow);
}

TEST(PathItems, RelativePath) {
  // Shared leading items are dropped, each item left in the base becomes "..", and the rest of the
  // path follows. From "/home/data/a" to "/home/raw/run.seq", "data" and "a" are left, giving
  // "../../raw/run.seq". Across different drives, between a UNC and a Unix path, for a URL or with
  // an empty base, the path comes back unchanged.
  const struct {
    std::string base, path;
    char sep;
    std::string relative;
  } cases[] = {
      {"/home/data", "/home/data/raw/run.seq", '/', "raw/run.seq"},
      {"/home/data/a", "/home/raw/run.seq", '/', "../../raw/run.seq"},
      {"\\home\\data\\a", "\\home\\raw\\run.seq", '\\', "..\\..\\raw\\run.seq"},
      {"/home/data", "/Home/Data", '/', ""},
      {"/a/b", "c/d", '/', "../../../c/d"},  // the root item is one level
      {"C:\\x", "D:\\y", '/', "D:\\y"},
      {"C:\\x\\y", "C:/x/z/w", '/', "../z/w"},
      {"", "/a", '/', "/a"},
      {"/a", "", '/', ""},
      {"/data", "file:///data/x", '/', "file:///data/x"},
      {"//srv/a", "/b", '/', "/b"},
      {"/b", "\\\\srv\\a", '/', "\\\\srv\\a"},
      {"x", "y", '/', "../y"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(path::RelativePath(c.base, c.path, c.sep), c.relative) << c.base << " -> " << c.path;
    EXPECT_EQ(path::RelativePath(W(c.base), W(c.path), c.sep), W(c.relative)) << c.base << " -> " << c.path;
  }
}

TEST(PathItems, RelativeThenExpandRoundTrips) {
  // The targets are already written with `/` and without repeated slashes, since expanding returns
  // that form. For "/a/b/c" and "/a" the relative path is "../..", which climbs back to "/a".
  const std::pair<std::string, std::string> cases[] = {
      {"/home/data/a", "/home/raw/run.seq"}, {"/x", "/x/y/z"}, {"/a/b/c", "/a"}, {"/", "/etc/x"}};
  for (const auto& [base, target] : cases)
    EXPECT_EQ(path::ExpandRelativePath(base, path::RelativePath(base, target, '/'), '/'), target) << base;
}

TEST(PathItems, CommonParent) {
  // A single path yields its own directory with its slashes kept. Several paths yield their shared
  // items, spelled as in the first path and joined with `/`: "C:\\a\\x" and "c:/A/y" give "C:/a".
  // Because the list has no item for a UNC prefix, that result begins with the server name.
  const struct {
    std::vector<std::string> paths;
    std::string parent;
  } cases[] = {
      {{}, ""},
      {{"/data/a/run.seq"}, "/data/a"},
      {{"C:\\a\\x"}, "C:\\a"},
      {{"/data/a/x.seq", "/data/a/y.seq"}, "/data/a"},
      {{"/data/a/x.seq", "/data/b/y.seq"}, "/data"},
      {{"/data/a/x.seq", "/data/a/b/y.seq", "/data/a/c/z"}, "/data/a"},
      {{"/x", "/y"}, "/"},
      {{"C:\\a\\x", "c:/A/y"}, "C:/a"},
      {{"\\\\srv\\share\\a\\x", "\\\\srv\\share\\b\\y"}, "srv/share"},
      {{"a/x", "b/y"}, ""},
      {{"C:\\a\\x", "D:\\a\\x"}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(path::CommonParent(c.paths), c.parent) << (c.paths.empty() ? "" : c.paths[0]);
    std::vector<std::wstring> wide;
    for (const auto& p : c.paths) wide.push_back(W(p));
    EXPECT_EQ(path::CommonParent(wide), W(c.parent));
  }
}

TEST(PathWildcard, Table) {
  // `|` separates alternatives, and one of them must cover the whole name. `*` takes any run, even
  // an empty one or one with slashes, and `?` exactly one character; brackets have no special
  // meaning. Unlike in the path functions, `/` and `\` are different characters here. "*ab*ab" on
  // "abxabab" needs a retry: taking the "ab" at index 3 leaves text over, so the second star must
  // reach on to index 5.
  const struct {
    std::string patterns, name;
    bool match;
  } cases[] = {
      {"*.seq|*.img", "RUN1.SEQ", true},
      {"*.seq|*.img", "run.img", true},
      {"*.seq|*.img", "run.ptw", false},
      {"run?.seq", "run12.seq", false},
      {"run?.seq", "run1.seq", true},
      {"a*b*c", "aXbYbc", true},
      {"a*b*c", "aXbYbcd", false},
      {"*.*", "noext", false},
      {"*.*", "a.b", true},
      {"[ab]*", "a1", false},
      {"[ab]*", "[ab]x", true},
      {"*.seq|", "", true},
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"**", "anything", true},
      {"?", "", false},
      {"*/*", "dir\\x", false},
      {"*/*", "dir/x", true},
      {"*-PS?.sfmov", "/data/run-ps2.SFMOV", true},
      {"a?c", "a*c", true},  // `?` and `*` in a name are ordinary characters
      {"a*c", "a?c", true},
      {"*a", "aaab", false},
      {"*ab*ab", "abxabab", true},
      {"||x", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(path::WildcardMatch(c.patterns, c.name), c.match) << c.patterns << " ~ " << c.name;
    EXPECT_EQ(path::WildcardMatch(W(c.patterns), W(c.name)), c.match) << c.patterns << " ~ " << c.name;
  }
  // Both texts end at a NUL.
  EXPECT_TRUE(path::WildcardMatch("*.seq\0junk|x"s, "run.seq"s));
  // The name counts as "run.seq"; the text after the NUL would otherwise make the match fail.
  EXPECT_TRUE(path::WildcardMatch("*.seq"s, "run.seq\0.x"s));
  // In the C locale only ASCII letters fold; other wide characters compare exactly.
  EXPECT_FALSE(path::WildcardMatch(L"\x00C4*"s, L"\x00E4x"s));
  EXPECT_TRUE(path::WildcardMatch(L"*\x4E2D?"s, L"ab\x4E2D\x1F600"s));
}

TEST(PathWildcard, HostilePatternsFinish) {
  // Trying every way to share 20000 letters among seven stars would practically never end. Going
  // back only to the latest star is enough, and even the pattern with 200 question marks then
  // costs about 20000 * 200 = 4 million steps.
  const std::string run(20000, 'a');
  EXPECT_FALSE(path::WildcardMatch("*a*a*a*a*a*a*b", run));
  EXPECT_TRUE(path::WildcardMatch("*a*a*a*a*a*a*", run));
  EXPECT_FALSE(path::WildcardMatch(std::string(1000, '*') + "b", run));
  EXPECT_FALSE(path::WildcardMatch("*" + std::string(200, '?') + "b*", run));
}

// The state-set automaton of the pattern language, as a slow but obvious reference.
bool ReferenceMatch(const std::string& pattern, const std::string& name) {
  // `steps` holds the pattern without its stars, and `looping[k]` tells whether a star stands just
  // before step k. "a*b" gives the steps a, b and the flags false, true, false.
  std::vector<char> steps;
  std::vector<bool> looping(1, false);
  for (char c : pattern) {
    if (c == '*') {
      looping.back() = true;
    } else {
      steps.push_back(c);
      looping.push_back(false);
    }
  }
  // `live[k]` means that the name read so far can match the first k steps. Only state 0 is live
  // before any character is read.
  std::vector<bool> live(steps.size() + 1, false);
  live[0] = true;
  auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
  for (char c : name) {
    // A separate set for the next character keeps one character from advancing through two steps.
    std::vector<bool> next(live.size(), false);
    for (size_t k = 0; k < live.size(); ++k) {
      if (!live[k]) continue;
      // A star lets the state absorb the character and stay. For "a*b" and "axb" the live states
      // go from 0 to 1, stay at 1 on x, and become 1 and 2 on b, so the name matches.
      if (looping[k]) next[k] = true;
      if (k < steps.size() && (steps[k] == '?' || fold(steps[k]) == fold(c))) next[k + 1] = true;
    }
    live = next;
  }
  // Only the last state counts, because the pattern has to be used up together with the name.
  return live[steps.size()];
}

TEST(PathWildcard, AgreesWithTheStateSetAutomaton) {
  // The fixed seed produces the same patterns on every run, so a failure can be repeated.
  std::mt19937 rng(12345);
  // The reference does not know `|`, so the pattern letters leave it out. The names contain `*` to
  // check that it is an ordinary character there. The divisors 5 and 4 used below match the letter
  // counts without the closing NUL and must change along with these strings.
  const char patternChars[] = "ab*?A";
  const char nameChars[] = "abB*";
  for (int round = 0; round < 20000; ++round) {
    std::string pattern, name;
    // Lengths run from 0 to 7 for patterns and 0 to 9 for names, so empty texts are covered too.
    const int patternLength = static_cast<int>(rng() % 8);
    const int nameLength = static_cast<int>(rng() % 10);
    for (int i = 0; i < patternLength; ++i) pattern += patternChars[rng() % 5];
    for (int i = 0; i < nameLength; ++i) name += nameChars[rng() % 4];
    ASSERT_EQ(path::WildcardMatch(pattern, name), ReferenceMatch(pattern, name)) << pattern << " ~ " << name;
  }
}

}  // namespace
