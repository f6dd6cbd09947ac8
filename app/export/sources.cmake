# Sources of this folder, added to the application library.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ExportModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportModel.h
  ${CMAKE_CURRENT_LIST_DIR}/ExportModelOptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportModelStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExtractModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExtractModel.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/AviWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/AviWriter.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/DataFrames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/DataFrames.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/DrawRoiSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/DrawRoiSettings.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/EncodedMovie.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/EncodedMovie.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/ExportFormats.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/ExportOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/ExportOverlay.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/ExportPackage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/ExportPackage.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/ExportSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/ExportSettings.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/ExportTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/ExportTypes.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/MovieFrames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/MovieFrames.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/MovieFramesAvx2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/MovieFramesAvx2.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/RoiCsv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/RoiCsv.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/RoiExports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/RoiExports.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/ScaleArrayAvx2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/ScaleArrayAvx2.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/StagedOutput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/StagedOutput.h
)
# The scaled formats' float loop and the movie frame conversions' loops are built for AVX2
# as well and chosen at run time; with flags of their own the units cannot take the
# library's precompiled header.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/engine/MovieFramesAvx2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine/ScaleArrayAvx2.cpp PROPERTIES
    COMPILE_OPTIONS -mavx2 SKIP_PRECOMPILE_HEADERS ON)
endif()
