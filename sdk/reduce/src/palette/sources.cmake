# Sources of this folder, added to the reduce library: the palette model, its files, its
# XML element and the built-in palettes. They sit here rather than in imaging because the
# ROI list colours its ROIs from the palette.
# The built-in palettes are the files of qml/palettes/ (written by
# make_builtin_palettes.py), turned into byte arrays here so that the library carries the
# same bytes as the program's resources.
set(zvk_builtin_palette_files
  "1234.rpal"
  "12345.pal"
  "Arctic.pal"
  "BlackHot.rpal"
  "Blue Lila Flame.pal"
  "Color Wheel 12.pal"
  "Color Wheel 26.pal"
  "Color Wheel 6.pal"
  "Double Rainbow.pal"
  "Fire and Ice.pal"
  "Flames.pal"
  "Grayscale.rpal"
  "Greyred.pal"
  "Ironbow.rpal"
  "Lava.pal"
  "Neon Sin.pal"
  "QL Black Hot.pal"
  "QL White Hot.pal"
  "Rainbow High Contrast.rpal"
  "Rainbow.pal"
  "Triple Rainbow.pal"
)
set(zvk_builtin_palette_data "// Generated from qml/palettes/ by sources.cmake; do not edit.\n")
foreach(file IN LISTS zvk_builtin_palette_files)
  set(path "${PROJECT_SOURCE_DIR}/qml/palettes/${file}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
  file(READ "${path}" hex HEX)
  file(SIZE "${path}" size)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  string(REGEX REPLACE "[^A-Za-z0-9_]" "_" var "${file}")
  if(var MATCHES "^[0-9]")
    set(var "__${var}")
  endif()
  string(APPEND zvk_builtin_palette_data
    "const unsigned char ${var}[] = {${hex}};\n"
    "const uint32_t ${var}_len = ${size};\n")
endforeach()
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/palette/BuiltinPaletteData.inc"
  CONTENT "${zvk_builtin_palette_data}")
target_include_directories(zvk_reduce PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/palette")

target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BuiltinPalettes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Palette.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PaletteFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PaletteText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PaletteXml.cpp
)
