# Sources of this folder, added to the application library.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ImageryViewModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageryViewModule.h
  ${CMAKE_CURRENT_LIST_DIR}/InfoModules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InfoModules.h
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionsModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionsModule.h
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionsModuleFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModuleFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModuleFactory.h
  ${CMAKE_CURRENT_LIST_DIR}/PlotModules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlotModules.h
  ${CMAKE_CURRENT_LIST_DIR}/StatsModels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatsModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatsModule.h
)
