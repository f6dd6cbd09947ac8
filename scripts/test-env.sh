# The environment the tests run in, for scripts that run ctest (sourced, not run): Qt
# offscreen, and the sanitizers' reports as CI reads them.
# Sourced by hand from any folder, it finds the checkout itself.
zvk_env_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if [[ -f "$zvk_env_root/tests/lsan.supp" ]]; then
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$zvk_env_root/tests/lsan.supp:print_suppressions=0}
fi
unset zvk_env_root
