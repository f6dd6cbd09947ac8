#include "formats/QZRStreams.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The CRC polynomial of the package check value (Castagnoli, bit-reversed form).
constexpr uint32_t kCrcPolynomial = 0x82F63B78u;
// The seed of the substitution; writer and reader must agree on it.
constexpr uint32_t kSubstitutionSeed = 0x51A7C0DEu;

const std::array<uint32_t, 256>& CrcTable()
{
    // A function-local static is built once even when two threads ask at the same time.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t {};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1u) ? (c >> 1) ^ kCrcPolynomial : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// The offset enters as a key added to the value before the substitution; the multiplier
// spreads every bit of the offset into the key's eight bits.
constexpr uint64_t kKeyMultiplier = 0x9E3779B97F4A7C15ull;

// Applies `step` to bytes [first, last) of a transfer at `position`, with each byte's key.
// The keys of successive offsets differ by the multiplier, so each costs one add, and the
// table is a local copy that the bytes written cannot alias, so the loop need not reload
// it after every store.
template <typename Step>
void ApplyKeys(uint8_t* bytes, uint32_t first, uint32_t last, int64_t position, const std::array<uint8_t, 256>& table,
    Step step)
{
    const std::array<uint8_t, 256> local = table;
    uint64_t key = (static_cast<uint64_t>(position) + first) * kKeyMultiplier;
    uint32_t i = first;
    for (; i + 4 <= last; i += 4, key += 4 * kKeyMultiplier) {
        bytes[i] = step(local, bytes[i], static_cast<uint8_t>(key >> 56));
        bytes[i + 1] = step(local, bytes[i + 1], static_cast<uint8_t>((key + kKeyMultiplier) >> 56));
        bytes[i + 2] = step(local, bytes[i + 2], static_cast<uint8_t>((key + 2 * kKeyMultiplier) >> 56));
        bytes[i + 3] = step(local, bytes[i + 3], static_cast<uint8_t>((key + 3 * kKeyMultiplier) >> 56));
    }
    for (; i < last; ++i, key += kKeyMultiplier)
        bytes[i] = step(local, bytes[i], static_cast<uint8_t>(key >> 56));
}

// The part of [position, position + n) that lies in [start, end), as indices into the
// transfer; empty (first >= last) when none does.
std::pair<uint32_t, uint32_t> ScrambledSpan(int64_t position, uint32_t n, int64_t start, int64_t end)
{
    if (position < 0)
        return {0, 0};
    const int64_t first = std::clamp<int64_t>(start - position, 0, n);
    const int64_t last = std::clamp<int64_t>(end - position, 0, n);
    return {static_cast<uint32_t>(first), static_cast<uint32_t>(last)};
}

} // namespace

void InitCrcQzrTable()
{
    (void)CrcTable();
}

// ---- CScrambleQzrFile -------------------------------------------------------------------

CScrambleQzrFile::CScrambleQzrFile(std::unique_ptr<zvk::IFile> file, int64_t start, int64_t end, int64_t position)
    : m_file(std::move(file))
    , m_start(start)
    , m_end(end)
    , m_position(position)
{
    BuildTables();
}

CScrambleQzrFile::~CScrambleQzrFile() = default;

void CScrambleQzrFile::BuildTables()
{
    // Fisher-Yates over the identity, driven by a fixed xorshift sequence.
    for (int i = 0; i < 256; ++i)
        m_forward[i] = static_cast<uint8_t>(i);
    uint32_t state = kSubstitutionSeed;
    for (int i = 255; i > 0; --i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        std::swap(m_forward[i], m_forward[state % static_cast<uint32_t>(i + 1)]);
    }
    for (int i = 0; i < 256; ++i)
        m_inverse[m_forward[i]] = static_cast<uint8_t>(i);
}

void CScrambleQzrFile::SetScrambledRange(int64_t start, int64_t end)
{
    m_start = start;
    m_end = end;
}

std::unique_ptr<zvk::IFile> CScrambleQzrFile::ReleaseFile()
{
    return std::move(m_file);
}

uint32_t CScrambleQzrFile::Write(const void* data, uint32_t n)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t written = 0;
    while (written < n) {
        const uint32_t piece = std::min(kPiece, n - written);
        const uint32_t done = WritePiece(bytes + written, piece);
        written += done;
        // A piece written in part would put the next one at the wrong offset.
        if (done < piece)
            break;
    }
    return written;
}

uint32_t CScrambleQzrFile::WritePiece(const uint8_t* data, uint32_t n)
{
    if (!m_file || n == 0)
        return 0;
    if (!m_work)
        m_work = std::make_unique<uint8_t[]>(kPiece);
    std::memcpy(m_work.get(), data, n);
    const auto [first, last] = ScrambledSpan(m_position, n, m_start, m_end);
    // The offset enters as a key added to the value before the substitution.
    ApplyKeys(m_work.get(), first, last, m_position, m_forward,
        [](const std::array<uint8_t, 256>& forward, uint8_t value, uint8_t key) {
            return forward[static_cast<uint8_t>(value + key)];
        });
    const uint32_t done = std::min(m_file->Write(m_work.get(), n), n);
    m_position += done;
    return done;
}

uint32_t CScrambleQzrFile::Read(void* data, uint32_t n)
{
    if (!m_file || n == 0)
        return 0;
    auto* bytes = static_cast<uint8_t*>(data);
    const uint32_t done = std::min(m_file->Read(bytes, n), n);
    const auto [first, last] = ScrambledSpan(m_position, done, m_start, m_end);
    ApplyKeys(bytes, first, last, m_position, m_inverse,
        [](const std::array<uint8_t, 256>& inverse, uint8_t value, uint8_t key) {
            return static_cast<uint8_t>(inverse[value] - key);
        });
    m_position += done;
    return done;
}

int64_t CScrambleQzrFile::GetSize()
{
    return m_file ? m_file->GetSize() : -1;
}

int64_t CScrambleQzrFile::Seek(int64_t offset, uint32_t origin)
{
    if (!m_file)
        return -1;
    const int64_t result = m_file->Seek(offset, origin);
    if (result >= 0)
        m_position = result;
    return result;
}

bool CScrambleQzrFile::SetSize(int64_t n)
{
    if (!m_file || !m_file->SetSize(n))
        return false;
    m_position = m_file->GetPosition();
    return true;
}

void CScrambleQzrFile::Flush()
{
    if (m_file)
        m_file->Flush();
}

void CScrambleQzrFile::Close()
{
    m_file.reset();
}

bool CScrambleQzrFile::flushFailed() const
{
    return m_file && m_file->flushFailed();
}

bool CScrambleQzrFile::canRead()
{
    return m_file && m_file->canRead();
}

bool CScrambleQzrFile::canWrite()
{
    return m_file && m_file->canWrite();
}

bool CScrambleQzrFile::Reopen(uint32_t flags)
{
    if (!m_file || !m_file->Reopen(flags))
        return false;
    m_position = m_file->GetPosition();
    return true;
}

// ---- CCalcCrcQzrFile --------------------------------------------------------------------

CCalcCrcQzrFile::CCalcCrcQzrFile()
{
    InitCrcQzrTable();
}

uint32_t CCalcCrcQzrFile::Write(const void* data, uint32_t n)
{
    const std::array<uint32_t, 256>& table = CrcTable();
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t crc = m_crc;
    for (uint32_t i = 0; i < n; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    m_crc = crc;
    m_count += n;
    return n;
}
