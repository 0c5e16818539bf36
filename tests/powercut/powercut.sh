#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Real power cuts: a small ext4 on a loop device is shut down by the kernel
# without flushing anything (as a power cut leaves a disk), unmounted and
# mounted again, and the register's bytes are checked against the same
# commands run on an ordinary folder. Each writing command is cut right after
# it says it is done, and the next command is cut while stopped inside its
# Nth write. Needs root; says why and skips (77) where a loop device cannot
# be mounted.
# Usage: powercut.sh FICHORA-OUTILS WINDOWSTORE SHUTDOWN VORNIKEL.CFG
set -u
outils=$1 window=$2 shutdown=$3 config=$4
export QT_QPA_PLATFORM=offscreen
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" -eq 0 ] || skip "mounting a loop device needs root"
command -v mkfs.ext4 >/dev/null || skip "mkfs.ext4 is missing (e2fsprogs)"
work=$(mktemp -d)
mnt=$work/mnt
cleanup() {
  [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null
  mountpoint -q "$mnt" && umount "$mnt"
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$mnt" "$work/ref"
truncate -s 48M "$work/disk.img"
mkfs.ext4 -q -F "$work/disk.img" || skip "mkfs.ext4 failed"
mount -o loop "$work/disk.img" "$mnt" 2>"$work/err" || skip "cannot mount a loop device: $(cat "$work/err")"
"$shutdown" "$mnt" 2>"$work/err" || skip "the file system cannot be shut down: $(cat "$work/err")"
umount "$mnt"

printf 'D\xc3\xa9signation;Marque\r\nUn;1\r\nDeux;0\r\nTrois;1\r\n' >"$work/a.csv"
printf 'D\xc3\xa9signation;Marque\r\nQuatre;0\r\nCinq;1\r\n' >"$work/b.csv"

# A new register in folder $1: the window's first start, then closed.
new_register() {
  rm -rf "$1" && mkdir -p "$1" && cp "$config" "$1/VORNIKEL.CFG" || fail "cannot make $1"
  (cd "$1" && "$window" --fin) || fail "the window's first start failed in $1"
}

# The register's two files as the next start finds them.
state() {
  (cd "$1" && "$outils" exporter >/dev/null) || fail "exporter failed in $1"
  cat "$1/VORNIKEL.DON" "$1/VORNIKEL.IMP" | md5sum | cut -d' ' -f1
}

# The states of the reference folder along a list of shell commands.
reference() {
  local folder=$work/ref/$1; shift
  new_register "$folder"
  state "$folder"
  for step in "$@"; do
    (cd "$folder" && eval "$step" >/dev/null) || fail "reference step failed: $step"
    state "$folder"
  done
}

# A fresh register on the disk, flushed, as the starting point of a case.
start_case() {
  mount -o loop "$work/disk.img" "$mnt" || fail "mount failed"
  new_register "$mnt/r"
  sync -f "$mnt"
}

# The power cut, then the disk as the next boot finds it.
cut_and_remount() {
  "$shutdown" "$mnt" || fail "shutdown failed"
  [ -n "${pid:-}" ] && { kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=; }
  umount "$mnt" || fail "umount failed"
  mount -o loop "$work/disk.img" "$mnt" || fail "mount after the cut failed"
}

end_case() { umount "$mnt" || fail "umount failed"; }

# The window started in the background on the register with the arguments
# after $1, waited for until it says $1 (a « fait N » or « photo faite »),
# then left running under the cut. Its output is emptied first: a « fait N »
# left by the case before must not pass for this one's.
window_until() {
  local said=$1; shift
  : >"$work/out"
  (cd "$mnt/r" && exec "$window" "$@" >"$work/out") & pid=$!
  for _ in $(seq 300); do grep -q "$said" "$work/out" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

import_a="$outils importer $work/a.csv --remplacer"
import_b="$outils importer $work/b.csv"
mapfile -t imports < <(reference imports "$import_a" "$import_b")
mapfile -t stores < <(reference stores "$window Un --fin" "$window Deux --fin")

# Cut right after « done »: nothing of the command may be lost.
start_case
(cd "$mnt/r" && $import_a >/dev/null) || fail "importer failed"
cut_and_remount
[ "$(state "$mnt/r")" = "${imports[1]}" ] || fail "an import said done, then lost in a power cut"
end_case

start_case
(cd "$mnt/r" && $import_a >/dev/null && "$outils" sauvegarder >/dev/null) || fail "sauvegarder failed"
backup=$(ls "$mnt/r/SAUVEGARDES" | grep -v -- -avant- | tail -n 1)
cut_and_remount
[ "$(state "$mnt/r")" = "${imports[1]}" ] || fail "an import said done, then lost in a power cut"
[ -n "$backup" ] && cmp -s "$mnt/r/SAUVEGARDES/$backup/VORNIKEL.DON" "$mnt/r/VORNIKEL.DON" \
  && cmp -s "$mnt/r/SAUVEGARDES/$backup/VORNIKEL.IMP" "$mnt/r/VORNIKEL.IMP" \
  || fail "a backup said done, then not whole after a power cut"
(cd "$mnt/r" && $import_b >/dev/null && "$outils" restaurer "$backup" >/dev/null) || fail "restaurer failed"
cut_and_remount
[ "$(state "$mnt/r")" = "${imports[1]}" ] || fail "a restore said done, then lost in a power cut"
end_case

# exporter's CSV over an older one, and catalogue's new PDF, each cut right
# after « done »: it is there, whole, under its name, and nothing aside.
start_case
printf 'ancien\n' >"$mnt/r/fiches.csv" && sync -f "$mnt"
(cd "$mnt/r" && $import_a >/dev/null && "$outils" exporter fiches.csv >/dev/null) || fail "exporter failed"
(cd "$mnt/r" && "$outils" exporter) >"$work/fiches.csv" || fail "exporter failed"
cut_and_remount
cmp -s "$mnt/r/fiches.csv" "$work/fiches.csv" || fail "an export said done, then the older file back after a power cut"
[ -z "$(ls -A "$mnt/r" | grep '^\.')" ] || fail "a file written aside was left: $(ls -A "$mnt/r")"
end_case

start_case
(cd "$mnt/r" && "$outils" catalogue catalogue.pdf >/dev/null && cp catalogue.pdf "$work/catalogue.pdf") || fail "catalogue failed"
cut_and_remount
cmp -s "$mnt/r/catalogue.pdf" "$work/catalogue.pdf" || fail "a catalogue said done, then lost in a power cut"
end_case

# archiver's ZIP file, cut right after « Archive faite »: whole under its
# name, readable by unzip, nothing aside.
start_case
mkdir -p "$mnt/r/PHOTOS" "$mnt/archives" && head -c 300000 /dev/urandom >"$mnt/r/PHOTOS/photo.jpg" && sync -f "$mnt"
made=$(cd "$mnt/r" && $import_a >/dev/null && "$outils" archiver "$mnt/archives") || fail "archiver failed"
zip=${made#Archive faite : }; zip=${zip% (*}
cp "$zip" "$work/archive.zip" || fail "archiver named no file: $made"
cut_and_remount
cmp -s "$zip" "$work/archive.zip" || fail "an archive said made, then lost in a power cut"
unzip -tq "$zip" >/dev/null || fail "an archive said made, then unreadable after a power cut"
[ "$(ls -A "$mnt/archives")" = "$(basename "$zip")" ] || fail "a file written aside was left: $(ls -A "$mnt/archives")"
end_case

start_case
window_until "fait 2" Un Deux || fail "the window did not store its cards"
cut_and_remount
[ "$(state "$mnt/r")" = "${stores[2]}" ] || fail "a card stored by the window, then lost in a power cut"
end_case

# « Annuler » cut right after it returns: the undo holds, the card is as
# before the undone store.
start_case
window_until "fait 3" Un Deux --annuler || fail "the window did not undo its store"
cut_and_remount
[ "$(state "$mnt/r")" = "${stores[1]}" ] || fail "an undo said done, then lost in a power cut"
end_case

# fichora-outils annuler cut right after it says done: the same undo holds.
start_case
(cd "$mnt/r" && "$window" Un Deux --fin >/dev/null) || fail "the window could not store its cards"
(cd "$mnt/r" && "$outils" annuler >"$work/out" 2>&1) || fail "annuler failed: $(cat "$work/out")"
cut_and_remount
[ "$(state "$mnt/r")" = "${stores[1]}" ] || fail "an undo by fichora-outils said done, then lost in a power cut"
end_case

# The window's first start in a new folder, a card stored, then the cut: the
# files it created are there, under their names, with the card.
mount -o loop "$work/disk.img" "$mnt" || fail "mount failed"
rm -rf "$mnt/r" && mkdir "$mnt/r" && cp "$config" "$mnt/r/VORNIKEL.CFG" && sync -f "$mnt"
window_until "fait 1" Un || fail "the window did not store its card"
cut_and_remount
[ "$(state "$mnt/r")" = "${stores[1]}" ] || fail "a first start and its card, then lost in a power cut"
end_case

# A photo added from another folder, then the cut: once the window has
# listed it, its copy in PHOTOS/ is whole, never an empty file under its name.
start_case
mkdir -p "$mnt/ailleurs" && head -c 300000 /dev/urandom >"$mnt/ailleurs/vue.jpg" && sync -f "$mnt" || fail "cannot make the photo"
window_until "photo faite" --photo "$mnt/ailleurs/vue.jpg" || fail "the window did not add the photo"
cut_and_remount
cmp -s "$mnt/ailleurs/vue.jpg" "$mnt/r/PHOTOS/vue.jpg" || fail "a photo copied in, then not whole after a power cut"
end_case

# Cut while the next command is stopped inside its Nth write: it is wholly
# there or wholly absent, and the command before it stays.
stopped() { [ "$(ps -o state= -p "$1" 2>/dev/null | tr -d ' ')" = "T" ]; }
for n in 1 2 3 4 5 6 7 8; do
  start_case
  (cd "$mnt/r" && $import_a >/dev/null) || fail "importer failed"
  (cd "$mnt/r" && FICHORA_TEST_STOP=write:$n exec $import_b >/dev/null 2>&1) & pid=$!
  for _ in $(seq 100); do stopped "$pid" || ! kill -0 "$pid" 2>/dev/null && break; sleep 0.05; done
  cut_and_remount
  now=$(state "$mnt/r")
  [ "$now" = "${imports[1]}" ] || [ "$now" = "${imports[2]}" ] || fail "importer cut in its write $n: a torn register"
  end_case
done
for n in 1 2 3 4; do
  start_case
  : >"$work/out"  # emptied first, as in window_until
  (cd "$mnt/r" && FICHORA_TEST_STOP=write:$n exec "$window" Un Deux >"$work/out" 2>&1) & pid=$!
  for _ in $(seq 100); do stopped "$pid" || grep -q "fait 2" "$work/out" && break; sleep 0.05; done
  done_before=$(grep -c "^fait" "$work/out")
  cut_and_remount
  now=$(state "$mnt/r")
  case "$done_before:$now" in
    0:"${stores[0]}" | 0:"${stores[1]}" | 1:"${stores[1]}" | 1:"${stores[2]}" | 2:"${stores[2]}") ;;
    *) fail "the window cut in its write $n (after $done_before stores): $now" ;;
  esac
  end_case
done
echo "power cuts: all commands durable when done, none torn"
