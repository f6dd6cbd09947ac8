// Natural order of file paths through ICU's collator, loaded at run time so that the
// system neither links nor needs ICU; without it the order is byte-wise.

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <limits>

#include "zvk/files/FolderImagerFile.h"

namespace zvk::file {

namespace {

// ICU's C interface, by value: attribute codes and values of ucol_setAttribute.
constexpr int kNormalizationMode = 4;
constexpr int kStrength = 5;
constexpr int kNumericCollation = 7;
constexpr int kOn = 17;
constexpr int kSecondary = 1;
constexpr int kLess = -1;

int32_t Length(const std::string& s) {
  return static_cast<int32_t>(std::min<size_t>(s.size(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

void* dlsym_suffix(void* library, const char* name, const char* suffix) {
  if (library == nullptr || name == nullptr) return nullptr;
  char joined[1024];
  std::snprintf(joined, sizeof joined, "%s%s", name, suffix != nullptr ? suffix : "");
  if (void* symbol = dlsym(library, joined)) return symbol;
  return dlsym(library, name);
}

CNaturalOrder::CNaturalOrder(const char* library, const char* suffix) {
  m_library = dlopen(library, RTLD_LAZY);
  if (m_library == nullptr) return;
  using Open = void* (*)(const char*, int*);
  using SetAttribute = void (*)(void*, int, int, int*);
  auto open = reinterpret_cast<Open>(dlsym_suffix(m_library, "ucol_open", suffix));
  auto setAttribute = reinterpret_cast<SetAttribute>(dlsym_suffix(m_library, "ucol_setAttribute", suffix));
  auto strcoll = reinterpret_cast<Strcoll>(dlsym_suffix(m_library, "ucol_strcollUTF8", suffix));
  m_close = reinterpret_cast<void (*)(void*)>(dlsym_suffix(m_library, "ucol_close", suffix));
  if (open == nullptr || setAttribute == nullptr || strcoll == nullptr) return;
  int status = 0;
  void* collator = open(nullptr, &status);
  if (status > 0 || collator == nullptr) return;
  setAttribute(collator, kNormalizationMode, kOn, &status);
  setAttribute(collator, kStrength, kSecondary, &status);
  setAttribute(collator, kNumericCollation, kOn, &status);
  m_collator = collator;
  m_strcoll = strcoll;
}

CNaturalOrder::~CNaturalOrder() {
  // The library stays loaded: ICU keeps process-wide caches that only its own clean-up
  // releases, and unloading it under them would leave them dangling.
  if (m_collator != nullptr && m_close != nullptr) m_close(m_collator);
}

bool CNaturalOrder::Less(const std::string& a, const std::string& b) const {
  if (m_collator == nullptr) return a < b;
  int status = 0;
  const int result = m_strcoll(m_collator, a.data(), Length(a), b.data(), Length(b), &status);
  if (status > 0) std::fputs("ucol_strcollUTF8 failed.\n", stderr);
  return result == kLess;
}

bool StringCompareNaturalLess(const std::string& a, const std::string& b) {
  // Made once, safely under concurrent first use; afterwards only read.
  static const CNaturalOrder order("libicui18n.so.72", "_72");
  return order.Less(a, b);
}

}  // namespace zvk::file
