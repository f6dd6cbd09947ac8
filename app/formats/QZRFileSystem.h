#pragma once
/// \file
/// `CQZRFileSystem`: a qzr package (one file carrying a recording with its whole file set
/// and the document settings stored for it) seen as a read-only flat file system.

#include "zvk/FlatFileSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CScrambleQzrFile;

/// A qzr package opened read-only: its entries are the files below the root "/", so the
/// imager-file registry opens the recording (`defaultFile`) and its side files through it
/// as from disk. Entry names are paths below the root ("rec.inc", "presets/ps1.cal"),
/// whose folders list as directories; lookups ignore ASCII case and accept a leading "/".
/// The settings stream at the end of the package is read with `OpenSettings` and replaced
/// with `WriteSettings`. `Create` writes new packages.
///
/// Failures are false or empty results with one line in the process log. A package whose
/// fields do not fit its file, whose names are not names below the root (absolute, with an
/// empty item, "." or "..") or whose check value does not match is refused by `Open`. One
/// thread at a time per container and its views; the views share the package file and
/// seek before every transfer, so they can be used one after another in any order, and
/// stay readable after `Close`.
class CQZRFileSystem : public zvk::CFlatFileSystem {
public:
    /// Progress of `Create`: (bytes copied so far, bytes of all entries); true cancels.
    using TProgress = std::function<bool(int64_t done, int64_t total)>;

    /// A closed container.
    CQZRFileSystem();
    /// Closes the container.
    ~CQZRFileSystem() override;
    CQZRFileSystem(const CQZRFileSystem&) = delete;
    CQZRFileSystem& operator=(const CQZRFileSystem&) = delete;

    /// Opens the package `path` of `fileSystem` for reading and checks its header, its
    /// directory and the first 4096 bytes of every entry against the stored check value.
    /// An open container is closed first. False (closed) when the file cannot be opened or
    /// is not a sound package. `fileSystem` must outlive the open package: `WriteSettings`
    /// opens the file through it again.
    bool Open(zvk::IFileSystem* fileSystem, const std::string& path);
    /// Drops the container's share of the package file and its entries; harmless when
    /// closed. Views already handed out keep reading.
    void Close();
    /// A package is open.
    bool isOpen() const { return m_file != nullptr; }
    /// The name of the entry that holds the recording, as the last successful `Open` read it.
    const std::string& defaultFile() const { return m_defaultFile; }

    /// A read-only view of the entry `path` (owned by the caller); empty for a name that is
    /// no entry and for a directory. The flags are not consulted.
    std::unique_ptr<zvk::IFile> OpenFile(const std::string& path, uint32_t flags) override;
    /// A view of the settings stream (size 0 when the package holds none); empty when the
    /// container is closed.
    std::unique_ptr<zvk::IFile> OpenSettings();
    /// Replaces the settings stream with the `size` bytes at `data`. The package is written
    /// anew beside the old one, its entries and check value copied as stored, and put in
    /// its place only when complete (a copy of the whole package on every save), so a save
    /// that is killed or fails part way leaves the old package with its earlier stream; the
    /// package keeps exactly the new stream's length behind its entries. False when the
    /// package cannot be read or a new one cannot be written beside it, when the container
    /// is closed, or when the write failed.
    bool WriteSettings(const uint8_t* data, uint32_t size);

    /// The package cannot be changed through the file-system interface: false.
    bool RemoveFile(const std::string& path) override;
    bool MakeDir(const std::string& path, bool recursive) override;
    bool RemoveDir(const std::string& path, bool recursive) override;

    /// Whether the local file `path` begins with the package signature "QZR_". A damaged
    /// package is still recognised here; `Open` refuses it.
    static bool IsQZRFile(const std::string& path);
    /// Writes a package at the local `path` holding the local `files` (in that order; each
    /// entry is named by the file's path below the files' common parent folder, so files in
    /// sub-folders keep them), with `defaultName` (a name of the same kind) as the
    /// default entry and, when `settings` is not null and `settingsSize` is not 0, those
    /// bytes as the settings stream. `progress`, when set, is called after every copied
    /// block. The package is written under a temporary name and put in place only when
    /// complete, so a failure or a cancel leaves whatever was at `path` as it was. False
    /// when an input is missing, a name is not a name below the package root (a path with
    /// "." or ".." items), an input changes size while it is copied, writing fails, or on
    /// a cancel.
    static bool Create(const std::string& path, const std::vector<std::string>& files, const std::string& defaultName,
        const uint8_t* settings, uint32_t settingsSize, const TProgress& progress);

private:
    std::shared_ptr<CScrambleQzrFile> m_file;
    zvk::IFileSystem* m_fileSystem = nullptr;
    std::string m_path;
    int64_t m_endOfData = 0;
    std::string m_defaultFile;
};
