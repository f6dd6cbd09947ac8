# Sources of this folder, added to the files library: FITS recordings.
target_sources(zvk_files PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FITSCards.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FITSFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FITSImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FITSLayout.h
)
# Large frames are converted on the task scheduler's threads.
target_link_libraries(zvk_files PRIVATE TBB::tbb)
