#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `fichora --help` and `fichora --version` print and end with no display to
# open a window on and no register in the folder, touching nothing.
#   tests/fichora-help.sh FICHORA VERSION
set -euo pipefail
program=$1 version=$2
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
run() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$program" "$@"; }
help=$(run --help) || { echo "fichora --help failed" >&2; exit 1; }
grep -q '^Utilisation : fichora' <<<"$help" || { echo "no French usage line in: $help" >&2; exit 1; }
grep -q 'fichora-outils --help' <<<"$help" || { echo "the help does not point to fichora-outils" >&2; exit 1; }
[ "$(run --version)" = "fichora $version" ] || { echo "fichora --version printed: $(run --version)" >&2; exit 1; }
[ -z "$(ls -A)" ] || { echo "files were made: $(ls -A)" >&2; exit 1; }
echo "fichora --help and --version print and end"
