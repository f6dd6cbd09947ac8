# Sources of this folder, added to the files library: ATS movies.
target_sources(zvk_files PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ATSExtract.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ATSFrames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ATSImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ATSIndex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ATSLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/ATSRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ATSWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VectorFile.cpp
)
