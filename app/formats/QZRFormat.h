#pragma once
/// \file
/// The fixed layout of the qzr package shared by its reader and its writer.

#include <cstdint>
#include <string>

namespace qzr {

/// The four plain bytes every package begins with.
inline constexpr char kSignature[4] = {'Q', 'Z', 'R', '_'};
/// Everything from here to the end of the entry data is scrambled.
inline constexpr int64_t kScrambledStart = 6;
/// Offset of the directory offset field.
inline constexpr int64_t kDirectoryOffsetField = 6;
/// Offset of the stored check value, which the check value itself leaves out.
inline constexpr int64_t kCheckValueField = 10;
/// The bytes of each entry the check value covers, at most.
inline constexpr int64_t kCheckedHead = 4096;
/// A directory record without its name: record length, name count, offset and size.
inline constexpr int64_t kRecordFixedBytes = 24;
/// The buffer packages are copied through when written.
inline constexpr uint32_t kCopyBlock = 0x80000;

/// Whether `name` is one file name: not empty, not "." or "..", without separators or
/// control characters.
inline bool IsPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

/// Whether `name` can be an entry name: a path below the package root, its plain names
/// joined by single "/". An absolute name, an empty component (a leading, doubled or
/// trailing "/"), "." and ".." are refused, so no entry can name a place outside the
/// package or two names the same entry.
inline bool IsEntryName(const std::string& name)
{
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        if (!IsPlainName(name.substr(start, slash == std::string::npos ? std::string::npos : slash - start)))
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

/// `name` for a log line: control characters as \xNN, so that a hostile name can neither
/// end the line nor cut it short.
inline std::string Printable(const std::string& name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F) {
            text += c;
        } else {
            text += "\\x";
            text += kHex[u >> 4];
            text += kHex[u & 0xF];
        }
    }
    return text;
}

} // namespace qzr
