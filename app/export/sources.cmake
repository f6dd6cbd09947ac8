# Sources of this folder, added to the application library.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DocumentWorkerExport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentWorkerExtract.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentWorkerRoiCsv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportFormats.h
  ${CMAKE_CURRENT_LIST_DIR}/ExportModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportModel.h
  ${CMAKE_CURRENT_LIST_DIR}/ExportSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportSettings.h
  ${CMAKE_CURRENT_LIST_DIR}/ExtractModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExtractModel.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/AviWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/AviWriter.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/DataFrames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/DataFrames.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/EncodedMovie.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/EncodedMovie.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/MovieFrames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/MovieFrames.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/MovieFramesAvx2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/MovieFramesAvx2.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/RoiCsv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/RoiCsv.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/RoiExports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/RoiExports.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/StagedOutput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/StagedOutput.h
)
# The movie frame conversions' vector loops, chosen at run time.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/engine/MovieFramesAvx2.cpp APPEND PROPERTY COMPILE_OPTIONS -mavx2)
endif()
