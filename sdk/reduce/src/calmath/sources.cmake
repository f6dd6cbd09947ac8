# Sources of this folder, added to the reduce library.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CalibrationMath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CurveFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevenbergMarquardt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LmAdapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LmAdapter.h
)
# cminpack's Levenberg-Marquardt minimiser fits the calibration curves.
target_link_libraries(zvk_reduce PRIVATE PkgConfig::CMINPACK)
