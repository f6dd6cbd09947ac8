#pragma once
/// \file
/// The two byte streams behind the qzr package: `CScrambleQzrFile`, which hides a byte
/// range of a package file behind a per-offset substitution, and `CCalcCrcQzrFile`, the
/// sink that computes the package's check value.

#include "zvk/IFile.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>

/// Builds the process-wide table of the package check value once; safe when several
/// threads reach it at the same time. `Open` and `Create` call it themselves.
void InitCrcQzrTable();

/// A view over a package file that scrambles on writing and restores on reading every
/// byte whose absolute offset lies in [start, end), and passes other bytes through. A
/// byte's substitution depends only on its value and offset, so any range can be read on
/// its own. The view keeps its own position, which follows the underlying stream through
/// every transfer and seek. One thread at a time.
class CScrambleQzrFile : public zvk::IFile {
public:
    /// No end to the scrambled range.
    static constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::max();

    /// The view over `file` (owned), scrambling [start, end), at `position`, which must be
    /// the underlying stream's position.
    CScrambleQzrFile(std::unique_ptr<zvk::IFile> file, int64_t start, int64_t end, int64_t position);
    ~CScrambleQzrFile() override;
    CScrambleQzrFile(const CScrambleQzrFile&) = delete;
    CScrambleQzrFile& operator=(const CScrambleQzrFile&) = delete;

    /// Moves the scrambled range; bytes already written keep the form they were given.
    void SetScrambledRange(int64_t start, int64_t end);
    /// Hands the underlying stream back (the view then reads and writes nothing).
    std::unique_ptr<zvk::IFile> ReleaseFile();

    /// Writes in pieces of at most 4096 bytes through a work buffer of the view, so the
    /// caller's bytes never change; stops at the first piece not written whole.
    uint32_t Write(const void* data, uint32_t n) override;
    /// Reads and restores in the caller's buffer.
    uint32_t Read(void* data, uint32_t n) override;
    int64_t GetSize() override;
    int64_t GetPosition() override { return m_position; }
    /// Forwarded; a refused seek keeps the position.
    int64_t Seek(int64_t offset, uint32_t origin) override;
    bool SetSize(int64_t n) override;
    void Flush() override;
    /// Releases the underlying stream.
    void Close() override;
    bool flushFailed() const override;
    bool canRead() override;
    bool canWrite() override;
    /// Forwarded with the same flags; the position is then taken from the underlying stream.
    bool Reopen(uint32_t flags) override;

private:
    static constexpr uint32_t kPiece = 4096;

    void BuildTables();
    uint32_t WritePiece(const uint8_t* data, uint32_t n);

    std::unique_ptr<zvk::IFile> m_file;
    int64_t m_start = 0;
    int64_t m_end = 0;
    int64_t m_position = 0;
    std::unique_ptr<uint8_t[]> m_work;
    std::array<uint8_t, 256> m_forward {};
    std::array<uint8_t, 256> m_inverse {};
};

/// A write-only sink that runs every byte written through the package's CRC, so that the
/// header and directory fields are checked in exactly the form the typed `Put` helpers
/// store them. Reading yields nothing; the position and size are the count written.
class CCalcCrcQzrFile : public zvk::IFile {
public:
    CCalcCrcQzrFile();
    ~CCalcCrcQzrFile() override = default;

    uint32_t Write(const void* data, uint32_t n) override;
    uint32_t Read(void*, uint32_t) override { return 0; }
    int64_t GetSize() override { return m_count; }
    int64_t GetPosition() override { return m_count; }
    int64_t Seek(int64_t, uint32_t) override { return m_count; }
    bool SetSize(int64_t) override { return false; }
    void Flush() override { }
    void Close() override { }
    bool canRead() override { return false; }
    bool canWrite() override { return true; }

    /// The running CRC register (all ones before the first byte); a package stores its
    /// complement.
    uint32_t crc() const { return m_crc; }

private:
    uint32_t m_crc = 0xFFFFFFFFu;
    int64_t m_count = 0;
};
