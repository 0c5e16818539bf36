#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds every program of Fichora (the window,
# fichora-outils, the catalogue's progress window) and starts the window on
# an example register, saying where fichora-outils is.
# The example is first copied to build/exemples/NAME, so that what you type
# there never changes the repository; the copy is kept between runs.
#   scripts/run-example.sh [inventaire|collection]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=${1:-inventaire}
if [ ! -e "$root/examples/$name/VORNIKEL.CFG" ]; then
  echo "Exemple inconnu : $name (inventaire ou collection)" >&2
  exit 2
fi
"$root/scripts/install-dependencies.sh" run
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target fichora fichora-outils fichora-avertir
register="$root/build/exemples/$name"
if [ ! -d "$register" ]; then
  mkdir -p "$root/build/exemples"
  cp -r "$root/examples/$name" "$register"
fi
program=$(cat "$root/build/fichora-program.txt")
outils=$(cat "$root/build/fichora-outils-program.txt")
echo "Fichora s'ouvre sur $register."
echo "fichora-outils est dans $outils ; depuis le dossier du registre :"
echo "  cd $register && $outils --help"
cd "$register"
exec "$program"
