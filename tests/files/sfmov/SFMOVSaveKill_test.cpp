// SFMOV headers that outgrow or leave their reserve move 68 MB of frames: a save killed at
// any of 20 moments leaves the old movie or the new one, byte for byte, and every frame
// reads back; a full disk fails the save and leaves the old movie.

#include <gtest/gtest.h>


#include "SFMOVWriterSupport.h"
#include "SaveKiller.h"
#include "zvk/Format.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/SAFFile.h"

namespace zvk::file::test {
namespace {

using zvk::test::CSaveKiller;
using zvk::test::FrameHashes;

// 104 frames of 640 x 512 16-bit pixels: a data section of 68 MB.
constexpr unsigned kW = 640, kH = 512, kFrames = 104;
constexpr unsigned kNotes = 400;

std::string Bytes(const std::string& path) {
  CMemFile memory;
  return IFileSystem::Copy(fileSystem(), path, &memory) ? std::string(reinterpret_cast<const char*>(memory.data()), memory.size())
                                                        : std::string();
}

// The header edits of the saf-edit tool: 400 notes added, or removed again.
void AddNotes(CSAFFile& header) {
  for (unsigned i = 0; i < kNotes; ++i) header.SetTagValue(Format("note{:03}", i), "a remark that takes its room");
}

void RemoveNotes(CSAFFile& header) {
  for (unsigned i = 0; i < kNotes; ++i) header.RemoveTag(Format("note{:03}", i));
}

bool EditAndSave(const std::string& path, void (*edit)(CSAFFile&)) {
  CSAFFile header;
  if (!header.Load(path)) return false;
  edit(header);
  return header.Save();
}

// The bytes the in-place save wrote for the same edit: the data moved inside a copy of
// the old file by the stream's insert or remove, the header written over its start.
std::string InPlaceBytes(const std::string& path, const std::string& old, void (*edit)(CSAFFile&)) {
  CSAFFile header;
  EXPECT_TRUE(header.Load(path));
  edit(header);
  CMemFile memory;
  EXPECT_TRUE(memory.WriteBytes(old.data(), static_cast<uint32_t>(old.size())));
  unsigned dataPosition = header.GetDataPosition();
  EXPECT_TRUE(header.Update(&memory, dataPosition, true));
  return std::string(reinterpret_cast<const char*>(memory.data()), memory.size());
}

class SFMOVSaveKill : public ::testing::Test {
 protected:
  void SetUp() override {
    m_path = m_dir / "movie.sfmov";
    CReduceObjectArray records;
    AddSourceInfo(records, UInt16, kW, kH);
    CSFMOVImagerFile movie;
    ASSERT_TRUE(movie.Create(fileSystem(), m_path, records, 0));
    for (unsigned i = 0; i < kFrames; ++i) {
      SetFrameTime(records, i * 1000);
      auto bytes = FrameBytes(UInt16, kW, kH, i);
      ASSERT_TRUE(movie.PutFrame(View(UInt16, kW, kH, bytes), 0, records));
    }
    movie.Close();
    m_frames = FrameHashes(m_path);
    ASSERT_EQ(m_frames.size(), kFrames);
  }

  // Kills the edit's save at 20 moments, starting each time from `old`; then a save that
  // runs to its end clears what the kills left.
  void KillThroughout(const std::string& old, void (*edit)(CSAFFile&)) {
    const std::string inPlace = InPlaceBytes(m_path, old, edit);
    const auto out = CSaveKiller::KillThroughout(
        m_path, old, [&] { return EditAndSave(m_path, edit); }, [&] { return FrameHashes(m_path) == m_frames; });
    zvk::test::ExpectWholeFilesOnly(out);
    EXPECT_TRUE(out.newBytes == inPlace);  // the layout of the in-place save
    EXPECT_NE(out.newBytes.size(), old.size());
    EXPECT_EQ(zvk::test::StagedFilesIn(m_dir.path()), 1u);  // what the last kill left
    CSaveKiller::Put(m_path, old);
    ASSERT_TRUE(EditAndSave(m_path, edit));
    EXPECT_EQ(zvk::test::StagedFilesIn(m_dir.path()), 0u);
  }

  zvk::test::CKillScratch m_dir;
  std::string m_path;
  std::vector<size_t> m_frames;
};

TEST_F(SFMOVSaveKill, AHeaderOutgrowingItsReserveLeavesTheOldMovieOrTheNewOne) {
  KillThroughout(Bytes(m_path), AddNotes);
}

TEST_F(SFMOVSaveKill, AHeaderLeavingTooMuchSpareLeavesTheOldMovieOrTheNewOne) {
  ASSERT_TRUE(EditAndSave(m_path, AddNotes));
  KillThroughout(Bytes(m_path), RemoveNotes);
}

uint64_t g_refuseFrom = 0;
bool RefuseFrom(EStagedStep step, uint64_t writes) { return step != EStagedStep::kWrite || writes < g_refuseFrom; }

// The disk fills up at the first, a middle or the last piece of the new file.
TEST_F(SFMOVSaveKill, AFullDiskFailsTheSaveAndLeavesTheMovie) {
  const std::string old = Bytes(m_path);
  for (uint64_t from : {0u, 130u, 260u}) {
    g_refuseFrom = from;
    SetStagedSaveHook(&RefuseFrom);
    const bool saved = EditAndSave(m_path, AddNotes);
    SetStagedSaveHook(nullptr);
    EXPECT_FALSE(saved) << from;
    EXPECT_TRUE(Bytes(m_path) == old) << from;
    EXPECT_EQ(zvk::test::StagedFilesIn(m_dir.path()), 0u) << from;
  }
  EXPECT_EQ(FrameHashes(m_path), m_frames);
}

}  // namespace
}  // namespace zvk::file::test
