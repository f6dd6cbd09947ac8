# Sources of this folder, added to the files library.
target_sources(zvk_files PRIVATE
)
