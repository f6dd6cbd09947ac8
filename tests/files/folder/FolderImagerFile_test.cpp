// Image folders: frames in natural order (checked against ICU's own sort keys), the byte
// order without ICU, frame files of another size, and reading through the registry.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zvk/File.h"
#include "zvk/files/FITSImagerFile.h"
#include "zvk/files/FolderImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file::test {
namespace {

// Checks that a folder of image files reads as one recording with a frame per file. WriteFits
// fills scratch folders with small frames whose pixel value tells which file they came from, and
// FirstPixels lists those values, so order, skipped files and failed frames show in one
// comparison. The name order is also tested apart from the reader, against sort keys that
// CIcuSortKeys gets from ICU. The scratch folder is deleted with its contents at the end of a
// test, after any reader declared later has been destroyed.
class CScratchDir {
 public:
  CScratchDir() : m_path(fileSystem()->CreateTempDirectory()) {}
  ~CScratchDir() { fileSystem()->RemoveDir(m_path, true); }
  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// A uint16 FITS file whose every pixel holds `value` in each of `frames` frames.
void WriteFits(const std::string& path, uint32_t size, uint16_t value, uint32_t frames = 1) {
  CFITSFile file;
  // A failed ASSERT leaves only this helper; the calling test goes on and fails later.
  ASSERT_TRUE(file.Create(fileSystem(), path, size, size, UInt16));
  for (uint32_t f = 0; f < frames; ++f) {
    // The value rises by one per frame: a start of 1 with 3 frames gives 1, 2 and 3. This makes it
    // visible which frame of a file was read.
    std::vector<uint16_t> pixels(size * size, static_cast<uint16_t>(value + f));
    ASSERT_TRUE(file.PutFrame({UInt16, pixels.data(), size, size, 1, size * 2, 0}));
  }
  // The file takes its place in the folder only when closed, so this must succeed before a reader
  // scans the folder.
  ASSERT_TRUE(file.Close());
}

// Pixel 0 of every frame, or -1 for a frame that does not read.
std::vector<int> FirstPixels(IImagerFile& folder) {
  IImagerFileStream* s = folder.stream(0);
  // The buffer takes its size from the stream and its type is fixed to UInt16, so this helper
  // suits only folders of 16-bit images.
  std::vector<uint16_t> pixels(s->width() * s->height());
  std::vector<int> values;
  CReduceObjectArray records;
  for (unsigned f = 0; f < s->numFrames(); ++f) {
    uint8_t preset = 9;
    const bool ok = s->GetFrame({UInt16, pixels.data(), s->width(), s->height(), 1, s->width() * 2ull, 0}, f,
                                preset, records);
    values.push_back(ok ? pixels[0] : -1);
    if (ok) {
      // The record must carry the position in the folder, not the position inside the frame's own
      // file, which would be 0 each time.
      EXPECT_EQ(records.GetFrameInfoForStream(0, 0, false)->frame, f);
    }
  }
  return values;
}

// ICU's own answer, independent of the reader: sort keys of a collator set up the same way.
class CIcuSortKeys {
 public:
  // Loads ICU at run time by its versioned names. If the library or a function is missing, m_coll
  // stays null and ok() reports it.
  CIcuSortKeys() {
    m_lib = dlopen("libicui18n.so.72", RTLD_LAZY);
    if (!m_lib) return;
    auto open = reinterpret_cast<void* (*)(const char*, int*)>(dlsym(m_lib, "ucol_open_72"));
    auto set = reinterpret_cast<void (*)(void*, int, int, int*)>(dlsym(m_lib, "ucol_setAttribute_72"));
    m_key = reinterpret_cast<int32_t (*)(void*, const char16_t*, int32_t, uint8_t*, int32_t)>(
        dlsym(m_lib, "ucol_getSortKey_72"));
    m_close = reinterpret_cast<void (*)(void*)>(dlsym(m_lib, "ucol_close_72"));
    int status = 0;
    if (!open || !set || !m_key || !m_close) return;
    // A null locale selects the default one, so the expected order depends on the machine's
    // settings.
    m_coll = open(nullptr, &status);
    set(m_coll, 7, 17, &status);  // numeric collation on
    set(m_coll, 5, 1, &status);   // secondary strength
  }
  ~CIcuSortKeys() {
    // The collator must be closed before the library is unloaded, because m_close points into that
    // library. A set m_coll implies that m_close was found.
    if (m_coll) m_close(m_coll);
    if (m_lib) dlclose(m_lib);
  }
  bool ok() const { return m_coll != nullptr; }
  // ASCII names only, so widening each byte is the UTF-16 form.
  std::vector<uint8_t> Key(const std::string& s) const {
    const std::u16string wide(s.begin(), s.end());
    std::vector<uint8_t> key(1024);
    // ICU returns the length of the key, including its final zero byte, and the buffer is trimmed
    // to it. Sort keys are made for bytewise comparison, which is what the vectors' less-than does
    // on unsigned bytes.
    key.resize(static_cast<size_t>(m_key(m_coll, wide.data(), static_cast<int32_t>(wide.size()), key.data(), 1024)));
    return key;
  }

 private:
  void* m_lib = nullptr;
  void* m_coll = nullptr;
  int32_t (*m_key)(void*, const char16_t*, int32_t, uint8_t*, int32_t) = nullptr;
  void (*m_close)(void*) = nullptr;
};

TEST(NaturalOrder, MatchesIcuSortKeys) {
  const CIcuSortKeys icu;
  ASSERT_TRUE(icu.ok()) << "ICU 72 is installed on the build machine";
  // The names mix the hard cases: 2 against 10, 20 against 100, a capital among small letters, and
  // leading zeros. In img007b and img7a the numbers are equal, so the letter after them decides.
  std::vector<std::string> names = {"f10.png", "f2.png", "f1.png", "F3.png", "img007b.png", "img7a.png",
                                    "x.png",   "a100.png", "a20.png", "b.png", "a.png", "frame0009.fts"};
  std::vector<std::string> byKey = names;
  std::sort(byKey.begin(), byKey.end(), [&](const std::string& a, const std::string& b) { return icu.Key(a) < icu.Key(b); });
  std::vector<std::string> ours = names;
  std::sort(ours.begin(), ours.end(), StringCompareNaturalLess);
  EXPECT_EQ(ours, byKey);
  // Case counts only where the default locale says so (the POSIX locale orders capitals
  // first); either way the answer is ICU's.
  EXPECT_EQ(StringCompareNaturalLess("A.png", "a.png"), icu.Key("A.png") < icu.Key("a.png"));
  EXPECT_EQ(StringCompareNaturalLess("a.png", "A.png"), icu.Key("a.png") < icu.Key("A.png"));
}

TEST(NaturalOrder, WithoutIcuTheOrderIsBytewise) {
  // A library name that cannot be loaded forces the fallback.
  const CNaturalOrder order("libzvk-no-such-icu.so.72", "_72");
  EXPECT_FALSE(order.hasCollator());
  std::vector<std::string> names = {"f2.png", "f10.png", "f1.png"};
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) { return order.Less(a, b); });
  // By bytes f10 comes before f2, since '1' is less than '2', and f1.png comes before f10.png,
  // since '.' is less than '0'.
  EXPECT_EQ(names, (std::vector<std::string>{"f1.png", "f10.png", "f2.png"}));
  EXPECT_TRUE(order.Less("A.png", "a.png"));
  EXPECT_TRUE(order.Less("f", "f1"));
  const CNaturalOrder icu("libicui18n.so.72", "_72");
  EXPECT_TRUE(icu.hasCollator());
  EXPECT_TRUE(icu.Less("f2.png", "f10.png"));
}

TEST(FolderImagerFile, FramesFollowNaturalOrderAndSkipTheRest) {
  CScratchDir dir;
  WriteFits(dir / "f10.fts", 2, 10);
  WriteFits(dir / "f2.fts", 2, 2);
  // Its frames hold 1, 2 and 3. Were they all counted, the list below would be longer and 2 would
  // appear twice.
  WriteFits(dir / "f1.fts", 2, 1, 3);  // several frames: only the first counts
  std::ofstream(dir / "notes.txt") << "not an image";
  std::filesystem::create_directory(dir / "sub");
  // Would sort first and show up as 99 if subfolders were searched.
  WriteFits(dir / "sub/f0.fts", 2, 99);
  auto folder = imagerFileFactory()->OpenImagerFile(fileSystem(), dir.path(), 0);
  ASSERT_TRUE(folder);
  EXPECT_STREQ(folder->GetName(), "Folder");
  EXPECT_EQ(folder->GetFilename(2), dir.path());
  EXPECT_EQ(folder->stream(0)->numFrames(), 3u);
  EXPECT_EQ(folder->stream(0)->dataType(), UInt16);
  EXPECT_EQ(FirstPixels(*folder), (std::vector<int>{1, 2, 10}));
  CReduceObjectArray records;
  uint8_t preset = 9;
  ASSERT_TRUE(folder->stream(0)->GetReduceObjectsForFrame(1, preset, records));
  // The file behind this index, f2.fts, has a single frame numbered 0, so the folder reader must
  // put in its own number.
  EXPECT_EQ(records.GetFrameInfoForStream(0, 0, false)->frame, 1u);
  EXPECT_TRUE(folder->GetReduceObjects(records));
  EXPECT_TRUE(records.GetSourceInfoForStream(0, false));
}

TEST(FolderImagerFile, AFrameOfAnotherSizeFailsAlone) {
  CScratchDir dir;
  WriteFits(dir / "a1.fts", 2, 1);
  WriteFits(dir / "a2.fts", 3, 2);
  WriteFits(dir / "a3.fts", 2, 3);
  CFolderImagerFile folder;
  ASSERT_TRUE(folder.Open(fileSystem(), dir.path(), 0));
  // The first file in order sets the size of the recording. The 3 by 3 file then fails as frame 1,
  // while frame 2 still reads.
  EXPECT_EQ(folder.width(), 2u);
  EXPECT_EQ(FirstPixels(folder), (std::vector<int>{1, -1, 3}));
}

TEST(FolderImagerFile, BadIndicesAndClosedReadersFail) {
  CScratchDir dir;
  WriteFits(dir / "a.fts", 2, 1);
  CFolderImagerFile folder;
  ASSERT_TRUE(folder.Open(fileSystem(), dir.path(), 0));
  std::vector<uint16_t> pixels(4);
  const TypedImageView view{UInt16, pixels.data(), 2, 2, 1, 4, 0};
  CReduceObjectArray records;
  uint8_t preset = 0;
  EXPECT_FALSE(folder.GetFrame(view, 1, preset, records));
  // The largest 32-bit index would slip past a range check that adds 1 to it and wraps to 0.
  EXPECT_FALSE(folder.GetFrame(view, 0xFFFFFFFF, preset, records));
  EXPECT_TRUE(folder.GetFrame(view, 0, preset, records));
  folder.Close();
  EXPECT_FALSE(folder.GetFrame(view, 0, preset, records));
  EXPECT_FALSE(folder.GetReduceObjects(records));
  // A closed reader has no frame file to ask and falls back to counts.
  EXPECT_EQ(folder.baseUnit(), COUNTS);
  EXPECT_FALSE(folder.CanUpdateReduceObject(SGuid{}));
}

// The unit and its temperature scale come from the same frame file: a folder of Kelvin
// images must not read as Celsius.
TEST(FolderImagerFile, TheCurrentFileGivesTheUnitAndItsScale) {
  CScratchDir dir;
  std::filesystem::copy_file(ZVK_TESTDATA_DIR "/files/vqf/format0.vqf", dir / "a1.vqf");
  std::filesystem::copy_file(ZVK_TESTDATA_DIR "/files/vqf/format0.vqf", dir / "a2.vqf");
  CFolderImagerFile folder;
  // Checked before opening, so the Kelvin expected below can only come from the files.
  EXPECT_EQ(folder.baseTempType(), Celsius) << "closed: the default";
  ASSERT_TRUE(folder.Open(fileSystem(), dir.path(), 0));
  EXPECT_EQ(folder.numFrames(), 2u);
  EXPECT_EQ(folder.baseUnit(), TEMPERATURE_FACTORY);
  EXPECT_EQ(folder.baseTempType(), Kelvin);
}

TEST(FolderImagerFile, ViewSettingsTravelInTheSideFile) {
  CScratchDir dir;
  WriteFits(dir / "a.fts", 2, 1);
  {
    CFolderImagerFile folder;
    ASSERT_TRUE(folder.Open(fileSystem(), dir.path(), 0));
    CReduceObjectArray records;
    ASSERT_TRUE(folder.GetReduceObjects(records));
    EXPECT_FALSE(records.HasObjectOfType(reduce::CWorkspaceReduceObject::classTypeID(), false));
    EXPECT_TRUE(folder.CanUpdateReduceObject(reduce::CWorkspaceReduceObject::classTypeID()));
    auto workspace = std::make_shared<reduce::CWorkspaceReduceObject>();
    workspace->xml = "<workspaceFileSettings><a b=\"1\"/></workspaceFileSettings>";
    EXPECT_TRUE(folder.UpdateReduceObject(workspace));
    // Only some kinds of record can be stored with a folder; a frame record must be turned down,
    // not quietly accepted.
    EXPECT_FALSE(folder.UpdateReduceObject(records.GetFrameInfoForStream(0, 0, true)));
  }
  // The side file is no frame, and reopening gives the same text back.
  auto folder = imagerFileFactory()->OpenImagerFile(fileSystem(), dir.path(), 0);
  ASSERT_TRUE(folder);
  // The saved settings now lie beside the images, and the count must stay at 1.
  EXPECT_EQ(folder->stream(0)->numFrames(), 1u);
  CReduceObjectArray records;
  ASSERT_TRUE(folder->GetReduceObjects(records));
  // The array hands out objects by their base type. The cast gives null for a missing or different
  // object, which the next check catches.
  auto workspace = std::dynamic_pointer_cast<reduce::CWorkspaceReduceObject>(
      records.GetObjectOfType(reduce::CWorkspaceReduceObject::classTypeID(), -1, false));
  ASSERT_TRUE(workspace);
  EXPECT_EQ(workspace->xml, "<workspaceFileSettings><a b=\"1\"/></workspaceFileSettings>");
}

TEST(FolderImagerFile, FoldersWithoutImagesDoNotOpen) {
  CScratchDir dir;
  CFolderImagerFile folder;
  // The same reader is tried on an empty folder and again on one that holds only a text file and a
  // subfolder with an image. Neither has a frame at its top level.
  EXPECT_FALSE(folder.Open(fileSystem(), dir.path(), 0));
  std::ofstream(dir / "a.txt") << "text";
  std::filesystem::create_directory(dir / "sub");
  WriteFits(dir / "sub/x.fts", 2, 1);
  EXPECT_FALSE(folder.Open(fileSystem(), dir.path(), 0));
  EXPECT_FALSE(CFolderImagerFile::CanOpen(fileSystem(), dir / "a.txt", 0));
  // CanOpen accepts this folder although Open has just refused it: it answers for being a folder,
  // not for having images inside.
  EXPECT_TRUE(CFolderImagerFile::CanOpen(fileSystem(), dir.path(), 0));
}

}  // namespace
}  // namespace zvk::file::test
