# Test programs of this folder (paths relative to tests/app).
velmora_add_app_test(velmora_app_qt_toolkit_tests
  toolkit/ColorBlindSafePaletteModel_test.cpp
  toolkit/DialogHelpers_test.cpp
  toolkit/DialogPaths_test.cpp
  toolkit/QtFileAdapter_test.cpp
  toolkit/QtTypedBuffer_test.cpp
  toolkit/Validators_test.cpp
  toolkit/ValueListModels_test.cpp
  toolkit/WidgetFileDialog_test.cpp
)
# One built-in palette at its place in the interface's resources, without compiling the
# whole interface into the test program.
set_source_files_properties(${PROJECT_SOURCE_DIR}/qml/palettes/Grayscale.rpal
  PROPERTIES QT_RESOURCE_ALIAS palettes/Grayscale.rpal)
qt_add_resources(velmora_app_qt_toolkit_tests velmora_app_qt_toolkit_palettes PREFIX /
  FILES ${PROJECT_SOURCE_DIR}/qml/palettes/Grayscale.rpal)
