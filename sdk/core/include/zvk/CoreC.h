#ifndef ZVK_COREC_H
#define ZVK_COREC_H
/* Flat C interface of the core runtime, usable from C and from C++: raw memory, string
 * duplication with an allocator the host may replace, byte, double and string arrays,
 * delegate records, and read access to directory entries and listings.
 *
 * Handles are trusted: a handle of the wrong kind or one already released is not
 * detected. Out-of-range indexes give 0, 0.0, a duplicate of the empty text or a null
 * handle. No function throws; allocation failures give null (or, for the string array,
 * an unchanged array). The two duplication settings are plain process-wide pointers: a
 * host installs them once, before using the library from several threads. */

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zvk/DateTime.h"
#include "zvk/IFileSystem.h"

namespace zvk {

/// `malloc(n)`: raw blocks that C code or `Free` releases.
void* Alloc(size_t n);
/// `free(p)`.
void Free(void* p);
/// `realloc(p, n)`.
void* Realloc(void* p, size_t n);

}  // namespace zvk

typedef std::vector<uint8_t>* zvkByteArrayHandle;
typedef std::vector<double>* zvkDoubleArrayHandle;
typedef std::vector<std::string>* zvkStringArrayHandle;
typedef zvk::IFileSystem::CDirectoryEntry* zvkFileSystemDirectoryEntryHandle;
typedef zvk::IFileSystem::CDirectoryListing* zvkFileSystemDirectoryListingHandle;
typedef zvk::SDateTime zvkSDateTime;
extern "C" {
#else
#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

typedef struct zvkByteArrayCell* zvkByteArrayHandle;
typedef struct zvkDoubleArrayCell* zvkDoubleArrayHandle;
typedef struct zvkStringArrayCell* zvkStringArrayHandle;
typedef struct zvkDirectoryEntryCell* zvkFileSystemDirectoryEntryHandle;
typedef struct zvkDirectoryListingCell* zvkFileSystemDirectoryListingHandle;

/* The broken-down date and time of zvk::SDateTime (zvk/DateTime.h). */
typedef struct zvkSDateTime {
  int32_t year;
  int32_t month;
  int32_t day;
  int32_t dayInYear;
  int32_t hour;
  int32_t minute;
  int32_t second;
  int32_t millisecond;
  int32_t microsecond;
} zvkSDateTime;
#endif

/* Manages a delegate's context: clone returns the context of a copy, destroy releases
 * one. */
typedef struct zvkDelegateContextFns {
  void* (*clone)(void* context);
  void (*destroy)(void* context);
} zvkDelegateContextFns;

/* A callback the host hands over by value: the function (cast to its real type by the
 * code that calls it), its context, and the functions that manage the context (null when
 * the context needs no management). */
typedef struct zvkDelegate {
  void (*function)(void);
  void* context;
  const zvkDelegateContextFns* contextFns;
} zvkDelegate;

typedef char* (*zvkDupStrFn)(const char* s);
typedef wchar_t* (*zvkDupStrFnW)(const wchar_t* s);

/* ---- Memory ---------------------------------------------------------------------- */

/* malloc(n). */
void* zvkAlloc(unsigned n);
/* free(p). */
void zvkFree(void* p);

/* ---- Strings ----------------------------------------------------------------------
 * Strings handed out by this library (here and in the other areas' C functions) come
 * from zvkStrDup. Without a host function they are strdup copies released by
 * zvkStrFree; with one installed, the host releases what its function returned and
 * zvkStrFree does nothing. A null text duplicates to null. */

/* Installs the host's narrow duplication function; null restores strdup. */
void zvkSetDupStrFn(zvkDupStrFn fn);
char* zvkStrDup(const char* s);
void zvkStrFree(char* s);
/* The same for wide text (wcsdup without a host function). */
void zvkSetDupStrFnW(zvkDupStrFnW fn);
wchar_t* zvkStrDupW(const wchar_t* s);
void zvkStrFreeW(wchar_t* s);

/* ---- Arrays (every _Free accepts null; a null handle reads as an empty array) ------ */

zvkByteArrayHandle zvkByteArray_Alloc(void);
size_t zvkByteArray_size(zvkByteArrayHandle h);
/* Byte i, or 0 when i is out of range. */
uint8_t zvkByteArray_at(zvkByteArrayHandle h, unsigned i);
void zvkByteArray_Free(zvkByteArrayHandle h);

zvkDoubleArrayHandle zvkDoubleArray_Alloc(void);
size_t zvkDoubleArray_size(zvkDoubleArrayHandle h);
/* Element i, or 0.0 when i is out of range. */
double zvkDoubleArray_at(zvkDoubleArrayHandle h, unsigned i);
void zvkDoubleArray_Free(zvkDoubleArrayHandle h);

zvkStringArrayHandle zvkStringArray_Alloc(void);
size_t zvkStringArray_size(zvkStringArrayHandle h);
/* A zvkStrDup copy of string i (of the empty text when i is out of range); the caller
 * releases it with zvkStrFree. */
char* zvkStringArray_at(zvkStringArrayHandle h, unsigned i);
/* Appends a copy of s; a null s adds nothing. */
void zvkStringArray_Add(zvkStringArrayHandle h, const char* s);
void zvkStringArray_Free(zvkStringArrayHandle h);

/* ---- Delegates -------------------------------------------------------------------- */

/* Calls the destroy function on d's context when d has context functions. */
void zvkDelegate_Destroy(zvkDelegate d);
/* d's function and context functions with, when there are context functions, the
 * context their clone function returns for d's context (else d's context itself). */
zvkDelegate zvkDelegate_Clone(zvkDelegate d);

/* ---- Directory entries and listings -------------------------------------------------
 * Texts are zvkStrDup copies. Attribute bits: 0x1 directory, 0x2 file, 0x4 writable by
 * its owner, 0x80000000 alone for no such entry. */

char* zvkFileSystemDirectoryEntry_name(zvkFileSystemDirectoryEntryHandle e);
char* zvkFileSystemDirectoryEntry_path(zvkFileSystemDirectoryEntryHandle e);
uint32_t zvkFileSystemDirectoryEntry_attributes(zvkFileSystemDirectoryEntryHandle e);
int64_t zvkFileSystemDirectoryEntry_size(zvkFileSystemDirectoryEntryHandle e);
zvkSDateTime zvkFileSystemDirectoryEntry_modifiedTime(zvkFileSystemDirectoryEntryHandle e);
size_t zvkFileSystemDirectoryEntry_propertyCount(zvkFileSystemDirectoryEntryHandle e);
/* The name, or the value, of property i; empty text when i is out of range. */
char* zvkFileSystemDirectoryEntry_propertyName(zvkFileSystemDirectoryEntryHandle e, int i);
char* zvkFileSystemDirectoryEntry_propertyValue(zvkFileSystemDirectoryEntryHandle e, int i);
void zvkFileSystemDirectoryEntry_Free(zvkFileSystemDirectoryEntryHandle e);

char* zvkFileSystemDirectoryListing_directory(zvkFileSystemDirectoryListingHandle l);
size_t zvkFileSystemDirectoryListing_entryCount(zvkFileSystemDirectoryListingHandle l);
/* A new entry handle holding a copy of entry i, released with
 * zvkFileSystemDirectoryEntry_Free; null when i is out of range. */
zvkFileSystemDirectoryEntryHandle zvkFileSystemDirectoryListing_entry(
    zvkFileSystemDirectoryListingHandle l, unsigned i);
void zvkFileSystemDirectoryListing_Free(zvkFileSystemDirectoryListingHandle l);

#ifdef __cplusplus
}
#endif

#endif
