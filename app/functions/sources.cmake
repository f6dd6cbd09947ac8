# Sources of this folder, added to the application library.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FunctionChipImageProvider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FunctionChipImageProvider.h
  ${CMAKE_CURRENT_LIST_DIR}/FunctionHelper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FunctionHelper.h
  ${CMAKE_CURRENT_LIST_DIR}/FunctionViewModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FunctionViewModel.h
  ${CMAKE_CURRENT_LIST_DIR}/FunctionsFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FunctionsFile.h
  ${CMAKE_CURRENT_LIST_DIR}/MeasFuncVariablesTreeModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeasFuncVariablesTreeModel.h
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionModel.h
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionModelCompile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionsModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionsModel.h
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionsModelDependencies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionsModelSymbols.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementFunctionsModelTemporalPlots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SymbolLabels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SymbolLabels.h
  ${CMAKE_CURRENT_LIST_DIR}/Utils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Utils.h
)
include(${CMAKE_CURRENT_LIST_DIR}/engine/sources.cmake)
