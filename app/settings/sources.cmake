# Sources of this folder, added to the application library.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppSettingsFunctionPrecisionModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppSettingsFunctionPrecisionModel.h
  ${CMAKE_CURRENT_LIST_DIR}/AppSettingsHotkeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppSettingsMaintenance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppSettingsModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppSettingsModel.h
  ${CMAKE_CURRENT_LIST_DIR}/AppSettingsPrecisionModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppSettingsPrecisionModel.h
  ${CMAKE_CURRENT_LIST_DIR}/AppUpdateModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppUpdateModel.h
  ${CMAKE_CURRENT_LIST_DIR}/AppUpdateVersionList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppVersionModels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppVersionModels.h
  ${CMAKE_CURRENT_LIST_DIR}/CindraSyncModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CindraSyncModel.h
  ${CMAKE_CURRENT_LIST_DIR}/HotkeyModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HotkeyModel.h
  ${CMAKE_CURRENT_LIST_DIR}/PluginManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PluginManager.h
  ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.h
  ${CMAKE_CURRENT_LIST_DIR}/StagedFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StagedFile.h
)
