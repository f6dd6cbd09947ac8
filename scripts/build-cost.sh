#!/usr/bin/env bash
# Measures what a cold CI run costs: clones the named commit afresh and runs its .ci/run
# with the compiler cache off on the cores given, then prints the build's CPU-seconds
# (user + system of every step), its wall time, the CPU-seconds of each share of the build
# (test units, generated typed-family units, the SDK's other units, the application, QML,
# benchmarks, tools, links) beside the ten most expensive units, and the test time.
#
#   scripts/build-cost.sh [--cores LIST] [--rev REV] [--dir DIR]
#
# --cores is a taskset list (default: every core this shell may use); the test command
# runs one job per core in it. --rev defaults to HEAD. The clone, its build and the logs
# stay in DIR (default: a new folder under /tmp) for a closer look afterwards.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cores=$(taskset -pc $$ | sed 's/.*: //')
rev=HEAD
dir=
while (($#)); do
  case $1 in
    --cores) cores=$2; shift 2 ;;
    --rev) rev=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    -h|--help) sed -n '2,11p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "build-cost.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
done
sha=$(git -C "$root" rev-parse --verify "$rev^{commit}")
dir=${dir:-$(mktemp -d /tmp/zvk-build-cost.XXXXXX)}
if [[ -e $dir/src ]]; then
  echo "build-cost.sh: $dir/src exists; a cold build needs a fresh folder" >&2
  exit 2
fi
mkdir -p "$dir/bin"
dir=$(cd "$dir" && pwd)
git clone --quiet --no-checkout "$root" "$dir/src"
git -C "$dir/src" checkout --quiet --detach "$sha"

# Every compile and link goes through a launcher that records its own user + system time.
# CMake takes the launchers from the environment; naming one also keeps
# cmake/ZvkCcache.cmake from putting ccache in front, and CCACHE_DISABLE covers anything
# else that would call it.
cat >"$dir/bin/unit-time" <<'LAUNCHER'
#!/usr/bin/env bash
out=
for ((i = 1; i < $#; i++)); do
  if [[ ${!i} == -o ]]; then j=$((i + 1)); out=${!j}; break; fi
done
exec 3>&1 4>&2
TIMEFORMAT='%3U %3S'
t=$( { time "$@" 1>&3 2>&4; } 2>&1 ) && rc=0 || rc=$?
read -r u s <<<"$t"
printf '%s\t%s\n' "$(echo "$u + $s" | bc)" "${out:-$*}" >>"$ZVK_COST_DIR/units.tsv"
exit $rc
LAUNCHER
# The test command's build and test steps are timed through stand-ins for cmake and ctest
# first on PATH. GNU time reports the rusage of every process a step waited for: compilers,
# linkers, moc, rcc and qmlcachegen alike.
for tool in cmake ctest; do
  real=$(command -v $tool)
  cat >"$dir/bin/$tool" <<SHIM
#!/usr/bin/env bash
if [[ $tool == ctest || \${1-} == --build ]]; then
  exec /usr/bin/time -f '%U %S %e' -o "\$ZVK_COST_DIR/$tool.time" "$real" "\$@"
fi
exec "$real" "\$@"
SHIM
done
chmod +x "$dir/bin/"*
: >"$dir/units.tsv"

export ZVK_COST_DIR=$dir PATH=$dir/bin:$PATH CCACHE_DISABLE=1 ZVK_TEST_BUILD_DIR=$dir/build
for lang in C CXX; do
  export CMAKE_${lang}_COMPILER_LAUNCHER=$dir/bin/unit-time CMAKE_${lang}_LINKER_LAUNCHER=$dir/bin/unit-time
done
start=$(date +%s)
rc=0
taskset -c "$cores" "$dir/src/.ci/run" >"$dir/run.log" 2>&1 || rc=$?
run_wall=$(($(date +%s) - start))

if grep -q ccache "$dir/build/build.ninja" 2>/dev/null; then
  echo "build-cost.sh: ccache is still on the compile lines; the figures are not cold" >&2
fi
[[ -f $dir/cmake.time ]] || { tail -40 "$dir/run.log" >&2; echo "build-cost.sh: no build ran; see $dir/run.log" >&2; exit 1; }
# GNU time puts a line before the figures when the step failed.
read -r bu bs bwall < <(tail -1 "$dir/cmake.time")
tu=0 ts=0 twall=-
[[ -f $dir/ctest.time ]] && read -r tu ts twall < <(tail -1 "$dir/ctest.time")
summary=$(grep -E 'tests passed|tests failed' "$dir/run.log" | tail -1 || true)
printf 'commit                 %s\n' "$sha"
printf 'cores                  %s (%s jobs)\n' "$cores" "$(taskset -c "$cores" nproc)"
printf 'build steps            %s\n' "$(grep -oE '^\[[0-9]+/[0-9]+\]' "$dir/run.log" | tail -1 | tr -d '[]' | cut -d/ -f2)"
printf 'build CPU-seconds      %.0f (user %.0f + system %.0f)\n' "$(echo "$bu + $bs" | bc)" "$bu" "$bs"
printf '  compile and link     %s in %s units (the rest: moc, rcc, qmlcachegen, cmake)\n' \
  "$(awk -F'\t' '{ s += $1 } END { printf "%.0f", s }' "$dir/units.tsv")" "$(wc -l <"$dir/units.tsv")"
printf 'build wall time        %.0f s\n' "$bwall"
printf 'test wall time         %s s (CPU-seconds %.0f)\n' "$twall" "$(echo "$tu + $ts" | bc)"
printf 'tests                  %s\n' "${summary:-none ran}"
printf '.ci/run wall time      %s s, exit %s\n' "$run_wall" "$rc"
echo "CPU-seconds by share (compile units by the folder of their object, precompiled headers"
echo "with their target; links are the link steps of the programs):"
# An object is generated when the build wrote its source: the typed families' units under
# generated/ and the array conversion's per-type units.
awk -F'\t' -v rest="$(echo "$bu + $bs" | bc)" '
  {
    out = $2
    if (out !~ /\.(o|gch)$/) share = "links"
    else if (out ~ /\/generated\/|\/ConvertArray_from_[0-9]+\.cpp\.o$/) share = "generated units"
    else if (out ~ /^tests\//) share = "test units"
    else if (out ~ /^sdk\//) share = "SDK units"
    else if (out ~ /^app\/qml\//) share = "QML units"
    else if (out ~ /^app\//) share = "application units"
    else if (out ~ /^bench\//) share = "benchmark units"
    else if (out ~ /^tools\//) share = "tool units"
    else share = "other units"
    cpu[share] += $1; count[share]++; total += $1
  }
  END {
    n = split("test units|generated units|SDK units|application units|QML units|benchmark units|tool units|other units|links", order, "|")
    for (i = 1; i <= n; i++) {
      k = order[i]
      if (k in cpu) printf "  %-18s %7.0f  %5.1f %%  %5d steps\n", k, cpu[k], 100 * cpu[k] / rest, count[k]
    }
    printf "  %-18s %7.0f  %5.1f %%  moc, rcc, qmlcachegen, test discovery, cmake\n", "other steps", rest - total, 100 * (rest - total) / rest
  }' "$dir/units.tsv"
echo "ten most expensive units (CPU-seconds):"
# awk reads the whole sorted list: a head that stopped reading would fail the pipe.
sort -t$'\t' -k1,1nr "$dir/units.tsv" | awk -F'\t' 'NR <= 10 { printf "  %7.1f  %s\n", $1, $2 }'
echo "clone, build and logs: $dir"
exit $rc
