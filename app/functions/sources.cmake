# Sources of this folder, added to the application library.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionModel.h
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionModelCompile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionsModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionsModel.h
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionsModelDependencies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionsModelSymbols.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionsModelTemporalPlots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Utils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Utils.h
)
include(${CMAKE_CURRENT_LIST_DIR}/engine/sources.cmake)
