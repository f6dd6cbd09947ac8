# Sources of this folder, added to the reduce library: SAF headers, the tag dictionary and
# the tag list. They sit here rather than in files because the Kelo calibration's legacy
# tag files and background images need them.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SAFCompare.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SAFFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SAFFileTags.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TagArray.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TagFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TagFileForms.cpp
)
