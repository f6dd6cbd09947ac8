# Sources of this folder, added to the reduce library: the K415 frame-header filter and its
# IR pixel copy, whose turned form has an AVX2 build chosen at run time.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/K415Filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/K415Pixels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/K415PixelsAvx2.cpp
)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/K415PixelsAvx2.cpp APPEND PROPERTY COMPILE_OPTIONS -mavx2)
endif()
