#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the file layer's tests on the kinds of file system users save to, not only on the
# developer's own disk: tmpfs, ext4 with nanosecond and with whole-second times, an overlay,
# exFAT (as on a USB stick), and two views of one folder through bindfs and through sshfs, where
# a second mount of the same folder stands in for another machine or program looking at it: a
# folder and a bindfs view of it, two bindfs views, two sshfs views, and an sshfs view beside one
# as the tests' other user's machine mounts the share.
# Everything lives under /tmp/tavo-fs: the mounts at /tmp/tavo-fs/<name>, what backs them
# (images, overlay layers, the sshd on 127.0.0.1 and its keys) and each run's logs in
# /tmp/tavo-fs/.state.
# Must be run as root.
# Usage: scripts/filesystems.sh up      installs what is missing and mounts everything
#        scripts/filesystems.sh down    unmounts everything and removes /tmp/tavo-fs
#        scripts/filesystems.sh types   name, statfs magic and mountinfo type of each mount
#        scripts/filesystems.sh run command [args...]
#            runs the command once on each file system, TMPDIR a fresh folder there and
#            TAVO_FS_NAME the file system's name (tmpfs, ext4, ..., bindfs-a+b); for the
#            pairs TMPDIR is on the first view and TAVO_OTHER_MOUNT is that folder seen through
#            the second. Exits non-zero if the command failed on any of them. Each run is
#            stopped after TAVO_FS_TIME_LIMIT seconds (1200 unless set).
#        scripts/filesystems.sh trials build-dir [trials]
#            runs the file layer's trial programs of that build on each file system: another
#            program's rewrites and restores against a save's question with clocks stepped
#            (rewrite_trial, 70 trials unless given; again with this machine's clock stepped
#            for real under libfaketime where it is installed), and two machines saving
#            through two views of one folder (two_views_trial, 21 trials of each way unless
#            given; on the pairs alone).
set -euo pipefail

base=/tmp/tavo-fs
state=$base/.state
# Single mounts first, then the pairs, whose two views show one backing folder: each its name
# and its two views, the first a mount here or the folder behind the bindfs mounts. The files
# another user makes through sshfs-a and sshfs-b show as root's, who connects to the server, so
# that user cannot set their rights nor read them under a umask of 077: sshfs-user shows every
# file as that user's, as sshfs's idmap=user does on a machine where the user mounts the share.
singles=(tmpfs ext4 ext4-128 overlay exfat)
pairs=(folder+bindfs:.state/bindfs-backing:bindfs-a bindfs-a+b:bindfs-a:bindfs-b
       sshfs-a+b:sshfs-a:sshfs-b sshfs-a+user:sshfs-a:sshfs-user)
all_mounts=(tmpfs ext4 ext4-128 overlay exfat bindfs-a bindfs-b sshfs-a sshfs-b sshfs-user)
# The tests' other user (and the group it shares with the tests' users).
other_user=64001
other_group=64000
image_size=1G
# A file system on which the command hangs (a FUSE daemon waiting on itself, say) would keep
# the others from being tried: each run is stopped after this many seconds.
time_limit=${TAVO_FS_TIME_LIMIT:-1200}

usage="usage: $0 up|down|types|run command [args...]|trials build-dir [trials]"

die() {
  echo "$0: $*" >&2
  exit 1
}

need_root() {
  [ "$(id -u)" -eq 0 ] || die "must be run as root (it mounts file systems and starts sshd)"
}

# The file system type of a mount point as the kernel reports it in mountinfo: the field
# after the " - " separator, for the last mount stacked on that point.
mount_type() {
  awk -v t="$1" '$5 == t { for (i = 7; i <= NF; i++) if ($i == "-") { type = $(i + 1); break } }
                 END { if (type != "") print type }' /proc/self/mountinfo
}

is_mounted() {
  [ -n "$(mount_type "$1")" ]
}

# Every mount point under /tmp/tavo-fs, deepest first, so that the overlay goes before the tmpfs
# that holds its layers.
mounts_under_base() {
  awk -v b="$base/" 'index($5, b) == 1 { print length($5), $5 }' /proc/self/mountinfo |
    sort -rn | cut -d' ' -f2- | uniq
}

install_missing() {
  local packages=(e2fsprogs exfatprogs exfat-fuse fuse3 bindfs sshfs openssh-server
                  openssh-client util-linux rsync faketime)
  local missing=() p
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  # openssh-server's install would start a system sshd listening on every address; the only
  # sshd wanted here is the one below, on loopback. Debian's policy-rc.d keeps services from
  # starting during the install; one is put in place only for it, if there is none.
  local own_policy=false
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' >/usr/sbin/policy-rc.d
    chmod 755 /usr/sbin/policy-rc.d
    own_policy=true
  fi
  local rc=0
  export DEBIAN_FRONTEND=noninteractive
  { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; } ||
    rc=$?
  if $own_policy; then
    rm -f /usr/sbin/policy-rc.d
  fi
  [ $rc -eq 0 ] || die "installing ${missing[*]} failed"
}

check_devices() {
  [ -c /dev/fuse ] || die "/dev/fuse is missing: the FUSE mounts (exFAT, bindfs, sshfs) need it"
  losetup -f >/dev/null 2>&1 || die "losetup -f finds no free loop device: the images need one"
}

# Attaches an image to a free loop device, unless it is attached already, and prints the device.
attach() {
  local image=$1 dev
  dev=$(losetup -j "$image" -n -O NAME | head -n 1)
  [ -n "$dev" ] || dev=$(losetup -f --show "$image")
  echo "$dev"
}

mount_tmpfs() {
  mount -t tmpfs -o size=1g,mode=0755 tavo-tmpfs "$base/tmpfs"
}

# ext4 with 256-byte inodes keeps nanoseconds in its times; with 128-byte ones it keeps whole
# seconds, as old or small file systems made by older tools do. mkfs would pick 128 for a small
# image by itself, so the size is named in both.
mount_ext4() {
  local name=$1 inode_size=$2 image=$state/$1.img dev
  if [ ! -e "$image" ]; then
    rm -f "$image.new"
    truncate -s "$image_size" "$image.new"
    mkfs.ext4 -q -F -I "$inode_size" -L "tavo-$name" "$image.new"
    mv "$image.new" "$image"
  fi
  dev=$(attach "$image")
  mount -t ext4 "$dev" "$base/$name"
}

mount_overlay() {
  local layers=$state/overlay
  mkdir -p "$layers"
  is_mounted "$layers" || mount -t tmpfs -o size=1g,mode=0755 tavo-overlay-layers "$layers"
  mkdir -p "$layers/lower" "$layers/upper" "$layers/work"
  mount -t overlay tavo-overlay \
    -o "lowerdir=$layers/lower,upperdir=$layers/upper,workdir=$layers/work" "$base/overlay"
}

# exFAT keeps no owner or mode bits: the owner and mode every file shows come from the mount's
# options, here root's with write for it. The kernel's driver is used where this kernel has it,
# else exfat-fuse; which one is kept in the state folder and shown by `types` (exfat / fuseblk).
mount_exfat() {
  local image=$state/exfat.img dev opts=uid=0,gid=0,umask=0022
  if [ ! -e "$image" ]; then
    rm -f "$image.new"
    truncate -s "$image_size" "$image.new"
    mkfs.exfat -L TAVO "$image.new" >/dev/null
    mv "$image.new" "$image"
  fi
  dev=$(attach "$image")
  # -i: no mount.exfat helper, so that only the kernel's driver is tried here.
  if mount -i -t exfat -o "$opts" "$dev" "$base/exfat" 2>/dev/null; then
    echo kernel >"$state/exfat.driver"
  else
    command -v mount.exfat-fuse >/dev/null || die "no exfat in this kernel and no exfat-fuse"
    mount.exfat-fuse -o "$opts" "$dev" "$base/exfat" >/dev/null
    echo fuse >"$state/exfat.driver"
  fi
  echo "exfat: $(cat "$state/exfat.driver") driver"
}

mount_bindfs() {
  local backing=$state/bindfs-backing
  mkdir -p "$backing"
  bindfs "$backing" "$base/$1"
}

ssh_port() {
  cat "$state/ssh/port"
}

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

sshd_running() {
  local pid
  [ -s "$state/ssh/sshd.pid" ] || return 1
  pid=$(cat "$state/ssh/sshd.pid")
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = sshd ]
}

# An sshd of its own, on 127.0.0.1 only, that lets root in with a key made for it here and with
# nothing else. StrictModes is off because its keys sit under /tmp, which is world-writable.
# It runs in a mount namespace of its own without the mounts under /tmp/tavo-fs, as a server
# across the network has none of its clients' mounts. Seeing them, it would follow a link made
# through sshfs to an absolute path under the sshfs mount (sftp's setstat follows links) back
# into that same mount, and the mount's daemon and the server would each wait on the other.
start_sshd() {
  local dir=$state/ssh port
  sshd_running && return 0
  [ -d "$dir" ] || mkdir -m 0700 "$dir"
  [ -e "$dir/host_ed25519" ] || ssh-keygen -q -t ed25519 -N '' -C tavo-fs-host -f "$dir/host_ed25519"
  [ -e "$dir/id_ed25519" ] || ssh-keygen -q -t ed25519 -N '' -C tavo-fs-root -f "$dir/id_ed25519"
  cp "$dir/id_ed25519.pub" "$dir/authorized_keys"
  port=2222
  while port_in_use "$port"; do
    port=$((port + 1))
    [ "$port" -lt 2300 ] || die "no free port for sshd between 2222 and 2299"
  done
  echo "$port" >"$dir/port"
  echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$dir/host_ed25519.pub")" >"$dir/known_hosts"
  cat >"$dir/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $dir/host_ed25519
PidFile $dir/sshd.pid
AuthorizedKeysFile $dir/authorized_keys
AllowUsers root
PermitRootLogin prohibit-password
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
X11Forwarding no
AllowTcpForwarding no
Subsystem sftp internal-sftp
EOF
  # Privilege separation needs this folder; a machine without a system sshd lacks it.
  [ -d /run/sshd ] || mkdir -m 0755 /run/sshd
  unshare --mount --propagation private -- "${BASH_SOURCE[0]}" sshd-alone
  for _ in $(seq 50); do
    port_in_use "$port" && return 0
    sleep 0.1
  done
  die "sshd did not start listening on 127.0.0.1:$port (see $dir/sshd.log)"
}

# In the namespace start_sshd made: drops the mounts under /tmp/tavo-fs there (not for
# anyone else) and becomes the sshd.
sshd_alone() {
  local target
  while read -r target; do
    umount -l "$target"
  done < <(mounts_under_base)
  exec /usr/sbin/sshd -f "$state/ssh/sshd_config" -E "$state/ssh/sshd.log"
}

# Open to every local user, with the kernel checking the modes the server shows, as bindfs and
# exfat-fuse are when root mounts them: the tests run parts of themselves as other users, and
# sshfs alone would let no one but root in.
mount_sshfs() {
  local backing=$state/sshfs-backing dir=$state/ssh owner=()
  mkdir -p "$backing"
  start_sshd
  if [ "$1" = sshfs-user ]; then
    owner=(-o "uid=$other_user,gid=$other_group")
  fi
  sshfs -p "$(ssh_port)" \
    -o "IdentityFile=$dir/id_ed25519,UserKnownHostsFile=$dir/known_hosts" \
    -o StrictHostKeyChecking=yes,BatchMode=yes,IdentitiesOnly=yes \
    -o allow_other,default_permissions "${owner[@]}" \
    "root@127.0.0.1:$backing" "$base/$1"
}

mount_one() {
  local name=$1
  case $name in
    tmpfs) mount_tmpfs ;;
    ext4) mount_ext4 ext4 256 ;;
    ext4-128) mount_ext4 ext4-128 128 ;;
    overlay) mount_overlay ;;
    exfat) mount_exfat ;;
    bindfs-*) mount_bindfs "$name" ;;
    sshfs-*) mount_sshfs "$name" ;;
    *) die "no mount named $name" ;;
  esac
}

up() {
  need_root
  install_missing
  check_devices
  mkdir -p "$state"
  chmod 0755 "$base"
  local name not_up=()
  for name in "${all_mounts[@]}"; do
    mkdir -p "$base/$name"
    if is_mounted "$base/$name"; then
      echo "$name: already mounted"
      continue
    fi
    # In a process of its own, so that a step that fails stops that mount (errexit does not
    # reach into a function called as an if's condition) and the others still come up.
    if ! "${BASH_SOURCE[0]}" mount-one "$name"; then
      not_up+=("$name")
      continue
    fi
    if ! touch "$base/$name/.writable" 2>/dev/null || ! rm "$base/$name/.writable"; then
      echo "$name: mounted but root cannot write to it" >&2
      not_up+=("$name")
      continue
    fi
    echo "$name: mounted ($(mount_type "$base/$name"))"
  done
  if [ ${#not_up[@]} -gt 0 ]; then
    die "not mounted: ${not_up[*]}"
  fi
}

# A FUSE mount whose daemon no longer answers cannot be unmounted while a program waits on it:
# its connection is cut first (which fails those waits) so that the program and the daemon end.
unmount_stuck() {
  local target=$1 dev
  case $(mount_type "$target") in
    fuse | fuse.* | fuseblk)
      dev=$(awk -v t="$target" '$5 == t { split($3, d, ":"); print d[2] }' /proc/self/mountinfo |
            tail -n 1)
      [ -d /sys/fs/fuse/connections ] && ! is_mounted /sys/fs/fuse/connections &&
        mount -t fusectl fusectl /sys/fs/fuse/connections
      if [ -e "/sys/fs/fuse/connections/$dev/abort" ]; then
        echo 1 >"/sys/fs/fuse/connections/$dev/abort"
      fi
      ;;
  esac
  umount "$target" 2>/dev/null || umount -l "$target"
}

down() {
  need_root
  [ -d "$base" ] || return 0
  local target
  while read -r target; do
    umount "$target" 2>/dev/null || unmount_stuck "$target"
  done < <(mounts_under_base)
  if sshd_running; then
    kill "$(cat "$state/ssh/sshd.pid")"
  fi
  local image dev
  for image in "$state"/*.img; do
    [ -e "$image" ] || continue
    for dev in $(losetup -j "$image" -n -O NAME); do
      losetup -d "$dev"
    done
  done
  if [ -n "$(mounts_under_base)" ]; then
    die "something under $base is still mounted; not removing it"
  fi
  rm -rf --one-file-system "$base"
}

types() {
  local name dir
  printf '%-10s %-10s %s\n' name magic type
  for name in "${all_mounts[@]}"; do
    dir=$base/$name
    if is_mounted "$dir"; then
      printf '%-10s %-10s %s\n' "$name" "$(stat -f -c %t "$dir")" "$(mount_type "$dir")"
    else
      printf '%-10s %-10s %s\n' "$name" - "not mounted"
    fi
  done
}

# Runs the command with TMPDIR a fresh folder under $1 and, when $2 is given, TAVO_OTHER_MOUNT
# that folder as seen under $2. Prints a line for the outcome and returns non-zero on failure.
run_one() {
  local label=$1 here=$2 there=${3:-} dir other log rc
  shift 3
  # The folder behind a mount is no mount itself: its view must be up.
  if { [[ $here != "$state"/* ]] && ! is_mounted "$here"; } ||
     { [ -n "$there" ] && ! is_mounted "$there"; }; then
    echo "$label: FAILED (not mounted; run $0 up)"
    return 1
  fi
  dir=$(mktemp -d "$here/run.XXXXXX")
  # As /tmp is: the tests run parts of themselves as other users, who must reach and write
  # their own folders here. (exFAT keeps no modes; it shows what its mount options say.)
  chmod 1777 "$dir" 2>/dev/null || true
  log=$logs/$label.log
  if [ -n "$there" ]; then
    other=$there/${dir##*/}
    # The other view may take a moment to show a folder made through the first.
    for _ in $(seq 50); do
      [ -d "$other" ] && break
      sleep 0.1
    done
    [ -d "$other" ] || { echo "$label: FAILED ($other never appeared)"; return 1; }
    rc=0
    TMPDIR=$dir TAVO_OTHER_MOUNT=$other TAVO_FS_NAME=$label timeout -k 10 "$time_limit" "$@" \
      >"$log" 2>&1 || rc=$?
  else
    rc=0
    env -u TAVO_OTHER_MOUNT TMPDIR="$dir" TAVO_FS_NAME="$label" timeout -k 10 "$time_limit" "$@" \
      >"$log" 2>&1 || rc=$?
  fi
  if [ $rc -eq 0 ]; then
    echo "$label: passed"
    rm -rf "$dir"
    return 0
  fi
  if [ $rc -eq 124 ]; then
    echo "$label: FAILED (exit $rc: still running after ${time_limit}s)"
  else
    echo "$label: FAILED (exit $rc)"
  fi
  echo "--- last 30 lines of $log (its folder $dir is kept) ---"
  tail -n 30 "$log"
  echo "---"
  return 1
}

run() {
  need_root
  [ $# -gt 0 ] || die "$usage"
  # Each run's logs in a folder of their own, so that a later run leaves an earlier one's alone.
  logs=$state/logs/$(date +%Y%m%d-%H%M%S).$$
  mkdir -p "$logs"
  local name passed=0 failed=0
  for name in "${singles[@]}"; do
    if run_one "$name" "$base/$name" "" "$@"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
    fi
  done
  local pair here there
  for pair in "${pairs[@]}"; do
    IFS=: read -r name here there <<<"$pair"
    if run_one "$name" "$base/$here" "$base/$there" "$@"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
    fi
  done
  echo "logs: $logs"
  echo "filesystems: $passed passed, $failed failed"
  [ $failed -eq 0 ]
}

[ $# -gt 0 ] || die "$usage"
command=$1
shift
case $command in
  up) up ;;
  down) down ;;
  types) types ;;
  run) run "$@" ;;
  trials)
    [ $# -ge 1 ] || die "$usage"
    build=$(cd "$1" && pwd)
    n=${2:-}
    failed=0
    run "$build/platform/runtime/rewrite_trial" ${n:-70} || failed=1
    # This machine's clock stepped for the trial alone: libfaketime reads the offset the trial
    # writes to its file at each call, and leaves the steady clock alone as a time service does.
    faketime_lib=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 2>/dev/null | head -n 1 || true)
    if [ -n "$faketime_lib" ]; then
      stamp=$(mktemp)
      echo +0 >"$stamp"
      run env LD_PRELOAD="$faketime_lib" FAKETIME_TIMESTAMP_FILE="$stamp" FAKETIME_NO_CACHE=1 \
        FAKETIME_DONT_FAKE_MONOTONIC=1 TAVO_CLOCK_STEPS=machine \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        "$build/platform/runtime/rewrite_trial" ${n:-70} || failed=1
      rm -f "$stamp" "$stamp.part"
    else
      echo "libfaketime is not installed: this machine's clock is stepped as the file layer reads it"
    fi
    TAVO_MOUNT_TRIALS=${n:-21} run "$build/platform/runtime/two_views_trial" || failed=1
    exit $failed
    ;;
  mount-one) need_root; mount_one "$@" ;;
  sshd-alone) need_root; sshd_alone ;;
  *) die "$usage" ;;
esac
