#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the README's first command as a newcomer would, unattended, for each
# example: scripts/run-example.sh must build, copy the example and show the
# window on it (the register taken and held, the program still running a
# few seconds on), and the end of the session must close it cleanly, its
# cards as they were; fichora-outils must be built beside it, and said
# where. Fails, saying why, when any of it does not happen.
#   scripts/check-run-example.sh [EXAMPLE...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export QT_QPA_PLATFORM=offscreen
examples=("$@")
[ ${#examples[@]} -gt 0 ] || examples=(inventaire collection)

fail() { echo "run-example.sh $name: $*" >&2; [ -s "$log" ] && tail -n 20 "$log" >&2; exit 1; }

# The register's cards and marks, as bytes.
sums() { (cd "$1" && md5sum VORNIKEL.DON VORNIKEL.IMP 2>/dev/null) || true; }

for name in "${examples[@]}"; do
  register=$root/build/exemples/$name
  # A fresh clone has no copy yet: the script makes it from the example.
  if [ -d "$register" ]; then before=$(sums "$register"); else before=$(sums "$root/examples/$name"); fi
  log=$(mktemp)
  "$root/scripts/run-example.sh" "$name" >"$log" 2>&1 &
  pid=$!
  program=""
  # Installing and building may take a while on a fresh clone.
  for _ in $(seq 1200); do
    kill -0 "$pid" 2>/dev/null || fail "ended before the window showed (status $(wait "$pid"; echo $?))"
    program=$(readlink "/proc/$pid/exe" 2>/dev/null || true)
    [ "$program" = "$(cat "$root/build/fichora-program.txt" 2>/dev/null)" ] && break
    sleep 0.5
  done
  [ -n "$program" ] || fail "the window program was never started"
  # The window holds the register as long as it is open.
  held=false
  for _ in $(seq 100); do
    if [ -e "$register/VORNIKEL.DON" ] && ! flock -n -s "$register/VORNIKEL.DON" true 2>/dev/null; then held=true; break; fi
    kill -0 "$pid" 2>/dev/null || fail "ended before it opened the register"
    sleep 0.1
  done
  $held || fail "the window never opened the register"
  # Every program is built, and the script says where fichora-outils is.
  outils=$(cat "$root/build/fichora-outils-program.txt" 2>/dev/null || true)
  [ -n "$outils" ] && [ -x "$outils" ] || fail "fichora-outils was not built"
  grep -qF "fichora-outils est dans $outils" "$log" || fail "it did not say where fichora-outils is"
  sleep 3
  kill -0 "$pid" 2>/dev/null || fail "the window closed by itself"
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "the window did not close cleanly at the end of the session (status $status)"
  [ "$(sums "$register")" = "$before" ] || fail "the cards of the example changed though nothing was typed"
  rm -f "$log"
  echo "run-example.sh $name: the window opened the example and closed cleanly"
done
