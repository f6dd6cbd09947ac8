# Test programs of this folder (paths relative to tests/app).

# The workspace's saves, which wait on the recordings' workers.
velmora_add_app_test(velmora_app_workspace_tests
  workspace/QuickCollectionModel_test.cpp
  workspace/WorkspaceFileReader_test.cpp
  workspace/WorkspaceTestSupport.h
  workspace/Workspace_test.cpp
  LABELS document
)
target_compile_definitions(velmora_app_workspace_tests PRIVATE
  VELMORA_WORKSPACE_TESTDATA="${PROJECT_SOURCE_DIR}/testdata/app/workspace")

# The workspace file readers' fuzz target, replayed over the workspace files beside the
# golden file (see the README there).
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
