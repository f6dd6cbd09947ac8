# Sources of this folder, added to the files library: the AFF and VFF indexed containers
# and the SEQ recordings that stand on them or beside them.
target_sources(zvk_files PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AFFFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IndexedBlocks.h
  ${CMAKE_CURRENT_LIST_DIR}/SEQRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SEQRecords.h
  ${CMAKE_CURRENT_LIST_DIR}/VFFFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aidi/SEQAIDIImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/idg/SEQIDGImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/idg/SEQIDGImagerFileRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/idg/SEQIDGImagerFileUpdate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/idg/SEQIDGImagerFileWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/idg/SEQIDGLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/idg/SEQIDGLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/idg/SEQIDGPreset.h
  ${CMAKE_CURRENT_LIST_DIR}/vff/SEQVFFImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vff/SEQVFFLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/vff/SEQVFFMeasure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vff/SEQVFFMeasure.h
  ${CMAKE_CURRENT_LIST_DIR}/vff/SEQVFFRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vff/SEQVFFTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vff/SEQVFFUpdate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vff/SEQVFFWorkspace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vff/SEQVFFWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vff/SEQVFFWriting.h
  ${CMAKE_CURRENT_LIST_DIR}/zqm/SEQAFFZQMImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zqm/SEQZQMLayout.h
)
