/*
 * Opens a qzr package, proves it consistent before exposing anything of it, and then serves its
 * entries and settings as bounded views of one shared stream. `Open` checks the signature on the
 * raw file, wraps it in the scrambling view and lets `CPackageReader` walk header, directory and
 * entry beginnings in file order while summing them; the container's members are set only if all
 * of that succeeds. The end of the entry data found on the way divides the scrambled part from the
 * plain settings. `WriteSettings` relies on that division to replace the tail of the package
 * without touching the entries or the check value.
 */
#include "formats/QZRFileSystem.h"

#include "formats/QZRFormat.h"
#include "formats/QZRStreams.h"

#include "zvk/BoundedFile.h"
#include "zvk/DateTime.h"
#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/StagedFile.h"
#include "zvk/Values.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>

using zvk::Format;
using zvk::IFile;
using zvk::IFileSystem;

namespace {

constexpr uint32_t kReadPackage = IFileSystem::kRead | IFileSystem::kOpenExisting;
constexpr uint32_t kNewPackage = IFileSystem::kCreateAlways | IFileSystem::kWrite;

// Reads and checks one package through its scrambling view. Every count, length and
// offset is compared with the file size before it is used, so nothing is allocated or
// read beyond the file.
class CPackageReader {
public:
    CPackageReader(CScrambleQzrFile& view, int64_t fileSize, const std::string& path)
        : m_view(view)
        , m_fileSize(fileSize)
        , m_path(path)
    {
    }

    // `Open` has already consumed the signature, so it enters the sum from the constant. The steps
    // must run in this order: each starts at the position the one before left or uses fields it
    // read, and the sum depends on the order of its bytes.
    bool Read()
    {
        m_sink.Write(qzr::kSignature, 4);
        return ReadHeader() && ReadDirectory() && FoldEntryHeads() && CheckValueMatches();
    }

    // These three are results for `Open` to take over, and are complete only after `Read` returned
    // true.
    std::vector<IFileSystem::CDirectoryEntry> entries;
    // The highest end of the directory and of all entries, which need not be stored in order; the
    // settings begin here.
    int64_t endOfData = 0;
    std::string defaultName;

private:
    bool Fail(const std::string& why) const
    {
        zvk::logger().WriteLine(Format("QZR package \"{}\": {}", m_path, why));
        return false;
    }

    int64_t Remaining() { return m_fileSize - m_view.GetPosition(); }

    // Reads `n` bytes from the position into the check value, a piece at a time.
    bool Fold(int64_t n)
    {
        // A short read is not an error: the loop asks again for what is left and fails only when
        // nothing comes. A length of 0 succeeds without reading.
        while (n > 0) {
            const uint32_t piece = static_cast<uint32_t>(std::min<int64_t>(n, qzr::kCheckedHead));
            const uint32_t got = m_view.Read(m_buffer.data(), piece);
            if (got == 0)
                return false;
            m_sink.Write(m_buffer.data(), got);
            n -= got;
        }
        return true;
    }

    bool ReadHeader()
    {
        unsigned char reserved[2] = {};
        // The fixed fields take 2 + 3 * 4 = 14 bytes, and the file must still hold them before the
        // first is read.
        if (Remaining() < 2 + 3 * 4 || !m_view.ReadBytes(reserved, 2) || !m_view.GetDWORD(m_directoryOffset) ||
            !m_view.GetDWORD(m_storedCheck) || !m_view.GetDWORD(m_entryCount))
            return Fail("the header is truncated");
        if (!m_view.GetString(defaultName))
            return Fail("the default entry name runs past the end of the file");
        if (!defaultName.empty() && !qzr::IsEntryName(defaultName))
            return Fail(Format(
                "the default entry name \"{}\" is not a name below the package root", qzr::Printable(defaultName)));
        // The stored check value is skipped here, just as when a package is created.
        m_sink.WriteBytes(reserved, 2);
        m_sink.PutDWORD(m_directoryOffset);
        m_sink.PutDWORD(m_entryCount);
        m_sink.PutString(defaultName);
        const int64_t headerEnd = m_view.GetPosition();
        // This test must precede the `Fold` below, where a negative length would count as nothing
        // to read and pass.
        if (m_directoryOffset < headerEnd)
            return Fail(Format("the directory offset {} lies inside the header", m_directoryOffset));
        if (m_directoryOffset > m_fileSize)
            return Fail(Format("the directory offset {} lies past the end of the file", m_directoryOffset));
        // Bytes between header and directory are allowed but count in the sum, and reading them
        // also brings the position to the directory. A header ending at 30 with a directory at 40
        // folds 10 bytes; a package from `Create` has none.
        if (!Fold(m_directoryOffset - headerEnd))
            return Fail("the header cannot be read");
        return true;
    }

    bool ReadDirectory()
    {
        // Every record takes at least its fixed fields, so a count that cannot fit is refused
        // at once. Nothing is reserved for the count: an entry takes more memory than its
        // record, so the list grows only with records actually read.
        if (m_entryCount > Remaining() / qzr::kRecordFixedBytes)
            return Fail(Format("the entry count {} does not fit the file", m_entryCount));
        // The format stores no times, so all entries share the moment of opening.
        const zvk::CDateTime now = zvk::CDateTime::Now();
        for (uint32_t i = 0; i < m_entryCount; ++i) {
            if (!ReadRecord(i, now))
                return false;
        }
        // Without entries, or with entries that all end before the directory does, the settings
        // start right behind the directory.
        endOfData = std::max(endOfData, m_view.GetPosition());
        return true;
    }

    bool ReadRecord(uint32_t index, const zvk::CDateTime& now)
    {
        // Both the length test and the skip to the next record count from here, the length field
        // included.
        const int64_t start = m_view.GetPosition();
        uint32_t recordLength = 0;
        std::string name;
        int64_t offset = 0;
        int64_t size = 0;
        if (!m_view.GetDWORD(recordLength))
            return Fail(Format("the directory is truncated at entry {}", index));
        if (!m_view.GetString(name))
            return Fail(Format("the name of entry {} runs past the end of the file", index));
        if (!m_view.GetInt64(offset) || !m_view.GetInt64(size))
            return Fail(Format("the directory is truncated at entry {}", index));
        // From here on the name is known to be well formed, so later messages may print it as it
        // is.
        if (!qzr::IsEntryName(name))
            return Fail(Format("the entry name \"{}\" is not a name below the package root", qzr::Printable(name)));
        m_sink.PutDWORD(recordLength);
        m_sink.PutString(name);
        m_sink.PutInt64(offset);
        m_sink.PutInt64(size);
        const int64_t fieldsEnd = m_view.GetPosition();
        // A shorter length would place the next record inside this one and make the length folded
        // below negative.
        if (recordLength < fieldsEnd - start)
            return Fail(Format("the record of entry \"{}\" is shorter than its fields", qzr::Printable(name)));
        if (recordLength > m_fileSize - start)
            return Fail(Format("the record of entry \"{}\" runs past the end of the file", name));
        // A record may be longer than the known fields. If they take 30 bytes and the length says
        // 34, the last 4 are summed and passed over, which leaves the position at the next record.
        if (!Fold(start + recordLength - fieldsEnd))
            return Fail("the directory cannot be read");
        // Comparing `size` with the room left avoids the sum offset + size, which could overflow.
        // In a file of 1000 bytes an entry at 900 may have 100 bytes but not 101. The offset is
        // tested first, so the subtraction cannot go below zero.
        if (offset < 0 || size < 0 || offset > m_fileSize || size > m_fileSize - offset)
            return Fail(Format("entry \"{}\" ({} bytes at {}) lies past the end of the file", name, size, offset));

        IFileSystem::CDirectoryEntry entry;
        entry.name = name;
        entry.path = "/" + name;
        entry.attributes = IFileSystem::kAttrFile;
        entry.size = size;
        entry.modifiedTime = now;
        entry.properties["Offset"] = static_cast<long>(offset);
        entries.push_back(std::move(entry));
        // Cannot overflow, since the test above keeps the sum within the file size.
        endOfData = std::max(endOfData, offset + size);
        return true;
    }

    bool FoldEntryHeads()
    {
        // Goes in directory order, the order in which `CopyEntries` summed the heads, even where
        // the offsets are ordered otherwise.
        for (const IFileSystem::CDirectoryEntry& entry : entries) {
            const int64_t offset = zvk::CInt64::Parse(entry.properties.GetValue("Offset").c_str());
            const int64_t head = std::min(entry.size, qzr::kCheckedHead);
            // Seeks for each entry, as a head usually ends before its entry does and the position
            // is then not at the next one.
            if (m_view.Seek(offset, 1) != offset || !Fold(head))
                return Fail(Format("the beginning of entry \"{}\" cannot be read", entry.name));
        }
        return true;
    }

    bool CheckValueMatches()
    {
        // The sum now covers signature, header, directory and heads. Entry bytes beyond the head
        // and the settings are not part of it, so damage there goes unnoticed here.
        if (m_storedCheck != ~m_sink.crc())
            return Fail("the check value does not match");
        return true;
    }

    CScrambleQzrFile& m_view;
    CCalcCrcQzrFile m_sink;
    const int64_t m_fileSize;
    // A reference, like the view: both must outlive the reader, which exists only during `Open`.
    const std::string& m_path;
    uint32_t m_directoryOffset = 0;
    uint32_t m_storedCheck = 0;
    uint32_t m_entryCount = 0;
    // As large as one checked head, so a head fits in a single piece of `Fold`.
    std::array<uint8_t, qzr::kCheckedHead> m_buffer {};
};

// Writes all `n` bytes at the position of `file`.
bool WriteAll(IFile& file, const uint8_t* data, int64_t n)
{
    // With `n` 0 nothing is read from `data`, so a null pointer is fine for an empty settings
    // stream.
    while (n > 0) {
        const uint32_t piece = static_cast<uint32_t>(std::min<int64_t>(n, qzr::kCopyBlock));
        if (!file.WriteBytes(data, piece))
            return false;
        data += piece;
        n -= piece;
    }
    return true;
}

// Copies the first `n` bytes of `in`, as stored, to the position of `out`.
bool CopyHead(IFile& in, IFile& out, int64_t n)
{
    // The size is tested first so that a package cut short since it was opened is refused before
    // any byte is copied.
    if (in.GetSize() < n || in.Seek(0, 1) != 0)
        return false;
    const auto block = std::make_unique<uint8_t[]>(qzr::kCopyBlock);
    // The bytes are moved without the scrambling view, so the copy is identical to the source,
    // check value included.
    for (int64_t done = 0; done < n;) {
        const uint32_t piece = static_cast<uint32_t>(std::min<int64_t>(n - done, qzr::kCopyBlock));
        if (!in.ReadBytes(block.get(), piece) || !out.WriteBytes(block.get(), piece))
            return false;
        done += piece;
    }
    return true;
}

} // namespace

CQZRFileSystem::CQZRFileSystem() = default;

CQZRFileSystem::~CQZRFileSystem()
{
    Close();
}

bool CQZRFileSystem::Open(IFileSystem* fileSystem, const std::string& path)
{
    // Closing first means that every failure below leaves the container closed and not on the
    // earlier package.
    Close();
    if (fileSystem == nullptr)
        return false;
    std::unique_ptr<IFile> raw = fileSystem->OpenFile(path, kReadPackage);
    if (!raw)
        return false;
    char signature[4] = {};
    // The signature is compared on the raw file, before the scrambling view is put around it.
    if (raw->Read(signature, 4) != 4 || std::memcmp(signature, qzr::kSignature, 4) != 0) {
        zvk::logger().WriteLine(Format("QZR package \"{}\": not a package (no signature)", path));
        return false;
    }
    const int64_t fileSize = raw->GetSize();
    // The end of the entries is unknown until the directory has been read, so the scrambled range
    // first runs to the end of the file. The last argument, 4, matches the signature bytes already
    // read.
    auto view = std::make_shared<CScrambleQzrFile>(std::move(raw), qzr::kScrambledStart, fileSize, 4);
    CPackageReader reader(*view, fileSize, path);
    if (!reader.Read())
        return false;
    // The settings stream behind the entries is plain.
    view->SetScrambledRange(qzr::kScrambledStart, reader.endOfData);
    // Members change only from here on, after the last check, so a refused package leaves no trace
    // in them.
    m_file = std::move(view);
    m_fileSystem = fileSystem;
    m_path = path;
    m_entries = std::move(reader.entries);
    m_endOfData = reader.endOfData;
    m_defaultFile = std::move(reader.defaultName);
    return true;
}

void CQZRFileSystem::Close()
{
    // Gives up only this share; views from `OpenFile` and `OpenSettings` hold their own, and the
    // stream lives until the last of them is gone.
    m_file.reset();
    m_entries.clear();
    m_fileSystem = nullptr;
}

std::unique_ptr<IFile> CQZRFileSystem::OpenFile(const std::string& path, uint32_t)
{
    if (!m_file)
        return nullptr;
    const CDirectoryEntry entry = GetInfo(path);
    const int found = entry.properties.FindValue("Offset");
    // The attributes must equal the file flag exactly, which turns away directories and names not
    // found; the offset is a property that `ReadRecord` gives to each entry.
    if (entry.attributes != kAttrFile || found < 0)
        return nullptr;
    const int64_t offset = zvk::CInt64::Parse(entry.properties.GetValue("Offset").c_str());
    // `ReadRecord` has checked offset and size against the file, so the view lies inside the
    // package.
    return std::make_unique<zvk::CBoundedFile>(m_file, offset, entry.size);
}

std::unique_ptr<IFile> CQZRFileSystem::OpenSettings()
{
    if (!m_file)
        return nullptr;
    // Everything behind the entries counts as settings: a package of 1200 bytes whose entries end
    // at 1000 has 200. The lower limit of 0 covers a file that has become shorter.
    const int64_t size = std::max<int64_t>(m_file->GetSize() - m_endOfData, 0);
    return std::make_unique<zvk::CBoundedFile>(m_file, m_endOfData, size);
}

bool CQZRFileSystem::WriteSettings(const uint8_t* data, uint32_t size)
{
    // Null data is accepted only with size 0, which removes the stored settings.
    if (!m_file || (data == nullptr && size != 0))
        return false;
    // The package is the only copy of the recording, and its format has no room for a
    // second stream to switch to: a new package, the stored bytes up to the end of the
    // entries copied as they are and the new stream behind them, replaces it only once
    // complete. Killed or failing part way, the save leaves the old package whole.
    std::unique_ptr<IFile> in = m_fileSystem->OpenFile(m_path, kReadPackage);
    if (!in) {
        zvk::logger().WriteLine(Format("QZR package \"{}\": cannot be read for writing its settings", m_path));
        return false;
    }
    zvk::CStagedFile staged;
    std::unique_ptr<IFile> out = staged.Open(m_fileSystem, m_path, kNewPackage);
    if (!out) {
        zvk::logger().WriteLine(Format("QZR package \"{}\": cannot be opened for writing its settings", m_path));
        return false;
    }
    // The check value does not cover the settings, so the copied one stays valid for the new
    // package.
    const bool copied = CopyHead(*in, *out, m_endOfData);
    // The source is closed as soon as it is copied, before `Commit` puts the new package in its
    // place.
    in.reset();
    bool written = copied && WriteAll(*out, data, size);
    if (written)
        written = staged.Commit(std::move(out));
    else
        staged.Discard(std::move(out));
    if (!written) {
        zvk::logger().WriteLine(
            Format("QZR package \"{}\": the settings could not be written; the package is left as it was", m_path));
        return false;
    }
    // The reading stream still holds the package that was replaced.
    if (!m_file->Reopen(kReadPackage))
        zvk::logger().WriteLine(Format("QZR package \"{}\": cannot be reopened for reading", m_path));
    // A failed reopening is logged but still gives true, because the settings are already on disk.
    // The entries and `m_endOfData` need no update, as everything before that offset is unchanged.
    return true;
}

bool CQZRFileSystem::RemoveFile(const std::string&)
{
    return false;
}

bool CQZRFileSystem::MakeDir(const std::string&, bool)
{
    return false;
}

bool CQZRFileSystem::RemoveDir(const std::string&, bool)
{
    return false;
}

bool CQZRFileSystem::IsQZRFile(const std::string& path)
{
    zvk::CFile file;
    if (!file.Open(path, kReadPackage))
        return false;
    char signature[4] = {};
    // A file of fewer than four bytes fails here, which also keeps the comparison below from
    // judging an incomplete signature.
    const bool read = file.Read(signature, 4) == 4;
    file.Close();
    return read && std::memcmp(signature, qzr::kSignature, 4) == 0;
}
