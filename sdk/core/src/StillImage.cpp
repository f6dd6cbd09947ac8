#include "zvk/StillImage.h"

#include "ImageFileSupport.h"
#include "zvk/Ascii.h"
#include "zvk/Bmp.h"
#include "zvk/Jpeg.h"
#include "zvk/Path.h"
#include "zvk/Png.h"
#include "zvk/Tiff.h"

#include <memory>
#include <utility>

namespace zvk {

namespace {

// Read access for a test that only looks at the first bytes; 0x200 is passed by
// callers of this kind and interpreted by no file system.
constexpr uint32_t kProbeFlags = 0x212;
constexpr uint32_t kReadFlags = 0x12;
constexpr uint32_t kCreateFlags = 0x28;

using TSaver = bool (*)(const TypedImageView&, IFile*, CPropertyArray);

TSaver SaverFor(const std::string& path) {
  const std::string ext = path::GetExtension(path);
  if (ascii_case_equals(ext, ".png")) return SavePNG;
  if (ascii_case_equals(ext, ".jpeg") || ascii_case_equals(ext, ".jpg")) return SaveJPEG;
  if (ascii_case_equals(ext, ".tiff") || ascii_case_equals(ext, ".tif")) return SaveTIFF;
  return SaveBMP;
}

}  // namespace

bool IsImageFile(IFile* file) {
  return file != nullptr && (IsBMP(file) || IsPNG(file) || IsJPEG(file) || IsTIFF(file));
}

bool IsImageFile(IFileSystem* fs, const std::string& path) {
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, kProbeFlags);
  if (!file) return false;
  const bool image = IsImageFile(file.get());
  file->Close();
  return image;
}

bool LoadBitmapFile(IFile* file, CPropertyArray options, TypedImage& image) {
  if (file == nullptr) return false;
  if (IsBMP(file)) return LoadBMP(file, image);
  if (IsPNG(file)) return LoadPNG(file, std::move(options), image);
  if (IsJPEG(file)) return LoadJPEG(file, image, nullptr);
  if (IsTIFF(file)) return LoadTIFF(file, image);
  return false;
}

bool LoadBitmapFile(IFile* file, TypedImage& image) {
  return LoadBitmapFile(file, CPropertyArray(), image);
}

bool LoadBitmapFile(IFileSystem* fs, const std::string& path, CPropertyArray options,
                    TypedImage& image) {
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, kReadFlags);
  if (!file) return false;
  const bool loaded = LoadBitmapFile(file.get(), std::move(options), image);
  file->Close();
  return loaded;
}

bool LoadBitmapFile(IFileSystem* fs, const std::string& path, TypedImage& image) {
  return LoadBitmapFile(fs, path, CPropertyArray(), image);
}

bool SaveBitmapFile(const TypedImageView& view, IFileSystem* fs, const std::string& path,
                    CPropertyArray options) {
  CStagedFile staged;
  std::unique_ptr<IFile> file = staged.Open(fs, path, kCreateFlags);
  if (!file) return false;
  if (!SaverFor(path)(view, file.get(), std::move(options))) {
    staged.Discard(std::move(file));
    return false;
  }
  file->Flush();
  return staged.Commit(std::move(file));
}

bool SaveBitmapFile(const TypedImageView& view, IFileSystem* fs, const std::string& path) {
  return SaveBitmapFile(view, fs, path, CPropertyArray());
}

}  // namespace zvk
