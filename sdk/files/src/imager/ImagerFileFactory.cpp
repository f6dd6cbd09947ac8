// The format registry: recognition in registration order, creation by best score with
// ties broken by name and preference, and the preference list behind a mutex, because the
// GUI thread may replace it while workers create recordings.

#include "zvk/files/ImagerFileFactory.h"

#include <mutex>

#include "ImagerFormatTable.h"
#include "zvk/Ascii.h"

namespace zvk::file {

namespace {

// The "nothing fits" result of GetBestFormatIndex; check for it before indexing the entries.
constexpr unsigned kNoFormat = 0xFFFFFFFF;

// Differs from the list below only in the order of ATS and SFMOV, which is what preferAtsFormat
// looks at.
const std::vector<std::string>& AtsFirstPreference() {
  static const std::vector<std::string> list{"TIFF", "ATS", "SFMOV", "SEQ-IDG"};
  return list;
}

const std::vector<std::string>& SfmovFirstPreference() {
  static const std::vector<std::string> list{"TIFF", "SFMOV", "ATS", "SEQ-IDG"};
  return list;
}

// A null name matches nothing, so callers of the factory may pass null for "no wish".
bool NameEquals(const std::string& a, const char* b) { return b != nullptr && ascii_case_equals(a, b); }

/// Puts a stream back where a recogniser or a failed open found it.
class CStreamPlace {
 public:
  // Records the byte-swap setting along with the position, because a recogniser may change either
  // while it probes. The stream is borrowed and has to be alive whenever Restore runs.
  explicit CStreamPlace(IFile* file)
      : m_file(file), m_position(file->GetPosition()), m_swap(file->swapBytes) {}
  void Restore() const {
    m_file->Seek(m_position, 1);
    m_file->swapBytes = m_swap;
  }

 private:
  IFile* m_file;
  int64_t m_position;
  bool m_swap;
};

}  // namespace

struct CImagerFileFactoryImpl::SState {
  std::vector<SImagerFileFactoryEntry> entries;
  // Guards `preference` alone. `entries` is read and extended without it, so registration must not
  // overlap with lookups on other threads.
  std::mutex preferenceLock;
  std::vector<std::string> preference = AtsFirstPreference();
};

CImagerFileFactoryImpl::CImagerFileFactoryImpl() : m_state(std::make_unique<SState>()) {}
CImagerFileFactoryImpl::~CImagerFileFactoryImpl() = default;

bool CImagerFileFactoryImpl::preferAtsFormat() {
  std::lock_guard lock(m_state->preferenceLock);
  // Whichever of the two names comes first decides: TIFF, SFMOV, ATS gives false. A list with
  // neither gives false too.
  for (const std::string& name : m_state->preference) {
    if (name == "ATS") return true;
    if (name == "SFMOV") return false;
  }
  return false;
}

void CImagerFileFactoryImpl::setPreferAtsFormat(bool preferAts) {
  // Replaces the whole list, including one set by the caller. The lock is taken inside
  // SetFormatPreference, so it must not be held here: the mutex is not recursive.
  SetFormatPreference(preferAts ? AtsFirstPreference() : SfmovFirstPreference());
}

void CImagerFileFactoryImpl::GetFormats(std::vector<std::string>& names) {
  names.clear();
  for (const auto& entry : m_state->entries) names.push_back(entry.name);
}

void CImagerFileFactoryImpl::GetWritableFormats(std::vector<std::string>& names) {
  for (const auto& entry : m_state->entries) {
    // A format without a CanCreate function is read-only and never takes part in creation.
    if (entry.extra.CanCreate != nullptr) names.push_back(entry.name);
  }
}

void CImagerFileFactoryImpl::SetFormatPreference(const std::vector<std::string>& names) {
  std::lock_guard lock(m_state->preferenceLock);
  m_state->preference = names;
}

void CImagerFileFactoryImpl::GetFormatPreference(std::vector<std::string>& names) {
  // The list is copied under the lock, so the caller can walk its copy while another thread
  // replaces the original.
  std::lock_guard lock(m_state->preferenceLock);
  names = m_state->preference;
}

bool CImagerFileFactoryImpl::IsImagerFile(IFileSystem* fs, const std::string& path, unsigned openFlags) {
  for (const auto& entry : m_state->entries) {
    if (entry.extra.CanOpen != nullptr && entry.extra.CanOpen(fs, path, openFlags)) return true;
  }
  return false;
}

bool CImagerFileFactoryImpl::IsImagerFile(IFile* file, unsigned openFlags) {
  if (file == nullptr) return false;
  const CStreamPlace place(file);
  for (const auto& entry : m_state->entries) {
    if (entry.extra.CanOpenFile == nullptr) continue;
    const bool yes = entry.extra.CanOpenFile(file, openFlags);
    // Restored before the answer is looked at, so the next recogniser and the caller both find the
    // stream as it was passed in.
    place.Restore();
    if (yes) return true;
  }
  return false;
}

std::shared_ptr<IImagerFile> CImagerFileFactoryImpl::OpenImagerFile(IFileSystem* fs, const std::string& path,
                                                                    unsigned openFlags) {
  for (const auto& entry : m_state->entries) {
    if (entry.extra.CanOpen == nullptr || !entry.extra.CanOpen(fs, path, openFlags)) continue;
    std::shared_ptr<IImagerFile> instance(entry.create());
    // A format that recognises the file but cannot open it leaves it to the next one.
    if (instance && instance->Open(fs, path, openFlags)) return instance;
  }
  return {};
}

// Ownership passes only to a format that takes the stream. If none does, the caller's pointer
// still holds it, back at its starting position and byte order.
std::shared_ptr<IImagerFile> CImagerFileFactoryImpl::OpenImagerFile(std::unique_ptr<IFile>&& file,
                                                                    unsigned openFlags) {
  if (!file) return {};
  const CStreamPlace place(file.get());
  for (const auto& entry : m_state->entries) {
    if (entry.extra.CanOpenFile == nullptr) continue;
    const bool yes = entry.extra.CanOpenFile(file.get(), openFlags);
    // Open has to start where the recogniser started, not where its probing ended.
    place.Restore();
    if (!yes) continue;
    std::shared_ptr<IImagerFile> instance(entry.create());
    // std::move only offers the stream: `file` becomes empty only if Open really moves from it,
    // which the check below relies on.
    if (instance && instance->Open(std::move(file), openFlags)) return instance;
    // A failed Open leaves the stream with us; a format that took it anyway ends the
    // search, since there is nothing left to offer.
    if (!file) return {};
    place.Restore();
  }
  return {};
}

std::shared_ptr<IImagerFile> CImagerFileFactoryImpl::OpenRawImagerFile(IFileSystem* fs,
                                                                       const std::string& path,
                                                                       const std::string& infoPath) {
  return priv::OpenRawFormat(fs, path, infoPath);
}

std::shared_ptr<IImagerFile> CImagerFileFactoryImpl::OpenRawImagerFile(std::unique_ptr<IFile>&& frames,
                                                                       std::unique_ptr<IFile>&& info) {
  return priv::OpenRawFormat(std::move(frames), std::move(info));
}

// Highest positive score wins; ties go to the requested name, then the preference list, then
// registration order. The name therefore never lifts a format above one that scores better.
unsigned CImagerFileFactoryImpl::GetBestFormatIndex(CReduceObjectArray& records, unsigned createFlags,
                                                    const char* name) {
  std::vector<unsigned> candidates;
  IImagerFile::ECanCreateResult best = 0;
  for (unsigned i = 0; i < m_state->entries.size(); ++i) {
    const auto& extra = m_state->entries[i].extra;
    if (extra.CanCreate == nullptr) continue;
    const IImagerFile::ECanCreateResult score = extra.CanCreate(records, createFlags);
    // Equal scores are kept as ties and lower ones dropped. Scores 1, 3, 2, 3 first hold entry 0,
    // then entry 1 alone, skip entry 2 and end with entries 1 and 3.
    if (score <= 0 || score < best) continue;
    if (score > best) {
      best = score;
      candidates.clear();
    }
    candidates.push_back(i);
  }
  if (candidates.empty()) return kNoFormat;
  if (candidates.size() == 1) return candidates.front();
  for (unsigned i : candidates) {
    if (NameEquals(m_state->entries[i].name, name)) return i;
  }
  // Works on a copy, so the lock is not held while names are compared.
  std::vector<std::string> preference;
  GetFormatPreference(preference);
  // Preferences form the outer loop, so an earlier preference beats an earlier registration.
  for (const std::string& preferred : preference) {
    for (unsigned i : candidates) {
      if (NameEquals(m_state->entries[i].name, preferred.c_str())) return i;
    }
  }
  return candidates.front();
}

std::shared_ptr<IImagerFile> CImagerFileFactoryImpl::CreateImagerFile(IFileSystem* fs,
                                                                      const std::string& path,
                                                                      CReduceObjectArray& records,
                                                                      unsigned createFlags,
                                                                      const char* name) {
  const unsigned index = GetBestFormatIndex(records, createFlags, name);
  if (index == kNoFormat) return {};
  const auto& entry = m_state->entries[index];
  // The caller passes the path without its extension. GetDefaultExtension can be called unchecked,
  // because Register refuses a format that can create but has no such function.
  const std::string fullPath = path + entry.extra.GetDefaultExtension(records, createFlags);
  std::shared_ptr<IImagerFile> instance(entry.create());
  if (!instance || !instance->Create(fs, fullPath, records, createFlags)) return {};
  return instance;
}

std::shared_ptr<IImagerFile> CImagerFileFactoryImpl::CreateImagerFile(std::unique_ptr<IFile>&& file,
                                                                      CReduceObjectArray& records,
                                                                      unsigned createFlags,
                                                                      const char* name) {
  if (!file) return {};
  // The format is chosen before the stream is offered, so when none fits the caller still owns it
  // untouched.
  const unsigned index = GetBestFormatIndex(records, createFlags, name);
  if (index == kNoFormat) return {};
  std::shared_ptr<IImagerFile> instance(m_state->entries[index].create());
  if (!instance || !instance->Create(std::move(file), records, createFlags)) return {};
  return instance;
}

// Runs the same choice as CreateImagerFile, so with equal arguments and an unchanged preference
// list it names the extension that a creation would append.
bool CImagerFileFactoryImpl::GetDefaultExtension(std::string& extension, CReduceObjectArray& records,
                                                 unsigned createFlags, const char* name) {
  const unsigned index = GetBestFormatIndex(records, createFlags, name);
  if (index == kNoFormat) return false;
  extension = m_state->entries[index].extra.GetDefaultExtension(records, createFlags);
  return true;
}

bool CImagerFileFactoryImpl::GetFileSet(std::vector<std::string>& files, IFileSystem* fs,
                                        const std::string& path, unsigned openFlags) {
  files.clear();
  for (const auto& entry : m_state->entries) {
    if (entry.extra.CanOpen == nullptr || !entry.extra.CanOpen(fs, path, openFlags)) continue;
    // The first format to recognise the path decides, even if its own lookup fails. Recognition is
    // enough here; nothing is opened.
    if (entry.extra.GetFileSet != nullptr) return entry.extra.GetFileSet(files, fs, path, openFlags);
    // A format without a file-set function is taken to keep its recording in the one file.
    files.push_back(path);
    return true;
  }
  return false;
}

// Appends at the end, and that order matters: earlier formats are asked first on opening and win
// the last tie on creation. A refused registration leaves the registry unchanged.
bool CImagerFileFactoryImpl::Register(
    const std::string& name, CreateFn create, DestroyFn destroy,
    decltype(SImagerFileFactoryExtraStuff::CanOpen) canOpen,
    decltype(SImagerFileFactoryExtraStuff::CanOpenFile) canOpenFile,
    decltype(SImagerFileFactoryExtraStuff::CanCreate) canCreate,
    decltype(SImagerFileFactoryExtraStuff::GetDefaultExtension) getDefaultExtension,
    decltype(SImagerFileFactoryExtraStuff::GetFileSet) getFileSet) {
  if (create == nullptr) return false;
  if (canCreate != nullptr && getDefaultExtension == nullptr) return false;
  for (const auto& entry : m_state->entries) {
    if (entry.name == name) return false;
  }
  SImagerFileFactoryEntry entry;
  entry.name = name;
  entry.create = create;
  entry.destroy = destroy;
  // Filled by position in the struct's member order, which differs from the parameter order:
  // getFileSet comes before canCreate.
  entry.extra = {canOpen, canOpenFile, getFileSet, canCreate, getDefaultExtension};
  m_state->entries.push_back(std::move(entry));
  return true;
}

CImagerFileFactory* imagerFileFactory() {
  // Built once on first use, which the language makes thread-safe. Callers share this object and
  // must not delete the returned pointer.
  static CImagerFileFactoryImpl registry;
  priv::LoadDLLs();
  return &registry;
}

}  // namespace zvk::file
