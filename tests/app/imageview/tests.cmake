# Test programs of this folder (paths relative to tests/app).
velmora_add_app_test(velmora_app_imageview_tests
  imageview/GlobalRoiModel_test.cpp
  imageview/IrigRangeValidator_test.cpp
  imageview/PaletteCategory_test.cpp
  imageview/PaletteImageProvider_test.cpp
  imageview/RecordDestinationsModel_test.cpp
  imageview/RecordMemoryLimitModel_test.cpp
  imageview/RoiFamilySelectorsModel_test.cpp
  imageview/SegmentedPaletteView_test.cpp
)
zvk_unity_alone(imageview/RecordDestinationsModel_test.cpp imageview/RecordMemoryLimitModel_test.cpp)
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
