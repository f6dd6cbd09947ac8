#!/usr/bin/env bash
# Runs a command beside an X server of its own (1600 x 1000, 24 bits) and exits with the
# command's status. The server picks its display number itself and says it once it takes
# connections (-displayfd): tests started together never reach for the same number, as
# they did with xvfb-run -a, where one of them then found no display.
set -uo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/with-xvfb.XXXXXX") || exit 1
mkfifo "$dir/display" || exit 1
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$dir/display" >"$dir/server.log" 2>&1 &
server=$!
finish() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap finish EXIT
# Blocks until the server writes its number, or ends without one.
number=
read -r number <"$dir/display"
if ! [[ "$number" =~ ^[0-9]+$ ]]; then
  echo "with-xvfb: the X server did not start:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
