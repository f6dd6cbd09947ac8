// The palettes built into the program. Their file bytes are generated from qml/palettes/
// at configure time (BuiltinPaletteData.inc), so the resource files and this table can
// never differ.

#include <cstring>

#include "zvk/MemFile.h"
#include "zvk/reduce/PaletteFile.h"

namespace zvk::reduce {

namespace {
#include "BuiltinPaletteData.inc"

const SBuiltinPalette gBuiltinPalettes[] = {
    {"1234", __1234_rpal, __1234_rpal_len},
    {"12345", __12345_pal, __12345_pal_len},
    {"Arctic", Arctic_pal, Arctic_pal_len},
    {"BlackHot", BlackHot_rpal, BlackHot_rpal_len},
    {"Blue Lila Flame", Blue_Lila_Flame_pal, Blue_Lila_Flame_pal_len},
    {"Color Wheel 12", Color_Wheel_12_pal, Color_Wheel_12_pal_len},
    {"Color Wheel 26", Color_Wheel_26_pal, Color_Wheel_26_pal_len},
    {"Color Wheel 6", Color_Wheel_6_pal, Color_Wheel_6_pal_len},
    {"Double Rainbow", Double_Rainbow_pal, Double_Rainbow_pal_len},
    {"Fire and Ice", Fire_and_Ice_pal, Fire_and_Ice_pal_len},
    {"Flames", Flames_pal, Flames_pal_len},
    {"QL Black Hot", QL_Black_Hot_pal, QL_Black_Hot_pal_len},
    {"QL White Hot", QL_White_Hot_pal, QL_White_Hot_pal_len},
    {"Grayscale", Grayscale_rpal, Grayscale_rpal_len},
    {"Greyred", Greyred_pal, Greyred_pal_len},
    {"Ironbow", Ironbow_rpal, Ironbow_rpal_len},
    {"Lava", Lava_pal, Lava_pal_len},
    {"Neon Sin", Neon_Sin_pal, Neon_Sin_pal_len},
    {"Rainbow HC", Rainbow_High_Contrast_rpal, Rainbow_High_Contrast_rpal_len},
    {"Rainbow", Rainbow_pal, Rainbow_pal_len},
    {"Triple Rainbow", Triple_Rainbow_pal, Triple_Rainbow_pal_len},
    {nullptr, nullptr, 0},
};

}  // namespace

const SBuiltinPalette* builtinPalettes() { return gBuiltinPalettes; }

bool LoadBuiltinPalette(CPalette& palette, const char* name) {
  if (!name) return false;
  for (const SBuiltinPalette* e = gBuiltinPalettes; e->name; ++e) {
    if (std::strcmp(e->name, name) != 0) continue;
    CMemFile stream;
    // The stream only reads; it never writes into nor frees the table's bytes.
    stream.Attach(const_cast<unsigned char*>(e->data), e->length, false);
    const bool ok = palette.Load(&stream, e->name);
    stream.Detach();
    if (ok) palette.setTitle(name);
    return ok;
  }
  return false;
}

}  // namespace zvk::reduce
