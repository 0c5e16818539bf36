#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The menu entry's first start, through the real fichora-bureau script (its
# installed paths pointed at the build) and the real window, offscreen: a new
# user gets the example's configuration, its default photo and background and
# 400 empty cards in ~/Fichora, never the example's sample cards or photos.
#   tests/bureau-first-start.sh SOURCE_DIR FICHORA FICHORA_OUTILS FICHORA_AVERTIR
set -euo pipefail
source_dir=$1 fichora=$2 outils=$3 avertir=$4
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
pid=""
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/bin" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
sed -e "s#@CMAKE_INSTALL_FULL_BINDIR@/fichora-outils#$outils#" \
    -e "s#@CMAKE_INSTALL_FULL_LIBEXECDIR@/fichora/fichora-avertir#$avertir#" \
    -e "s#@CMAKE_INSTALL_FULL_DATADIR@/fichora/exemples#$source_dir/examples#" \
    "$source_dir/packaging/fichora-bureau.in" >"$work/bin/fichora-bureau"
chmod +x "$work/bin/fichora-bureau"
ln -s "$fichora" "$work/bin/fichora"

register=$work/home/Fichora
HOME=$work/home XDG_RUNTIME_DIR=$work/runtime PATH=$work/bin:$PATH QT_QPA_PLATFORM=offscreen FICHORA_REGISTRE= \
  DISPLAY= WAYLAND_DISPLAY= fichora-bureau >"$work/log" 2>&1 &
pid=$!
for _ in $(seq 200); do
  [ -e "$register/VORNIKEL.DON" ] && ! flock -n -s "$register/VORNIKEL.DON" true 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/log" >&2; fail "the window ended before it opened the register"; }
  sleep 0.1
done
sleep 1  # the window shown, its end of session wired
kill -0 "$pid" 2>/dev/null || fail "the window is not running"
cmp -s "$source_dir/examples/inventaire/VORNIKEL.CFG" "$register/VORNIKEL.CFG" || fail "the configuration is not the example's"
photos=$(cd "$register/PHOTOS" && ls | tr '\n' ' ')
[ "$photos" = "FOND.JPG PHOTO.JPG " ] || fail "PHOTOS/ holds: $photos"
cmp -s "$source_dir/examples/inventaire/PHOTOS/PHOTO.JPG" "$register/PHOTOS/PHOTO.JPG" || fail "PHOTO.JPG is not the example's"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the window did not close cleanly (status $status)"
[ ! -s "$work/log" ] || { cat "$work/log" >&2; fail "something was shown"; }

# 400 empty cards: every row of the export blank but the blank card's quantity.
(cd "$register" && "$outils" exporter "$work/fiches.csv")
rows=$(tail -n +2 "$work/fiches.csv" | tr -d '\r' | sort | uniq -c | sed 's/^ *//')
[ "$rows" = "400 ;;;;;;;1;;;0" ] || fail "the cards are not empty: $(echo "$rows" | head -3)"
echo "first start: the example's configuration and photos, 400 empty cards"
