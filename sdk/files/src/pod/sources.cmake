# Sources of this folder, added to the files library: the disk-backed persisted array and
# the POD parameter tables built on it.
target_sources(zvk_files PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PODCells.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PODFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PODText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PersistedArray.cpp
)
