# Test programs of this folder (paths relative to tests/app).
velmora_add_app_test(velmora_app_modules_tests
  modules/FunctionsModuleFixture.h
  modules/ImageryViewModule_test.cpp
  modules/InfoModules_test.cpp
  modules/IsothermsModel_test.cpp
  modules/MeasurementFunctionsModuleFile_test.cpp
  modules/MeasurementFunctionsModule_test.cpp
  modules/PlotModules_test.cpp
  modules/StatsModule_test.cpp
)
