// Fuzz target of the qzr package container: any bytes as a package file. Whatever opens
// must list entries (in the root and its folders) that lie inside the file and read back
// in full, take new settings without touching its entries, and open again afterwards
// with the same directory.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzReplayMain.h"
#include "formats/QZRFileSystem.h"
#include "zvk/File.h"
#include "zvk/Log.h"

namespace {

using zvk::IFile;
using zvk::IFileSystem;

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// One scratch folder for the whole run, removed at exit.
struct SScratch {
    std::string dir = zvk::fileSystem()->CreateTempDirectory();
    std::string file = dir + "/input.qzr";
    ~SScratch() { zvk::fileSystem()->RemoveDir(dir, true); }
};

std::string ReadAll(IFile& file)
{
    std::string bytes;
    char block[4096];
    for (uint32_t n = 0; (n = file.Read(block, sizeof block)) != 0;)
        bytes.append(block, n);
    return bytes;
}

// Every file below the root, folder by folder (a stack, not recursion: a name may hold
// as many folders as the input has bytes).
std::vector<std::string> Entries(CQZRFileSystem& package, int64_t fileSize)
{
    std::vector<std::string> contents;
    std::vector<std::string> folders {"/"};
    while (!folders.empty()) {
        const std::string folder = folders.back();
        folders.pop_back();
        for (const IFileSystem::CDirectoryEntry& entry : package.GetDirectoryListing(folder, "*").entries) {
            // A folder named like a stored file ("a" beside "a/b") lists once, as whichever
            // comes first; either way the walk only goes deeper.
            if ((entry.attributes & IFileSystem::kAttrFile) == 0) {
                Check(entry.path.size() > folder.size());
                folders.push_back(entry.path);
                continue;
            }
            Check(entry.size >= 0 && entry.size <= fileSize);
            auto view = package.OpenFile(entry.path, 0);
            Check(view != nullptr && view->GetSize() == entry.size);
            contents.push_back(ReadAll(*view));
            Check(static_cast<int64_t>(contents.back().size()) == entry.size);
        }
    }
    return contents;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const SScratch scratch;
    {
        zvk::CFile out;
        Check(out.Open(scratch.file, IFileSystem::kCreateAlways | IFileSystem::kWrite));
        Check(out.WriteBytes(data, static_cast<uint32_t>(size)));
    }
    Check(CQZRFileSystem::IsQZRFile(scratch.file) == (size >= 4 && std::memcmp(data, "QZR_", 4) == 0));

    CQZRFileSystem package;
    if (package.Open(zvk::fileSystem(), scratch.file)) {
        const std::vector<std::string> contents = Entries(package, static_cast<int64_t>(size));
        auto settings = package.OpenSettings();
        Check(settings != nullptr && settings->GetSize() >= 0 && settings->GetSize() <= static_cast<int64_t>(size));
        const std::string text = "<settings/>";
        Check(package.WriteSettings(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size())));
        Check(ReadAll(*package.OpenSettings()) == text);
        Check(Entries(package, static_cast<int64_t>(size)) == contents);

        CQZRFileSystem again;
        Check(again.Open(zvk::fileSystem(), scratch.file));
        Check(again.defaultFile() == package.defaultFile());
        Check(Entries(again, static_cast<int64_t>(size)) == contents);
    }
    // Refusals are logged; a long run must not keep every line in memory.
    zvk::logger().Clear();
    return 0;
}
