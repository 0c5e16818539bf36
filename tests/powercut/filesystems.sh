#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The register on the file systems of sticks and shares, each on a loop file:
# exFAT and FAT through FUSE (no rename without replace, no hard links) and a
# FUSE pass-through (bindfs) over ext4. On each, the window stores a card,
# importer imports, sauvegarder and restaurer work, and a command committed in
# the journal but not yet in the data files is finished after the file system
# is mounted again (on exFAT under other inode numbers), and one the files no
# longer match is set aside, named by verifier and applied on request. FAT is
# left out, with a line that says so, while fusefat writes at the wrong
# offset. Then an ext4 power
# cut whose disk comes back on another loop device, so under another device
# number: the card stored is there. Needs root, loop devices and FUSE; says
# why and skips (77) where one is missing.
# Usage: filesystems.sh FICHORA-OUTILS WINDOWSTORE SHUTDOWN VORNIKEL.CFG
set -u
outils=$1 window=$2 shutdown=$3 config=$4
export QT_QPA_PLATFORM=offscreen
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" -eq 0 ] || skip "mounting a loop device needs root"
for tool in losetup mkfs.ext4 mkfs.exfat mount.exfat-fuse mkfs.vfat fusefat bindfs; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-dependencies.sh test)"
done
[ -c /dev/fuse ] || skip "there is no /dev/fuse"
work=$(mktemp -d)
mnt=$work/mnt lower=$work/lower
loops=() daemon= pid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  for m in "$mnt" "$lower"; do mountpoint -q "$m" && umount "$m"; done
  [ -n "$daemon" ] && wait "$daemon" 2>/dev/null
  for l in "${loops[@]}"; do losetup -d "$l" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$mnt" "$lower"
printf 'D\xc3\xa9signation;Marque\r\nUn;1\r\nDeux;0\r\nTrois;1\r\n' >"$work/a.csv"
printf 'D\xc3\xa9signation;Marque\r\nQuatre;0\r\nCinq;1\r\n' >"$work/b.csv"

# Sets $loop to a new loop device for the image.
attach() { loop=$(losetup -f --show "$1") || fail "losetup $1 failed"; loops+=("$loop"); }

# A FUSE daemon in the foreground, so that its end can be waited for: its
# last writes to the image are done only then.
fuse_daemon() {
  "$@" >"$work/daemon.out" 2>&1 & daemon=$!
  for _ in $(seq 100); do mountpoint -q "$mnt" && return 0; kill -0 "$daemon" 2>/dev/null || break; sleep 0.1; done
  daemon=
  return 1
}

mount_fs() {
  case $1 in
    exfat) mount.exfat-fuse "$exfat_loop" "$mnt" >"$work/daemon.out" 2>&1 ;;
    fat) fuse_daemon fusefat -f -o rw+ "$work/fat.img" "$mnt" ;;
    bindfs) mount "$bind_loop" "$lower" && fuse_daemon bindfs -f "$lower" "$mnt" ;;
  esac
}

unmount_fs() {
  umount "$mnt" || fail "$1: umount failed"
  [ -n "$daemon" ] && { wait "$daemon"; daemon=; }
  [ "$1" = bindfs ] && { umount "$lower" || fail "bindfs: umount of the ext4 below failed"; }
  return 0
}

# Field 1 of card 1 as the next start finds it (exporter finishes the journal first).
first_card() { (cd "$1" && timeout 60 "$outils" exporter) | sed -n 2p | cut -d';' -f1; }
export_of() { (cd "$1" && timeout 60 "$outils" exporter) || fail "exporter failed in $1"; }
no_set_aside() { ! ls "$1" | grep -q ecarte || fail "$2: a journal was set aside: $(ls "$1")"; }
stopped() { [ "$(ps -o state= -p "$1" 2>/dev/null | tr -d ' ')" = "T" ]; }

# The window stores TEXT in card 1 of register $2 and is killed once the
# journal has the command, before the data file gets it.
stop_in_store() {
  (cd "$2" && FICHORA_TEST_STOP=write:1:0:/VORNIKEL.DON exec "$window" "$3" >/dev/null 2>&1) & pid=$!
  for _ in $(seq 600); do stopped "$pid" && break; sleep 0.05; done
  stopped "$pid" || fail "$1: the window did not stop before writing its card"
  kill -9 "$pid"; wait "$pid" 2>/dev/null; pid=
  grep -qa "$3" "$2/VORNIKEL.JNL" && ! grep -qa "$3" "$2/VORNIKEL.DON" || fail "$1: no command was left in the journal alone"
}

check_fs() {
  local kind=$1 r=$mnt/r
  mount_fs "$kind" || skip "$kind cannot be mounted: $(cat "$work/daemon.out")"
  mkdir "$r" && cp "$config" "$r/VORNIKEL.CFG" || fail "$kind: cannot make the register"
  (cd "$r" && timeout 60 "$window" --fin >/dev/null) || fail "$kind: the window's first start failed"
  (cd "$r" && timeout 60 "$window" Un --fin >/dev/null) || fail "$kind: the window could not store a card"
  [ "$(first_card "$r")" = Un ] || fail "$kind: the card stored by the window is not there"
  (cd "$r" && timeout 60 "$outils" importer "$work/a.csv" --remplacer >"$work/out" 2>&1) \
    || fail "$kind: importer failed: $(cat "$work/out")"
  local imported; imported=$(export_of "$r")
  (cd "$r" && timeout 60 "$outils" sauvegarder >"$work/out" 2>&1) || fail "$kind: sauvegarder failed: $(cat "$work/out")"
  # sauvegarder's own copy, not the one the importer made before it.
  local backup; backup=$(ls "$r/SAUVEGARDES" | grep -v -- -avant- | tail -n 1)
  [ -n "$backup" ] || fail "$kind: sauvegarder made no backup"
  (cd "$r" && timeout 60 "$outils" importer "$work/b.csv" >/dev/null 2>&1) || fail "$kind: the second import failed"
  local second; second=$(export_of "$r")
  [ "$second" != "$imported" ] || fail "$kind: the second import changed nothing"
  (cd "$r" && timeout 60 "$outils" restaurer "$backup" >"$work/out" 2>&1) || fail "$kind: restaurer failed: $(cat "$work/out")"
  [ "$(export_of "$r")" = "$imported" ] || fail "$kind: restaurer did not put the backup back"
  # The history on this disk: annuler takes the restore back, retablir does it again.
  (cd "$r" && timeout 60 "$outils" annuler >"$work/out" 2>&1) || fail "$kind: annuler failed: $(cat "$work/out")"
  [ "$(export_of "$r")" = "$second" ] || fail "$kind: annuler did not take the restore back"
  (cd "$r" && timeout 60 "$outils" retablir >"$work/out" 2>&1) || fail "$kind: retablir failed: $(cat "$work/out")"
  [ "$(export_of "$r")" = "$imported" ] || fail "$kind: retablir did not restore again"

  stop_in_store "$kind" "$r" Attente
  local inode; inode=$(stat -c %i "$r/VORNIKEL.DON")
  unmount_fs "$kind"
  mount_fs "$kind" || fail "$kind: mounting again failed: $(cat "$work/daemon.out")"
  # Looked up in another order, so that a file system that numbers files as
  # it meets them gives them other numbers.
  stat "$mnt" "$r/SAUVEGARDES" "$r"/SAUVEGARDES/* "$r/VORNIKEL.JNL" "$r/VORNIKEL.IMP" "$r/VORNIKEL.CFG" >/dev/null
  if [ "$kind" = exfat ] && [ "$(stat -c %i "$r/VORNIKEL.DON")" = "$inode" ]; then
    fail "exfat: the data file kept its inode number; the case is not made"
  fi
  [ "$(first_card "$r")" = Attente ] || fail "$kind: a card committed in the journal was lost after mounting again"
  no_set_aside "$r" "$kind"

  # A journal the files no longer match (a byte changed by hand far from
  # card 1): set aside without a rename that refuses to replace, named by
  # verifier, then applied on request.
  stop_in_store "$kind" "$r" Ecarte
  printf X | dd of="$r/VORNIKEL.DON" bs=1 seek=200000 conv=notrunc status=none || fail "$kind: dd failed"
  (cd "$r" && timeout 60 "$outils" verifier >"$work/out" 2>&1)
  grep -q "restaurer --journal VORNIKEL-journal-ecarte-" "$work/out" \
    || fail "$kind: verifier did not name a journal set aside: $(cat "$work/out")"
  [ "$(first_card "$r")" = Attente ] || fail "$kind: the files were touched by a journal that is not theirs"
  local aside; aside=$(ls "$r" | grep ecarte)
  (cd "$r" && timeout 60 "$outils" restaurer --journal "$aside" >"$work/out" 2>&1) \
    || fail "$kind: restaurer --journal failed: $(cat "$work/out")"
  [ "$(first_card "$r")" = Ecarte ] || fail "$kind: restaurer --journal did not write the journal's card"
  no_set_aside "$r" "$kind"
  unmount_fs "$kind"
  echo "$kind: the window, importer, sauvegarder, restaurer, annuler, retablir, a pending journal and a set-aside one all work"
}

truncate -s 64M "$work/exfat.img" "$work/fat.img" "$work/bind.img"
mkfs.exfat "$work/exfat.img" >/dev/null 2>&1 || skip "mkfs.exfat failed"
mkfs.vfat "$work/fat.img" >/dev/null 2>&1 || skip "mkfs.vfat failed"
mkfs.ext4 -q -F "$work/bind.img" || skip "mkfs.ext4 failed"
exfat_loop=$(losetup -f --show "$work/exfat.img" 2>"$work/err") || skip "cannot attach a loop device: $(cat "$work/err")"
loops+=("$exfat_loop")
attach "$work/bind.img"; bind_loop=$loop
# fusefat 0.1a puts a write that is not its handle's first at the wrong
# place, whatever offset it is given: no program that keeps a file open and
# writes in place can work on it. The check says so rather than fail.
fat_writes_in_place() {
  mount_fs fat || skip "fat cannot be mounted: $(cat "$work/daemon.out")"
  printf '0123456789abcdefghij' >"$mnt/essai"
  perl -e 'open(my $f, "+<", $ARGV[0]) or die; sysseek($f, 12, 0); syswrite($f, "XY"); sysseek($f, 2, 0); syswrite($f, "UV");' \
    "$mnt/essai" || fail "fat: perl could not write"
  fat_bytes=$(cat "$mnt/essai")
  rm -f "$mnt/essai"
  unmount_fs fat
  [ "$fat_bytes" = 01UV456789abXYefghij ]
}

check_fs exfat
if fat_writes_in_place; then
  check_fs fat
else
  echo "fat: NOT CHECKED, fusefat writes at the wrong offset (its own fault): $fat_bytes"
fi
check_fs bindfs

# An ext4 power cut right after the window said « fait 1 », the disk then
# attached on another loop device: another device number, the same bytes.
truncate -s 48M "$work/ext4.img" "$work/other.img"
mkfs.ext4 -q -F "$work/ext4.img" || skip "mkfs.ext4 failed"
attach "$work/ext4.img"; first=$loop
mount "$first" "$mnt" || fail "ext4: mount failed"
"$shutdown" "$mnt" 2>"$work/err" || { umount "$mnt"; skip "the file system cannot be shut down: $(cat "$work/err")"; }
umount "$mnt" && mount "$first" "$mnt" || fail "ext4: mount after the trial cut failed"
mkdir "$mnt/r" && cp "$config" "$mnt/r/VORNIKEL.CFG" && (cd "$mnt/r" && timeout 60 "$window" --fin >/dev/null) \
  || fail "ext4: the window's first start failed"
sync -f "$mnt"
: >"$work/out"  # emptied first: a « fait N » left by the case before must not pass for this one's
(cd "$mnt/r" && exec "$window" Un >"$work/out") & pid=$!
for _ in $(seq 300); do grep -q "fait 1" "$work/out" 2>/dev/null && break; sleep 0.1; done
grep -q "fait 1" "$work/out" || fail "ext4: the window did not store its card"
device=$(stat -c %d "$mnt/r/VORNIKEL.DON")
"$shutdown" "$mnt" || fail "ext4: shutdown failed"
kill -9 "$pid"; wait "$pid" 2>/dev/null; pid=
umount "$mnt" || fail "ext4: umount failed"
losetup -d "$first" || fail "ext4: losetup -d failed"
# The other image takes the freed device first.
attach "$work/other.img"
attach "$work/ext4.img"; second=$loop
mount "$second" "$mnt" || fail "ext4: mount on $second failed"
[ "$(stat -c %d "$mnt/r/VORNIKEL.DON")" != "$device" ] || fail "ext4: the same device number; the case is not made"
[ "$(first_card "$mnt/r")" = Un ] || fail "ext4: a card stored, then lost when the disk came back on $second"
no_set_aside "$mnt/r" ext4
umount "$mnt"
echo "filesystems: every command works and no stored card is lost"
