# Sources of this folder, added to the reduce library.
target_sources(zvk_reduce PRIVATE
)
