# Sources of this folder, added to the reduce library: the frame-header filter contract,
# its registry, and the filters, one folder per family.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/basic/BasicFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/generic/AdjustFrameData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/generic/GenericFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user/UserFrameHeaderFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user/UserHeaderFilterBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user/UserHeaderRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user/UserHeaderRules.h
  ${CMAKE_CURRENT_LIST_DIR}/user/VariableUserFrameHeaderFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/yuv/YUVToRGB.cpp
)
