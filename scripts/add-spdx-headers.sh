#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts an SPDX licence line at the top of every source file that lacks one:
# the C++ sources, the CMake files, the shell scripts, the manual pages and the
# desktop entry (GPL-3.0-or-later), and the AppStream metadata (CC0-1.0, as it
# declares). The line goes after a shebang or an XML declaration. Files that
# already carry an SPDX line are left alone, so running it twice changes
# nothing. Only files that git tracks are touched: never build folders or the
# fuzz corpora. Usage: scripts/add-spdx-headers.sh [--check]
#   --check  changes nothing, lists the files without a line, fails if any.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
check=0
[ "${1:-}" = --check ] && check=1
licence=GPL-3.0-or-later
missing=0

# The comment that carries the line in a file, or nothing for a file that
# is no source (data, images, Debian's changelog and copyright).
comment_for() {
  case "$1" in
    *.cpp|*.h|*.hpp|*.cc|*.c) echo "// SPDX-License-Identifier: $licence" ;;
    *CMakeLists.txt|*.cmake|*.sh|*.py|*.desktop) echo "# SPDX-License-Identifier: $licence" ;;
    *.1) echo ".\\\" SPDX-License-Identifier: $licence" ;;
    *.metainfo.xml) echo "<!-- SPDX-License-Identifier: CC0-1.0 -->" ;;
    *)
      # Scripts without a telling name, such as a configured shell script.
      if head -n 1 "$1" | grep -qE '^#!.*(sh|bash|python3?)\b'; then
        echo "# SPDX-License-Identifier: $licence"
      fi ;;
  esac
}

while IFS= read -r -d '' file; do
  [ -f "$file" ] || continue
  line=$(comment_for "$file")
  [ -n "$line" ] || continue
  head -n 5 "$file" | grep -q 'SPDX-License-Identifier:' && continue
  missing=1
  if [ "$check" -eq 1 ]; then
    echo "$file"
    continue
  fi
  first=$(head -n 1 "$file")
  tmp=$(mktemp "$file.XXXXXX")
  case "$first" in
    '#!'*|'<?xml'*) { printf '%s\n%s\n' "$first" "$line"; tail -n +2 "$file"; } >"$tmp" ;;
    *) { printf '%s\n' "$line"; cat "$file"; } >"$tmp" ;;
  esac
  chmod --reference="$file" "$tmp"
  mv "$tmp" "$file"
  echo "SPDX: $file"
done < <(git ls-files -z -- src tests fuzz bench tools scripts packaging \
           CMakeLists.txt '*.cmake' '*/CMakeLists.txt' | sort -zu)

[ "$check" -eq 1 ] && [ "$missing" -eq 1 ] && exit 1
exit 0
