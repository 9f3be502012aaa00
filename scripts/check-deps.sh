#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that configured and built trees used no Debian package that scripts/install-deps.sh
# leaves out. A package that merely happens to be installed here (pulled in by something else,
# or by hand) goes unnoticed until a fresh machine fails to configure, build or link; this
# finds it here. Looked at, in every build folder given: the CMake package configurations that
# configuring found (the <Package>_DIR entries of CMakeCache.txt), the system headers the
# compiler read (ninja's dependency log), and the libraries the links read (the system
# libraries the link lines name, and what the compiler driver adds to a link with the same
# flags).
# Each file's package must lie in what apt-get installs for install-deps.sh's list on a fresh
# machine: the listed packages and, recursively, their dependencies, taking only the first
# alternative of "a | b" (a second alternative installed here would be missing there).
# Usage: scripts/check-deps.sh [--without PACKAGE]... BUILD_DIR...
#   --without PACKAGE  checks as if the list lacked PACKAGE (to see what would break)
# Exit status: 0 when all is covered, 1 naming the packages outside the closure, 2 on misuse.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

usage() { echo "Usage: $0 [--without PACKAGE]... BUILD_DIR..." >&2; exit 2; }
without=()
while [ $# -gt 0 ]; do
  case $1 in
    --without) [ $# -ge 2 ] || usage; without+=("$2"); shift 2 ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || usage
for build in "$@"; do
  if [ ! -f "$build/CMakeCache.txt" ] || [ ! -f "$build/build.ninja" ]; then
    echo "$build is not a configured Ninja build folder" >&2
    exit 2
  fi
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The packages install-deps.sh installs, then what apt-get would install with them.
listed=()
while read -r p; do
  for w in "${without[@]}"; do
    [ "$p" = "$w" ] && continue 2
  done
  listed+=("$p")
done < <("$here/install-deps.sh" --list)
# apt-cache prints each package's dependencies, one a line; " |Depends: a" is followed by the
# other alternatives of the same dependency, and a virtual "<name>" by the packages that
# provide it, indented. Only a first alternative is followed, and a virtual one only when a
# single package provides it (apt-get picks that one; with several it could pick any).
# Without apt's answer every package would look missing: that is a failure of the check.
if ! apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
       --no-replaces --no-enhances "${listed[@]}" > "$scratch/depends"; then
  echo "apt-cache could not list the dependencies of the packages install-deps.sh installs" >&2
  exit 2
fi
declare -A closure=()
while read -r p; do
  closure[$p]=1
done < <(awk -v roots="${listed[*]}" '
  function strip(n) { sub(/:.*/, "", n); return n }
  function endVirtual() {
    if (virtual && providers == 1) deps[pkg] = deps[pkg] " " provider
    virtual = 0
  }
  /^[^ |]/ { endVirtual(); pkg = strip($1); first = 1; next }
  /^    / { if (virtual) { providers++; provider = strip($1) } next }
  /^ [ |](Pre)?Depends: / {
    endVirtual()
    if (first) {
      name = $2
      if (name ~ /^</) { virtual = 1; providers = 0 }
      else deps[pkg] = deps[pkg] " " strip(name)
    }
    first = ($0 !~ /^ \|/)
    next
  }
  { endVirtual() }
  END {
    endVirtual()
    n = split(roots, todo, " ")
    for (i = 1; i <= n; i++) seen[todo[i]] = 1
    while (n > 0) {
      p = todo[n--]
      print p
      m = split(deps[p], d, " ")
      for (j = 1; j <= m; j++)
        if (!(d[j] in seen)) { seen[d[j]] = 1; todo[++n] = d[j] }
    }
  }' "$scratch/depends")

# The system files the builds used.
files=()
for build in "$@"; do
  # A <Package>_DIR entry names the folder that holds the package's configuration file; only
  # that file tells which package was found, the folder itself is often shared by several.
  while IFS= read -r line; do
    var=${line%%:*}
    name=${var%_DIR}
    dir=${line#*=}
    for f in "$dir/${name}Config.cmake" "$dir/${name,,}-config.cmake"; do
      if [ -f "$f" ]; then
        files+=("$f")
        break
      fi
    done
  done < <(grep -E '^[A-Za-z0-9_.+-]+_DIR:PATH=/usr/' "$build/CMakeCache.txt")

  # Header paths come with "..", which dpkg does not resolve. Without ninja's record nothing
  # would be checked: that is a failure of the check.
  if ! ninja -C "$build" -t deps > "$scratch/deps"; then
    echo "ninja could not list the headers the build of $build read" >&2
    exit 2
  fi
  while IFS= read -r f; do
    files+=("$f")
  done < <(awk '/^    \/usr\// { print $1 }' "$scratch/deps" | sort -u \
             | xargs -r realpath -s -m -- | sort -u)

  # The links: system libraries named by path, and, through a link of an empty program with
  # the same flags and -l/-L options, what the compiler driver and the linker add (the C++
  # runtime, the sanitizer runtimes, start files, the C library).
  link_words=$(awk '/^  (LINK_FLAGS|LINK_LIBRARIES|LINK_PATH) = / { sub(/^[^=]*= /, ""); print }' \
                 "$build/build.ninja" | tr ' ' '\n' | sort -u)
  while IFS= read -r f; do
    files+=("$f")
  done < <(grep -E '^/usr/.*\.(so(\.[0-9.]+)?|a)$' <<< "$link_words" | xargs -r realpath -s -m --)
  cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
  if [ -n "$cxx" ]; then
    mapfile -t flags < <(grep -E '^-(l|L/|fsanitize=|static|pthread)' <<< "$link_words" || true)
    if ! trace=$(printf 'int main() { return 0; }\n' |
                 TMPDIR=$scratch "$cxx" -x c++ - "${flags[@]}" -o "$scratch/a.out" -Wl,--trace 2>&1); then
      echo "A link with the flags of $build failed:" >&2
      echo "$trace" >&2
      exit 2
    fi
    while IFS= read -r f; do
      files+=("$f")
    done < <(sed -n -e 's/^-l[^ ]* (\(\/.*\))$/\1/p' -e 's/^\(\/[^ ]*\)$/\1/p' <<< "$trace" |
               grep -v "^$scratch/" | sort -u | xargs -r realpath -s -m -- | sort -u)
  fi
done
mapfile -t files < <(printf '%s\n' "${files[@]}" | sort -u)

# Owners, asked of dpkg in one batch. A file dpkg does not know under its own name may be
# known under the name it links to, or without the /usr prefix (merged /usr).
declare -A owners=()
owners_of() {
  local line pkgs path
  while IFS= read -r line; do
    case $line in diversion\ by*) continue ;; esac
    pkgs=${line%%: /*}
    path=${line#"$pkgs: "}
    owners[$path]=$pkgs
  done < <(printf '%s\n' "$@" | xargs -r dpkg-query -S -- 2>/dev/null || true)
}
owners_of "${files[@]}"
declare -A alias=()
for f in "${files[@]}"; do
  [ -n "${owners[$f]:-}" ] && continue
  real=$(readlink -f -- "$f" || true)
  [ -n "$real" ] && [ "$real" != "$f" ] && alias[$real]=$f
  [ "${f#/usr/}" != "$f" ] && alias[${f#/usr}]=$f
done
if [ ${#alias[@]} -gt 0 ]; then
  owners_of "${!alias[@]}"
  for a in "${!alias[@]}"; do
    f=${alias[$a]}
    [ -n "${owners[$a]:-}" ] && [ -z "${owners[$f]:-}" ] && owners[$f]=${owners[$a]}
  done
fi

# A file shared by several packages is covered when any one of them is.
declare -A first=() count=()
unowned=()
for f in "${files[@]}"; do
  pkgs=${owners[$f]:-}
  if [ -z "$pkgs" ]; then
    unowned+=("$f")
    continue
  fi
  covered=false
  names=()
  IFS=', ' read -r -a names <<< "$pkgs"
  for p in "${names[@]}"; do
    [ -n "${closure[${p%%:*}]:-}" ] && covered=true
  done
  $covered && continue
  for p in "${names[@]}"; do
    p=${p%%:*}
    [ -z "${first[$p]:-}" ] && first[$p]=$f
    count[$p]=$(( ${count[$p]:-0} + 1 ))
  done
done

if [ ${#first[@]} -eq 0 ] && [ ${#unowned[@]} -eq 0 ]; then
  echo "All ${#files[@]} system files the builds used come from packages scripts/install-deps.sh installs."
  exit 0
fi
if [ ${#first[@]} -gt 0 ]; then
  echo "The builds used packages that scripts/install-deps.sh does not install:"
  for p in $(printf '%s\n' "${!first[@]}" | sort); do
    more=$(( count[$p] - 1 ))
    echo "missing: $p  ${first[$p]}$([ $more -gt 0 ] && echo " (and $more more)")"
  done
fi
if [ ${#unowned[@]} -gt 0 ]; then
  echo "The builds used system files that no package installed:"
  printf 'unowned: %s\n' "${unowned[@]}"
fi
exit 1
