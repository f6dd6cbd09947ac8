# Sources of this folder, added to the reduce library.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NormFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NormTableIO.h
  ${CMAKE_CURRENT_LIST_DIR}/NucFile.cpp
)
# The archives are finished and released with minizip's own zipClose and unzClose.
target_link_libraries(zvk_reduce PRIVATE PkgConfig::MINIZIP)
