# Sources of this folder, added to the reduce library: the frame-header filter contract,
# its registry, and the filters, one folder per family.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameFilterSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/HeaderlessFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/basic/BasicFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bayer/BayerFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bayer/Demosaic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bayer/Demosaic.h
  ${CMAKE_CURRENT_LIST_DIR}/bayer/DemosaicAvx2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bayer/DemosaicAvx2.h
  ${CMAKE_CURRENT_LIST_DIR}/generic/AdjustFrameData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/generic/GenericFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quarnel/QuarnelFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qvj/QVJFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qvj/QvjHeader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user/UserFrameHeaderFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user/UserHeaderFilterBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user/UserHeaderRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user/UserHeaderRules.h
  ${CMAKE_CURRENT_LIST_DIR}/user/VariableUserFrameHeaderFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/yuv/YUVToRGB.cpp
  ${CMAKE_CURRENT_LIST_DIR}/yuv/YUVToRGBAvx2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/yuv/YUVToRGBAvx2.h
)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  # The vector loops of the packed YUV conversion and the 8-bit demosaic, chosen at run time.
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/yuv/YUVToRGBAvx2.cpp
                      ${CMAKE_CURRENT_LIST_DIR}/bayer/DemosaicAvx2.cpp APPEND PROPERTY COMPILE_OPTIONS -mavx2)
endif()
