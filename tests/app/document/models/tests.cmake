# Test programs of this folder (paths relative to tests/app).
velmora_add_app_test(velmora_app_document_models_tests
  document/models/FovModel_test.cpp
  document/models/FrameInfoModel_test.cpp
  document/models/ImageEnhancementModel_test.cpp
  document/models/NameValuePairListModel_test.cpp
  document/models/ObjectParametersModel_test.cpp
  document/models/PaletteListModel_test.cpp
  document/models/PaletteModel_test.cpp
  document/models/RoiListModel_test.cpp
  document/models/RoiModel_test.cpp
  document/models/RowNotifications.h
  document/models/SegmentationModel_test.cpp
)
zvk_unity_alone(document/models/ObjectParametersModel_test.cpp)

# The built-in palettes at their place in the interface's resources (without compiling the
# whole interface in), and the user-folder fixtures, which the palette tests copy out.
set(velmora_imageview_builtin_palettes
  1234.rpal 12345.pal Arctic.pal BlackHot.rpal "Blue Lila Flame.pal" "Color Wheel 12.pal" "Color Wheel 26.pal"
  "Color Wheel 6.pal" "Double Rainbow.pal" "Fire and Ice.pal" Flames.pal Grayscale.rpal Greyred.pal Ironbow.rpal
  Lava.pal "Neon Sin.pal" "QL Black Hot.pal" "QL White Hot.pal" "Rainbow High Contrast.rpal" Rainbow.pal
  "Triple Rainbow.pal")
set(velmora_imageview_palette_resources "")
foreach(file IN LISTS velmora_imageview_builtin_palettes)
  set(path ${PROJECT_SOURCE_DIR}/qml/palettes/${file})
  set_source_files_properties(${path} PROPERTIES QT_RESOURCE_ALIAS palettes/${file})
  list(APPEND velmora_imageview_palette_resources ${path})
endforeach()
foreach(file IN ITEMS "Sunset 1.2.pal" Untitled.v2.PAL corrupt.pal)
  set(path ${PROJECT_SOURCE_DIR}/testdata/app/imageview/palettes/${file})
  set_source_files_properties(${path} PROPERTIES QT_RESOURCE_ALIAS fixtures/palettes/${file})
  list(APPEND velmora_imageview_palette_resources ${path})
endforeach()
qt_add_resources(velmora_app_document_models_tests velmora_app_imageview_palettes PREFIX /
  FILES ${velmora_imageview_palette_resources})
