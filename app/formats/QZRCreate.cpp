// Writing new qzr packages (`CQZRFileSystem::Create`).

#include "formats/QZRFileSystem.h"

#include "formats/QZRFormat.h"
#include "formats/QZRStreams.h"

#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/Path.h"
#include "zvk/StagedFile.h"

#include <algorithm>
#include <memory>

using zvk::Format;
using zvk::IFile;
using zvk::IFileSystem;

namespace {

// One input file: where it is, the entry name it gets and its size when listed.
struct SInput {
    std::string path;
    std::string name;
    // The directory's offsets are computed from this size before any data is copied, so
    // `CopyEntries` holds each input to it.
    int64_t size = 0;
};

// Returns false in every case, so that a caller can log the reason and leave in one statement.
bool Fail(const std::string& path, const std::string& why)
{
    zvk::logger().WriteLine(Format("QZR package \"{}\" not created: {}", path, why));
    return false;
}

// Lists the inputs; false, before anything is written, when one is missing or would
// not get an entry name below the package root.
bool ListInputs(const std::string& out, const std::vector<std::string>& files, std::vector<SInput>& inputs)
{
    const std::string parent = zvk::path::CommonParent(files);
    for (const std::string& file : files) {
        const IFileSystem::CDirectoryEntry info = zvk::fileSystem()->GetInfo(file);
        if (info.attributes & IFileSystem::kAttrNotFound)
            return Fail(out, Format("\"{}\" is not found", file));
        if ((info.attributes & IFileSystem::kAttrFile) == 0)
            return Fail(out, Format("\"{}\" is not a file", file));
        // The entry keeps the folders between the common parent and the file. A path with
        // "." or ".." items would give a name that is no place below the package root.
        std::string name = zvk::path::RelativePath(parent, file, '/');
        if (!qzr::IsEntryName(name))
            return Fail(out, Format("\"{}\" gives the entry name \"{}\", which is not a name below the package root",
                file, qzr::Printable(name)));
        inputs.push_back({file, std::move(name), info.size});
    }
    return true;
}

// The header and the directory, with their fields put into the check value as stored.
bool WriteDirectory(
    CScrambleQzrFile& view, CCalcCrcQzrFile& sink, const std::vector<SInput>& inputs, const std::string& defaultName)
{
    const uint32_t count = static_cast<uint32_t>(inputs.size());
    // The two zero DWORDs hold the places of the directory offset and the check value. The first
    // is filled in a few lines below, the second by `Create` after the copying, because it also
    // covers the beginnings of the entries.
    if (!view.WriteBytes(qzr::kSignature, 4) || !view.PutBYTE(0) || !view.PutBYTE(0) || !view.PutDWORD(0) ||
        !view.PutDWORD(0) || !view.PutDWORD(count) || !view.PutString(defaultName))
        return false;
    const int64_t headerEnd = view.GetPosition();
    // The directory follows the header without a gap, so the header's end, known only once the
    // variable-length name is written, is its offset.
    const uint32_t directoryOffset = static_cast<uint32_t>(headerEnd);
    if (view.Seek(qzr::kDirectoryOffsetField, 1) != qzr::kDirectoryOffsetField || !view.PutDWORD(directoryOffset) ||
        view.Seek(headerEnd, 1) != headerEnd)
        return false;
    // The fields go into the sum in the order in which `CPackageReader` adds them when it reads; a
    // change of order here would make every new package fail its check. The check value's own
    // field is left out, since it cannot cover itself.
    sink.WriteBytes(qzr::kSignature, 4);
    sink.PutBYTE(0);
    sink.PutBYTE(0);
    sink.PutDWORD(directoryOffset);
    sink.PutDWORD(count);
    sink.PutString(defaultName);

    // The directory's length is worked out first because each record stores an absolute data
    // offset. With inputs of 100 and 50 bytes whose names have 5 and 7 characters, the data starts
    // at headerEnd + 2 * kRecordFixedBytes + 12, and the second entry lies 100 bytes after that.
    int64_t offset = headerEnd;
    for (const SInput& input : inputs)
        offset += qzr::kRecordFixedBytes + static_cast<int64_t>(input.name.size());
    const int64_t dataStart = offset;
    for (const SInput& input : inputs) {
        const int64_t start = view.GetPosition();
        // The record's length is written as 0 and patched once the record's end is known. It
        // counts from the record's start, its own four bytes included.
        if (!view.PutDWORD(0) || !view.PutString(input.name) || !view.PutInt64(offset) || !view.PutInt64(input.size))
            return false;
        const int64_t end = view.GetPosition();
        const uint32_t recordLength = static_cast<uint32_t>(end - start);
        if (view.Seek(start, 1) != start || !view.PutDWORD(recordLength) || view.Seek(end, 1) != end)
            return false;
        // The sum takes the final length, not the 0 that stood in the file for a moment.
        sink.PutDWORD(recordLength);
        sink.PutString(input.name);
        sink.PutInt64(offset);
        sink.PutInt64(input.size);
        offset += input.size;
    }
    // Confirms that the records took exactly the predicted space. Otherwise each stored offset
    // would point beside its data.
    return view.GetPosition() == dataStart;
}

// Copies the inputs behind the directory. False on a missing input, an input whose size
// changed since it was listed (the directory would no longer match), a failed write or
// a cancel.
bool CopyEntries(const std::string& out, CScrambleQzrFile& view, CCalcCrcQzrFile& sink,
    const std::vector<SInput>& inputs, const CQZRFileSystem::TProgress& progress)
{
    int64_t total = 0;
    for (const SInput& input : inputs)
        total += input.size;
    auto block = std::make_unique<uint8_t[]>(qzr::kCopyBlock);
    int64_t copied = 0;
    for (const SInput& input : inputs) {
        std::unique_ptr<IFile> in =
            zvk::fileSystem()->OpenFile(input.path, IFileSystem::kRead | IFileSystem::kOpenExisting);
        if (!in)
            return Fail(out, Format("\"{}\" cannot be opened", input.path));
        // Only the beginning of an entry enters the check value; an input shorter than that is
        // covered whole.
        const int64_t head = std::min(input.size, qzr::kCheckedHead);
        int64_t done = 0;
        for (uint32_t n = 0; (n = in->Read(block.get(), qzr::kCopyBlock)) != 0;) {
            // Tested before the write, so that an input that has grown cannot push the following
            // entries away from their stored offsets.
            if (n > input.size - done)
                return Fail(out, Format("\"{}\" grew while it was copied", input.path));
            // The head may span several reads. With a head of 4096 bytes and reads of 3000 each,
            // the first adds 3000 bytes to the sum, the second the missing 1096 and later ones
            // none.
            if (done < head)
                sink.Write(block.get(), static_cast<uint32_t>(std::min<int64_t>(n, head - done)));
            if (view.Write(block.get(), n) != n)
                return Fail(out, "the package cannot be written");
            done += n;
            copied += n;
            // A cancel leaves no line in the log; the false alone makes `Create` discard the
            // staged file.
            if (progress && progress(copied, total))
                return false;
        }
        // The loop ends on a read of 0 bytes, whatever the cause, so an input that stops early is
        // caught here.
        if (done != input.size)
            return Fail(out, Format("\"{}\" shrank while it was copied", input.path));
    }
    return true;
}

} // namespace

bool CQZRFileSystem::Create(const std::string& path, const std::vector<std::string>& files,
    const std::string& defaultName, const uint8_t* settings, uint32_t settingsSize, const TProgress& progress)
{
    InitCrcQzrTable();
    CCalcCrcQzrFile sink;
    if (!defaultName.empty() && !qzr::IsEntryName(defaultName))
        return Fail(path,
            Format("the default entry name \"{}\" is not a name below the package root", qzr::Printable(defaultName)));
    std::vector<SInput> inputs;
    if (!ListInputs(path, files, inputs))
        return false;

    zvk::CStagedFile staged;
    std::unique_ptr<IFile> file =
        staged.Open(zvk::fileSystem(), path, IFileSystem::kCreateAlways | IFileSystem::kWrite);
    if (!file)
        return false;
    // The end of the scrambled range is still open because the length of the data is not settled
    // yet; it is closed below, before any settings are written.
    CScrambleQzrFile view(std::move(file), qzr::kScrambledStart, CScrambleQzrFile::kNoEnd, 0);
    bool ok = WriteDirectory(view, sink, inputs, defaultName);
    if (!ok)
        Fail(path, "the directory cannot be written");
    // `CopyEntries` logs its own failures, so none is added here.
    ok = ok && CopyEntries(path, view, sink, inputs, progress);
    if (ok) {
        // The sum is complete only now that all heads have passed through it. Its complement is
        // stored, which is the form `CheckValueMatches` compares with.
        ok = view.Seek(qzr::kCheckValueField, 1) == qzr::kCheckValueField && view.PutDWORD(~sink.crc());
        if (ok && settings != nullptr && settingsSize != 0) {
            const int64_t endOfData = view.GetSize();
            // Ends the scrambled range at the last entry byte, so the settings behind it are
            // stored plain, as `CQZRFileSystem::Open` expects them.
            view.SetScrambledRange(qzr::kScrambledStart, endOfData);
            // The patch of the check value left the position in the header, so the stream must
            // first go back to the end.
            ok = view.Seek(0, 3) == endOfData && view.Write(settings, settingsSize) == settingsSize;
        }
        if (!ok)
            Fail(path, "the package cannot be written");
    }
    // The staged file needs its handle back on both ways out: `Discard` for a failure or a cancel,
    // `Commit` for a finished package.
    file = view.ReleaseFile();
    if (!ok) {
        staged.Discard(std::move(file));
        return false;
    }
    return staged.Commit(std::move(file));
}
