#pragma once
// Small qzr packages for the container tests: input files with known bytes, the layout
// the writer gives them, and edits of single fields (through the scrambling view, so an
// edit changes the value the reader restores).

#include "formats/QZRFileSystem.h"
#include "formats/QZRStreams.h"

#include "../../core/FsTestSupport.h"

#include "zvk/File.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

namespace qzrtest {

/// `n` reproducible bytes, different for each `seed`.
inline std::string Bytes(size_t n, uint32_t seed)
{
    std::string bytes(n, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (char& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<char>(state >> 24);
    }
    return bytes;
}

/// Everything a stream yields from its position to its end.
inline std::string ReadStream(zvk::IFile& file)
{
    std::string bytes;
    char block[1000];
    for (uint32_t n = 0; (n = file.Read(block, sizeof block)) != 0;)
        bytes.append(block, n);
    return bytes;
}

/// One stored file: its entry name and its bytes.
struct SInputFile {
    std::string name;
    std::string bytes;
};

/// Where the writer puts the fields of a package with these inputs.
struct SLayout {
    int64_t directory = 0;        ///< the first record
    std::vector<int64_t> records; ///< each record
    std::vector<int64_t> data;    ///< each entry's bytes
    int64_t endOfData = 0;

    SLayout(const std::string& defaultName, const std::vector<SInputFile>& inputs)
    {
        directory = 22 + static_cast<int64_t>(defaultName.size());
        int64_t at = directory;
        for (const SInputFile& input : inputs) {
            records.push_back(at);
            at += 24 + static_cast<int64_t>(input.name.size());
        }
        for (const SInputFile& input : inputs) {
            data.push_back(at);
            at += static_cast<int64_t>(input.bytes.size());
        }
        endOfData = at;
    }
    /// The record fields behind the record length and the name.
    int64_t OffsetField(size_t i, const std::vector<SInputFile>& inputs) const
    {
        return records[i] + 8 + static_cast<int64_t>(inputs[i].name.size());
    }
};

/// Writes fields at `offset` of the package through a scrambling view, as the writer
/// would have stored them (valid below the end of the entry data).
inline void Patch(const std::string& path, int64_t offset, const std::function<void(zvk::IFile&)>& write)
{
    auto file =
        zvk::CFile::Create(path, zvk::IFileSystem::kRead | zvk::IFileSystem::kWrite | zvk::IFileSystem::kOpenExisting);
    ASSERT_TRUE(file);
    CScrambleQzrFile view(std::move(file), 6, CScrambleQzrFile::kNoEnd, 0);
    ASSERT_EQ(view.Seek(offset, 1), offset);
    write(view);
    view.Flush();
}

/// Flips the low bit of the stored byte at `offset`.
inline void FlipStoredByte(const std::string& path, int64_t offset)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(offset);
    const char c = static_cast<char>(file.get() ^ 1);
    file.seekp(offset);
    file.put(c);
}

inline void Truncate(const std::string& path, int64_t size)
{
    std::filesystem::resize_file(path, static_cast<uintmax_t>(size));
}

/// A scratch folder with the input files of a package and the packages made from them.
class CPackageDir {
public:
    explicit CPackageDir(std::vector<SInputFile> inputs)
        : m_inputs(std::move(inputs))
    {
        std::filesystem::create_directory(m_dir / "in");
        for (const SInputFile& input : m_inputs) {
            // A name with folders ("presets/ps1.cal") gets them below "in".
            std::filesystem::create_directories(std::filesystem::path(Input(input.name)).parent_path());
            zvk::test::WriteAll(Input(input.name), input.bytes);
        }
    }

    const std::vector<SInputFile>& inputs() const { return m_inputs; }
    std::string Input(const std::string& name) const { return m_dir / ("in/" + name); }
    std::string operator/(const std::string& name) const { return m_dir / name; }
    std::vector<std::string> InputPaths() const
    {
        std::vector<std::string> paths;
        for (const SInputFile& input : m_inputs)
            paths.push_back(Input(input.name));
        return paths;
    }

    /// The package `name` of every input, with the first one as the default entry.
    std::string Make(const std::string& name, const std::string& settings = {}) const
    {
        const std::string path = m_dir / name;
        EXPECT_TRUE(CQZRFileSystem::Create(path, InputPaths(), m_inputs.front().name,
            reinterpret_cast<const uint8_t*>(settings.data()), static_cast<uint32_t>(settings.size()), {}));
        return path;
    }

private:
    zvk::test::CScratchDir m_dir;
    std::vector<SInputFile> m_inputs;
};

} // namespace qzrtest
