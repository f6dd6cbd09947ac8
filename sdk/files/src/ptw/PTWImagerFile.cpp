// Reading PTW movies: recognition, the file set and the form of a recording, the merged
// frame order (the preset map), the records of the recording and of each frame, pixels and
// the side files.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>

#include <immintrin.h>

#include "PTWLayout.h"
#include "imager/BandedRead.h"
#include "zvk/Ascii.h"
#include "zvk/CpuFeatures.h"
#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/Path.h"
#include "zvk/PixelType.h"
#include "zvk/StagedFile.h"
#include "zvk/StringUtils.h"
#include "zvk/Values.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/files/PTWImagerFile.h"
#include "zvk/reduce/AbateCfgReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SAFFile.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file {

using namespace ptw;
using MH = SPTWMainHeader;
using PH = SPTWPresetHeader;
using FH = SPTWImageHeader;
// ReadMainHeader and ReadHeader cap their reads at the class's sizes, while the field offsets used
// on those buffers come from the layout structs. If the two sizes drifted apart, a field could lie
// beyond the bytes that were read.
static_assert(MH::kSize == CPTWImagerFile::kMainHeaderSize && PH::kSize == CPTWImagerFile::kPresetHeaderSize &&
              FH::kSize == CPTWImagerFile::kFrameHeaderSize);

namespace {

// Clears the two flag bits above each pixel's 14 bits of counts, 64 bytes a step where
// the processor has AVX2 and 16 otherwise: the compiler keeps the plain loop one pixel at
// a time, which cost four times the read of the frame.
[[gnu::noinline, gnu::target("avx2")]] void KeepCountBitsAvx2(uint16_t* pixels, size_t count) {
  // 0x3FFF keeps the low 14 bits: a pixel of 0xC123 becomes 0x0123. Masking twice gives the same
  // result as masking once.
  const __m256i mask = _mm256_set1_epi16(0x3FFF);
  size_t i = 0;
  // One step takes two registers of 16 pixels. With 70 pixels the loop runs twice, for 64 of them,
  // and the plain loop below does the last 6, so no store passes the end of the buffer. The
  // unaligned loads and stores accept a buffer or band that starts at an arbitrary pixel.
  for (; i + 32 <= count; i += 32) {
    auto* at = reinterpret_cast<__m256i*>(pixels + i);
    const __m256i a = _mm256_loadu_si256(at), b = _mm256_loadu_si256(at + 1);
    _mm256_storeu_si256(at, _mm256_and_si256(a, mask));
    _mm256_storeu_si256(at + 1, _mm256_and_si256(b, mask));
  }
  for (; i < count; ++i) pixels[i] &= 0x3FFF;
}

// The processor is asked at run time because KeepCountBitsAvx2 is compiled for AVX2 by its own
// attribute. Calling it without this test would stop a processor lacking AVX2 with an illegal
// instruction. The path below needs no more than SSE2.
void KeepCountBits(uint16_t* pixels, size_t count) {
  if (ProcessorHasAvx2()) return KeepCountBitsAvx2(pixels, count);
  size_t i = 0;
  const __m128i mask = _mm_set1_epi16(0x3FFF);
  for (; i + 8 <= count; i += 8) {
    auto* at = reinterpret_cast<__m128i*>(pixels + i);
    _mm_storeu_si128(at, _mm_and_si128(_mm_loadu_si128(at), mask));
  }
  for (; i < count; ++i) pixels[i] &= 0x3FFF;
}

bool s_enabled = true;
constexpr uint32_t kRead = 0x12;
// The four patterns share one ending, an underscore, a digit and the extension, six characters in
// all. IncPathOf and Members cut paths by that fixed length, so a pattern of another length would
// break both.
constexpr const char* kSetPatterns = "*_1.ptw|*_2.ptw|*_3.ptw|*_4.ptw";

// `size` must be at least 1, since size - 1 is unsigned and would wrap at 0. A 20-byte field with
// no zero byte gives 19 characters: its last byte is treated as the terminator's place whatever it
// holds.
std::string Text(const uint8_t* bytes, uint32_t size) {
  // At most size - 1 characters, up to the first zero byte.
  const auto* end = static_cast<const uint8_t*>(std::memchr(bytes, 0, size - 1));
  return std::string(reinterpret_cast<const char*>(bytes), end ? end - bytes : size - 1);
}

// `destination` must have room for `size` bytes. Text returns at most size - 1 characters, so
// after the clearing there is at least one zero byte behind the copy, and nothing of a longer
// earlier text remains.
void CopyText(char* destination, const uint8_t* bytes, uint32_t size) {
  const std::string text = Text(bytes, size);
  std::memset(destination, 0, size);
  std::memcpy(destination, text.data(), text.size());
}

bool IsSetMember(const std::string& path) { return path::WildcardMatch(kSetPatterns, path::GetFilename(path)); }

// The members of a set share one side file: rec_1.ptw and rec_3.ptw both lose their last six
// characters and give rec.inc. Another name merely changes its extension, so movie.ptw gives
// movie.inc.
std::string IncPathOf(const std::string& path) {
  if (IsSetMember(path)) return path.substr(0, path.size() - 6) + ".inc";
  return path::ChangeExtension(path, ".inc");
}

// The members of a recording opened at `path`: the numbered set, or the path alone.
std::array<std::string, 4> Members(IFileSystem* fs, const std::string& path, unsigned flags, bool& set) {
  std::array<std::string, 4> members;
  // Both the caller's flag and the name must ask for a set. A file named rec_2.ptw that is opened
  // without the flag is read alone, as member 0.
  set = (flags & kOpenPresetSet) != 0 && IsSetMember(path);
  if (!set) {
    members[0] = path;
    return members;
  }
  for (int k = 1; k <= 4; ++k) {
    // Dropping five characters keeps the underscore: rec_2.ptw leaves rec_, to which 1.ptw to
    // 4.ptw are added in turn. A member that does not exist leaves its entry empty and does not
    // move the later ones up, because the position in the array is the preset number in the merge.
    const std::string member = path.substr(0, path.size() - 5) + Format("{}.ptw", k);
    if (fs->FileExists(member)) members[k - 1] = member;
  }
  return members;
}

// A decimal number filling the whole text; anything else leaves `value` alone.
bool ParseDecimal(const std::string& text, double& value) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return false;
  double parsed = 0.0;
  // from_chars ignores the locale, so the decimal separator is a point on each machine. It stops
  // at the first character that does not fit, which is why `end` is compared with the end of the
  // text: "1.5 mm" parses as 1.5 but is refused here.
  const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), parsed);
  if (error != std::errc() || end != trimmed.data() + trimmed.size()) return false;
  value = parsed;
  return true;
}

const char* Flag(uint8_t b) { return b ? "T" : "F"; }

}  // namespace

bool CPTWImagerFile::enabled() { return s_enabled; }
void CPTWImagerFile::setEnabled(bool enabled) { s_enabled = enabled; }

// The factory gets the probing functions beside the class itself, so that a path or an open file
// can be tested for its signature without opening it as a recording.
bool CPTWImagerFile::Register() {
  SImagerFileFactoryExtraStuff extra;
  extra.CanOpen = &CPTWImagerFile::CanOpen;
  extra.CanOpenFile = &CPTWImagerFile::CanOpenFile;
  extra.CanCreate = &CPTWImagerFile::CanCreate;
  extra.GetDefaultExtension = &CPTWImagerFile::GetDefaultExtension;
  extra.GetFileSet = &CPTWImagerFile::GetFileSet;
  return imagerFileFactory()->Register<CPTWImagerFile>("PTW", extra);
}

bool CPTWImagerFile::CanOpen(IFileSystem* fs, const std::string& path, unsigned) {
  if (!s_enabled || fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, kRead);
  uint8_t signature[5] = {};
  return file && file->ReadBytes(signature, 5) && IsSignature(signature);
}

bool CPTWImagerFile::CanOpenFile(IFile* file, unsigned) {
  if (!s_enabled || file == nullptr) return false;
  uint8_t signature[5] = {};
  if (!file->ReadBytes(signature, 5)) return false;
  file->Seek(-5, 2);
  return IsSignature(signature);
}

std::string CPTWImagerFile::GetDefaultExtension(CReduceObjectArray&, unsigned) { return ".ptw"; }

bool CPTWImagerFile::GetFileSet(std::vector<std::string>& files, IFileSystem* fs, const std::string& path,
                                unsigned openFlags) {
  files.clear();
  if (fs == nullptr) return false;
  bool set = false;
  const auto members = Members(fs, path, openFlags, set);
  bool last = false;
  for (const auto& member : members) {
    if (member.empty()) continue;
    last = CanOpen(fs, member, 0);
    if (last) files.push_back(member);
  }
  const std::string inc = IncPathOf(path);
  // The side file is listed on its existence alone; its content is not looked at here, and it does
  // not affect the result.
  if (fs->FileExists(inc)) files.push_back(inc);
  return last;
}

CPTWImagerFile::CPTWImagerFile() = default;

// A failure while finishing cannot be returned from here. A caller who needs to know must call
// Close first and look at the object afterwards.
CPTWImagerFile::~CPTWImagerFile() { Close(); }

// Indices 0 to 3 name the members by preset, and the answer is empty for a member that is absent.
// Another index, such as -1, gives the path the caller opened.
std::string CPTWImagerFile::GetFilename(int index) {
  if (index >= 0 && index < 4) return m_members[index].path;
  return m_openedPath;
}

// Brings the object back to its unopened state. Both forms of Open call it first and again when a
// member fails, so a failed Open leaves no half-filled recording. Finish runs before the rest,
// while the paths, targets and member files are still in place.
void CPTWImagerFile::Close() {
  m_closeFailed = !Finish();
  m_openedPath.clear();
  m_incPath.clear();
  m_ptwTarget.clear();
  m_incTarget.clear();
  m_ptwRename = m_incRename = false;
  m_superframing = false;
  m_initialPreset = 0;
  m_width = m_height = m_numFrames = 0;
  // The map and each member's `next` must restart together. UpdatePresetMap continues from the
  // map's count and from those positions, so an empty map with a `next` left at 10 would begin the
  // merge at the eleventh frame.
  m_map.Reset();
  for (auto& member : m_members) {
    member.path.clear();
    member.header.fill(0);
    if (member.file) member.file->Close();
    member.file.reset();
    member.frameHeader.fill(0);
    member.cachedFrame = -1;
    member.numFrames = member.next = 0;
    member.firstTimeOfDay = -1;
  }
  m_fs = nullptr;
  // The bytes in m_presets stay as they were. FillFactoryCal and GetReduceObjects look at them
  // only while m_presetRecords is true, and DecideForm clears them before setting it.
  m_presetRecords = m_singleFile = false;
  m_presetCount = 0;
  m_staged.reset();
}

// Reads in two steps: 35 bytes for the signature and the header's stated size, then the header
// itself. It adds the member's frames to m_numFrames, so it must run once for each member after a
// Close; a second call would count the frames twice.
bool CPTWImagerFile::ReadMainHeader(SMember& member) {
  IFile* file = member.file.get();
  uint8_t start[35] = {};
  file->SeekToBegin();
  if (!file->ReadBytes(start, sizeof(start)) || !IsSignature(start)) return false;
  member.header.fill(0);
  // The stated size is capped by the buffer's. A shorter header leaves the zeros of the fill in
  // the fields it lacks, and the later readers see those fields as 0.
  const uint32_t size = std::min(At<uint32_t>(start, MH::kMainHeaderSizeAt), kMainHeaderSize);
  file->SeekToBegin();
  file->Read(member.header.data(), size);
  uint8_t* h = member.header.data();
  // Widened before the product: two 16-bit sides give at most 65535 x 65535 = 4294836225, which
  // still fits 32 unsigned bits.
  const uint32_t pixels = uint32_t{At<uint16_t>(h, MH::kWidth)} * At<uint16_t>(h, MH::kHeight);
  // Width and height win over the stored pixel count, and the frame size follows them. With 640 x
  // 512 pixels and a frame header of 1024 bytes that is 327680 + 512 = 328192 words. The change is
  // made in memory alone, and it matters beyond this method because the frame offsets are computed
  // from this field.
  if (At<uint32_t>(h, MH::kPixelsPerFrame) != pixels) {
    Set<uint32_t>(h, MH::kPixelsPerFrame, pixels);
    Set<uint32_t>(h, MH::kFrameSizeWords, pixels + At<uint32_t>(h, MH::kFrameHeaderSizeAt) / 2);
  }
  // 14 matches the count bits that KeepCountBits leaves in a pixel. GetReduceObjects passes the
  // value on as adBits.
  if (At<uint16_t>(h, MH::kBitResolution) == 0) Set<uint16_t>(h, MH::kBitResolution, 14);
  // A count beyond the frames the file holds would lead to reads past its end.
  const uint64_t record = uint64_t{At<uint32_t>(h, MH::kFrameSizeWords)} * 2;
  // Frames start at the header size the file states, not at the capped size read above. With first
  // = 3000, a record of 656384 bytes and a file of 2000000 bytes, the division gives 3, so a
  // header that claims 10 frames is cut to 3. The rounding down also drops a last frame that is
  // incomplete.
  const uint64_t first = At<uint32_t>(h, MH::kMainHeaderSizeAt);
  const int64_t length = file->GetSize();
  const uint64_t stored =
      record == 0 || length < 0 || static_cast<uint64_t>(length) < first ? 0 : (length - first) / record;
  member.numFrames = static_cast<uint32_t>(std::min<uint64_t>(At<uint32_t>(h, MH::kNumFrames), stored));
  m_numFrames += member.numFrames;
  return true;
}

// Decides how frames are found. Below version 6 a lone file goes through the same merge as a
// numbered set, with a single member, and its frames get the preset 0. From version 6 on each
// frame header names its own preset, and the preset count comes from the main header.
void CPTWImagerFile::DecideForm(SMember& member) {
  const uint8_t* h = member.header.data();
  char version[6] = {};
  std::memcpy(version, h + MH::kVersion, 5);
  if (uint32_from_ascii(version, 10) < 6) {
    m_singleFile = false;
    return;
  }
  m_singleFile = true;
  m_presetCount = h[MH::kNumPresets];
  m_superframing = m_presetCount > 1;
  // Separate preset records are taken only if their stated size matches the layout used here and
  // the frames do not begin right after a main header of the standard size, where no room for
  // records would be left. The limit of 8 keeps `p` inside m_presets.
  if (m_presetCount >= 2 && m_presetCount <= 8 && At<uint32_t>(h, MH::kPresetHeaderSizeAt) == kPresetHeaderSize &&
      At<uint32_t>(h, MH::kMainHeaderSizeAt) != kMainHeaderSize) {
    for (auto& record : m_presets) record.fill(0);
    // Preset 0 has no record of its own in the file. Its record is put together from the main
    // header's fields, so that the readers can treat all presets alike.
    uint8_t* r0 = m_presets[0].data();
    std::memcpy(r0, h + MH::kFilterText, 20);
    std::memcpy(r0 + 20, h + MH::kPresetExtra, 20);
    std::memcpy(r0 + PH::kPresetIntegrationTime, h + MH::kIntegrationTime, 4);
    std::memcpy(r0 + PH::kPresetCal, h + MH::kCalBlock, kCalBlockSize);
    std::memcpy(r0 + PH::kPresetQuadratic, h + MH::kCalQuadratic, 4);
    // The records of presets 1 and up follow the main header back to back. With three presets, two
    // records are read, each starting where the one before ended, so the position is set once.
    member.file->SetPosition(kMainHeaderSize);
    for (uint32_t p = 1; p < m_presetCount; ++p) member.file->Read(m_presets[p].data(), kPresetHeaderSize);
    m_presetRecords = true;
  }
}

bool CPTWImagerFile::Open(IFileSystem* fs, const std::string& path, unsigned openFlags) {
  Close();
  if (!s_enabled || fs == nullptr) return false;
  bool set = false;
  const auto members = Members(fs, path, openFlags, set);
  // Provisional for a lone file: DecideForm replaces it from the preset count where the version is
  // 6 or higher.
  m_superframing = set;
  m_incPath = IncPathOf(path);
  m_openedPath = path;
  m_fs = fs;
  bool first = true;
  for (int k = 0; k < 4; ++k) {
    if (members[k].empty()) continue;
    SMember& member = m_members[k];
    // Remembers which member the caller named. The merge does not depend on it, but
    // GetReduceObjects takes the camera, lens and filter texts from that member's header.
    if (ascii_case_equals(members[k], path)) m_initialPreset = k;
    member.path = members[k];
    member.file = fs->OpenFile(members[k], kRead);
    if (!member.file || !ReadMainHeader(member)) {
      Close();
      return false;
    }
    // Must follow ReadMainHeader, which supplies the frame count and the offsets that reading the
    // first frame header needs.
    NoteFirstTimeOfDay(static_cast<uint32_t>(k));
    const uint16_t w = At<uint16_t>(member.header.data(), MH::kWidth), h = At<uint16_t>(member.header.data(), MH::kHeight);
    // The first member present fixes the size of the recording, and a later member of another size
    // makes the whole Open fail. BeginFrame checks the destination against this one size,
    // whichever member the frame comes from.
    if (first) {
      m_width = w;
      m_height = h;
      if (!set) DecideForm(member);
      first = false;
    } else if (w != m_width || h != m_height) {
      Close();
      return false;
    }
  }
  return true;
}

// Opens a recording from a file without a path. Neither m_fs nor m_incPath is set, so
// ReadSideFiles has nothing to look for, and no other members are searched. The file is taken over
// only on success.
bool CPTWImagerFile::Open(std::unique_ptr<IFile>&& file, unsigned) {
  Close();
  if (!file) return false;
  uint8_t start[35] = {};
  file->SeekToBegin();
  if (!file->ReadBytes(start, sizeof(start)) || !IsSignature(start)) return false;
  SMember& member = m_members[0];
  member.file = std::move(file);
  if (!ReadMainHeader(member)) {
    // Hands the file back to the caller before Close, which would otherwise close and release it
    // along with the member.
    file = std::move(member.file);
    Close();
    return false;
  }
  m_width = At<uint16_t>(member.header.data(), MH::kWidth);
  m_height = At<uint16_t>(member.header.data(), MH::kHeight);
  DecideForm(member);
  NoteFirstTimeOfDay(0);
  return true;
}

// Puts one frame header into member.frameHeader. Each member keeps just the last one read, so a
// pointer into it shows another frame after the next call for the same member. `frame` counts
// within the member, not within the merged movie.
bool CPTWImagerFile::ReadHeader(uint32_t frame, uint32_t index) {
  if (index > 3) return false;
  SMember& member = m_members[index];
  if (!member.file || frame >= member.numFrames) return false;
  if (member.cachedFrame == frame) return true;
  const uint8_t* h = member.header.data();
  // The product is made in 64 bits. At 328192 words a frame, frame 7000 starts 4594688000 bytes
  // after the main header, which is more than 32 bits can hold.
  member.file->SetPosition(static_cast<int64_t>(At<uint32_t>(h, MH::kMainHeaderSizeAt) +
                                                uint64_t{frame} * At<uint32_t>(h, MH::kFrameSizeWords) * 2));
  member.frameHeader.fill(0);
  member.cachedFrame = -1;
  // Capped like the main header. When the file's frame headers are shorter, the fields beyond them
  // read as 0, not as values left from the previous frame.
  const uint32_t size = std::min(At<uint32_t>(h, MH::kFrameHeaderSizeAt), kFrameHeaderSize);
  member.file->Read(member.frameHeader.data(), size);
  member.cachedFrame = frame;
  return true;
}

// Extends the map until it holds entry `n` and does nothing if it already does. Entries are
// appended in order and not changed afterwards, so reading a late frame first costs the headers of
// the frames before it, once. False means that the frames ran out or a header or slot could not be
// had.
bool CPTWImagerFile::UpdatePresetMap(uint32_t n) {
  if (m_singleFile) {
    // A single file's frames name their own presets, in file order.
    while (m_map.count() <= n) {
      const uint32_t i = m_map.count();
      if (i >= m_members[0].numFrames || !ReadHeader(i, 0)) return false;
      const uint8_t number = m_members[0].frameHeader[FH::kPresetNumber];
      // Asking for the item at the count appends it; this is what makes the loop advance.
      SPresetInfo* slot = m_map.GetItem(i);
      if (slot == nullptr) return false;
      *slot = SPresetInfo{};
      // Numbers in the file start at 1, presets here at 0: 3 becomes 2 and 1 becomes 0. A header
      // with the number 0 is counted to preset 0 as well, where subtracting would give 255.
      slot->preset = number ? static_cast<uint8_t>(number - 1) : 0;
      slot->frame = i;
    }
    return true;
  }
  while (m_map.count() <= n) {
    const uint32_t i = m_map.count();
    SPresetInfo entry;
    int best = -1;
    uint64_t bestKey = 0;
    // A merge of up to four files, each taken in its own order: the member whose next frame has
    // the lowest frame counter goes first. With counters 10, 14 in member 0 and 10, 12 in member
    // 1, the order is 10 of member 0, then 10 and 12 of member 1, then 14. Equal counters go to
    // the lower member, because the comparison is strict.
    for (int k = 0; k < 4; ++k) {
      SMember& member = m_members[k];
      // A member that is absent, used up or unreadable at its next frame drops out of this round.
      // The headers of the members that lose a round stay cached, so a run of rounds reads one new
      // header at a time.
      if (member.numFrames == 0 || member.next >= member.numFrames || !ReadHeader(member.next, k)) continue;
      const uint64_t key = At<uint64_t>(member.frameHeader.data(), FH::kFrameCounter);
      if (best < 0 || key < bestKey) best = k, bestKey = key;
    }
    if (best < 0) return false;
    entry.preset = static_cast<uint8_t>(best);
    entry.frame = m_members[best].next++;
    SPresetInfo* slot = m_map.GetItem(i);
    if (slot == nullptr) return false;
    *slot = entry;
  }
  return true;
}

// A failure gives 0, which is also a valid frame number, so the result alone cannot tell the two
// apart.
uint32_t CPTWImagerFile::GetPresetFrame(uint32_t n) {
  if (!UpdatePresetMap(n)) return 0;
  return m_map.GetItem(n)->frame;
}

// Translates a frame of the movie into a member file, the frame's number in that file and its
// preset. In the merged form member and preset are the same number; in a single file the member is
// 0 and the preset comes from the frame header, which is then left in the cache.
bool CPTWImagerFile::Locate(uint32_t n, uint32_t& member, uint32_t& frame, uint8_t& preset) {
  if (n >= m_numFrames) return false;
  if (m_singleFile) {
    // A single file's frame sits at its own offset and names its preset: no frame before
    // it needs reading.
    if (!ReadHeader(n, 0)) return false;
    const uint8_t number = m_members[0].frameHeader[FH::kPresetNumber];
    preset = number ? static_cast<uint8_t>(number - 1) : 0;
    member = 0;
    frame = n;
    return true;
  }
  if (!UpdatePresetMap(n)) return false;
  // Copied out of the map, since a slot's pointer is good only until the map's window moves to
  // other records.
  const SPresetInfo entry = *m_map.GetItem(n);
  preset = entry.preset;
  member = entry.preset;
  frame = entry.frame;
  return member < 4 && frame < m_members[member].numFrames;
}

int CPTWImagerFile::GetPreset(unsigned frame) {
  uint32_t member = 0, index = 0;
  uint8_t preset = 0;
  return Locate(frame, member, index, preset) ? preset : -1;
}

// Walks the movie from its start. In a single file that reads one header a frame, so asking for a
// preset that does not occur costs a pass over the whole recording. An unreadable frame ends the
// search with the same -1 as a preset not found.
int CPTWImagerFile::GetFirstPresetFrame(int preset) {
  for (uint32_t i = 0; i < m_numFrames; ++i) {
    const int p = GetPreset(i);
    if (p < 0) return -1;
    if (p == preset) return static_cast<int>(i);
  }
  return -1;
}

// Flags beyond the eighth stay false. A numbered set reports the members that were opened, so
// there may be gaps; a single file reports a run from 0 as long as the header's preset count,
// without checking that frames for them exist.
bool CPTWImagerFile::GetAvailablePresets(Span<bool> flags) {
  std::fill(flags.begin(), flags.end(), false);
  bool any = false;
  for (size_t i = 0; i < flags.size() && i < 8; ++i) {
    flags[i] = m_singleFile ? i < m_presetCount : (i < 4 && m_members[i].file != nullptr);
    any = any || flags[i];
  }
  return any;
}

namespace {

constexpr int64_t kMicrosecondsPerDay = 86400000000LL;
// More days than any recording spans: a frame period or a time of day out of all reason
// moves no frame further than this.
constexpr int64_t kMaxDaysAfterFileDate = 36600;

// The fraction is spread over three fields: hundredths, one more digit for thousandths, and the
// microseconds within the millisecond. 01:02:03 with 47, 3 and 250 is 3723 s + 473 ms + 250 us =
// 3723473250.
int64_t HeaderTimeOfDay(const uint8_t* h) {
  return int64_t{h[SPTWImageHeader::kHour]} * 3600000000LL + int64_t{h[SPTWImageHeader::kMinute]} * 60000000LL +
         int64_t{h[SPTWImageHeader::kSecond]} * 1000000LL +
         (int64_t{h[SPTWImageHeader::kHundredths]} * 10 + h[SPTWImageHeader::kThousandths]) * 1000 +
         At<uint16_t>(h, SPTWImageHeader::kMicroseconds);
}

}  // namespace

// Must run before HeaderTime is asked for later frames. The -1 that remains for a member without
// frames makes HeaderTime keep the file's date as it is.
void CPTWImagerFile::NoteFirstTimeOfDay(uint32_t index) {
  SMember& member = m_members[index];
  member.firstTimeOfDay = -1;
  if (member.numFrames > 0 && ReadHeader(0, index)) member.firstTimeOfDay = HeaderTimeOfDay(member.frameHeader.data());
}

CDateTime CPTWImagerFile::HeaderTime(const SMember& member, uint32_t index, const uint8_t* h) const {
  const uint8_t* m = member.header.data();
  const CDate date(At<int16_t>(m, MH::kYear), m[MH::kMonth], m[MH::kDay]);
  const CTime time(h[FH::kHour], h[FH::kMinute], h[FH::kSecond], static_cast<uint16_t>(h[FH::kHundredths] * 10 + h[FH::kThousandths]),
                   At<uint16_t>(h, FH::kMicroseconds));
  const CDateTime onFileDate(date, time, CDateTime::Unknown, std::nullopt);
  // The file holds one date and each frame its time of day, which starts again at every
  // midnight. The frame lies on the day that puts it nearest to where the frame period
  // expects it after the first frame (without a usable period, within half a day of it).
  if (index == 0 || member.firstTimeOfDay < 0 || !date.ok()) return onFileDate;
  // A period of zero, below zero, infinite or not a number counts as unknown, and `expected` stays
  // 0.
  const double period = static_cast<double>(At<float>(m, MH::kFramePeriod));
  double expected = 0.0;
  if (std::isfinite(period) && period > 0.0)
    expected = std::min(double(index) * period * 1e6, double(kMaxDaysAfterFileDate * kMicrosecondsPerDay));
  // Negative once midnight has passed. Let the first frame be at 23:59:50 and frame 200 at
  // 00:00:10, with a period of 0.1 s: 20 s are expected, sinceFirst is -86380 s, and (20 + 86380)
  // / 86400 = 1, so the frame lies on the next day.
  const double sinceFirst = double(HeaderTimeOfDay(h) - member.firstTimeOfDay);
  // The lower limit keeps a frame from being placed before the file's date. The upper one keeps
  // the product below in range: 36600 days are about 3.2e15 microseconds, well inside 64 bits and
  // still exact in a double.
  const double days = std::clamp(std::round((expected - sinceFirst) / double(kMicrosecondsPerDay)), 0.0,
                                 double(kMaxDaysAfterFileDate));
  if (days == 0.0) return onFileDate;
  return onFileDate + std::chrono::microseconds(static_cast<int64_t>(days) * kMicrosecondsPerDay);
}

// Builds the time from the frame header's IRIG fields, which carry a day of the year and no month.
// BeginFrame calls it when bit 0 of the flags is set.
CDateTime CPTWImagerFile::IrigTime(const uint8_t* h) const {
  // One field holds the whole fraction of the second: 473250 splits into 473 ms and 250 us.
  const uint32_t us = At<uint32_t>(h, FH::kIrigMicrosecond);
  const CTime time(h[FH::kIrigHour], h[FH::kIrigMinute], h[FH::kIrigSecond], static_cast<uint16_t>(us / 1000),
                   static_cast<uint16_t>(us % 1000));
  std::optional<int16_t> year;
  // Bit 2 set means that no year is given, and the date is then made without one. Otherwise the
  // stored value counts from 2000, so 21 gives 2021.
  if ((h[FH::kIrigFlags] & 4) == 0) year = static_cast<int16_t>(2000 + h[FH::kIrigYear]);
  return CDateTime(CIrigDate(year, At<uint16_t>(h, FH::kIrigDay)), time, CDateTime::Unknown, std::nullopt);
}

bool CPTWImagerFile::FillFrameRecords(CReduceObjectArray& records, const SMember& member, const uint8_t* h,
                                      uint8_t preset, const CDateTime& time, bool forFrame) {
  const uint16_t stream = m_streamOffset;
  // Whole microseconds, truncated: a value that is no number or does not fit 32 unsigned
  // bits has no such form and the frame header is refused.
  const double intTime = static_cast<double>(At<float>(h, FH::kFrameIntegration)) * 1e6;
  // Written as a negated range so that a NaN, for which both comparisons are false, is refused
  // too. Values just above -1 pass because the cast truncates them to 0. An integration time of
  // 0.001953125 s is 1953.125 us and is stored as 1953.
  if (!(intTime > -1.0 && intTime < 4294967296.0)) {
    logger().WriteLine(Format("CPTWImagerFile: the integration time {} s of a frame header is out of range",
                              At<float>(h, FH::kFrameIntegration)));
    return false;
  }
  const uint32_t intTimeUs = static_cast<uint32_t>(intTime);
  if (forFrame) {
    auto info = records.GetFrameInfoForStream(stream, preset, true);
    info->valid = true;
    info->time = time;
    info->preset = preset;
    info->frame = static_cast<int64_t>(At<uint64_t>(h, FH::kFrameCounter));
    auto& x = info->extra;
    // Cleared first because the record may still carry an earlier frame's entries.
    // GetReduceObjects announces the same names with the same units and types as placeholders, so
    // an entry added here needs its counterpart there.
    x.Clear();
    x.Add("IntegrationTime", CUInt32::ToString(intTimeUs), "us", "float");
    x.Add("NumPresets", CUInt8::ToString(h[FH::kPresetNumber]), "", "int");
    x.Add("DetectorTemp", CFlt32::ToString(At<float>(h, FH::kDetectorTemp)), "K", "float");
    for (int i = 0; i < 4; ++i)
      x.Add(Format("SensorTemp[{}]", i), CFlt32::ToString(At<float>(h, FH::kSensorTemp + 4 * i)), "K", "float");
    x.Add("PageIndex", CUInt8::ToString(h[FH::kPageIndex]), "", "int");
    x.Add("LockinPeriod", CUInt32::ToString(At<uint32_t>(h, FH::kLockinPeriod)), "", "int");
    x.Add("LockinPhase", CUInt32::ToString(At<uint32_t>(h, FH::kLockinPhase)), "", "int");
    x.Add("LockinMin", Flag(h[FH::kLockinMinAt]), "", "bool");
    x.Add("LockinMax", Flag(h[FH::kLockinMaxAt]), "", "bool");
    x.Add("SignalNumber", CUInt8::ToString(h[FH::kSignalNumber]), "", "int");
    for (int i = 0; i < 4; ++i)
      x.Add(Format("LockinMeanValue[{}]", i), CUInt16::ToString(At<uint16_t>(h, FH::kLockinMean + 2 * i)), "", "int");
  }
  // A missing record is not an error; false is kept for a refused integration time.
  auto lfi = records.GetObjectByTypeForStream<reduce::CLorvaneFrameInfoReduceObject>(stream, preset, true);
  if (!lfi) return true;
  // For the recording as a whole the record's preset and frame are left alone and just the
  // header's values are filled in; for a frame it is reset first.
  if (forFrame) {
    lfi->Default();
    lfi->preset = preset;
    lfi->frame = static_cast<int64_t>(At<uint64_t>(h, FH::kFrameCounter));
  }
  lfi->valid = true;
  lfi->SourceKind = 3;
  lfi->TimeStamp = static_cast<int64_t>(At<uint64_t>(h, FH::kFrameStamp));
  lfi->FrameCounter = static_cast<int64_t>(At<uint64_t>(h, FH::kFrameCounter));
  lfi->NumPresets = h[FH::kPresetNumber];
  lfi->HeaderWord1 = At<uint16_t>(member.header.data(), MH::kFileWord);
  lfi->DetectorTemp = At<float>(h, FH::kDetectorTemp);
  for (int i = 0; i < 4; ++i) lfi->SensorTemp[i] = At<float>(h, FH::kSensorTemp + 4 * i);
  lfi->IntegrationTime = static_cast<int32_t>(intTimeUs);
  lfi->PageIndex = h[FH::kPageIndex];
  lfi->HeaderWord4 = At<uint16_t>(h, FH::kAuxWord);
  lfi->LockinPeriod = static_cast<int32_t>(At<uint32_t>(h, FH::kLockinPeriod));
  lfi->LockinPhase = static_cast<int32_t>(At<uint32_t>(h, FH::kLockinPhase));
  lfi->LockinMin = h[FH::kLockinMinAt];
  lfi->LockinMax = h[FH::kLockinMaxAt];
  lfi->SignalNumber = h[FH::kSignalNumber];
  for (int i = 0; i < 4; ++i) lfi->LockinMeanValue[i] = At<uint16_t>(h, FH::kLockinMean + 2 * i);
  lfi->TimeFlags = h[FH::kIrigFlags];
  lfi->DayOfYear = At<uint16_t>(h, FH::kIrigDay);
  lfi->Hour = h[FH::kIrigHour];
  lfi->Minute = h[FH::kIrigMinute];
  lfi->Second = h[FH::kIrigSecond];
  lfi->Microsecond = static_cast<int32_t>(At<uint32_t>(h, FH::kIrigMicrosecond));
  lfi->Year = h[FH::kIrigYear];
  return true;
}

// The calibration of preset `preset`: its preset record, else the member's main header.
void CPTWImagerFile::FillFactoryCal(CReduceObjectArray& records, const SMember& member, const uint8_t* h,
                                    uint8_t preset, bool testModel, bool create) {
  const uint8_t* block = nullptr;
  const uint8_t* quadratic = nullptr;
  // A block counts when its present field is nonzero and, if `testModel` is set, its model is 2 or
  // 3. A preset record that fails this is passed over in favour of the main header's block, so a
  // preset without a calibration of its own takes the common one.
  const auto usable = [&](const uint8_t* cal) {
    const uint32_t model = At<uint32_t>(cal, kCalModel);
    return At<uint32_t>(cal, kCalPresent) != 0 && (!testModel || model == 2 || model == 3);
  };
  if (m_presetRecords && preset < 8 && usable(m_presets[preset].data() + PH::kPresetCal)) {
    block = m_presets[preset].data() + PH::kPresetCal;
    quadratic = m_presets[preset].data() + PH::kPresetQuadratic;
  } else if (usable(member.header.data() + MH::kCalBlock)) {
    block = member.header.data() + MH::kCalBlock;
    quadratic = member.header.data() + MH::kCalQuadratic;
  }
  // With `create` false and no usable block, a record that already exists is still fetched. The
  // Default that follows then wipes it, so a calibration from an earlier frame does not linger for
  // one that has none.
  auto cal = records.GetObjectByTypeForStream<reduce::CLorvaneFactoryCalReduceObject>(m_streamOffset, preset,
                                                                                      create || block != nullptr);
  if (!cal) return;
  cal->Default();
  if (block == nullptr) return;
  cal->preset = preset;
  cal->TypeID = At<uint32_t>(block, kCalModel);
  cal->A = At<float>(block, kCalA);
  cal->B = At<float>(block, kCalB);
  cal->C = At<float>(block, kCalCountsOffset);
  cal->D = At<float>(block, kCalTimeOffset);
  cal->E = At<float>(block, kCalC);
  cal->F = At<float>(block, kCalTransmission);
  cal->StreamP2 = At<float>(quadratic, 0);
  cal->Underflow = At<uint32_t>(block, kCalCountsLow);
  cal->Overflow = At<uint32_t>(block, kCalCountsHigh);
  cal->TMin = At<float>(block, kCalTempMin);
  cal->TMax = At<float>(block, kCalTempMax);
  cal->CameraTemp = At<float>(h, FH::kDetectorTemp);
  // Stored in microseconds. A single file can change its integration time from frame to frame, so
  // there the frame header counts; otherwise the value of the member's main header is used.
  cal->IntTime = m_singleFile ? At<float>(h, FH::kFrameIntegration) * 1e6f
                              : At<float>(member.header.data(), MH::kIntegrationTime) * 1e6f;
  cal->valid = true;
}

bool CPTWImagerFile::GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  uint32_t member = 0, index = 0;
  uint8_t p = 0;
  if (!Locate(frame, member, index, p) || p > 7) return false;
  preset = p;
  // Locate may answer from the map without reading, or leave another frame's header in the cache,
  // so the wanted one is asked for here. If it is already there, this costs nothing.
  if (!ReadHeader(index, member)) return false;
  const uint8_t* h = m_members[member].frameHeader.data();
  if (!FillFrameRecords(records, m_members[member], h, p, HeaderTime(m_members[member], index, h), true))
    return false;
  // Accepts a calibration of whatever model and makes a record even where there is none.
  // BeginFrame passes the opposite flags: models 2 and 3 alone, and no empty record.
  FillFactoryCal(records, m_members[member], h, p, false, true);
  return true;
}

// The common first half of GetFrame and GetFrameDeferred: checks the destination, finds the frame,
// fills its records and works out where its pixels start. No pixels are read, so the preset and
// the records are already set if the pixel read fails later.
bool CPTWImagerFile::BeginFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records,
                                SMember*& member, int64_t& pixelsAt) {
  // The rows must lie back to back, because the pixels are read as one run of bytes straight into
  // the destination. A plane stride of 0 is accepted as not given.
  if (dst.type != UInt16 || dst.data == nullptr || dst.width != m_width || dst.height != m_height ||
      dst.rowStride != uint64_t{m_width} * 2 || (dst.planeStride != 0 && dst.planeStride != dst.rowStride * m_height))
    return false;
  uint32_t index = 0, at = 0;
  uint8_t p = 0;
  if (!Locate(frame, at, index, p) || p > 7) return false;
  preset = p;
  if (!ReadHeader(index, at)) return false;
  SMember& m = m_members[at];
  const uint8_t* h = m.frameHeader.data();
  const CDateTime time = (h[FH::kIrigFlags] & 1) ? IrigTime(h) : HeaderTime(m, index, h);
  if (!FillFrameRecords(records, m, h, p, time, true)) return false;
  FillFactoryCal(records, m, h, p, true, false);
  const uint8_t* mh = m.header.data();
  // The frame header is skipped by the size the file states, even where ReadHeader read less of
  // it. With a main header of 3000 bytes, frames of 656384 and frame headers of 1024, the pixels
  // of frame 2 start at 3000 + 1312768 + 1024 = 1316792.
  pixelsAt = static_cast<int64_t>(At<uint32_t>(mh, MH::kMainHeaderSizeAt) +
                                  uint64_t{index} * At<uint32_t>(mh, MH::kFrameSizeWords) * 2 +
                                  At<uint32_t>(mh, MH::kFrameHeaderSizeAt));
  member = &m;
  return true;
}

namespace {

// A single file's pixels carry two flag bits above their counts.
struct SCountBits {
  bool mask = false;
  // `length` is in bytes and is halved to pixels, so a band must hold whole pixels; an odd length
  // would leave its last byte unmasked.
  void operator()(uint8_t* band, uint32_t length) const {
    if (mask) KeepCountBits(reinterpret_cast<uint16_t*>(band), length / 2);
  }
};

}  // namespace

bool CPTWImagerFile::GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  SMember* m = nullptr;
  int64_t pixelsAt = 0;
  return BeginFrame(dst, frame, preset, records, m, pixelsAt) && ReadPixels(*m, pixelsAt, dst);
}

bool CPTWImagerFile::ReadPixels(SMember& member, int64_t pixelsAt, TypedImageView dst) {
  const uint32_t bytes = m_width * m_height * 2;
  auto* pixels = static_cast<uint8_t*>(dst.data);
  // Where the stream reads in place from several threads, each band is masked right after
  // its read while it is in that core's cache (1280 x 1024 from the page cache: see
  // bench/files); otherwise one read, then one pass. Measured slower for the one read (four
  // cores, against a plain read of the same bytes: 0.73 to 0.78 for this pass, 0.95 without
  // it): the pass over the task scheduler's threads in ranges of 16k pixels (0.44) or in four
  // ranges (0.55 to 0.58), masking on those threads while this one reads the next piece
  // (0.57 to 0.60), and masking each piece of 128 KiB to 2 MiB right after its read (0.64 to
  // 0.74). A pass that only tests the flag bits costs as much as one that clears them: the
  // time is in reading back what the read wrote.
  if (member.file->canReadAtConcurrently())
    return ReadInBands(*member.file, pixels, bytes, pixelsAt, 2, SCountBits{m_singleFile});
  member.file->SetPosition(pixelsAt);
  member.cachedFrame = -1;  // the file position moved past the header
  if (!member.file->ReadBytes(pixels, bytes)) return false;
  if (m_singleFile) KeepCountBits(reinterpret_cast<uint16_t*>(pixels), size_t{m_width} * m_height);
  return true;
}

// On success, a null `pending` means that the pixels are already in `dst`, and a non-null one that
// they still have to be read. In that case the destination's memory and this object's open file
// must stay in place until the read is done.
bool CPTWImagerFile::GetFrameDeferred(TypedImageView dst, unsigned frame, uint8_t& preset,
                                      CReduceObjectArray& records, IPendingFrameRead*& pending) {
  pending = nullptr;
  SMember* m = nullptr;
  int64_t pixelsAt = 0;
  if (!BeginFrame(dst, frame, preset, records, m, pixelsAt)) return false;
  // Without concurrent reads, nothing can be put off: the file's single position would be moved by
  // the next header read, so the pixels are read at once.
  if (!m->file->canReadAtConcurrently()) return ReadPixels(*m, pixelsAt, dst);
  const uint64_t rowBytes = uint64_t{m_width} * 2;
  // A frame cut off by the end of the file fails here, as the whole read would.
  if (!WithinFile(*m->file, pixelsAt, rowBytes * m_height)) return false;
  pending = KeepPendingRead(m_pendingRows, CBandedPendingRead<SCountBits>(*m->file, static_cast<uint8_t*>(dst.data),
                                                                         rowBytes, m_height, pixelsAt, 2,
                                                                         SCountBits{m_singleFile}));
  return true;
}

// Describes the recording as a whole: camera and source, then each preset from its first frame,
// then the order for merging presets, and last the side files. It may read many frame headers,
// since the first frame of each preset has to be found.
bool CPTWImagerFile::GetReduceObjects(CReduceObjectArray& records) {
  const uint16_t stream = m_streamOffset;
  auto info = records.GetSourceInfoForStream(stream, true);
  auto camera = records.GetObjectByTypeForStream<reduce::CLorvaneCameraInfoReduceObject>(stream, 0xFF, true);
  if (!info || !camera) return false;
  const SMember& main = m_singleFile ? m_members[0] : m_members[std::clamp(m_initialPreset, 0, 3)];
  const uint8_t* h = main.header.data();
  camera->Default();
  camera->valid = true;
  CopyText(camera->CameraName, h + MH::kCameraText, 20);
  CopyText(camera->LensName, h + MH::kLensText, 20);
  CopyText(camera->FilterName, h + MH::kFilterText, 20);
  CopyText(camera->ExtraName, h + MH::kExtraText, 20);
  CopyText(camera->SerialNumber, h + MH::kSerialText, 11);
  camera->HeaderFloat0 = At<float>(h, MH::kCameraValues);
  camera->HeaderFloat1 = At<float>(h, MH::kCameraValues + 4);
  camera->HeaderFloat2 = At<float>(h, MH::kCameraValues + 8);
  camera->HeaderFloat3 = At<float>(h, MH::kCameraValues + 12);
  camera->HeaderByte = h[MH::kCameraByte];
  camera->HeaderInt = At<int32_t>(h, MH::kCameraInteger);
  camera->HeaderBytes[0] = h[MH::kCameraByte2];
  camera->HeaderBytes[1] = h[MH::kCameraByte3];
  camera->HeaderBytes[2] = h[MH::kCameraByte4];
  camera->HeaderBytes[3] = h[MH::kCameraByte5];
  info->Default();
  info->valid = true;
  info->adBits = At<uint16_t>(h, MH::kBitResolution);
  info->camera = Text(h + MH::kCameraText, 20);
  info->lens = Text(h + MH::kLensText, 20);
  info->filter = Text(h + MH::kFilterText, 20);
  info->cameraSerial = Text(h + MH::kSerialText, 11);
  info->dataType = UInt16;
  info->pixelType = pixelUInt16;
  info->imageWidth = info->frameWidth = info->packetWidth = static_cast<uint16_t>(m_width);
  info->imageHeight = info->frameHeight = info->packetHeight = static_cast<uint16_t>(m_height);
  info->numFramesPerPacket = 0;
  info->offset = SRect();
  info->interlaced = false;
  info->adBitShift = 0;
  info->baseUnit = COUNTS;
  info->presetSequencing = info->superframing = m_superframing;
  bool calibrated = false;
  const int presets = m_singleFile ? 8 : 4;
  for (int i = 0; i < presets; ++i) {
    const SMember& m = m_singleFile ? m_members[0] : m_members[i];
    auto& pi = info->presets[i];
    pi.available = m_singleFile ? static_cast<uint32_t>(i) < m_presetCount : m.file != nullptr;
    if (!pi.available) continue;
    const uint8_t* mh = m.header.data();
    pi.frameRateValid = true;
    pi.frameRate = 1.0f / At<float>(mh, MH::kFramePeriod);
    pi.intTimeValid = true;
    // In milliseconds, so 0.002 s becomes 2. For a single file this is a first value, replaced
    // below by that of the preset's first frame.
    pi.intTime = 1000.0 * (m_presetRecords ? At<float>(m_presets[i].data(), PH::kPresetIntegrationTime)
                                           : At<float>(mh, MH::kIntegrationTime));
    // A single file does not state how its frames divide among the presets. The whole count goes
    // to preset 0, so that the sum over the presets is still the length of the recording.
    pi.numFrames = m_singleFile ? (i == 0 ? m.numFrames : 0) : m.numFrames;
    pi.calibrated = false;
    uint32_t frame = 0;
    uint32_t member = m_singleFile ? 0 : static_cast<uint32_t>(i);
    if (m_singleFile) {
      // The main header may promise more presets than the frames use. A preset that no frame names
      // is withdrawn here, although GetAvailablePresets still reports it.
      const int first = GetFirstPresetFrame(i);
      if (first < 0) {
        pi.available = false;
        continue;
      }
      frame = static_cast<uint32_t>(first);
    }
    // An available preset must have a readable first frame; if not, the whole call fails, with the
    // records before it already filled.
    if (!ReadHeader(frame, member)) return false;
    const uint8_t* fh = m_members[member].frameHeader.data();
    if (m_singleFile) pi.intTime = 1000.0 * At<float>(fh, FH::kFrameIntegration);
    if (!FillFrameRecords(records, m, fh, static_cast<uint8_t>(i), CDateTime(), false)) return false;
    auto frameInfo = records.GetFrameInfoForStream(stream, static_cast<uint8_t>(i), true);
    for (const char* name : {"IntegrationTime", "NumPresets", "DetectorTemp", "SensorTemp[0]", "SensorTemp[1]",
                             "SensorTemp[2]", "SensorTemp[3]", "PageIndex", "LockinPeriod", "LockinPhase", "LockinMin",
                             "LockinMax", "SignalNumber", "LockinMeanValue[0]", "LockinMeanValue[1]",
                             "LockinMeanValue[2]", "LockinMeanValue[3]"}) {
      const std::string n = name;
      const bool kelvin = n == "DetectorTemp" || n.starts_with("SensorTemp");
      const bool flag = n == "LockinMin" || n == "LockinMax";
      // Announces the frame values by name, unit and type before a frame has been read;
      // FillFrameRecords supplies the values.
      frameInfo->extra.AddPlaceholder(n, n == "IntegrationTime" ? "us" : (kelvin ? "K" : ""),
                                      n == "IntegrationTime" || kelvin ? "float" : (flag ? "bool" : "int"));
    }
    const uint8_t* cal = m_presetRecords ? m_presets[i].data() + PH::kPresetCal : mh + MH::kCalBlock;
    const uint32_t model = At<uint32_t>(cal, kCalModel);
    if (At<uint32_t>(cal, kCalPresent) != 0 && (model == 2 || model == 3)) {
      // The block was tested above with the same conditions that FillFactoryCal applies, so it
      // picks the same one.
      FillFactoryCal(records, m, fh, static_cast<uint8_t>(i), true, true);
      if (auto r = records.GetObjectByTypeForStream<reduce::CLorvaneFactoryCalReduceObject>(stream, i, false)) {
        r->StreamP2 = 0.0f;
        r->IntTime = m_singleFile ? At<float>(fh, FH::kFrameIntegration) * 1e6f : At<float>(mh, MH::kIntegrationTime) * 1e6f;
        pi.calibrated = true;
        pi.minTemp = r->TMin;
        pi.maxTemp = r->TMax;
        calibrated = true;
      }
    }
  }
  if (calibrated) {
    std::vector<reduce::SAbateSortHelper> sorted;
    for (int p = 0; p < 8; ++p) {
      // Looks at all eight presets, whatever the form of the recording; those without a valid
      // calibration take no part in the merge.
      auto r = records.GetObjectByTypeForStream<reduce::CLorvaneFactoryCalReduceObject>(stream, p, false);
      if (r && r->valid) sorted.push_back({static_cast<uint8_t>(p), r->TMax, info->presets[p].intTime});
    }
    reduce::SAbateSortHelper::Sort(sorted);
    auto abate = records.GetObjectByTypeForStream<reduce::CAbateCfgReduceObject>(stream, 0xFF, true);
    abate->valid = abate->enabled = true;
    abate->mode = static_cast<reduce::EAbateMode>(0);
    for (size_t j = 0; j < sorted.size(); ++j) {
      const uint8_t p = sorted[j].preset;
      auto r = records.GetObjectByTypeForStream<reduce::CLorvaneFactoryCalReduceObject>(stream, p, false);
      // presetOrder is indexed by rank, unlike the thresholds. If the sort gives presets 2, 0, 1,
      // then presetOrder[0] is 2, while the limits of preset 2 go to index 2.
      abate->presetOrder[j] = p;
      // Thresholds belong to their preset, where the merge looks them up.
      abate->lowThresholds[p] = static_cast<uint16_t>(r->Underflow);
      abate->highThresholds[p] = static_cast<uint16_t>(r->Overflow);
    }
  }
  auto objectParameters = records.GetObjectParametersForStream(stream, true);
  objectParameters->Default();
  objectParameters->valid = true;
  objectParameters->source = true;
  objectParameters->editableFlags = calibrated ? 0x14D : 0;
  // Optional additions: a missing or unreadable side file leaves its records out and does not
  // change the result.
  ReadSideFiles(records);
  return true;
}

void CPTWImagerFile::ReadSideFiles(CReduceObjectArray& records) {
  if (m_fs == nullptr || m_incPath.empty()) return;
  if (m_fs->IsFile(m_incPath)) {
    CSAFFile saf;
    double ih = 0.0, iv = 0.0;
    // Both angles must be plain decimal numbers. If one is missing or malformed, no field of view
    // is recorded, so a record with one angle left at 0 cannot arise from an incomplete file.
    if (saf.Load(m_fs, m_incPath) && ParseDecimal(saf["IHFOV"].ToString(), ih) &&
        ParseDecimal(saf["IVFOV"].ToString(), iv)) {
      auto fov = records.GetFOVForStream(m_streamOffset, true);
      fov->valid = true;
      fov->ihFov = ih;
      fov->ivFov = iv;
    }
  }
  // Named after the side file, not after the member, so a set shares its settings as well:
  // rec_2.ptw leads to rec.inc and from there to rec.qzrset.
  const std::string settings = path::ChangeExtension(m_incPath, ".qzrset");
  if (!m_fs->IsFile(settings)) return;
  std::unique_ptr<IFile> file = m_fs->OpenFile(settings, kRead);
  if (!file) return;
  const int64_t size = file->GetSize();
  // The limit of 256 MiB is checked before the text is allocated, and it keeps the size within the
  // 32-bit count that ReadBytes takes.
  if (size < 0 || size > (int64_t{1} << 28)) return;
  std::string text(static_cast<size_t>(size), '\0');
  // The workspace record is fetched only after the whole text has been read, so a short read does
  // not leave a truncated document behind.
  if (!file->ReadBytes(text.data(), static_cast<uint32_t>(size))) return;
  auto workspace = records.GetObjectByTypeForStream<reduce::CWorkspaceReduceObject>(0, 0xFF, true);
  workspace->valid = true;
  workspace->xml = std::move(text);
}

}  // namespace zvk::file
