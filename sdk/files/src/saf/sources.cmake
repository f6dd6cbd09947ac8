# Sources of this folder, added to the files library: the disk-backed persisted array.
target_sources(zvk_files PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PersistedArray.cpp
)
