# Test programs of this folder (paths relative to tests/app).

# The qzr package container: round trips through Create, the settings stream, and the
# refusal of damaged packages; the workspace's saves, which wait on the recordings' workers.
velmora_add_app_test(velmora_app_workspace_tests
  workspace/QZRFileSystem_test.cpp
  workspace/QZRTestSupport.h
  workspace/QuickCollectionModel_test.cpp
  workspace/WorkspaceFileReader_test.cpp
  workspace/WorkspaceTestSupport.h
  workspace/Workspace_test.cpp
  LABELS document
)
target_compile_definitions(velmora_app_workspace_tests PRIVATE
  VELMORA_WORKSPACE_TESTDATA="${PROJECT_SOURCE_DIR}/testdata/app/workspace")

# The container's fuzz target, replayed over packages made by its writer (see the README
# beside the seeds).
set(velmora_qzr_seeds
  absolute_name.qzr
  bad_check.qzr
  dotdot_in_folder.qzr
  dotdot_name.qzr
  folders.qzr
  huge_count.qzr
  huge_name.qzr
  no_entries.qzr
  offset_past_end.qzr
  package.qzr
  short_record.qzr
  truncated.qzr
  truncated_entry.qzr
)
list(TRANSFORM velmora_qzr_seeds PREPEND ${PROJECT_SOURCE_DIR}/testdata/app/workspace/)
zvk_add_fuzz_replay(velmora_qzr_fuzz
  SOURCES workspace/fuzz/QZRFileSystem_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/common/FuzzReplayMain.h
  LIBS velmora_app
  SEEDS ${velmora_qzr_seeds})

# The workspace file readers' fuzz target, replayed over the workspace files beside the
# container's seeds (see the README there).
set(velmora_workspace_seeds
  workspace_damaged.qzrwsp
  workspace_kinds.qzrwsp
  workspace_tabs_in_functions.qzrwsp
  workspace_template.qzrwsp
  workspace_wrong_root.qzrwsp
)
list(TRANSFORM velmora_workspace_seeds PREPEND ${PROJECT_SOURCE_DIR}/testdata/app/workspace/)
zvk_add_fuzz_replay(velmora_workspace_file_fuzz
  SOURCES workspace/fuzz/WorkspaceFileReader_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/common/FuzzReplayMain.h
  LIBS velmora_app
  SEEDS ${velmora_workspace_seeds})
