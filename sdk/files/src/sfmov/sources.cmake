# Sources of this folder, added to the files library: SFMOV movies and SFIMG images.
target_sources(zvk_files PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SFMOVCalExport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SFMOVCalibration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SFMOVFileSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SFMOVFrames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SFMOVImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SFMOVLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/SFMOVOpen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SFMOVPod.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SFMOVRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SFMOVWriteBack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SFMOVWriter.cpp
)
# Big-endian frames are reversed on the task scheduler's threads while the next piece is read.
target_link_libraries(zvk_files PRIVATE TBB::tbb)
