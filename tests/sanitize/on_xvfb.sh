#!/usr/bin/env bash
# on_xvfb.sh COMMAND [ARG ...]: runs COMMAND on a private Xvfb server and exits with its status.
set -u
display_file=$(mktemp)
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$display_file" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
    [[ -s $display_file ]] && break
    sleep 0.1
done
[[ -s $display_file ]] || { echo "on_xvfb.sh: Xvfb did not start" >&2; exit 125; }
DISPLAY=:$(head -n 1 "$display_file") QT_QPA_PLATFORM=xcb "$@"
