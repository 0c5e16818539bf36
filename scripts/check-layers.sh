#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the includes of src/ point down the layers only, and that no two
# files include each other round a circle. Usage: scripts/check-layers.sh [SRC]
#
#   register < photo < outils < platform < window < services < features < app
#   (outils: the register's tasks, on register and photo only)
#
# A folder may include its own headers and those of any folder before it. A
# circle is looked for between modules: a .cpp and its .h count as one, so
# that two files calling each other are found even when their headers do not
# include each other. Prints each fault as file:line and fails when there is one.
set -euo pipefail
src=${1:-$(dirname "$0")/../src}
cd "$src"

grep -rnoE --include='*.cpp' --include='*.h' '^#include "[^"]+"' . | sed -e 's#^\./##' -e 's#:\#include "# #' -e 's#"$##' |
awk '
BEGIN {
    n = split("register photo outils platform window services features app", order, " ")
    for (i = 1; i <= n; ++i) rank[order[i]] = i
    faults = 0
}
{
    # $1 = file:line:, $2 = included path
    split($1, at, ":"); file = at[1]; line = at[2]; inc = $2
    split(file, f, "/"); from = f[1]
    if (split(inc, t, "/") < 2) next           # a header beside the file, or a moc file
    to = t[1]
    if (!(from in rank) || !(to in rank)) ok = 0
    else ok = rank[to] <= rank[from]
    if (!ok) {
        printf "src/%s:%s: includes %s, which %s may not include\n", file, line, inc, from
        ++faults
    }
    a = file; sub(/\.(cpp|h)$/, "", a)
    b = inc;  sub(/\.(cpp|h)$/, "", b)
    if (a != b && !((a SUBSEP b) in edge)) { edge[a, b] = 1; out[a] = out[a] " " b; node[a] = 1; node[b] = 1 }
    where[a, b] = file ":" line
}
function visit(m,    k, nb, list, c) {
    state[m] = 1; stack[++depth] = m
    c = split(out[m], list, " ")
    for (k = 1; k <= c; ++k) {
        nb = list[k]
        if (state[nb] == 1) { report(nb); continue }
        if (state[nb] == 0) visit(nb)
    }
    state[m] = 2; --depth
}
function report(start,    k, s) {
    for (k = depth; k >= 1 && stack[k] != start; --k) ;
    s = ""
    for (; k <= depth; ++k) s = s stack[k] " -> "
    printf "circle of includes: %s%s (src/%s)\n", s, start, where[stack[depth], start]
    ++faults
}
END {
    for (m in node) state[m] = 0
    for (m in node) if (state[m] == 0) { depth = 0; visit(m) }
    if (faults) { printf "%d include fault(s): see the layer order in scripts/check-layers.sh\n", faults; exit 1 }
}'
