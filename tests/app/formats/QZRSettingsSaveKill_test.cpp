// A package's settings saved over 8 MB of entries: killed at any of 20 moments, the save
// leaves the old package or the new one, byte for byte, that opens with every entry whole
// and its earlier or its new settings; a later save clears what the kill left.

#include "QZRTestSupport.h"
#include "SaveKiller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qzrtest;
using zvk::test::CSaveKiller;
using zvk::test::ReadAll;

bool SaveSettings(const std::string& path, const std::string& text)
{
    CQZRFileSystem package;
    return package.Open(zvk::fileSystem(), path)
        && package.WriteSettings(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
}

// The settings text of the package at `path` when it opens and every entry reads back as
// it was made; "(unsound)" otherwise.
std::string SoundPackageSettings(const std::string& path, const std::vector<SInputFile>& inputs)
{
    CQZRFileSystem package;
    if (!package.Open(zvk::fileSystem(), path))
        return "(unsound)";
    for (const SInputFile& input : inputs) {
        auto entry = package.OpenFile(input.name, 0);
        if (!entry || ReadStream(*entry) != input.bytes)
            return "(unsound)";
    }
    auto settings = package.OpenSettings();
    return settings ? ReadStream(*settings) : "(unsound)";
}

TEST(QZRSettingsSave, AKilledSaveLeavesTheOldPackageOrTheNewOne)
{
    const std::string earlier = "<settings palette=\"Iron\"/>";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {{"longer", "<settings>" + std::string(300000, 'x') + "</settings>"}, {"empty", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPackageDir dir({{"rec.bin", Bytes(8 << 20, 21)}, {"rec.inc", Bytes(300, 22)}});
        const std::string path = dir.Make("rec.qzr", earlier);
        const std::string old = ReadAll(path);
        const SLayout layout("rec.bin", dir.inputs());
        std::vector<std::string> seen;
        const auto out = CSaveKiller::KillThroughout(
            path, old, [&] { return SaveSettings(path, c.text); },
            [&] {
                seen.push_back(SoundPackageSettings(path, dir.inputs()));
                return seen.back() == earlier || seen.back() == c.text;
            });
        zvk::test::ExpectWholeFilesOnly(out);
        EXPECT_TRUE(out.newBytes.substr(0, layout.endOfData) == old.substr(0, layout.endOfData));
        EXPECT_TRUE(out.newBytes.substr(layout.endOfData) == c.text);
        for (const std::string& settings : seen)
            EXPECT_TRUE(settings == earlier || settings == c.text) << settings.substr(0, 40);

        EXPECT_EQ(zvk::test::StagedFilesIn(dir / ""), 1u); // what the last kill left
        CSaveKiller::Put(path, old);
        ASSERT_TRUE(SaveSettings(path, c.text));
        EXPECT_EQ(zvk::test::StagedFilesIn(dir / ""), 0u);
        EXPECT_TRUE(ReadAll(path) == out.newBytes);
    }
}

// An open container keeps reading its entries and the new stream after the package it
// opened was replaced under it, and a hundred saves leave the package exactly the entries
// and the last stream long.
TEST(QZRSettingsSave, RepeatedSavesKeepThePackageOneStreamLong)
{
    CPackageDir dir({{"rec.bin", Bytes(10000, 31)}, {"rec.inc", Bytes(300, 32)}});
    const std::string path = dir.Make("rec.qzr", "<settings/>");
    const SLayout layout("rec.bin", dir.inputs());
    CQZRFileSystem package;
    ASSERT_TRUE(package.Open(zvk::fileSystem(), path));
    auto early = package.OpenFile("rec.inc", 0);
    const std::string texts[] = {"<settings zoom=\"2.5\"/>", "<settings zoom=\"12.25\" hFlip=\"true\"/>"};
    for (int i = 0; i < 100; ++i) {
        const std::string& text = texts[i % 2];
        ASSERT_TRUE(package.WriteSettings(reinterpret_cast<const uint8_t*>(text.data()),
            static_cast<uint32_t>(text.size())))
            << i;
        ASSERT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(layout.endOfData) + text.size()) << i;
    }
    EXPECT_EQ(ReadStream(*package.OpenSettings()), texts[1]);
    EXPECT_EQ(ReadStream(*early), dir.inputs()[1].bytes);
    EXPECT_EQ(ReadStream(*package.OpenFile("rec.bin", 0)), dir.inputs()[0].bytes);
    EXPECT_EQ(SoundPackageSettings(path, dir.inputs()), texts[1]);
    EXPECT_EQ(zvk::test::StagedFilesIn(dir / ""), 0u);
}

} // namespace
