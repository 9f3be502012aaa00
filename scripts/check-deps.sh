#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that a configured and built tree used no Debian package that scripts/install-deps.sh
# leaves out. A package that merely happens to be installed here (pulled in by something else,
# or by hand) goes unnoticed until a fresh machine fails to configure or build; this finds it
# here. Looked at: the CMake package configurations that configuring found (the <Package>_DIR
# entries of CMakeCache.txt) and the system headers the compiler read (ninja's dependency log).
# Each file's package must lie in the dependency closure of install-deps.sh's list.
# Usage: scripts/check-deps.sh [--without PACKAGE]... BUILD_DIR
#   --without PACKAGE  checks as if the list lacked PACKAGE (to see what would break)
# Exit status: 0 when all is covered, 1 naming the packages outside the closure, 2 on misuse.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

usage() { echo "Usage: $0 [--without PACKAGE]... BUILD_DIR" >&2; exit 2; }
without=()
while [ $# -gt 0 ]; do
  case $1 in
    --without) [ $# -ge 2 ] || usage; without+=("$2"); shift 2 ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] || usage
build=$1
if [ ! -f "$build/CMakeCache.txt" ] || [ ! -f "$build/build.ninja" ]; then
  echo "$build is not a configured Ninja build folder" >&2
  exit 2
fi

# The packages install-deps.sh installs, then everything they depend on that is installed.
listed=()
while read -r p; do
  for w in "${without[@]}"; do
    [ "$p" = "$w" ] && continue 2
  done
  listed+=("$p")
done < <("$here/install-deps.sh" --list)
declare -A closure=()
while read -r p; do
  closure[${p%%:*}]=1
done < <(apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
           --no-breaks --no-replaces --no-enhances "${listed[@]}" | grep -v '^[ |<]')

# The system files the build used. A <Package>_DIR entry names the folder that holds the
# package's configuration file; only that file tells which package was found, the folder
# itself is often shared by several. Header paths come with "..", which dpkg does not resolve.
files=()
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
while IFS= read -r f; do
  files+=("$f")
done < <(ninja -C "$build" -t deps | awk '/^    \/usr\// { print $1 }' | sort -u \
           | xargs -r realpath -s -m -- | sort -u)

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
  echo "All ${#files[@]} system files the build used come from packages scripts/install-deps.sh installs."
  exit 0
fi
if [ ${#first[@]} -gt 0 ]; then
  echo "The build used packages that scripts/install-deps.sh does not install:"
  for p in $(printf '%s\n' "${!first[@]}" | sort); do
    more=$(( count[$p] - 1 ))
    echo "missing: $p  ${first[$p]}$([ $more -gt 0 ] && echo " (and $more more)")"
  done
fi
if [ ${#unowned[@]} -gt 0 ]; then
  echo "The build used system files that no package installed:"
  printf 'unowned: %s\n' "${unowned[@]}"
fi
exit 1
