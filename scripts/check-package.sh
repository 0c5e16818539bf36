#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package (scripts/build-deb.sh, in build-deb/) and checks it
# as Debian and the software centres will: lintian must find no error and no
# warning but national-encoding (the example configuration files are
# Windows-1252 on purpose), and the AppStream metadata and the desktop entry
# that the package installs must validate.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build-deb.sh" >/dev/null
deb=$(ls "$root"/build-deb/fichora_*.deb)
staged=$(mktemp -d)
trap 'rm -rf "$staged"' EXIT
dpkg-deb -x "$deb" "$staged"
failed=0

# lintian itself failing is a failure; the tags it reports are judged below.
if ! report=$(lintian --fail-on none --pedantic --info "$deb" 2>&1); then
  echo "$report" >&2
  echo "lintian could not check the package" >&2
  exit 1
fi
echo "$report" | grep -E '^[EIPW]: ' || true
if echo "$report" | grep -E '^[EW]: ' | grep -vE '^W: fichora: national-encoding ' >/dev/null; then
  echo "lintian: errors or warnings above" >&2
  failed=1
fi
appstreamcli validate --no-net "$staged"/usr/share/metainfo/*.metainfo.xml || failed=1
desktop-file-validate "$staged"/usr/share/applications/*.desktop || failed=1

[ "$failed" -eq 0 ] && echo "package: lintian, appstreamcli and desktop-file-validate pass"
exit "$failed"
