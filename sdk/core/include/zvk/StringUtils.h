#pragma once
/// \file
/// Everyday string work: trimming, bounded copies into fixed-size header fields, C-string
/// comparison, conversion between UTF-8, UTF-16 and wide text, joining, splitting, prefix
/// and suffix tests, replacement and printf-style formatting.
///
/// Narrow text holds bytes (UTF-8 where it is text); wide text holds one 32-bit character
/// per code point. Case-insensitive comparison of narrow text folds only 'A'..'Z'; that of
/// wide text follows the character-type locale (see StrICmp). Every function may be called
/// from any thread; none reports an error.

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// Wide text to the 31-bit form of UTF-8 (sequences of up to six bytes; surrogate values
/// are encoded like any other). A negative `count` converts the NUL-terminated text with
/// its terminator; otherwise `count` characters, stopping after a 0 character. `buf` may be
/// null to measure. A character whose bytes do not fit the room left is skipped, later
/// shorter ones may still be written. A terminator is added when the total is below
/// `bufLen`. Returns the byte count the whole conversion needs, without that terminator.
int ConvertToUTF8(const wchar_t* src, int count, char* buf, int bufLen);

/// UTF-16 to UTF-8. `count` -1 converts the units before the first 0 unit; any other
/// negative count converts nothing. A valid surrogate pair gives four bytes, a lone low
/// surrogate three; a high surrogate followed by a non-low unit is dropped together with
/// that unit, and a trailing high surrogate ends the conversion. Room, terminator and
/// result as for the wide form.
int ConvertToUTF8(const char16_t* src, int count, char* buf, int bufLen);

/// UTF-8 (31-bit form, up to six bytes) to wide text. A negative `count` converts the
/// NUL-terminated text with its terminator; `count` is in bytes and is never read past.
/// The bytes behind a lead byte are taken as continuation bytes without a test of their
/// top bits. Invalid input (a stray continuation byte, 0xFE, 0xFF, a sequence needing more
/// bytes than remain) ends the conversion and yields one 0 character in its place.
/// A decoded 0 character ends the conversion too. At most `bufLen` characters are written;
/// a terminator is added when the total is below `bufLen`. Returns the character count.
int ConvertToWide(const char* src, int count, wchar_t* buf, int bufLen);

namespace zvk {

/// `s` without leading and trailing space, tab, CR, LF, VT and FF.
std::string Trim(const std::string& s);

/// Bounded copy into a field of `size` elements (terminator included): copies at most
/// `size` - 1 characters and always terminates; nothing past the terminator is written.
/// `size` must be at least 1 (smaller sizes leave `dst` untouched). Returns `dst`.
char* StrCpy(char* dst, const char* src, int size);
wchar_t* StrCpy(wchar_t* dst, const wchar_t* src, int size);

/// Bounded append to the terminated text in a field of `size` elements; the result is
/// always terminated and cut to `size` - 1 characters. `dst` must already hold a text
/// shorter than `size` (otherwise it is left untouched). Returns `dst`.
char* StrCat(char* dst, const char* src, int size);
wchar_t* StrCat(wchar_t* dst, const wchar_t* src, int size);

/// Three-way comparison, as strcmp / wcscmp.
int StrCmp(const char* a, const char* b);
int StrCmp(const wchar_t* a, const wchar_t* b);

/// Case-insensitive three-way comparison: the difference of the first folded characters
/// that differ. Narrow text folds only 'A'..'Z' with bytes taken unsigned (strcasecmp in
/// the C and UTF-8 locales); wide text is compared by wcscasecmp, whose folding follows
/// the process's character-type locale.
int StrICmp(const char* a, const char* b);
int StrICmp(const wchar_t* a, const wchar_t* b);

/// Comparison of at most the first `n` characters, as strncmp / wcsncmp.
int StrNCmp(const char* a, const char* b, size_t n);
int StrNCmp(const wchar_t* a, const wchar_t* b, size_t n);

/// Number of UTF-16 units before the first 0 unit.
size_t u16len(const char16_t* s);

/// UTF-8 text of `s`. A UTF-16 view is converted whole; a wide view ends at its first
/// 0 character, which is kept.
std::string toutf8(std::u16string_view s);
std::string toutf8(std::wstring_view s);

/// Wide text of the UTF-8 `s`; it ends at a 0 character or at invalid input, where a 0
/// character stands in the result's last place.
std::wstring towide(std::string_view s);

/// The items with `sep` between neighbours; no items give empty text.
std::string Join(const std::vector<std::string>& items, std::string_view sep);
std::wstring Join(const std::vector<std::wstring>& items, std::wstring_view sep);

/// Exact prefix, suffix and substring tests; an empty second argument is always found.
bool StartsWith(std::string_view s, std::string_view prefix);
bool StartsWith(std::wstring_view s, std::wstring_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
bool EndsWith(std::wstring_view s, std::wstring_view suffix);
bool Contains(std::string_view s, std::string_view part);
bool Contains(std::wstring_view s, std::wstring_view part);

/// `s` with every non-overlapping occurrence of `from`, left to right, replaced by `to`;
/// the inserted text is not searched again. An empty `from` returns `s` unchanged.
std::string Replace(std::string_view s, std::string_view from, std::string_view to);

/// printf-style formatting into a string, as vsnprintf (so the process's numeric locale
/// decides the decimal point); a formatting failure gives empty text. `args` is not consumed.
std::string vstrprintf(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
std::string strprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// The fields of `s` between separators, every character of `seps` being a separator on
/// its own. Empty fields are kept, so there is always at least one field; an empty `seps`
/// gives `s` whole.
std::vector<std::string> Split(const std::string& s, std::string_view seps);
std::vector<std::wstring> Split(std::wstring_view s, std::wstring_view seps);

/// The same fields as views into `s`, which must outlive them.
std::vector<std::string_view> SplitView(std::string_view s, std::string_view seps);
std::vector<std::wstring_view> SplitView(std::wstring_view s, std::wstring_view seps);

}  // namespace zvk
