# Sources of this folder, added to the application library: the line-profile models.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LineProfileItemModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LineProfileItemModel.h
  ${CMAKE_CURRENT_LIST_DIR}/LineProfileModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LineProfileModel.h
  ${CMAKE_CURRENT_LIST_DIR}/LineProfileModelCsv.cpp
)
