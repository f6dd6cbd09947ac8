# Test programs of this folder (paths relative to tests/app).
velmora_add_app_test(velmora_app_cameralayer_tests
  cameralayer/CameraRecord_test.cpp
)
