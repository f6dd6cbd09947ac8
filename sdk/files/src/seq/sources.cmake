# Sources of this folder, added to the files library: the VFF container and SEQ-VFF
# recordings, read, written and changed in place.
target_sources(zvk_files PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SeqVffImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SeqVffMeasure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SeqVffMeasure.h
  ${CMAKE_CURRENT_LIST_DIR}/SeqVffRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SeqVffUpdate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SeqVffWorkspace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SeqVffWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SeqVffWriting.h
  ${CMAKE_CURRENT_LIST_DIR}/VFFFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VffLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/VffTable.cpp
)
