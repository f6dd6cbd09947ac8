#pragma once
/// \file
/// The still-image layer: whether a stream holds a still image, loading one by its
/// signature (BMP, PNG, JPEG, TIFF, tested in that order) into an RGB24 image, and saving
/// a view under a file name whose extension picks the format.

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/PropertyArray.h"
#include "zvk/TypedData.h"

#include <string>

namespace zvk {

/// True when the stream is a BMP, PNG, JPEG or TIFF by its signature; the stream is
/// left at its start.
bool IsImageFile(IFile* file);
/// The same on a file opened for reading; false when it cannot be opened.
bool IsImageFile(IFileSystem* fs, const std::string& path);

/// Loads the image with the loader its signature names (the first of BMP, PNG, JPEG and
/// TIFF that matches); `options` reach the PNG loader. False, with `image` untouched,
/// when no signature matches; otherwise the loader's result.
bool LoadBitmapFile(IFile* file, CPropertyArray options, TypedImage& image);
bool LoadBitmapFile(IFile* file, TypedImage& image);
/// The same on a file opened for reading; false when it cannot be opened.
bool LoadBitmapFile(IFileSystem* fs, const std::string& path, CPropertyArray options,
                    TypedImage& image);
bool LoadBitmapFile(IFileSystem* fs, const std::string& path, TypedImage& image);

/// Saves `view` into `path` on `fs` in the format of the extension, compared ignoring
/// ASCII case: ".png" PNG, ".jpg"/".jpeg" JPEG, ".tif"/".tiff" TIFF, anything else
/// (no extension included) BMP; each saver gets its own copy of `options`. The file is
/// written under a temporary name and replaces an existing one only once complete.
/// False when it cannot be created or the saver fails.
bool SaveBitmapFile(const TypedImageView& view, IFileSystem* fs, const std::string& path,
                    CPropertyArray options);
bool SaveBitmapFile(const TypedImageView& view, IFileSystem* fs, const std::string& path);

}  // namespace zvk
