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
  ${CMAKE_CURRENT_LIST_DIR}/engine/RoiCsv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/RoiCsv.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/RoiExports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/RoiExports.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/StagedOutput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/StagedOutput.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/YuvFrames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/YuvFrames.h
)
