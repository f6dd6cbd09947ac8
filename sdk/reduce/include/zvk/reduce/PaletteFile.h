#pragma once
/// \file
/// Palette files straight into the 261 flattened colours of the image renderer, and the
/// palettes built into the program. The file forms themselves are read and written by
/// `CPalette::Load` and `CPalette::Save`, defined in this library.

#include <cstdint>
#include <string>

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/reduce/Palette.h"

namespace zvk::reduce {

/// Loads a palette file from `stream` (`name` as for `CPalette::Load`) and flattens it
/// into `flattened` (261 colours). False, leaving the array unchanged, when it does not load.
bool LoadPalette(SRGB* flattened, IFile* stream, const std::string& name);
/// The same for the file at `path` on `fs`; false also when it cannot be opened.
bool LoadPalette(SRGB* flattened, IFileSystem* fs, const std::string& path);

/// One built-in palette: its name and the bytes of its palette file.
struct SBuiltinPalette {
  const char* name;
  const unsigned char* data;
  uint32_t length;
};

/// The table of the 21 built-in palettes; an entry with a null name ends it. Constant,
/// so any thread may read it.
const SBuiltinPalette* builtinPalettes();

/// Loads the built-in palette called `name` (letter case counts) and sets its title to
/// that name. False, with the palette unchanged, for an unknown name.
bool LoadBuiltinPalette(CPalette& palette, const char* name);

}  // namespace zvk::reduce
