// Record updates that move the frames of SEQ files: correction tables growing or leaving
// the first SEQ-VFF record (its table and the record grow, every later record moves), and
// a SEQ-IDG container's table and blocks growing for new correction tables. A save killed
// at any of 20 moments leaves the old file or the new one, byte for byte, and every frame
// reads back through the registry.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "CyanelCalibration.h"
#include "SaveKiller.h"
#include "vff/SEQVFFTestSupport.h"
#include "zvk/files/SEQImagerFile.h"
#include "zvk/files/SEQVFFImagerFile.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file::test {
namespace {

using reduce::CCorrectionReduceObject;
using zvk::test::CSaveKiller;
using zvk::test::FrameHashes;

// 40 frames of 320 x 256 16-bit pixels: 6.5 MB of frames behind the first record.
constexpr uint32_t kW = 320, kH = 256, kFrames = 40;

// Writes the frames through `writer`, opened on `path` with the records of a plain 16-bit
// recording and the calibrations both writers ask for.
template <class Writer>
void WriteRecording(Writer& writer, const std::string& path) {
  reduce::CReduceObjectArray records;
  auto source = records.GetSourceInfo(true);
  source->dataType = UInt16;
  source->pixelType = pixelUInt16;
  source->imageWidth = kW;
  source->imageHeight = kH;
  source->presets[0].available = true;
  records.Add(zvk::test::TestRecord(0));
  records.GetObjectByType<reduce::CNorrvikFactoryCalReduceObject>(0, true)->valid = true;
  // The SEQ-VFF camera block of a K415, as the reader recognises it.
  auto camera = records.GetObjectByType<reduce::CNorrvikCameraInfoReduceObject>(-1, true);
  camera->basicData.bytes[0] = 2;
  const int16_t zone = -60;
  std::memcpy(camera->basicData.bytes + 908, &zone, 2);
  std::memcpy(camera->basicData.bytes + 212, "K415", 4);
  ASSERT_TRUE(writer.Create(fileSystem(), path, records, 0));
  auto info = records.GetFrameInfo(0, true);
  for (uint32_t f = 0; f < kFrames; ++f) {
    info->time = CDateTime(CDate(2026, 3, 4), CTime(5, 6, 7, static_cast<uint16_t>(f * 20), 0), CDateTime::Utc,
                           std::nullopt);
    std::vector<uint16_t> px = FormulaFrame(kW, kH, f);
    ASSERT_TRUE(writer.PutFrame(ViewOf(px, kW, kH), 0, records));
  }
  writer.Close();
}

std::shared_ptr<CCorrectionReduceObject> Correction(uint8_t tables) {
  auto c = std::make_shared<CCorrectionReduceObject>();
  c->preset = 0;
  c->Create(kW, kH, 0, tables);
  if (!c->gains.empty()) c->gains[5] = 1.5f;
  return c;
}

// Opens `path` through the registry and makes the update there.
bool Update(const std::string& path, const std::function<bool(IImagerFile&)>& change) {
  std::shared_ptr<IImagerFile> recording = imagerFileFactory()->OpenImagerFile(fileSystem(), path, 0);
  return recording && change(*recording);
}

// Whether the recording at `path` holds the gain table `Correction` makes.
bool HoldsGains(const std::string& path) {
  std::shared_ptr<IImagerFile> recording = imagerFileFactory()->OpenImagerFile(fileSystem(), path, 0);
  reduce::CReduceObjectArray records;
  if (!recording || !recording->GetReduceObjects(records)) return false;
  auto c = records.GetCorrection(0, false);
  return c && c->gains.size() > 5 && c->gains[5] == 1.5f;
}

struct SSeqUpdate {
  const char* name;
  const char* file;
  std::function<void(const std::string& path)> write;
  std::function<bool(IImagerFile&)> before;  // brings the file to where the killed change starts
  std::function<bool(IImagerFile&)> change;
  // Correction tables carry the time they were saved, so the new file is known by its
  // length and its tables rather than byte for byte.
  bool stamped;
};

const SSeqUpdate kUpdates[] = {
    {"VffCorrectionTablesAdded", "tables.seq",
     [](const std::string& path) {
       CSEQVFFImagerFile writer;
       WriteRecording(writer, path);
     },
     nullptr,
     [](IImagerFile& f) {
       return f.UpdateReduceObject(Correction(CCorrectionReduceObject::TABLE_GAINS | CCorrectionReduceObject::TABLE_BADPIXELS));
     },
     true},
    {"VffCorrectionTablesRemoved", "removed.seq",
     [](const std::string& path) {
       CSEQVFFImagerFile writer;
       WriteRecording(writer, path);
     },
     [](IImagerFile& f) { return f.UpdateReduceObject(Correction(CCorrectionReduceObject::TABLE_GAINS)); },
     [](IImagerFile& f) { return f.RemoveReduceObject(0, CCorrectionReduceObject::classTypeID(), 0); }, false},
    {"IdgContainerBlocksAdded", "idg.seq",
     [](const std::string& path) {
       CSEQImagerFile writer;
       WriteRecording(writer, path);
     },
     nullptr,
     [](IImagerFile& f) {
       return f.UpdateReduceObject(Correction(CCorrectionReduceObject::TABLE_GAINS | CCorrectionReduceObject::TABLE_OFFSETS |
                                              CCorrectionReduceObject::TABLE_BADPIXELS));
     },
     true},
};

void PrintTo(const SSeqUpdate& u, std::ostream* out) { *out << u.name; }

class SeqSaveKill : public ::testing::TestWithParam<SSeqUpdate> {};

TEST_P(SeqSaveKill, LeavesTheOldFileOrTheNewOne) {
  const SSeqUpdate& u = GetParam();
  zvk::test::CKillScratch dir;
  const std::string path = dir / u.file;
  u.write(path);
  if (u.before) {
    ASSERT_TRUE(Update(path, u.before));
  }
  const std::vector<size_t> frames = FrameHashes(path);
  ASSERT_EQ(frames.size(), kFrames);
  const std::string old = ReadBytes(path);
  const auto isNew = [&](const std::string& now, const std::string& newBytes) {
    return u.stamped ? now.size() == newBytes.size() && HoldsGains(path) : now == newBytes;
  };
  const auto out = CSaveKiller::KillThroughout(
      path, old, [&] { return Update(path, u.change); }, [&] { return FrameHashes(path) == frames; }, isNew);
  zvk::test::ExpectWholeFilesOnly(out);
  EXPECT_NE(out.newBytes.size(), old.size());
  // A later update that runs to its end clears what the kills left.
  EXPECT_EQ(zvk::test::StagedFilesIn(dir.path()), 1u);  // what the last kill left
  CSaveKiller::Put(path, old);
  ASSERT_TRUE(Update(path, u.change));
  EXPECT_TRUE(isNew(ReadBytes(path), out.newBytes));
  EXPECT_EQ(zvk::test::StagedFilesIn(dir.path()), 0u);
}

INSTANTIATE_TEST_SUITE_P(Updates, SeqSaveKill, ::testing::ValuesIn(kUpdates),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zvk::file::test
