# Sources of this folder, added to the files library: the AFF and VFF indexed containers
# and the SEQ recordings that stand on them or beside them.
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
  ${CMAKE_CURRENT_LIST_DIR}/ZQMLayout.h
)
