# Sources of this folder, added to the imaging library.
target_sources(zvk_imaging PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImagerFileC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImagerFileData.h
  ${CMAKE_CURRENT_LIST_DIR}/ImagerFileFrames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImagerFileNavigation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImagerFileSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImagerFileStats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImagerFileUnits.cpp
)
