#pragma once
/// \file
/// The format registry: the one place that knows every recording format by name. It
/// recognises and opens recordings, chooses and creates the best format for a new one,
/// gives default extensions and lists file sets and formats.
///
/// A format joins by giving its class a static `Register()` that calls
/// `imagerFileFactory()->Register<CMyImagerFile>("Name", {...})` with its static
/// recognisers and scores, and by one row in the registry's format table.

#include <memory>
#include <string>
#include <vector>

#include "zvk/files/ImagerFile.h"

namespace zvk::file {

/// A format's recognisers and scores; each may be null.
struct SImagerFileFactoryExtraStuff {
  /// Recogniser by path.
  bool (*CanOpen)(IFileSystem* fs, const std::string& path, unsigned openFlags) = nullptr;
  /// Recogniser by open byte stream; it may read and move the stream (the registry puts
  /// the position and swap flag back).
  bool (*CanOpenFile)(IFile* file, unsigned openFlags) = nullptr;
  /// The paths of all files that make up the recording at `path`.
  bool (*GetFileSet)(std::vector<std::string>& files, IFileSystem* fs, const std::string& path,
                     unsigned openFlags) = nullptr;
  /// Creation score for a new recording described by the records; 0 or below refuses.
  IImagerFile::ECanCreateResult (*CanCreate)(CReduceObjectArray& records, unsigned createFlags) = nullptr;
  /// Extension of a new recording, dot included; required when `CanCreate` is given.
  std::string (*GetDefaultExtension)(CReduceObjectArray& records, unsigned createFlags) = nullptr;
};

/// The registry's interface. Operations report failure by their result and log nothing;
/// a format that fails is skipped silently. The entry list is filled once on first use and
/// only read afterwards, from any thread; the preference list may be replaced while other
/// threads read it.
class CImagerFileFactory {
 public:
  using CreateFn = IImagerFile* (*)();
  using DestroyFn = void (*)(IImagerFile*);

  virtual ~CImagerFileFactory() = default;

  /// True when "ATS" comes before "SFMOV" in the preference list; false at its end.
  virtual bool preferAtsFormat() = 0;
  /// Sets the preference list to "TIFF", "ATS", "SFMOV", "SEQ-IDG" (true) or "TIFF",
  /// "SFMOV", "ATS", "SEQ-IDG" (false).
  virtual void setPreferAtsFormat(bool preferAts) = 0;
  /// Every registered name, in registration order (`names` cleared first).
  virtual void GetFormats(std::vector<std::string>& names) = 0;
  /// Appends the names of the formats that can create recordings, in registration order.
  virtual void GetWritableFormats(std::vector<std::string>& names) = 0;
  /// Replaces the format preference list (names compared ignoring ASCII case).
  virtual void SetFormatPreference(const std::vector<std::string>& names) = 0;
  virtual void GetFormatPreference(std::vector<std::string>& names) = 0;
  /// True when some format recognises the path.
  virtual bool IsImagerFile(IFileSystem* fs, const std::string& path, unsigned openFlags) = 0;
  /// True when some format recognises the stream; its position and swap flag are restored.
  virtual bool IsImagerFile(IFile* file, unsigned openFlags) = 0;
  /// Opens the path with the first format, in registration order, that recognises and
  /// opens it; empty when none does.
  virtual std::shared_ptr<IImagerFile> OpenImagerFile(IFileSystem* fs, const std::string& path,
                                                      unsigned openFlags) = 0;
  /// As above on a stream, which the recording owns on success; on failure it stays with
  /// the caller at its starting position with its swap flag unchanged.
  virtual std::shared_ptr<IImagerFile> OpenImagerFile(std::unique_ptr<IFile>&& file, unsigned openFlags) = 0;
  /// Opens raw camera frames with their ".info" side file (the raw format is not
  /// registered and opens only on request); empty on failure.
  virtual std::shared_ptr<IImagerFile> OpenRawImagerFile(IFileSystem* fs, const std::string& path,
                                                         const std::string& infoPath) = 0;
  virtual std::shared_ptr<IImagerFile> OpenRawImagerFile(std::unique_ptr<IFile>&& frames,
                                                         std::unique_ptr<IFile>&& info) = 0;
  /// Creates a new recording at `path` (without extension; the chosen format's default
  /// extension is appended) with the best-scoring format, `name` breaking ties (null: the
  /// preference list). Empty when no format can create it.
  virtual std::shared_ptr<IImagerFile> CreateImagerFile(IFileSystem* fs, const std::string& path,
                                                        CReduceObjectArray& records, unsigned createFlags,
                                                        const char* name) = 0;
  /// As above into `file`, which the recording owns on success.
  virtual std::shared_ptr<IImagerFile> CreateImagerFile(std::unique_ptr<IFile>&& file,
                                                        CReduceObjectArray& records, unsigned createFlags,
                                                        const char* name) = 0;
  /// The default extension of the format `CreateImagerFile` would choose; false, with
  /// `extension` unchanged, when none.
  virtual bool GetDefaultExtension(std::string& extension, CReduceObjectArray& records, unsigned createFlags,
                                   const char* name) = 0;
  /// The files of the recording at `path` (the path alone for formats without a lister);
  /// false and an empty list when no format recognises it.
  virtual bool GetFileSet(std::vector<std::string>& files, IFileSystem* fs, const std::string& path,
                          unsigned openFlags) = 0;
  /// Appends a format; false for a name already registered (case-sensitive) or for
  /// `CanCreate` without `GetDefaultExtension`.
  virtual bool Register(const std::string& name, CreateFn create, DestroyFn destroy,
                        decltype(SImagerFileFactoryExtraStuff::CanOpen) canOpen,
                        decltype(SImagerFileFactoryExtraStuff::CanOpenFile) canOpenFile,
                        decltype(SImagerFileFactoryExtraStuff::CanCreate) canCreate,
                        decltype(SImagerFileFactoryExtraStuff::GetDefaultExtension) getDefaultExtension,
                        decltype(SImagerFileFactoryExtraStuff::GetFileSet) getFileSet) = 0;

  /// Registers class `T` (default-constructible, derived from `IImagerFile`) with `new T`
  /// as its factory.
  template <class T>
  bool Register(const std::string& name, const SImagerFileFactoryExtraStuff& extra) {
    return Register(name, &CreateInstance<T>, &DestroyInstance<T>, extra.CanOpen, extra.CanOpenFile,
                    extra.CanCreate, extra.GetDefaultExtension, extra.GetFileSet);
  }

 private:
  template <class T>
  static IImagerFile* CreateInstance() {
    return new T;
  }
  template <class T>
  static void DestroyInstance(IImagerFile* file) {
    // Only instances of T are ours to delete; anything else is left alone.
    if (dynamic_cast<T*>(file) != nullptr) delete file;
  }
};

/// The registration entry of one format.
struct SImagerFileFactoryEntry {
  std::string name;
  CImagerFileFactory::CreateFn create = nullptr;
  CImagerFileFactory::DestroyFn destroy = nullptr;
  SImagerFileFactoryExtraStuff extra;
};

/// The registry. A new one is empty with the initial preference list ("TIFF", "ATS",
/// "SFMOV", "SEQ-IDG"); the process-wide one from `imagerFileFactory()` holds every
/// format. Separate instances serve tests with formats of their own.
class CImagerFileFactoryImpl : public CImagerFileFactory {
 public:
  CImagerFileFactoryImpl();
  ~CImagerFileFactoryImpl() override;

  bool preferAtsFormat() override;
  void setPreferAtsFormat(bool preferAts) override;
  void GetFormats(std::vector<std::string>& names) override;
  void GetWritableFormats(std::vector<std::string>& names) override;
  void SetFormatPreference(const std::vector<std::string>& names) override;
  void GetFormatPreference(std::vector<std::string>& names) override;
  bool IsImagerFile(IFileSystem* fs, const std::string& path, unsigned openFlags) override;
  bool IsImagerFile(IFile* file, unsigned openFlags) override;
  std::shared_ptr<IImagerFile> OpenImagerFile(IFileSystem* fs, const std::string& path,
                                              unsigned openFlags) override;
  std::shared_ptr<IImagerFile> OpenImagerFile(std::unique_ptr<IFile>&& file, unsigned openFlags) override;
  std::shared_ptr<IImagerFile> OpenRawImagerFile(IFileSystem* fs, const std::string& path,
                                                 const std::string& infoPath) override;
  std::shared_ptr<IImagerFile> OpenRawImagerFile(std::unique_ptr<IFile>&& frames,
                                                 std::unique_ptr<IFile>&& info) override;
  std::shared_ptr<IImagerFile> CreateImagerFile(IFileSystem* fs, const std::string& path,
                                                CReduceObjectArray& records, unsigned createFlags,
                                                const char* name) override;
  std::shared_ptr<IImagerFile> CreateImagerFile(std::unique_ptr<IFile>&& file, CReduceObjectArray& records,
                                                unsigned createFlags, const char* name) override;
  bool GetDefaultExtension(std::string& extension, CReduceObjectArray& records, unsigned createFlags,
                           const char* name) override;
  bool GetFileSet(std::vector<std::string>& files, IFileSystem* fs, const std::string& path,
                  unsigned openFlags) override;
  using CImagerFileFactory::Register;
  bool Register(const std::string& name, CreateFn create, DestroyFn destroy,
                decltype(SImagerFileFactoryExtraStuff::CanOpen) canOpen,
                decltype(SImagerFileFactoryExtraStuff::CanOpenFile) canOpenFile,
                decltype(SImagerFileFactoryExtraStuff::CanCreate) canCreate,
                decltype(SImagerFileFactoryExtraStuff::GetDefaultExtension) getDefaultExtension,
                decltype(SImagerFileFactoryExtraStuff::GetFileSet) getFileSet) override;

  /// Index of the entry `CreateImagerFile` would use, 0xFFFFFFFF for none.
  unsigned GetBestFormatIndex(CReduceObjectArray& records, unsigned createFlags, const char* name);

 private:
  struct SState;
  std::unique_ptr<SState> m_state;
};

/// The process-wide registry; the first call registers every built-in format, in the fixed
/// recognition order, before any caller sees it. Safe to call from any thread.
CImagerFileFactory* imagerFileFactory();

}  // namespace zvk::file
