# Sources of this folder, added to the reduce library: the Brisel frame-header filter and
# its masked pixel copy, which has an AVX2 build chosen at run time.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BriselFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BriselPixelsAvx2.cpp
)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/BriselPixelsAvx2.cpp APPEND PROPERTY COMPILE_OPTIONS -mavx2)
endif()
