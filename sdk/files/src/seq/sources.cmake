# Sources of this folder, added to the files library: the AFF indexed container and the
# SEQ recordings that stand on it or beside it.
target_sources(zvk_files PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AFFFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IndexedBlocks.h
  ${CMAKE_CURRENT_LIST_DIR}/SEQAFFZQMImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SEQAIDIImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SEQIDGLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SEQIDGLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/SEQImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SEQImagerFileRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SEQImagerFileUpdate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SEQImagerFileWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SEQPreset.h
  ${CMAKE_CURRENT_LIST_DIR}/SeqRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SeqRecords.h
  ${CMAKE_CURRENT_LIST_DIR}/ZQMLayout.h
)
