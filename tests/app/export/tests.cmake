# Test programs of this folder (paths relative to tests/app).

# The export vocabulary and output naming, the export dialog's model (its stored options read
# back by Python's configparser), the data formats (read back by PIL, tiffinfo and Python's
# csv through /usr/bin/python3), the statistics, ROI mask and ROI CSV exports, and frame
# extraction, also in batches; AVI movies read back by a RIFF walker, ffprobe and ffmpeg;
# MP4 and WebM movies through the x264 stand-in and vpxenc, and through a recording
# stand-in encoder.
velmora_add_app_test(velmora_app_export_tests
  export/AviWriter_test.cpp
  export/BatchExtract_test.cpp
  export/DataFrames_test.cpp
  export/EncodedMovie_test.cpp
  export/ExportDriver_test.cpp
  export/ExportModel_test.cpp
  export/ExportOverlay_test.cpp
  export/ExportRendered_test.cpp
  export/ExportSettings_test.cpp
  export/Extract_test.cpp
  export/RoiCsv_test.cpp
  export/RoiExports_test.cpp
)
target_compile_definitions(velmora_app_export_tests PRIVATE VELMORA_X264_PROGRAM="$<TARGET_FILE:velmora_x264>"
  VELMORA_VPXENC_PROGRAM="${VELMORA_VPXENC}")
add_dependencies(velmora_app_export_tests velmora_x264)
# The worker's movie exports find their encoders beside the program.
velmora_place_encoders(velmora_app_export_tests)
