// The qzr package container: packages made by Create read back through the container,
// the settings stream behind the entries, and the refusal of damaged or hostile packages.

#include "QZRTestSupport.h"

#include "zvk/File.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace qzrtest;
using zvk::IFile;
using zvk::IFileSystem;
using zvk::test::LogDuring;
using zvk::test::ReadAll;
using zvk::test::WriteAll;

std::vector<SInputFile> Recording()
{
    // The sizes are chosen around the 4096 checked bytes of an entry: rec.bin reaches well past
    // them, rec.inc lies wholly within them, and empty.dat has no data at all. Damages() relies on
    // the first two being rec.bin and rec.inc.
    return {{"rec.bin", Bytes(10000, 1)}, {"rec.inc", Bytes(300, 2)}, {"empty.dat", ""}};
}

std::string Text(const std::unique_ptr<IFile>& file)
{
    // The marker keeps a refused open apart from an entry that exists but is empty, such as
    // empty.dat.
    return file ? ReadStream(*file) : "<no stream>";
}

bool WriteSettingsText(CQZRFileSystem& package, const std::string& text)
{
    // The bytes are passed with their length and no terminator, so the stored stream is exactly as
    // long as the text.
    return package.WriteSettings(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
}

void ExpectEntries(CQZRFileSystem& package, const std::vector<SInputFile>& inputs)
{
    for (const SInputFile& input : inputs)
        EXPECT_EQ(Text(package.OpenFile(input.name, 0)), input.bytes) << input.name;
}

size_t FilesIn(const std::string& folder)
{
    size_t n = 0;
    // The iterator does not descend, so the inputs in the in folder are not counted. Comparing the
    // count before and after a call reveals temporary files left beside a package.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        n += entry.is_regular_file();
    return n;
}

// The local disk, but nothing opens for writing: a package on read-only media.
class CReadOnlyFileSystem : public zvk::CFileSystem {
public:
    std::unique_ptr<IFile> OpenFile(const std::string& path, uint32_t flags) override
    {
        // Any open that asks for writing fails like a refused one on disk, with a null pointer;
        // reads go through to the real file system.
        if (flags & kWrite)
            return nullptr;
        return zvk::CFileSystem::OpenFile(path, flags);
    }
};

TEST(QZRFileSystem, CreatedPackageListsAndReadsItsEntries)
{
    CPackageDir dir(Recording());
    const std::string path = dir.Make("rec.qzr");
    // The layout works out where each part should lie from the names and sizes alone, so the
    // offsets the package reports are compared with a separate calculation.
    const SLayout layout("rec.bin", dir.inputs());
    CQZRFileSystem package;
    ASSERT_TRUE(package.Open(zvk::fileSystem(), path));
    EXPECT_TRUE(package.isOpen());
    EXPECT_EQ(package.defaultFile(), "rec.bin");

    const IFileSystem::CDirectoryListing listing = package.GetDirectoryListing("/", "*");
    ASSERT_EQ(listing.entries.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const SInputFile& input = dir.inputs()[i];
        EXPECT_EQ(listing.entries[i].name, input.name);
        EXPECT_EQ(listing.entries[i].path, "/" + input.name);
        EXPECT_EQ(listing.entries[i].attributes, IFileSystem::kAttrFile);
        EXPECT_EQ(listing.entries[i].size, static_cast<int64_t>(input.bytes.size()));
        EXPECT_EQ(listing.entries[i].properties.GetValue("Offset"), std::to_string(layout.data[i]));
    }
    ExpectEntries(package, dir.inputs());

    // A package without settings still hands out a stream, of size 0. A null pointer is what a
    // closed package returns.
    auto settings = package.OpenSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->GetSize(), 0);
    const std::string stored = ReadAll(path);
    EXPECT_EQ(static_cast<int64_t>(stored.size()), layout.endOfData);
    // The explicit length is needed because the expected text contains two zero bytes, at which a
    // plain literal would end.
    EXPECT_EQ(stored.substr(0, 6), std::string("QZR_\0\0", 6));
    // The entry data is not stored as it reads.
    EXPECT_NE(stored.substr(layout.data[0], 64), dir.inputs()[0].bytes.substr(0, 64));
}

TEST(QZRFileSystem, LooksNamesUpLikeAFlatDirectory)
{
    CPackageDir dir(Recording());
    CQZRFileSystem package;
    ASSERT_TRUE(package.Open(zvk::fileSystem(), dir.Make("rec.qzr")));
    const std::string inc = dir.inputs()[1].bytes;
    // A leading slash and the case of letters make no difference, but the whole name has to match:
    // "rec" is no prefix search. The root and the empty name are not files, and a folder in front
    // of a flat entry's name finds nothing.
    const struct {
        const char* name;
        bool found;
    } cases[] = {{"rec.inc", true}, {"/rec.inc", true}, {"REC.INC", true}, {"/Rec.Inc", true}, {"rec", false},
        {"/", false}, {"", false}, {"in/rec.inc", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = package.OpenFile(c.name, IFileSystem::kRead);
        EXPECT_EQ(file != nullptr, c.found);
        if (file) {
            EXPECT_EQ(ReadStream(*file), inc);
        }
    }
    EXPECT_TRUE(package.IsDirectory("/"));
    EXPECT_TRUE(package.IsFile("EMPTY.DAT"));

    // The package refuses changes through the file system interface. The listing and the read
    // below confirm that the refused calls altered nothing; an empty pattern lists everything, as
    // "*" does.
    EXPECT_FALSE(package.RemoveFile("/rec.inc"));
    EXPECT_FALSE(package.MakeDir("/sub", true));
    EXPECT_FALSE(package.RemoveDir("/", true));
    EXPECT_EQ(package.GetDirectoryListing("/", "").entries.size(), 3u);
    EXPECT_EQ(Text(package.OpenFile("rec.inc", 0)), inc);
}

TEST(QZRFileSystem, ViewsShareThePackageAndOutliveClose)
{
    CPackageDir dir(Recording());
    CQZRFileSystem package;
    ASSERT_TRUE(package.Open(zvk::fileSystem(), dir.Make("rec.qzr")));
    auto a = package.OpenFile("rec.bin", 0);
    auto b = package.OpenFile("rec.bin", 0);
    auto c = package.OpenFile("rec.inc", 0);
    auto settings = package.OpenSettings();
    ASSERT_TRUE(a && b && c && settings);
    std::string fromA, fromB, fromC;
    char block[777];
    // The three reads take turns on purpose: if the views shared one position, their data would
    // mix. Over 20 rounds a asks for 15540 bytes and c for 1000, more than their 10000 and 300, so
    // the surplus reads must return 0; b asks for exactly 10000.
    for (int round = 0; round < 20; ++round) {
        fromA.append(block, a->Read(block, sizeof block));
        fromB.append(block, b->Read(block, 500));
        fromC.append(block, c->Read(block, 50));
    }
    EXPECT_EQ(fromA, dir.inputs()[0].bytes);
    EXPECT_EQ(fromB, dir.inputs()[0].bytes);
    EXPECT_EQ(fromC, dir.inputs()[1].bytes);

    // Opened before the close but not read until after it, so the view has to keep the underlying
    // package file usable by itself.
    auto late = package.OpenFile("rec.inc", 0);
    package.Close();
    // After the close each request fails quietly with an empty listing, a null stream or false.
    EXPECT_FALSE(package.isOpen());
    EXPECT_TRUE(package.GetDirectoryListing("/", "*").entries.empty());
    EXPECT_FALSE(package.OpenFile("rec.inc", 0));
    EXPECT_FALSE(package.OpenSettings());
    EXPECT_FALSE(WriteSettingsText(package, "<s/>"));
    EXPECT_EQ(Text(late), dir.inputs()[1].bytes);
    package.Close(); // closing twice is harmless
}

// A recording whose side files sit in two folders below it.
std::vector<SInputFile> RecordingWithFolders()
{
    // The order matters to the test: the root listing shows each folder at the place of its first
    // entry, and the checks use these indices. 5000 and 4100 bytes lie on the far side of the 4096
    // checked bytes, 70 on the near side.
    return {{"rec.bin", Bytes(6000, 11)}, {"presets/ps1.cal", Bytes(5000, 12)}, {"presets/ps2.cal", Bytes(70, 13)},
        {"background/frame.raw", Bytes(4100, 14)}};
}

TEST(QZRFileSystem, EntriesInSubFoldersKeepTheirFoldersAndReadBackAsWritten)
{
    CPackageDir dir(RecordingWithFolders());
    const std::string path = dir.Make("rec.qzr", "<settings/>");
    const SLayout layout("rec.bin", dir.inputs());
    // The settings text is 11 bytes long and follows the entries directly, so the file ends 11
    // bytes behind the data.
    EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(path)), layout.endOfData + 11);
    CQZRFileSystem package;
    {
        // An extra open and close beforehand: the package must read the same when it is opened
        // again.
        CQZRFileSystem first;
        ASSERT_TRUE(first.Open(zvk::fileSystem(), path));
        first.Close();
    }
    ASSERT_TRUE(package.Open(zvk::fileSystem(), path));
    EXPECT_EQ(package.defaultFile(), "rec.bin");

    const IFileSystem::CDirectoryListing root = package.GetDirectoryListing("/", "*");
    // Four stored entries give three items here, since the two files below presets appear as one
    // folder. Folders are not entries of their own but follow from the slashes in the names.
    ASSERT_EQ(root.entries.size(), 3u);
    EXPECT_EQ(root.entries[0].name, "rec.bin");
    EXPECT_EQ(root.entries[1].name, "presets");
    EXPECT_EQ(root.entries[1].attributes, IFileSystem::kAttrDirectory);
    EXPECT_EQ(root.entries[2].name, "background");
    const IFileSystem::CDirectoryListing presets = package.GetDirectoryListing("/presets", "*.cal");
    ASSERT_EQ(presets.entries.size(), 2u);
    // An entry's name is its name as stored, folders included.
    EXPECT_EQ(presets.entries[0].path, "/presets/ps1.cal");
    EXPECT_EQ(presets.entries[1].name, "presets/ps2.cal");
    EXPECT_EQ(presets.entries[1].properties.GetValue("Offset"), std::to_string(layout.data[2]));
    EXPECT_TRUE(package.IsDirectory("background"));
    // A folder can be asked about and listed but has no stream.
    EXPECT_FALSE(package.OpenFile("presets", 0));
    // Every entry, byte for byte the file it was made from, by its name as stored and as a
    // lookup from inside its folder finds it.
    for (const SInputFile& input : dir.inputs()) {
        SCOPED_TRACE(input.name);
        EXPECT_EQ(Text(package.OpenFile(input.name, 0)), ReadAll(dir.Input(input.name)));
        EXPECT_EQ(Text(package.OpenFile("/" + input.name, 0)), input.bytes);
    }
    // The folder is matched without regard to case, and the bare name is then resolved against it.
    ASSERT_TRUE(package.SetCurrentWorkingDirectory("/PRESETS"));
    EXPECT_EQ(Text(package.OpenFile("ps2.cal", 0)), dir.inputs()[2].bytes);
    EXPECT_EQ(Text(package.OpenSettings()), "<settings/>");

    // Made from the folder alone, the default entry is a name in a folder too.
    const std::string folders = dir / "folders.qzr";
    // The inputs are given as full paths, yet the entries keep the part below the input folder,
    // and the default name has to be spelled in that same form.
    ASSERT_TRUE(CQZRFileSystem::Create(folders, {dir.Input("presets/ps1.cal"), dir.Input("background/frame.raw")},
        "presets/ps1.cal", nullptr, 0, {}));
    CQZRFileSystem again;
    ASSERT_TRUE(again.Open(zvk::fileSystem(), folders));
    EXPECT_EQ(again.defaultFile(), "presets/ps1.cal");
    EXPECT_EQ(Text(again.OpenFile(again.defaultFile(), 0)), dir.inputs()[1].bytes);
    EXPECT_EQ(Text(again.OpenFile("background/frame.raw", 0)), dir.inputs()[3].bytes);
}

// The check value covers the header, the directory and the first 4096 bytes of each
// entry; the rest of an entry is read as stored.
TEST(QZRFileSystem, BytesBehindTheCheckedHeadDoNotStopTheOpen)
{
    CPackageDir dir(Recording());
    const std::string path = dir.Make("rec.qzr");
    const SLayout layout("rec.bin", dir.inputs());
    // Byte 5000 lies behind the 4096 bytes that the check value covers, so the damage is not seen
    // on opening.
    FlipStoredByte(path, layout.data[0] + 5000);
    CQZRFileSystem package;
    ASSERT_TRUE(package.Open(zvk::fileSystem(), path));
    const std::string read = Text(package.OpenFile("rec.bin", 0));
    const std::string& written = dir.inputs()[0].bytes;
    ASSERT_EQ(read.size(), written.size());
    // Exactly one byte reads differently. Each stored byte is decoded without its neighbours, so
    // the damage does not spread to the bytes around it.
    EXPECT_NE(read[5000], written[5000]);
    EXPECT_EQ(read.substr(0, 5000), written.substr(0, 5000));
    EXPECT_EQ(read.substr(5001), written.substr(5001));
}

TEST(QZRFileSystem, SettingsStreamIsReplacedBehindTheEntries)
{
    CPackageDir dir(Recording());
    const std::string first = "<settings palette=\"Iron\"/>";
    const std::string path = dir.Make("rec.qzr", first);
    const SLayout layout("rec.bin", dir.inputs());
    EXPECT_EQ(ReadAll(path).substr(layout.endOfData), first); // stored as it reads

    CQZRFileSystem package;
    ASSERT_TRUE(package.Open(zvk::fileSystem(), path));
    EXPECT_EQ(Text(package.OpenSettings()), first);
    // First a stream much longer than the stored one, then a four-byte one. The second step shows
    // that the file is cut: its size must be the end of the data plus 4, with nothing of the 6000
    // x left behind.
    const std::string longer = "<settings>" + std::string(6000, 'x') + "</settings>";
    const std::string shorter = "<s/>";
    ASSERT_TRUE(WriteSettingsText(package, longer));
    EXPECT_EQ(Text(package.OpenSettings()), longer);
    ASSERT_TRUE(WriteSettingsText(package, shorter));
    EXPECT_EQ(Text(package.OpenSettings()), shorter);
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(layout.endOfData) + shorter.size());
    ExpectEntries(package, dir.inputs());

    // The check value does not cover the stream: the package still opens afresh.
    CQZRFileSystem again;
    ASSERT_TRUE(again.Open(zvk::fileSystem(), path));
    EXPECT_EQ(Text(again.OpenSettings()), shorter);
    ExpectEntries(again, dir.inputs());
    // Null with length 0 is the way to remove the settings: the file shrinks back to the end of
    // the entry data, and the stream is empty rather than missing.
    ASSERT_TRUE(again.WriteSettings(nullptr, 0));
    EXPECT_EQ(again.OpenSettings()->GetSize(), 0);
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(layout.endOfData));
}

TEST(QZRFileSystem, SettingsThatCannotBeWrittenLeaveThePackageAsItWas)
{
    CPackageDir dir(Recording());
    const std::string earlier = "<settings palette=\"Iron\"/>";
    const std::string path = dir.Make("rec.qzr", earlier);
    const std::string stored = ReadAll(path);
    {
        // Declared before the package, which is given its address, so that it is destroyed after
        // it.
        CReadOnlyFileSystem readOnly;
        CQZRFileSystem package;
        ASSERT_TRUE(package.Open(&readOnly, path));
        // The package opened normally because only reading was needed. Writing settings asks for a
        // second, writable open, and that is the call refused here.
        std::string log = LogDuring([&] { EXPECT_FALSE(WriteSettingsText(package, "<s/>")); });
        EXPECT_NE(log.find("cannot be opened for writing"), std::string::npos) << log;
        EXPECT_EQ(ReadAll(path), stored);
        ExpectEntries(package, dir.inputs());
        EXPECT_EQ(Text(package.OpenSettings()), earlier);
    }
    {
        // A full disk part way through a longer stream: the package keeps the earlier one.
        CQZRFileSystem package;
        ASSERT_TRUE(package.Open(zvk::fileSystem(), path));
        std::string log;
        {
            // The stored settings take 26 bytes, so the cap leaves room for 126 bytes behind the
            // entries: writing the 20000 fails only after the earlier stream could have been
            // overwritten. The scope ends the cap before the file is examined.
            zvk::test::CFileSizeCap cap(stored.size() + 100);
            ASSERT_TRUE(cap.active());
            log = LogDuring([&] { EXPECT_FALSE(WriteSettingsText(package, std::string(20000, 'y'))); });
        }
        EXPECT_NE(log.find("the package is left as it was"), std::string::npos) << log;
        EXPECT_EQ(ReadAll(path), stored);
        ExpectEntries(package, dir.inputs());
        EXPECT_EQ(Text(package.OpenSettings()), earlier);
    }
}

TEST(QZRFileSystem, IsQZRFileLooksAtTheSignatureOnly)
{
    CPackageDir dir(Recording());
    const std::string good = dir.Make("good.qzr");
    const std::string damaged = dir.Make("damaged.qzr");
    // IsQZRFile still says yes to this one while Open refuses it, which is the difference the test
    // is about.
    FlipStoredByte(damaged, 10); // the check value
    WriteAll(dir / "short", "QZR");
    // Long enough to hold a header, but one letter of the signature differs. The file named short
    // has only three of its four bytes.
    WriteAll(dir / "other", "QZX_" + std::string(100, '\0'));
    WriteAll(dir / "empty", "");
    const struct {
        std::string path;
        bool package;
        bool opens;
    } cases[] = {{good, true, true}, {damaged, true, false}, {dir / "short", false, false},
        {dir / "other", false, false}, {dir / "empty", false, false}, {dir / "missing", false, false},
        {dir / "in", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CQZRFileSystem::IsQZRFile(c.path), c.package);
        CQZRFileSystem package;
        EXPECT_EQ(package.Open(zvk::fileSystem(), c.path), c.opens);
        EXPECT_EQ(package.isOpen(), c.opens);
    }
}

// One damage to a sound package and the log line it must give.
struct SDamage {
    // Also the key by which the fuzz seed test picks a damage, so a label changed here has to be
    // changed there too.
    std::string what;
    // Edits the file at the path in place; callers hand it a copy of a sound package.
    std::function<void(const std::string& path)> apply;
    // A part of the expected log text. It proves that the package was refused for the intended
    // reason and not for some other one.
    std::string message;
};

// Rewrites record `i` with another name, keeping its offset and size.
std::function<void(const std::string&)> RenameEntry(const SLayout& layout, size_t i, std::string name, int64_t size)
{
    // Everything is captured by copy, as the returned function runs after the layout inside
    // Damages() is gone. The inner lambda may capture by reference because it is used only during
    // the Patch call.
    return [=](const std::string& path) {
        Patch(path, layout.records[i], [&](IFile& f) {
            // A record is its own length, the name's length, the name, the offset and the size: 4
            // + 4 + 8 + 8 bytes plus the name. "../x" gives 28, while "rec.inc" gave 31, so a
            // shorter name leaves the old tail behind the new record.
            f.PutDWORD(static_cast<uint32_t>(24 + name.size()));
            f.PutDWORD(static_cast<uint32_t>(name.size()));
            f.WriteBytes(name.data(), static_cast<uint32_t>(name.size()));
            f.PutInt64(layout.data[i]);
            f.PutInt64(size);
        });
    };
}

std::vector<SDamage> Damages(const std::vector<SInputFile>& inputs)
{
    // The offsets used below follow from the header: reserved bytes at 4, directory offset at 6,
    // check value at 10, entry count at 14, default name length at 18 and the name itself at 22.
    const SLayout l("rec.bin", inputs);
    const int64_t binSize = static_cast<int64_t>(inputs[0].bytes.size());
    const int64_t incSize = static_cast<int64_t>(inputs[1].bytes.size());
    // These helpers return functions that hold their numbers by value, so the table can be built
    // first and each damage applied later to its own copy.
    auto truncate = [](int64_t size) { return [=](const std::string& p) { Truncate(p, size); }; };
    auto dword = [](int64_t at, uint32_t v) {
        return [=](const std::string& p) { Patch(p, at, [&](IFile& f) { f.PutDWORD(v); }); };
    };
    auto int64 = [](int64_t at, int64_t v) {
        return [=](const std::string& p) { Patch(p, at, [&](IFile& f) { f.PutInt64(v); }); };
    };
    auto flip = [](int64_t at) { return [=](const std::string& p) { FlipStoredByte(p, at); }; };
    // Puts an x over one letter. The name stays well formed, xec.bin for example, and so only the
    // check value can notice it.
    auto letter = [](int64_t at) {
        return [=](const std::string& p) { Patch(p, at, [](IFile& f) { f.WriteBytes("x", 1); }); };
    };
    // The entry's size is the 8 bytes right behind its offset, hence the + 8 in the size cases.
    const int64_t incOffset = l.OffsetField(1, inputs);
    // Structure and names are judged before the check value: most of these edits break it too, yet
    // the log has to name the nearer cause. Cutting 6 bytes into the second record leaves 37 bytes
    // for three records of at least 24, so the count is refused. Cutting 10 bytes into the third
    // leaves 72, the count fits, and the first entry's missing data is reported. An offset at the
    // end of the data still lies inside the file, but only 11 settings bytes follow, not 300.
    return {
        {"truncated in the signature", truncate(3), "not a package"},
        {"truncated in the header fields", truncate(12), "the header is truncated"},
        {"truncated in the default name", truncate(25), "default entry name runs past the end"},
        {"truncated in the directory", truncate(l.records[1] + 6), "entry count 3 does not fit the file"},
        {"truncated in the last record", truncate(l.records[2] + 10), "\"rec.bin\" (10000 bytes at"},
        {"truncated in an entry's checked head", truncate(l.data[0] + 100), "\"rec.bin\" (10000 bytes at"},
        {"truncated behind an entry's checked head", truncate(l.data[0] + 5000), "\"rec.bin\" (10000 bytes at"},
        {"check value flipped", flip(10), "check value does not match"},
        {"default name changed", letter(22), "check value does not match"},
        {"reserved byte changed", flip(4), "check value does not match"},
        {"entry name changed", letter(l.records[1] + 8), "check value does not match"},
        {"entry size changed", flip(incOffset + 8), "check value does not match"},
        {"entry head changed", flip(l.data[0] + 4095), "check value does not match"},
        {"entry count huge", dword(14, 0xFFFFFFFFu), "entry count 4294967295 does not fit"},
        {"entry count one more", dword(14, 4), "the name of entry 3"},
        {"default name length huge", dword(18, 0xFFFFFFF0u), "default entry name runs past the end"},
        {"entry name length huge", dword(l.records[0] + 4, 0x7FFFFFFFu), "name of entry 0 runs past the end"},
        {"directory offset inside the header", dword(6, 5), "directory offset 5 lies inside the header"},
        {"directory offset past the end", dword(6, 0xFFFFFFFFu), "directory offset 4294967295 lies past the end"},
        {"record length shorter than its fields", dword(l.records[0], 10), "shorter than its fields"},
        {"record length past the end", dword(l.records[0], 0xFFFFFF00u), "runs past the end of the file"},
        {"entry offset past the end", int64(incOffset, l.endOfData), "\"rec.inc\" (300 bytes at"},
        {"entry offset negative", int64(incOffset, -1), "\"rec.inc\" (300 bytes at -1)"},
        {"entry size huge", int64(incOffset + 8, INT64_MAX), "lies past the end of the file"},
        {"entry size negative", int64(incOffset + 8, -5), "lies past the end of the file"},
        // A name in a folder (as long as "rec.inc", so the records behind it stay) passes the
        // name check; only the check value then tells.
        {"entry name in a folder", RenameEntry(l, 1, "s/r.inc", incSize), "check value does not match"},
        {"entry name ../x", RenameEntry(l, 1, "../x", incSize), "\"../x\" is not a name below the package root"},
        {"entry name a/../x", RenameEntry(l, 1, "a/../x", incSize), "\"a/../x\" is not a name below"},
        {"entry name sub/..", RenameEntry(l, 1, "sub/..", incSize), "\"sub/..\" is not a name below"},
        {"entry name a/./x", RenameEntry(l, 1, "a/./x", incSize), "\"a/./x\" is not a name below"},
        {"entry name /rec.inc", RenameEntry(l, 1, "/rec.inc", incSize), "\"/rec.inc\" is not a name below"},
        {"entry name /", RenameEntry(l, 1, "/", incSize), "\"/\" is not a name below"},
        {"entry name a//b", RenameEntry(l, 1, "a//b", incSize), "\"a//b\" is not a name below"},
        {"entry name sub/", RenameEntry(l, 1, "sub/", incSize), "\"sub/\" is not a name below"},
        {"entry name a\\b", RenameEntry(l, 1, "a\\b", incSize), "is not a name below the package root"},
        {"entry name ..", RenameEntry(l, 1, "..", incSize), "\"..\" is not a name below the package root"},
        {"entry name .", RenameEntry(l, 1, ".", incSize), "\".\" is not a name below the package root"},
        {"entry name empty", RenameEntry(l, 1, "", incSize), "\"\" is not a name below the package root"},
        {"entry name with a zero byte", RenameEntry(l, 1, std::string("a\0b", 3), incSize),
            "\"a\\x00b\" is not a name below the package root"},
        {"entry name with a line end", RenameEntry(l, 1, "a\nb", incSize), "\"a\\x0Ab\" is not"},
        {"default name ../x",
            [=](const std::string& p) {
                // Same length as "rec.bin", so the layout behind it stays.
                Patch(p, 22, [](IFile& f) { f.WriteBytes("../rec1", 7); });
            },
            "default entry name \"../rec1\" is not a name below the package root"},
        {"default name absolute", [=](const std::string& p) { Patch(p, 22, [](IFile& f) { f.WriteBytes("/rec.in", 7); }); },
            "default entry name \"/rec.in\" is not a name below"},
        {"first entry size huge", int64(l.OffsetField(0, inputs) + 8, binSize * 1000), "(10000000 bytes at"},
    };
}

TEST(QZRFileSystem, RefusesDamagedAndHostilePackages)
{
    CPackageDir dir(Recording());
    const std::string sound = dir.Make("sound.qzr", "<settings/>");
    for (const SDamage& damage : Damages(dir.inputs())) {
        SCOPED_TRACE(damage.what);
        const std::string path = dir / "damaged.qzr";
        // Each damage starts from a fresh copy at the same path, so no damage adds to the one
        // before.
        std::filesystem::copy_file(sound, path, std::filesystem::copy_options::overwrite_existing);
        damage.apply(path);
        // All but one of the damages leave the signature whole, so the refusal comes from the
        // checks inside Open.
        EXPECT_TRUE(CQZRFileSystem::IsQZRFile(path) || damage.what == "truncated in the signature");
        CQZRFileSystem package;
        bool opened = true;
        const std::string log = LogDuring([&] { opened = package.Open(zvk::fileSystem(), path); });
        EXPECT_FALSE(opened);
        EXPECT_NE(log.find(damage.message), std::string::npos) << log;
        // A refused package must behave like one that was never opened, even when the fault was
        // found late, after names and records had been read.
        EXPECT_FALSE(package.isOpen());
        EXPECT_FALSE(package.OpenFile("rec.bin", 0));
        EXPECT_FALSE(package.OpenSettings());
    }
}

TEST(QZRCreate, EmptyListMakesAPackageWithoutEntries)
{
    CPackageDir dir(Recording());
    const std::string settings = "<settings/>";
    const std::string path = dir / "empty.qzr";
    ASSERT_TRUE(CQZRFileSystem::Create(path, {}, "rec.bin", reinterpret_cast<const uint8_t*>(settings.data()),
        static_cast<uint32_t>(settings.size()), {}));
    // 22 bytes of fixed header fields, the 7 letters of "rec.bin" and the settings, with no
    // directory records or data between them.
    EXPECT_EQ(std::filesystem::file_size(path), 22u + 7u + settings.size());
    CQZRFileSystem package;
    ASSERT_TRUE(package.Open(zvk::fileSystem(), path));
    // The default name is stored as given and need not belong to an entry; opening it by that name
    // then finds nothing.
    EXPECT_EQ(package.defaultFile(), "rec.bin");
    EXPECT_TRUE(package.GetDirectoryListing("/", "*").entries.empty());
    EXPECT_FALSE(package.OpenFile("rec.bin", 0));
    EXPECT_EQ(Text(package.OpenSettings()), settings);
}

TEST(QZRCreate, ReportsProgressAndCancelsWithoutLeavingAFile)
{
    CPackageDir dir({{"big.bin", Bytes(1300000, 3)}, {"side.inc", Bytes(100, 4)}});
    const int64_t total = 1300100;
    std::vector<std::pair<int64_t, int64_t>> calls;
    const std::string path = dir / "big.qzr";
    // The callback receives the bytes done and the total over all inputs. Returning false lets the
    // work go on, and true cancels it.
    ASSERT_TRUE(CQZRFileSystem::Create(path, dir.InputPaths(), "big.bin", nullptr, 0, [&](int64_t done, int64_t all) {
        calls.emplace_back(done, all);
        return false;
    }));
    // At 524288 bytes a block, big.bin alone needs three: 524288, 1048576 and 1300000. The last
    // call has to reach 1300100, with side.inc included.
    ASSERT_GE(calls.size(), 3u); // blocks of 512 KiB
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].second, total);
        if (i > 0) {
            EXPECT_GT(calls[i].first, calls[i - 1].first);
        }
    }
    EXPECT_EQ(calls.back().first, total);
    CQZRFileSystem package;
    ASSERT_TRUE(package.Open(zvk::fileSystem(), path));
    ExpectEntries(package, dir.inputs());
    package.Close();

    // A cancel leaves the earlier package where it was and nothing beside it.
    const std::string earlier = ReadAll(path);
    const size_t files = FilesIn(dir / "");
    int called = 0;
    // Cancels on the second call, when one block has already been copied. The count of exactly 2
    // shows that the callback is not asked again after it said stop.
    EXPECT_FALSE(CQZRFileSystem::Create(
        path, dir.InputPaths(), "big.bin", nullptr, 0, [&](int64_t, int64_t) { return ++called == 2; }));
    EXPECT_EQ(called, 2);
    EXPECT_EQ(ReadAll(path), earlier);
    EXPECT_EQ(FilesIn(dir / ""), files);
    // The same with no earlier package at the target and a cancel at the first call: not even a
    // partial file may appear.
    EXPECT_FALSE(CQZRFileSystem::Create(
        dir / "new.qzr", dir.InputPaths(), "big.bin", nullptr, 0, [](int64_t, int64_t) { return true; }));
    EXPECT_FALSE(std::filesystem::exists(dir / "new.qzr"));
    EXPECT_EQ(FilesIn(dir / ""), files);
}

TEST(QZRCreate, RefusesInputsItCannotStoreAndWritesNothing)
{
    CPackageDir dir(Recording());
    // This folder serves two cases: as an input that is not a file, and as the step that the path
    // with .. goes through. That path does lead to the existing rec.inc; it is the entry name made
    // from it that is refused.
    std::filesystem::create_directory(dir / "in/sub");
    WriteAll(dir / "in/sub/deeper.inc", "x");
    const std::vector<std::string> good = dir.InputPaths();
    const struct {
        const char* what;
        std::vector<std::string> files;
        std::string defaultName;
        const char* message;
    } cases[] = {
        {"a missing input", {good[0], dir / "in/missing.inc"}, "rec.bin", "missing.inc\" is not found"},
        {"a directory as input", {good[0], dir / "in/sub"}, "rec.bin", "sub\" is not a file"},
        {"an input named through ..", {good[0], dir / "in/sub/../rec.inc"}, "rec.bin",
            "gives the entry name \"sub/../rec.inc\", which is not a name below the package root"},
        {"a default name climbing out", good, "../rec.bin", "default entry name \"../rec.bin\" is not a name below"},
        {"an absolute default name", good, "/rec.bin", "default entry name \"/rec.bin\" is not a name below"},
        {"a default name with an empty item", good, "sub//rec.bin", "\"sub//rec.bin\" is not a name below"},
    };
    // Counted once before the loop, since no case may add a file, whether under the target's name
    // or a temporary one.
    const size_t files = FilesIn(dir / "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool created = true;
        const std::string log = LogDuring(
            [&] { created = CQZRFileSystem::Create(dir / "out.qzr", c.files, c.defaultName, nullptr, 0, {}); });
        EXPECT_FALSE(created);
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.qzr"));
        EXPECT_EQ(FilesIn(dir / ""), files);
    }
}

TEST(QZRCreate, AFailedWriteKeepsTheEarlierPackage)
{
    CPackageDir dir(Recording());
    const std::string path = dir.Make("rec.qzr");
    // The input grows after the first package was made from 10000 bytes. The new package would
    // need more than 50000, so the cap of 20000 stops it midway, while the earlier package stays
    // below the cap.
    WriteAll(dir / "in/rec.bin", Bytes(50000, 9));
    const std::string earlier = ReadAll(path);
    const size_t files = FilesIn(dir / "");
    // Declared outside the capped scope, so that the checks run once writing is unrestricted
    // again.
    bool created = true;
    {
        zvk::test::CFileSizeCap cap(20000);
        ASSERT_TRUE(cap.active());
        created = CQZRFileSystem::Create(path, dir.InputPaths(), "rec.bin", nullptr, 0, {});
    }
    EXPECT_FALSE(created);
    EXPECT_EQ(ReadAll(path), earlier);
    EXPECT_EQ(FilesIn(dir / ""), files);
}

// The seeds of the fuzz target are packages of this writer, sound and damaged. They are
// made again here and compared with the stored ones, so a change of the format cannot
// leave them stale; with VELMORA_QZR_SEED_DIR set they are written to that folder.
TEST(QZRFuzzSeeds, AreWhatTheWriterMakes)
{
    // 4200 bytes reach just past the checked 4096, which keeps the seeds small while both parts of
    // an entry are present. The first two names have to be those that Damages() expects.
    CPackageDir dir({{"rec.bin", Bytes(4200, 5)}, {"rec.inc", Bytes(300, 6)}, {"empty.dat", ""}});
    const std::string sound = dir.Make("package.qzr", "<settings palette=\"Iron\"/>");
    const std::string noEntries = dir / "no_entries.qzr";
    ASSERT_TRUE(CQZRFileSystem::Create(noEntries, {}, "rec.bin", nullptr, 0, {}));
    CPackageDir withFolders({{"rec.bin", Bytes(300, 7)}, {"presets/ps1.cal", Bytes(4200, 8)},
        {"presets/ps2.cal", Bytes(20, 9)}, {"background/frame.raw", Bytes(100, 10)}});
    const std::string folders = withFolders.Make("folders.qzr", "<settings/>");
    const std::vector<SDamage> damages = Damages(dir.inputs());
    // The second column is looked up among the labels of Damages(). A label without a match would
    // leave the copy sound, and the check of Open below would then fail.
    const struct {
        const char* file;
        const char* damage; // null: the sound package as it is
    } seeds[] = {{"package.qzr", nullptr}, {"bad_check.qzr", "check value flipped"},
        {"truncated.qzr", "truncated in the directory"},
        {"truncated_entry.qzr", "truncated in an entry's checked head"}, {"huge_count.qzr", "entry count huge"},
        {"huge_name.qzr", "entry name length huge"}, {"offset_past_end.qzr", "entry offset past the end"},
        {"dotdot_name.qzr", "entry name ../x"}, {"dotdot_in_folder.qzr", "entry name a/../x"},
        {"absolute_name.qzr", "entry name /rec.inc"},
        {"short_record.qzr", "record length shorter than its fields"}};

    const char* target = std::getenv("VELMORA_QZR_SEED_DIR");
    const std::string stored = target ? std::string(target) : std::string(ZVK_TESTDATA_DIR "/app/formats");
    // With the variable set, the new file is copied over the stored one first, so the comparison
    // then only confirms the copy. Without it, any differing byte fails the test.
    auto compare = [&](const std::string& file, const std::string& made) {
        SCOPED_TRACE(file);
        if (target)
            std::filesystem::copy_file(made, stored + "/" + file, std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(ReadAll(stored + "/" + file), ReadAll(made)) << "remake the seeds (see the README beside them)";
    };
    compare("no_entries.qzr", noEntries);
    compare("folders.qzr", folders);
    for (const auto& seed : seeds) {
        const std::string made = dir / seed.file;
        // The package.qzr seed is the sound package itself, made under that very name, and copying
        // a file onto itself would fail.
        if (made != sound)
            std::filesystem::copy_file(sound, made);
        for (const SDamage& damage : damages)
            if (seed.damage && damage.what == seed.damage)
                damage.apply(made);
        CQZRFileSystem package;
        // Only the undamaged seed may open. Each damaged one has to be refused, or it would no
        // longer stand for its fault.
        EXPECT_EQ(package.Open(zvk::fileSystem(), made), seed.damage == nullptr) << seed.file;
        compare(seed.file, made);
    }
    // The refused opens above have left their messages in the shared log, so it is emptied at the
    // end.
    zvk::logger().Clear();
}

} // namespace
