/*
 * Tests the flat C interface from the C++ side, where handles can be filled and inspected
 * directly. One test builds a directory listing and passes it to the checks written in C; the
 * others cover raw memory, array access and host-supplied wide-string duplication. The duplication
 * hook is process-wide state, so a test that installs one has to remove it again.
 */
#include "zvk/CoreC.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>

extern "C" int zvkCoreCChecks(zvkFileSystemDirectoryListingHandle listing);

namespace zvk {
namespace {

// The listing the C checks expect (see CoreC_test.c).
zvkFileSystemDirectoryListingHandle ListingForC() {
  // Owned by the caller until zvkCoreCChecks takes it over and frees it, even when a check fails.
  auto* listing = new IFileSystem::CDirectoryListing();
  listing->directory = "/data/";
  IFileSystem::CDirectoryEntry file;
  file.name = "a.seq";
  file.path = "/data/a.seq";
  file.attributes = IFileSystem::kAttrFile;
  file.size = 123456789012;
  file.modifiedTime = CDateTime(CDate(2024, 7, 1), CTime(12, 34, 56, 789, 12), CDateTime::Utc, std::nullopt);
  file.properties["Offset"] = 4096;
  file.properties["Kind"] = std::string("seq");
  listing->entries.push_back(file);
  IFileSystem::CDirectoryEntry folder;
  folder.name = "sub";
  folder.path = "/data/sub";
  folder.attributes = IFileSystem::kAttrDirectory;
  listing->entries.push_back(folder);
  return listing;
}

TEST(CoreC, CompilesAndRunsFromC) {
  EXPECT_EQ(zvkCoreCChecks(ListingForC()), 0) << "the value is the line of the failing C check";
}

TEST(CoreC, RawBlocksComeFromTheCAllocator) {
  auto* block = static_cast<unsigned char*>(Alloc(16));
  ASSERT_NE(block, nullptr);
  std::memset(block, 7, 16);
  // Growing to 1 MiB may move the block; the first 16 bytes have to survive.
  block = static_cast<unsigned char*>(Realloc(block, 1 << 20));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[15], 7);
  Free(block);  // ASan reports a mismatch if these were not malloc blocks
  // Allocated by the library and released by std::free, which works only if both use the same
  // heap.
  void* c = zvkAlloc(8);
  std::free(c);
}

TEST(CoreC, ArraysReadWhatTheLibraryFilledIn) {
  zvkByteArrayHandle bytes = zvkByteArray_Alloc();
  *bytes = {1, 2, 255};
  EXPECT_EQ(zvkByteArray_size(bytes), 3u);
  EXPECT_EQ(zvkByteArray_at(bytes, 2), 255);
  EXPECT_EQ(zvkByteArray_at(bytes, 3), 0);
  zvkByteArray_Free(bytes);

  zvkDoubleArrayHandle doubles = zvkDoubleArray_Alloc();
  *doubles = {0.5, -2.25};
  EXPECT_EQ(zvkDoubleArray_at(doubles, 1), -2.25);
  // The largest index must not wrap round into the array.
  EXPECT_EQ(zvkDoubleArray_at(doubles, 0xFFFFFFFFu), 0.0);
  zvkDoubleArray_Free(doubles);

  // Text with a zero byte comes out up to that byte, as C reads it.
  zvkStringArrayHandle strings = zvkStringArray_Alloc();
  // The explicit length keeps the zero byte; without it the string would end after "a".
  strings->push_back(std::string("a\0b", 3));
  char* text = zvkStringArray_at(strings, 0);
  EXPECT_STREQ(text, "a");
  zvkStrFree(text);
  zvkStringArray_Free(strings);
}

TEST(CoreC, HostWideDuplicationIsReleasedByTheHost) {
  // Static because a lambda without captures is needed to convert to a plain function pointer.
  static wchar_t pool[16];
  static int calls = 0;
  zvkSetDupStrFnW([](const wchar_t* s) -> wchar_t* {
    ++calls;
    // Stops at 15 characters, so the last element stays zero and ends the text.
    std::wcsncpy(pool, s, 15);
    return pool;
  });
  wchar_t* copy = zvkStrDupW(L"host");
  EXPECT_EQ(copy, pool);
  EXPECT_EQ(calls, 1);
  zvkStrFreeW(copy);  // must not free the pool
  zvkSetDupStrFnW(nullptr);
  copy = zvkStrDupW(L"again");
  EXPECT_NE(copy, pool);
  // Still 1, so the second copy came from the library and not from the hook.
  EXPECT_EQ(calls, 1);
  zvkStrFreeW(copy);
}

}  // namespace
}  // namespace zvk
