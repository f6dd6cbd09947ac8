# The CMake package: find_package(zvk CONFIG REQUIRED) gives zvk::core and the other
# SDK areas that this build defines.
include(CMakePackageConfigHelpers)
set(ZVK_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/zvk)
install(EXPORT zvkTargets NAMESPACE zvk:: DESTINATION ${ZVK_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zvkConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/zvkConfig.cmake INSTALL_DESTINATION ${ZVK_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/zvkConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zvkConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/zvkConfigVersion.cmake
  DESTINATION ${ZVK_INSTALL_CMAKEDIR})
