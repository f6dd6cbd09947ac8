# Test programs of this folder (paths relative to tests/app).
velmora_add_app_test(velmora_app_imageview_tests
  imageview/FovModel_test.cpp
  imageview/FrameInfoModel_test.cpp
  imageview/GlobalRoiModel_test.cpp
  imageview/ImageEnhancementModel_test.cpp
  imageview/IrigRangeValidator_test.cpp
  imageview/NameValuePairListModel_test.cpp
  imageview/ObjectParametersModel_test.cpp
  imageview/PaletteCategory_test.cpp
  imageview/PaletteImageProvider_test.cpp
  imageview/PaletteListModel_test.cpp
  imageview/PaletteModel_test.cpp
  imageview/RecordDestinationsModel_test.cpp
  imageview/RecordMemoryLimitModel_test.cpp
  imageview/RoiFamilySelectorsModel_test.cpp
  imageview/RoiListModel_test.cpp
  imageview/RoiModel_test.cpp
  imageview/RowNotifications.h
  imageview/SegmentationModel_test.cpp
  imageview/SegmentedPaletteView_test.cpp
)
zvk_unity_alone(imageview/ObjectParametersModel_test.cpp imageview/RecordDestinationsModel_test.cpp
  imageview/RecordMemoryLimitModel_test.cpp)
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
qt_add_resources(velmora_app_imageview_tests velmora_app_imageview_palettes PREFIX /
  FILES ${velmora_imageview_palette_resources})

# The image items: geometry and mappings, hit tests, the ROI overlay against a reference
# picture, the plain image item, and the drag geometry and mouse editing over a worker.
# The icon font is compiled in at its place in the interface's resources so that the rotate
# grip is drawn (and the rotate pointer made) as in the program.
velmora_add_app_test(velmora_app_imageview_view_tests
  imageview/ImageView_test.cpp
  imageview/RoiEditGeometry_test.cpp
  imageview/RoiImageViewDraw_test.cpp
  imageview/RoiImageViewGeometry_test.cpp
  imageview/RoiImageViewHitTest_test.cpp
  imageview/RoiImageViewModes_test.cpp
  imageview/RoiImageViewRender_test.cpp
  imageview/RoiImageViewMouse_test.cpp
  imageview/RoiViewFixture.h
)
zvk_unity_alone(imageview/RoiImageViewDraw_test.cpp imageview/RoiImageViewHitTest_test.cpp
  imageview/RoiImageViewModes_test.cpp imageview/RoiImageViewMouse_test.cpp
  imageview/RoiImageViewRender_test.cpp)
set_source_files_properties(${ZVK_ICON_FONT} PROPERTIES QT_RESOURCE_ALIAS fonts/fontawesome-webfont.ttf)
qt_add_resources(velmora_app_imageview_view_tests velmora_app_imageview_view_font PREFIX /
  FILES ${ZVK_ICON_FONT})
