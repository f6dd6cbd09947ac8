# Test programs of this folder (paths relative to tests/app).

# The standard units, the formula language's parser, compiler and evaluator.
velmora_add_app_test(velmora_app_functions_tests
  functions/StandardUnit_test.cpp
)
