# Test programs of this folder (paths relative to tests/app).

# The settings, precisions, hotkeys, the plug-in lists, the version
# records and cloud-sync state. The tests start /usr/bin/python3, xmllint and env.
velmora_add_app_test(velmora_app_settings_tests
  settings/AppSettingsModel_test.cpp
  settings/AppVersionModels_test.cpp
  settings/Hotkeys_test.cpp
  settings/PluginManager_test.cpp
  settings/PrecisionModels_test.cpp
  settings/SettingsTestSupport.h
)

# The update check against a loopback HTTPS server the test starts (https_server.py).
velmora_add_app_test(velmora_app_update_tests
  settings/AppUpdateModel_test.cpp
  settings/SettingsTestSupport.h
)
target_compile_definitions(velmora_app_update_tests PRIVATE
  HTTPS_SERVER_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/https_server.py")

# The version list's fuzz target, replayed over hand-made seeds (see the README beside them).
set(version_list_seeds binary.xml entities.xml insecure_url.xml many_versions.xml truncated.xml versions.xml)
list(TRANSFORM version_list_seeds PREPEND ${PROJECT_SOURCE_DIR}/testdata/app/settings/)
zvk_add_fuzz_replay(version_list
  SOURCES settings/fuzz/VersionList_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/common/FuzzReplayMain.h
  LIBS velmora_app
  SEEDS ${version_list_seeds})
