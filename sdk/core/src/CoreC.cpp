/*
 * Gives C callers plain functions over the C++ heap, arrays, delegates and directory listings.
 * Handles are raw pointers that the caller releases with the matching Free function, and a null
 * handle reads as empty. Strings leave as fresh copies made by zvkStrDup, which goes through a
 * replaceable duplicator held in a global. Install that duplicator before the first string is
 * handed out, because zvkStrFree looks at the current setting and not at how the string was made.
 */
#include "zvk/CoreC.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <type_traits>

static_assert(std::is_standard_layout_v<zvk::SDateTime> && sizeof(zvk::SDateTime) == 9 * sizeof(int32_t),
              "the C side declares SDateTime as nine 32-bit fields");

namespace zvk {

void* Alloc(size_t n) { return std::malloc(n); }
void Free(void* p) { std::free(p); }
void* Realloc(void* p, size_t n) { return std::realloc(p, n); }

}  // namespace zvk

namespace {

// Null means the C library does the duplicating. The narrow and wide hooks are separate: setting
// one leaves the other as it was.
zvkDupStrFn g_dupStr = nullptr;
zvkDupStrFnW g_dupStrW = nullptr;

// Allocation failure becomes a null handle, because a C caller has no way to catch std::bad_alloc.
template <class T>
T* NewOrNull() {
  return new (std::nothrow) T();
}

}  // namespace

extern "C" {

void* zvkAlloc(unsigned n) { return std::malloc(n); }
void zvkFree(void* p) { std::free(p); }

void zvkSetDupStrFn(zvkDupStrFn fn) { g_dupStr = fn; }

char* zvkStrDup(const char* s) {
  if (s == nullptr) return nullptr;
  return g_dupStr != nullptr ? g_dupStr(s) : strdup(s);
}

// With a duplicator installed this does nothing, since the string then belongs to whatever
// allocator that function used and std::free might not match it.
void zvkStrFree(char* s) {
  if (g_dupStr == nullptr) std::free(s);
}

void zvkSetDupStrFnW(zvkDupStrFnW fn) { g_dupStrW = fn; }

wchar_t* zvkStrDupW(const wchar_t* s) {
  if (s == nullptr) return nullptr;
  return g_dupStrW != nullptr ? g_dupStrW(s) : wcsdup(s);
}

void zvkStrFreeW(wchar_t* s) {
  if (g_dupStrW == nullptr) std::free(s);
}

zvkByteArrayHandle zvkByteArray_Alloc(void) { return NewOrNull<std::vector<uint8_t>>(); }
size_t zvkByteArray_size(zvkByteArrayHandle h) { return h != nullptr ? h->size() : 0; }
// A 0 can mean a stored zero or no such element; compare the index with the size to tell them
// apart.
uint8_t zvkByteArray_at(zvkByteArrayHandle h, unsigned i) {
  return h != nullptr && i < h->size() ? (*h)[i] : 0;
}
void zvkByteArray_Free(zvkByteArrayHandle h) { delete h; }

zvkDoubleArrayHandle zvkDoubleArray_Alloc(void) { return NewOrNull<std::vector<double>>(); }
size_t zvkDoubleArray_size(zvkDoubleArrayHandle h) { return h != nullptr ? h->size() : 0; }
double zvkDoubleArray_at(zvkDoubleArrayHandle h, unsigned i) {
  return h != nullptr && i < h->size() ? (*h)[i] : 0.0;
}
void zvkDoubleArray_Free(zvkDoubleArrayHandle h) { delete h; }

zvkStringArrayHandle zvkStringArray_Alloc(void) { return NewOrNull<std::vector<std::string>>(); }
size_t zvkStringArray_size(zvkStringArrayHandle h) { return h != nullptr ? h->size() : 0; }
// Returns a copy even for a bad index, where it is a copy of the empty string; a null result means
// the duplication failed.
char* zvkStringArray_at(zvkStringArrayHandle h, unsigned i) {
  return zvkStrDup(h != nullptr && i < h->size() ? (*h)[i].c_str() : "");
}
void zvkStringArray_Add(zvkStringArrayHandle h, const char* s) {
  if (h == nullptr || s == nullptr) return;
  try {
    h->emplace_back(s);
  } catch (const std::bad_alloc&) {
    // The array stays as it was.
  }
}
void zvkStringArray_Free(zvkStringArrayHandle h) { delete h; }

void zvkDelegate_Destroy(zvkDelegate d) {
  if (d.contextFns != nullptr && d.contextFns->destroy != nullptr) d.contextFns->destroy(d.context);
}

// The struct is copied first, then its context is replaced by the clone function's result. Without
// a clone function both delegates share one context pointer, which matters when destroy is called
// on either.
zvkDelegate zvkDelegate_Clone(zvkDelegate d) {
  zvkDelegate copy = d;
  if (d.contextFns != nullptr && d.contextFns->clone != nullptr)
    copy.context = d.contextFns->clone(d.context);
  return copy;
}

char* zvkFileSystemDirectoryEntry_name(zvkFileSystemDirectoryEntryHandle e) {
  return zvkStrDup(e != nullptr ? e->name.c_str() : "");
}

char* zvkFileSystemDirectoryEntry_path(zvkFileSystemDirectoryEntryHandle e) {
  return zvkStrDup(e != nullptr ? e->path.c_str() : "");
}

uint32_t zvkFileSystemDirectoryEntry_attributes(zvkFileSystemDirectoryEntryHandle e) {
  return e != nullptr ? e->attributes : zvk::IFileSystem::kAttrNotFound;
}

int64_t zvkFileSystemDirectoryEntry_size(zvkFileSystemDirectoryEntryHandle e) {
  return e != nullptr ? e->size : 0;
}

zvkSDateTime zvkFileSystemDirectoryEntry_modifiedTime(zvkFileSystemDirectoryEntryHandle e) {
  return e != nullptr ? e->modifiedTime.ToStruct() : zvk::CDateTime().ToStruct();
}

size_t zvkFileSystemDirectoryEntry_propertyCount(zvkFileSystemDirectoryEntryHandle e) {
  return e != nullptr ? static_cast<size_t>(e->properties.nValues()) : 0;
}

char* zvkFileSystemDirectoryEntry_propertyName(zvkFileSystemDirectoryEntryHandle e, int i) {
  if (e == nullptr) return zvkStrDup("");
  try {
    // The entry is held by value so that the name stays alive until zvkStrDup has copied it.
    const zvk::CPropertyArray::CEntry property = e->properties[i];
    return zvkStrDup(property.name().c_str());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

char* zvkFileSystemDirectoryEntry_propertyValue(zvkFileSystemDirectoryEntryHandle e, int i) {
  if (e == nullptr) return zvkStrDup("");
  try {
    return zvkStrDup(e->properties[i].value().c_str());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void zvkFileSystemDirectoryEntry_Free(zvkFileSystemDirectoryEntryHandle e) { delete e; }

char* zvkFileSystemDirectoryListing_directory(zvkFileSystemDirectoryListingHandle l) {
  return zvkStrDup(l != nullptr ? l->directory.c_str() : "");
}

size_t zvkFileSystemDirectoryListing_entryCount(zvkFileSystemDirectoryListingHandle l) {
  return l != nullptr ? l->entries.size() : 0;
}

zvkFileSystemDirectoryEntryHandle zvkFileSystemDirectoryListing_entry(zvkFileSystemDirectoryListingHandle l,
                                                                      unsigned i) {
  if (l == nullptr || i >= l->entries.size()) return nullptr;
  try {
    // The copy is a separate object that the caller frees with zvkFileSystemDirectoryEntry_Free;
    // freeing the listing does not free it.
    return new zvk::IFileSystem::CDirectoryEntry(l->entries[i]);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void zvkFileSystemDirectoryListing_Free(zvkFileSystemDirectoryListingHandle l) { delete l; }

}  // extern "C"
