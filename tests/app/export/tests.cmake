# Test programs of this folder (paths relative to tests/app).

# The export vocabulary and output naming.
velmora_add_app_test(velmora_app_export_tests
  export/ExportSettings_test.cpp
)
