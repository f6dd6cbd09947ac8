# Sources of this folder, added to the reduce library: the "ATS-US" info-file container
# and the pixel and index block structures of its movie files.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/InfoFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InfoFileBlocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InfoFileFinish.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InfoFileVarPixels.cpp
)
