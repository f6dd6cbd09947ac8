# Sources of this folder, added to the application library.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FilterChainModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterChainModel.h
  ${CMAKE_CURRENT_LIST_DIR}/FilterModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterModel.h
  ${CMAKE_CURRENT_LIST_DIR}/FilterModels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterModels.h
  ${CMAKE_CURRENT_LIST_DIR}/FilterModelsProperty.h
)
