// The format registry over formats of the test's own (a fresh registry per test), and the
// process-wide registry's fixed order.

#include "zvk/files/ImagerFileFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <thread>
#include <vector>

#include "zvk/MemFile.h"

namespace zvk::file {
namespace {

/// What the fake format of slot N does; every test sets the slots it uses.
struct SFakeSlot {
  bool recognises = false;
  bool opens = false;
  int score = 0;
  std::string extension;
  // Bytes the stream recogniser consumes and the swap flag it leaves, to prove the
  // registry puts the stream back.
  int consume = 0;
};
std::array<SFakeSlot, 8> g_slots;

SFakeSlot Slot(bool recognises, bool opens, int consume = 0) {
  SFakeSlot slot;
  slot.recognises = recognises;
  slot.opens = opens;
  slot.consume = consume;
  return slot;
}
std::vector<std::string> g_created;  // "<slot>:<path>" of every successful Create
int g_instances = 0;

template <int N>
class CFake : public IImagerFile {
 public:
  CFake() { ++g_instances; }
  ~CFake() override { --g_instances; }

  static bool CanOpen(IFileSystem*, const std::string&, unsigned) { return g_slots[N].recognises; }
  static bool CanOpenFile(IFile* file, unsigned) {
    std::vector<uint8_t> bytes(g_slots[N].consume);
    file->Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    file->swapBytes = !file->swapBytes;
    return g_slots[N].recognises;
  }
  static ECanCreateResult CanCreate(CReduceObjectArray&, unsigned) { return g_slots[N].score; }
  static std::string Extension(CReduceObjectArray&, unsigned) { return g_slots[N].extension; }
  static bool FileSet(std::vector<std::string>& files, IFileSystem*, const std::string& path, unsigned) {
    files = {path, path + ".side"};
    return true;
  }

  const char* GetName() override { return "fake"; }
  std::string GetFilename(int) override { return {}; }
  bool Open(IFileSystem*, const std::string&, unsigned) override { return g_slots[N].opens; }
  bool Open(std::unique_ptr<IFile>&& file, unsigned) override {
    if (!g_slots[N].opens) return false;
    m_file = std::move(file);
    return true;
  }
  uint16_t streamOffset() override { return 0; }
  void setStreamOffset(uint16_t) override {}
  IFile* file() override { return m_file.get(); }
  void Close() override {}
  IImagerFileStream* stream(uint16_t) override { return nullptr; }
  bool Create(IFileSystem*, const std::string& path, CReduceObjectArray&, unsigned) override {
    g_created.push_back(std::to_string(N) + ":" + path);
    return true;
  }
  bool Create(std::unique_ptr<IFile>&& file, CReduceObjectArray&, unsigned) override {
    m_file = std::move(file);
    g_created.push_back(std::to_string(N) + ":stream");
    return true;
  }

 private:
  std::unique_ptr<IFile> m_file;
};

template <int N>
bool RegisterFake(CImagerFileFactoryImpl& registry, const std::string& name, bool writable = false,
                  bool fileSet = false) {
  SImagerFileFactoryExtraStuff extra;
  extra.CanOpen = &CFake<N>::CanOpen;
  extra.CanOpenFile = &CFake<N>::CanOpenFile;
  if (fileSet) extra.GetFileSet = &CFake<N>::FileSet;
  if (writable) {
    extra.CanCreate = &CFake<N>::CanCreate;
    extra.GetDefaultExtension = &CFake<N>::Extension;
  }
  return registry.Register<CFake<N>>(name, extra);
}

class ImagerFileFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_slots = {};
    g_created.clear();
  }
  void TearDown() override { EXPECT_EQ(g_instances, 0) << "the registry must not keep instances"; }

  /// The five writable formats of the product, in their registration order, in slots 0-4.
  void RegisterWritable() {
    ASSERT_TRUE(RegisterFake<0>(registry, "ATS", true));
    ASSERT_TRUE(RegisterFake<1>(registry, "FITS", true));
    ASSERT_TRUE(RegisterFake<2>(registry, "SEQ-VFF", true));
    ASSERT_TRUE(RegisterFake<3>(registry, "SEQ-IDG", true));
    ASSERT_TRUE(RegisterFake<4>(registry, "SFMOV", true));
  }
  std::string Best(const char* name = nullptr) {
    const unsigned index = registry.GetBestFormatIndex(records, 0, name);
    if (index == 0xFFFFFFFF) return "none";
    std::vector<std::string> names;
    registry.GetFormats(names);
    return names.at(index);
  }

  CImagerFileFactoryImpl registry;
  CReduceObjectArray records;
};

TEST_F(ImagerFileFactoryTest, RegisterRefusesDuplicatesAndScoresWithoutExtension) {
  EXPECT_TRUE(RegisterFake<0>(registry, "ATS", true));
  EXPECT_FALSE(RegisterFake<1>(registry, "ATS"));
  EXPECT_TRUE(RegisterFake<1>(registry, "ats"));  // names are compared exactly
  EXPECT_FALSE(
      registry.Register<CFake<2>>("Scored", {nullptr, nullptr, nullptr, &CFake<2>::CanCreate, nullptr}));
  EXPECT_FALSE(registry.Register("NoFactory", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  std::vector<std::string> names{"stale"};
  registry.GetFormats(names);
  EXPECT_EQ(names, (std::vector<std::string>{"ATS", "ats"}));
  std::vector<std::string> writable;
  registry.GetWritableFormats(writable);
  EXPECT_EQ(writable, (std::vector<std::string>{"ATS"}));
}

TEST_F(ImagerFileFactoryTest, OpenByPathSkipsFormatsThatRecogniseButFail) {
  RegisterFake<0>(registry, "ATS");
  RegisterFake<1>(registry, "FITS");
  RegisterFake<2>(registry, "Image");
  EXPECT_FALSE(registry.IsImagerFile(nullptr, "x", 0));
  EXPECT_FALSE(registry.OpenImagerFile(nullptr, "x", 0));

  g_slots[0] = Slot(true, false);
  g_slots[1] = Slot(false, true);
  g_slots[2] = Slot(true, true);
  EXPECT_TRUE(registry.IsImagerFile(nullptr, "x", 0));
  auto opened = registry.OpenImagerFile(nullptr, "x", 0);
  ASSERT_TRUE(opened);
  EXPECT_NE(dynamic_cast<CFake<2>*>(opened.get()), nullptr);
}

TEST_F(ImagerFileFactoryTest, StreamIsPutBackAfterEveryRefusal) {
  RegisterFake<0>(registry, "ATS");
  RegisterFake<1>(registry, "FITS");
  auto mem = CMemFile::Create();
  ASSERT_TRUE(mem->WriteBytes("0123456789", 10));
  mem->Seek(3, 1);
  g_slots[0] = Slot(true, false, 4);
  g_slots[1] = Slot(false, false, 2);

  EXPECT_TRUE(registry.IsImagerFile(mem.get(), 0));
  EXPECT_EQ(mem->GetPosition(), 3);
  EXPECT_FALSE(mem->swapBytes);

  std::unique_ptr<IFile> file = std::move(mem);
  EXPECT_FALSE(registry.OpenImagerFile(std::move(file), 0));
  ASSERT_TRUE(file) << "a stream no format opens stays with the caller";
  EXPECT_EQ(file->GetPosition(), 3);
  EXPECT_FALSE(file->swapBytes);

  g_slots[1] = Slot(true, true, 2);
  IFile* raw = file.get();
  auto opened = registry.OpenImagerFile(std::move(file), 0);
  ASSERT_TRUE(opened);
  EXPECT_FALSE(file);
  EXPECT_EQ(opened->file(), raw);
  EXPECT_EQ(raw->GetPosition(), 3) << "the opening format gets the stream at its start";
}

TEST_F(ImagerFileFactoryTest, FileSetOfTheRecognisingFormat) {
  RegisterFake<0>(registry, "Image");
  RegisterFake<1>(registry, "PTW", false, true);
  std::vector<std::string> files{"stale"};
  EXPECT_FALSE(registry.GetFileSet(files, nullptr, "/a/b.xyz", 0));
  EXPECT_TRUE(files.empty());

  g_slots[0].recognises = true;
  EXPECT_TRUE(registry.GetFileSet(files, nullptr, "/a/b.png", 0));
  EXPECT_EQ(files, (std::vector<std::string>{"/a/b.png"}));

  g_slots[0].recognises = false;
  g_slots[1].recognises = true;
  EXPECT_TRUE(registry.GetFileSet(files, nullptr, "/a/b.ptw", 0));
  EXPECT_EQ(files, (std::vector<std::string>{"/a/b.ptw", "/a/b.ptw.side"}));
}

TEST_F(ImagerFileFactoryTest, BestFormatByScoreNameAndPreference) {
  RegisterWritable();
  EXPECT_EQ(Best(), "none");

  // Ties at 100 between ATS, SEQ-IDG and SFMOV: the preference list decides.
  g_slots[0].score = g_slots[3].score = g_slots[4].score = 100;
  g_slots[1].score = 10;
  EXPECT_EQ(Best(), "ATS");
  registry.setPreferAtsFormat(false);
  EXPECT_EQ(Best(), "SFMOV");
  EXPECT_EQ(Best("seq-idg"), "SEQ-IDG") << "the name compares ignoring ASCII case";
  EXPECT_EQ(Best("Unknown"), "SFMOV");

  // A tie of formats outside the preference list goes to the one registered first.
  g_slots = {};
  g_slots[1].score = g_slots[2].score = 100;
  EXPECT_EQ(Best(), "FITS");

  // One candidate wins whatever the name; negative scores are refusals.
  g_slots = {};
  g_slots[2].score = 10;
  g_slots[0].score = -5;
  EXPECT_EQ(Best("ATS"), "SEQ-VFF");
}

TEST_F(ImagerFileFactoryTest, CreateAppendsTheChosenExtension) {
  RegisterWritable();
  g_slots[0].score = 100;
  g_slots[0].extension = ".ats";
  auto created = registry.CreateImagerFile(nullptr, "/out/rec", records, 0, nullptr);
  ASSERT_TRUE(created);
  EXPECT_EQ(g_created, (std::vector<std::string>{"0:/out/rec.ats"}));

  std::string extension = "unchanged";
  EXPECT_TRUE(registry.GetDefaultExtension(extension, records, 0, nullptr));
  EXPECT_EQ(extension, ".ats");

  std::unique_ptr<IFile> stream = CMemFile::Create();
  EXPECT_TRUE(registry.CreateImagerFile(std::move(stream), records, 0x200, nullptr));
  EXPECT_FALSE(stream);

  g_slots = {};
  extension = "unchanged";
  EXPECT_FALSE(registry.GetDefaultExtension(extension, records, 0, nullptr));
  EXPECT_EQ(extension, "unchanged");
  EXPECT_FALSE(registry.CreateImagerFile(nullptr, "/out/rec", records, 0, nullptr));
}

TEST_F(ImagerFileFactoryTest, PreferenceLists) {
  std::vector<std::string> list;
  registry.GetFormatPreference(list);
  EXPECT_EQ(list, (std::vector<std::string>{"TIFF", "ATS", "SFMOV", "SEQ-IDG"}));
  EXPECT_TRUE(registry.preferAtsFormat());
  registry.setPreferAtsFormat(false);
  registry.GetFormatPreference(list);
  EXPECT_EQ(list, (std::vector<std::string>{"TIFF", "SFMOV", "ATS", "SEQ-IDG"}));
  EXPECT_FALSE(registry.preferAtsFormat());
  registry.SetFormatPreference({});
  EXPECT_FALSE(registry.preferAtsFormat());
  registry.SetFormatPreference({"SEQ-IDG", "ATS"});
  EXPECT_TRUE(registry.preferAtsFormat());
}

TEST(ImagerFileFactoryProcess, BuiltInFormatsKeepTheFixedOrderOnEveryThread) {
  const std::vector<std::string> order = {"ATS",     "FITS",    "Folder", "VQF",         "Image",
                                          "MAT",     "Norm",    "PTW",    "SEQ-AFF-ZQM", "SEQ-AIDI",
                                          "SEQ-VFF", "SEQ-IDG", "SFMOV"};
  std::array<CImagerFileFactory*, 4> seen{};
  std::array<std::vector<std::string>, 4> names;
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] {
      seen[i] = imagerFileFactory();
      seen[i]->GetFormats(names[i]);
    });
  }
  for (auto& thread : threads) thread.join();
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i], seen[0]);
    EXPECT_EQ(names[i], names[0]) << "no thread sees a half-filled registry";
  }
  // Formats not yet built are absent; those present keep the fixed order. The extraction
  // tests of this program add their own test format to the same registry after them.
  size_t at = 0;
  for (const std::string& name : names[0]) {
    if (name == "TestRec") continue;
    while (at < order.size() && order[at] != name) ++at;
    EXPECT_LT(at, order.size()) << name << " is out of order or unknown";
  }
}

}  // namespace
}  // namespace zvk::file
