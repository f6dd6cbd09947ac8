/* Uses the core's flat interface from C, to keep its header valid C. */
#include "zvk/CoreC.h"

#include <string.h>
#include <wchar.h>

/* Has to agree with the extern "C" declaration in CoreC_test.cpp, as no shared header ties the two
   together. */
int zvkCoreCChecks(zvkFileSystemDirectoryListingHandle listing);

/* Returns from the enclosing function, so it fits only functions that return int with 0 for
   success. Whatever would have been released further down is skipped on failure. */
#define CHECK(condition)               \
  do {                                 \
    if (!(condition)) return __LINE__; \
  } while (0)

/* A host allocator for duplicated strings: a fixed pool the library must never free. */
static char hostPool[4][32];
/* Picks the pool slot and is compared with exact counts. Like the other counters here it is never
   reset, so the checks hold for one run per process. */
static int hostDupCalls;

/* Copies at most 31 characters. The last byte of a slot is never written and stays zero, which
   keeps long text terminated. */
static char* HostDup(const char* s) {
  char* copy = hostPool[hostDupCalls++ % 4];
  strncpy(copy, s, sizeof hostPool[0] - 1);
  return copy;
}

static int cloneCalls;
static int destroyCalls;
static int contexts[2];

/* Answers with a different address, so a clone can be told from a shared context. An unexpected
   context gives NULL, which the caller's comparison catches. */
static void* CloneContext(void* context) {
  ++cloneCalls;
  return context == &contexts[0] ? &contexts[1] : NULL;
}

/* Counts only the cloned context, so destroying the original by mistake would leave the count at
   0. */
static void DestroyContext(void* context) {
  if (context == &contexts[1]) ++destroyCalls;
}

/* Only its address matters; it is not called here. */
static void Callback(void) {}

static int StringChecks(void) {
  char* text;
  wchar_t* wide;
  zvkStringArrayHandle strings;

  text = zvkStrDup("calibration");
  CHECK(text != NULL && strcmp(text, "calibration") == 0);
  zvkStrFree(text);
  CHECK(zvkStrDup(NULL) == NULL);
  wide = zvkStrDupW(L"wide \u00e9");
  CHECK(wide != NULL && wcscmp(wide, L"wide \u00e9") == 0);
  zvkStrFreeW(wide);

  strings = zvkStringArray_Alloc();
  CHECK(strings != NULL && zvkStringArray_size(strings) == 0);
  zvkStringArray_Add(strings, "one");
  zvkStringArray_Add(strings, "two");
  /* Adding NULL is ignored, hence the size of 2 below. */
  zvkStringArray_Add(strings, NULL);
  CHECK(zvkStringArray_size(strings) == 2);
  /* The array hands out a copy that the caller has to release, here and for the other text
     getters. */
  text = zvkStringArray_at(strings, 1);
  CHECK(strcmp(text, "two") == 0);
  zvkStrFree(text);
  text = zvkStringArray_at(strings, 2); /* past the end: a new empty text */
  CHECK(text != NULL && text[0] == '\0');
  zvkStrFree(text);

  /* A host function takes over duplication, and with it the release. */
  zvkSetDupStrFn(HostDup);
  text = zvkStringArray_at(strings, 0);
  CHECK(hostDupCalls == 1 && text == hostPool[0] && strcmp(text, "one") == 0);
  /* Must leave the text alone, since it lies in the static pool and not on the heap. */
  zvkStrFree(text);
  text = zvkStrDup("host");
  CHECK(hostDupCalls == 2 && text == hostPool[1]);
  zvkStrFree(text);
  /* Restores the library's own duplication, on which the listing checks rely. Texts are released
     before each switch because the installed function also decides how they are released. */
  zvkSetDupStrFn(NULL);

  zvkStringArray_Free(strings);
  zvkStringArray_Free(NULL);
  return 0;
}

static int ArrayAndDelegateChecks(void) {
  static const zvkDelegateContextFns fns = {CloneContext, DestroyContext};
  zvkByteArrayHandle bytes = zvkByteArray_Alloc();
  zvkDoubleArrayHandle doubles = zvkDoubleArray_Alloc();
  zvkDelegate plain, managed, copy;
  void* block;

  /* Reading an empty array gives zero instead of failing. */
  CHECK(bytes != NULL && zvkByteArray_size(bytes) == 0 && zvkByteArray_at(bytes, 0) == 0);
  CHECK(doubles != NULL && zvkDoubleArray_size(doubles) == 0 && zvkDoubleArray_at(doubles, 3) == 0.0);
  zvkByteArray_Free(bytes);
  zvkDoubleArray_Free(doubles);
  zvkByteArray_Free(NULL);
  zvkDoubleArray_Free(NULL);

  block = zvkAlloc(64);
  CHECK(block != NULL);
  memset(block, 0xAB, 64);
  zvkFree(block);

  plain.function = Callback;
  plain.context = &contexts[0];
  plain.contextFns = NULL;
  /* Without context functions the context is shared as it is, and neither clone nor destroy calls
     back. */
  copy = zvkDelegate_Clone(plain);
  CHECK(copy.function == Callback && copy.context == &contexts[0] && copy.contextFns == NULL);
  zvkDelegate_Destroy(plain);
  CHECK(cloneCalls == 0 && destroyCalls == 0);

  managed = plain;
  managed.contextFns = &fns;
  copy = zvkDelegate_Clone(managed);
  CHECK(cloneCalls == 1);
  CHECK(copy.function == Callback && copy.context == &contexts[1] && copy.contextFns == &fns);
  /* Only the copy is destroyed: its context came from CloneContext, while the original's is a
     static object. */
  zvkDelegate_Destroy(copy);
  CHECK(destroyCalls == 1);
  return 0;
}

/* The listing the test program built: directory "/data/", entry 0 "a.seq" (a file of
 * 123456789012 bytes, modified 2024-07-01 12:34:56.789012, properties Offset=4096 and
 * Kind=seq), entry 1 the folder "sub". */
static int ListingChecks(zvkFileSystemDirectoryListingHandle listing) {
  zvkFileSystemDirectoryEntryHandle entry;
  zvkSDateTime when;
  char* text;

  text = zvkFileSystemDirectoryListing_directory(listing);
  CHECK(strcmp(text, "/data/") == 0);
  zvkStrFree(text);
  CHECK(zvkFileSystemDirectoryListing_entryCount(listing) == 2);
  /* An index equal to the count is already out of range and gives NULL. */
  CHECK(zvkFileSystemDirectoryListing_entry(listing, 2) == NULL);

  entry = zvkFileSystemDirectoryListing_entry(listing, 0);
  CHECK(entry != NULL);
  text = zvkFileSystemDirectoryEntry_name(entry);
  CHECK(strcmp(text, "a.seq") == 0);
  zvkStrFree(text);
  text = zvkFileSystemDirectoryEntry_path(entry);
  CHECK(strcmp(text, "/data/a.seq") == 0);
  zvkStrFree(text);
  CHECK(zvkFileSystemDirectoryEntry_attributes(entry) == 0x2);
  /* Larger than 32 bits can hold, so a truncated size would show. */
  CHECK(zvkFileSystemDirectoryEntry_size(entry) == INT64_C(123456789012));
  when = zvkFileSystemDirectoryEntry_modifiedTime(entry);
  /* 2024 is a leap year: 182 days from January to June, then 1 July as day 183. */
  CHECK(when.year == 2024 && when.month == 7 && when.day == 1 && when.dayInYear == 183);
  CHECK(when.hour == 12 && when.minute == 34 && when.second == 56);
  /* The fraction .789012 is split, and microsecond holds only the part below a millisecond. */
  CHECK(when.millisecond == 789 && when.microsecond == 12);
  CHECK(zvkFileSystemDirectoryEntry_propertyCount(entry) == 2);
  /* Offset was added first and Kind second, so index 1 shows that insertion order is kept rather
     than sorted by name. */
  text = zvkFileSystemDirectoryEntry_propertyName(entry, 1);
  CHECK(strcmp(text, "Kind") == 0);
  zvkStrFree(text);
  text = zvkFileSystemDirectoryEntry_propertyValue(entry, 0);
  CHECK(strcmp(text, "4096") == 0);
  zvkStrFree(text);
  /* An index out of range, negative ones included, gives an empty text that still has to be
     released. */
  text = zvkFileSystemDirectoryEntry_propertyName(entry, 2);
  CHECK(text[0] == '\0');
  zvkStrFree(text);
  text = zvkFileSystemDirectoryEntry_propertyValue(entry, -1);
  CHECK(text[0] == '\0');
  zvkStrFree(text);
  zvkFileSystemDirectoryEntry_Free(entry);

  entry = zvkFileSystemDirectoryListing_entry(listing, 1);
  CHECK(entry != NULL && zvkFileSystemDirectoryEntry_attributes(entry) == 0x1);
  CHECK(zvkFileSystemDirectoryEntry_propertyCount(entry) == 0);
  zvkFileSystemDirectoryEntry_Free(entry);
  zvkFileSystemDirectoryEntry_Free(NULL);
  return 0;
}

/* 0 when every check holds, otherwise the line of the first that fails. The listing is
 * released here, as a C host releases what it was handed. */
int zvkCoreCChecks(zvkFileSystemDirectoryListingHandle listing) {
  /* A later group runs only if the earlier ones passed, but the listing is released either way. */
  int failed = StringChecks();
  if (failed == 0) failed = ArrayAndDelegateChecks();
  if (failed == 0) failed = ListingChecks(listing);
  zvkFileSystemDirectoryListing_Free(listing);
  zvkFileSystemDirectoryListing_Free(NULL);
  return failed;
}
