#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The menu entry's actions « Archiver le registre… », « Sauvegarder
# maintenant » and « Vérifier le registre », through the real fichora-bureau
# script and fichora-outils on a copy of the example inventory. The windows
# of fichora-avertir are played by a stand-in that gives the answers a user
# would (the folder chosen, or none) and keeps what would be shown.
#   tests/bureau-actions.sh SOURCE_DIR FICHORA FICHORA_OUTILS
set -euo pipefail
source_dir=$1 fichora=$2 outils=$3
work=$(mktemp -d)
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/bin" "$work/home" "$work/runtime" "$work/cle"
chmod 700 "$work/runtime"
# The stand-in: every window it is asked for is a line of shown.log (a
# report, the lines given on its standard input); the folder chooser answers
# $REPONSE_DOSSIER, or is cancelled when it is empty; the archive's progress
# window runs the command as the real one does.
cat >"$work/bin/avertir" <<'EOF'
#!/usr/bin/env bash
shown=$(dirname "$0")/../shown.log
case "$1" in
  --dossier) printf 'dossier %s\n' "$2" >>"$shown"; [ -n "$REPONSE_DOSSIER" ] || exit 1; echo "$REPONSE_DOSSIER" ;;
  --archiver) printf 'progression\n' >>"$shown"; exec "$2" archiver "$3" ;;
  --rapport) { printf 'rapport %s\n' "$2"; cat; } >>"$shown" ;;
  --information) printf 'information %s\n' "$2" >>"$shown" ;;
  *) printf 'avertissement %s\n' "$1" >>"$shown" ;;
esac
EOF
chmod +x "$work/bin/avertir"
sed -e "s#@CMAKE_INSTALL_FULL_BINDIR@/fichora-outils#$outils#" \
    -e "s#@CMAKE_INSTALL_FULL_LIBEXECDIR@/fichora/fichora-avertir#$work/bin/avertir#" \
    -e "s#@CMAKE_INSTALL_FULL_DATADIR@/fichora/exemples#$source_dir/examples#" \
    "$source_dir/packaging/fichora-bureau.in" >"$work/bin/fichora-bureau"
chmod +x "$work/bin/fichora-bureau"
register=$work/registre
cp -r "$source_dir/examples/inventaire" "$register"
rm -rf "$register/SAUVEGARDES"

# Runs an action as the desktop menu does, a display said to be there.
action() {
  rm -f "$work/shown.log"
  touch "$work/shown.log"
  status=0
  HOME=$work/home XDG_RUNTIME_DIR=$work/runtime DISPLAY=:0 WAYLAND_DISPLAY='' QT_QPA_PLATFORM=offscreen \
    FICHORA_REGISTRE=$register REPONSE_DOSSIER=${REPONSE_DOSSIER-} \
    "$work/bin/fichora-bureau" "$@" >"$work/out" 2>"$work/err" || status=$?
  shown=$(cat "$work/shown.log")
}
backups() { ls "$register/SAUVEGARDES" 2>/dev/null | wc -l; }

# Archive: the folder chosen, the archive made there whole, and said with its path and size.
REPONSE_DOSSIER=$work/cle action --archiver
[ "$status" -eq 0 ] || fail "archive: status $status: $(cat "$work/err")"
archive=$(ls "$work/cle"/*.zip)
unzip -tq "$archive" >/dev/null || fail "archive: $archive does not read back"
# Listed first: grep -q would stop reading early, and pipefail count unzip's broken pipe as a failure.
listing=$(unzip -l "$archive")
grep -q 'PHOTOS/perceuse2.jpg' <<<"$listing" || fail "archive: the photos are missing"
grep -qx 'dossier Archiver le registre dans…' <<<"$shown" || fail "archive: no folder chooser: $shown"
grep -q "^information Archive faite : $archive ([0-9,]* Mo)" <<<"$shown" || fail "archive: not said: $shown"

# Archive: no folder chosen, nothing written and nothing more shown.
REPONSE_DOSSIER='' action --archiver
[ "$status" -eq 0 ] && [ "$(ls "$work/cle" | wc -l)" -eq 1 ] || fail "archive cancelled: status $status, $(ls "$work/cle")"
[ "$(wc -l <<<"$shown")" -eq 1 ] || fail "archive cancelled: shown $shown"

# Archive: the stick pulled out after it was chosen, said in French.
REPONSE_DOSSIER=$work/debranchee action --archiver
[ "$status" -eq 1 ] || fail "archive refused: status $status"
[ "$(tail -n 2 <<<"$shown")" = "avertissement L'archive n'a pas pu être faite.
Le dossier $work/debranchee n'existe pas." ] || fail "archive refused: $shown"

# Verify: the report of fichora-outils verifier, whole, in the report window.
action --verifier
[ "$status" -eq 0 ] || fail "verify: status $status"
expected=$(cd "$register" && "$outils" verifier 2>&1 || true)
[ "$shown" = "rapport Vérification du registre $register
$expected" ] || fail "verify: shown $shown"

# Back up now, the window closed: a new backup, and where it is.
action --sauvegarder
[ "$status" -eq 0 ] && [ "$(backups)" -eq 1 ] || fail "backup: status $status, $(backups) backups: $(cat "$work/err")"
made=$(ls "$register/SAUVEGARDES")
grep -q "^information Sauvegarde faite dans SAUVEGARDES/$made" <<<"$shown" || fail "backup: not said: $shown"
cmp -s "$register/VORNIKEL.DON" "$register/SAUVEGARDES/$made/VORNIKEL.DON" || fail "backup: not a copy"

# Back up now, the window open: refused, the user told to close it first.
(cd "$register" && HOME=$work/home XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen "$fichora" >/dev/null 2>&1) &
pid=$!
for _ in $(seq 200); do
  ! flock -n -s "$register/VORNIKEL.DON" true 2>/dev/null && break
  sleep 0.1
done
action --sauvegarder
[ "$status" -eq 1 ] && [ "$(backups)" -eq 1 ] || fail "backup, window open: status $status, $(backups) backups"
grep -q "^avertissement La sauvegarde n'a pas été faite : le registre est ouvert dans la fenêtre de Fichora." <<<"$shown" ||
  fail "backup, window open: $shown"
# Readers work beside the open window.
action --verifier
[ "$status" -eq 0 ] && grep -q '^rapport ' <<<"$shown" || fail "verify, window open: $shown"
kill -TERM "$pid"
wait "$pid" || true
pid=""
echo "desktop actions: archive, backup, verify"
