// Settings saved into a stored ATS recording, killed at ten moments of the save. The save
// changes the file where it lies, without a staged copy, so each of its writes is a moment
// to stop it at. After each kill every frame reads back as it was, the python walker finds
// the blocks and their CRCs sound, and the recording holds the old settings or the new
// ones, whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "ATSTestSupport.h"
#include "SaveKiller.h"
#include "zvk/reduce/InfoFile.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file::test {
namespace {

using zvk::test::CKillScratch;
using zvk::test::CSaveKiller;

constexpr uint32_t kKillW = 64, kKillH = 48, kKillFrames = 20;

// What the save writes through: each write goes out in pieces of at most 512 bytes, and the
// save may be stopped before each piece and before the file grows. A block header, written
// at once, is never cut, as a kill never cuts one write of it; a record's body is.
class CMomentFile : public IFile {
 public:
  explicit CMomentFile(std::unique_ptr<IFile> file) : m_file(std::move(file)) {}
  uint32_t Write(const void* data, uint32_t n) override {
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t done = 0;
    while (done < n) {
      CSaveKiller::Moment();
      const uint32_t piece = std::min<uint32_t>(n - done, 512);
      const uint32_t written = m_file->Write(bytes + done, piece);
      // Each piece reaches the file before the next moment, as if written by itself.
      m_file->Flush();
      done += written;
      if (written != piece) break;
    }
    return done;
  }
  uint32_t Read(void* data, uint32_t n) override { return m_file->Read(data, n); }
  int64_t GetSize() override { return m_file->GetSize(); }
  int64_t GetPosition() override { return m_file->GetPosition(); }
  int64_t Seek(int64_t offset, uint32_t origin) override { return m_file->Seek(offset, origin); }
  bool SetSize(int64_t n) override {
    CSaveKiller::Moment();
    return m_file->SetSize(n);
  }
  void Flush() override { m_file->Flush(); }
  void Close() override { m_file->Close(); }
  bool flushFailed() const override { return m_file->flushFailed(); }
  bool canRead() override { return m_file->canRead(); }
  bool canWrite() override { return m_file->canWrite(); }

 private:
  std::unique_ptr<IFile> m_file;
};

std::shared_ptr<reduce::CWorkspaceReduceObject> Settings(const std::string& xml) {
  auto workspace = std::make_shared<reduce::CWorkspaceReduceObject>();
  workspace->valid = true;
  workspace->xml = xml;
  return workspace;
}

// Saves `xml` as the settings of the recording at `path`, through the moments above.
bool SaveSettings(const std::string& path, const std::string& xml) {
  std::unique_ptr<IFile> file = fileSystem()->OpenFile(path, IFileSystem::kOpenExisting | IFileSystem::kRead |
                                                                  IFileSystem::kWrite);
  if (!file) return false;
  CATSImagerFile ats;
  if (!ats.Open(std::make_unique<CMomentFile>(std::move(file)), 0)) return false;
  const bool saved = ats.UpdateReduceObject(Settings(xml));
  ats.Close();
  return saved;
}

// Every settings record the file's blocks hold, in file order.
std::vector<std::string> StoredSettings(const std::string& path) {
  reduce::CReduceObjectArray records;
  std::vector<std::string> found;
  if (!reduce::LoadInfoFile(path, records, 0)) return {"(unreadable)"};
  for (uint32_t i = 0; i < records.GetSize(); ++i) {
    if (auto w = std::dynamic_pointer_cast<reduce::CWorkspaceReduceObject>(records.GetAt(i))) found.push_back(w->xml);
  }
  return found;
}

bool Walked(const std::string& path) {
  const std::string command = std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR + "/tests/files/ats/ats_walk.py " +
                              path + " 1 " + std::to_string(kKillFrames) + " " + std::to_string(kKillW) + " " +
                              std::to_string(kKillH) + " > /dev/null";
  return std::system(command.c_str()) == 0;
}

TEST(ATSSaveKill, ASettingsSaveKilledAnywhereLeavesTheFramesAndTheOldOrTheNewSettings) {
  struct SCase {
    const char* name;
    std::vector<std::string> earlier;  // saves made before the one killed
    std::string storedAtCreation;      // settings written with the frames, or none
  };
  const std::string a(5000, 'a'), b(5013, 'b'), c(4990, 'c');
  const SCase cases[] = {
      {"the first save of a recording without settings", {}, ""},
      {"a save into the space earlier saves left", {a, b}, ""},
      {"a save beside settings written with the frames", {}, a},
  };
  for (const SCase& test : cases) {
    SCOPED_TRACE(test.name);
    CKillScratch scratch;
    const std::string path = scratch / "kill.ats";
    reduce::CReduceObjectArray extra;
    if (!test.storedAtCreation.empty()) extra.Add(Settings(test.storedAtCreation));
    WriteMovie(path, 1, kKillFrames, kKillW, kKillH, {0}, &extra);
    for (const std::string& xml : test.earlier) ASSERT_TRUE(SaveSettings(path, xml));
    const std::vector<size_t> frames = zvk::test::FrameHashes(path);
    ASSERT_EQ(frames.size(), kKillFrames);
    const std::vector<std::string> before = StoredSettings(path);
    const std::string old = before.empty() ? std::string() : before.front();
    ASSERT_LE(before.size(), 1u);

    unsigned keptOld = 0, newWhole = 0;
    const auto out = CSaveKiller::KillThroughout(
        path, CSaveKiller::Get(path), [&] { return SaveSettings(path, c); },
        [&] {
          const std::vector<std::string> now = StoredSettings(path);
          const bool hasNew = std::find(now.begin(), now.end(), c) != now.end();
          keptOld += !hasNew;
          newWhole += hasNew;
          bool whole = !now.empty() || old.empty();
          for (const std::string& xml : now) whole = whole && (xml == old || xml == c);
          EXPECT_TRUE(whole) << now.size() << " records";
          const bool walked = Walked(path);
          EXPECT_TRUE(walked);
          return whole && walked && zvk::test::FrameHashes(path) == frames;
        },
        nullptr, 10);
    EXPECT_GE(out.steps, 10u);
    EXPECT_EQ(out.killed, 10u);
    EXPECT_EQ(out.unreadable, 0u);
    EXPECT_GT(keptOld, 0u) << "some kills came before the new settings were whole";
    // Beside settings already stored, the save still frees the old record once the new one
    // is whole: some kills land there.
    if (!old.empty()) EXPECT_GT(newWhole, 0u);
    // Run to its end, the save leaves the new settings alone.
    CSaveKiller::Put(path, out.newBytes);
    EXPECT_EQ(StoredSettings(path), std::vector<std::string>{c});
  }
}

}  // namespace
}  // namespace zvk::file::test
