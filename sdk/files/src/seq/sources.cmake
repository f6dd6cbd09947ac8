# Sources of this folder, added to the files library: the AFF indexed container and the
# SEQ recordings that stand on it or beside it.
target_sources(zvk_files PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AFFFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SEQAFFZQMImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SEQAIDIImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SeqRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SeqRecords.h
  ${CMAKE_CURRENT_LIST_DIR}/ZQMLayout.h
)
