# Sources of this folder, added to the files library: the imager-file contract, the format
# registry (its table of compiled-in formats is src/ImagerFormatTable.cpp, above every
# format), the extraction between recordings, and the banded frame read that movie readers
# share.
target_sources(zvk_files PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BandedRead.h
  ${CMAKE_CURRENT_LIST_DIR}/Extract.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImagerFileC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImagerFileFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImagerFileStream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImagerFormatTable.h
  ${CMAKE_CURRENT_LIST_DIR}/RenameFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenameFile.h
  ${CMAKE_CURRENT_LIST_DIR}/SingleStream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SingleStream.h
  ${CMAKE_CURRENT_LIST_DIR}/StagedTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StagedTarget.h
)
