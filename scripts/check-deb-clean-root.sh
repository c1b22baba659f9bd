#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A manual release check, not run by the suite (it downloads a system): the Debian package
# installed with apt-get into a fresh minimal Debian 12 root and run there as a new user.
#
#   sudo scripts/check-deb-clean-root.sh [--no-recommends] [--keep] [DEB]
#
# DEB defaults to the one `make package` left in build/. The root is made by debootstrap
# (--variant=minbase) from the mirror this machine's apt uses (MIRROR and SECURITY_MIRROR
# override it), under /var/tmp, and removed at the end unless --keep is given; apt's output goes
# to a log beside it, kept when a check failed. --no-recommends installs the package without its
# dependencies' recommendations, which shows that its Depends alone are enough. Everything runs
# in a private mount namespace, so the root's mounts go with the script however it ends. Each
# check prints "ok" or "FAIL"; the exit status is 0 when all passed, 1 when one failed, 2 when the
# check could not be made.
set -euo pipefail

SUITE=bookworm
recommends=1 keep=0 deb=
for arg in "$@"; do
  case $arg in
    --no-recommends) recommends=0 ;;
    --keep) keep=1 ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "unknown option $arg" >&2; exit 2 ;;
    *) deb=$arg ;;
  esac
done

die() { echo "error: $*" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || die "run as root (debootstrap and chroot need it)"
for tool in debootstrap chroot unshare dpkg-deb sox soxi; do
  command -v "$tool" >/dev/null || die "$tool is missing (apt-get install debootstrap sox)"
done

if [ -z "$deb" ]; then
  here=$(cd "$(dirname "$0")/.." && pwd)
  deb=$(ls -t "$here"/build/sidpanel_*.deb 2>/dev/null | head -n1) || true
  [ -n "$deb" ] || die "no build/sidpanel_*.deb: run make package, or name the package"
fi
[ -f "$deb" ] || die "no such package: $deb"
deb=$(realpath "$deb")

# Into a mount namespace of our own: nothing mounted below is seen outside, and all of it is
# gone when the script ends.
if [ -z "${SIDPANEL_CHECK_NS:-}" ]; then
  export SIDPANEL_CHECK_NS=1
  args=()
  [ $recommends -eq 1 ] || args+=(--no-recommends)
  [ $keep -eq 0 ] || args+=(--keep)
  exec unshare --mount --propagation private bash "$0" "${args[@]}" "$deb"
fi

# The mirrors this machine's apt uses: the first Debian archive and security archive named in
# /etc/apt/sources.list and sources.list.d (one-line or deb822 form).
uris=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
         2>/dev/null | sed -nE 's/^deb (\[[^]]*\] )?([^ ]+).*/\2/p; s/^URIs: *//p' |
         tr ' ' '\n' || true)
MIRROR=${MIRROR:-$(grep -E '/debian/?$' <<<"$uris" | head -n1 || true)}
MIRROR=${MIRROR:-http://deb.debian.org/debian}
SECURITY_MIRROR=${SECURITY_MIRROR:-$(grep -E '/debian-security/?$' <<<"$uris" | head -n1 || true)}
SECURITY_MIRROR=${SECURITY_MIRROR:-http://deb.debian.org/debian-security}

version=$(dpkg-deb -f "$deb" Version)
root=$(mktemp -d /var/tmp/sidpanel-deb12-XXXXXX)
chmod 755 "$root"
user=checker
home=/home/$user
log=$root.log
failures=0

finish() {
  local status=$?
  # Whatever the runs left behind in the root (Xvfb, a window), ended by its process id.
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && kill -KILL "${p#/proc/}" 2>/dev/null
  done
  local m
  for m in dev/shm dev/pts dev sys proc; do
    mountpoint -q "$root/$m" && umount -l "$root/$m"
  done
  if [ $keep -eq 1 ]; then
    echo "the root is kept: $root (log: $log)"
  else
    rm -rf --one-file-system "$root"
    if [ $status -eq 0 ]; then rm -f "$log"; else echo "log: $log"; fi
  fi
  exit $status
}
trap finish EXIT

ok() { echo "ok    $*"; }
bad() { echo "FAIL  $*"; failures=$((failures + 1)); }
in_root() { chroot "$root" "$@"; }
# As the user, through a login shell: the PATH, home and environment a user gets.
as_user() { chroot "$root" su - "$user" -c "$1"; }
apt_in_root() { in_root env DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@" >>"$log" 2>&1; }

echo "package: $deb ($version)"
echo "root:    $root, $SUITE from $MIRROR"
debootstrap --variant=minbase "$SUITE" "$root" "$MIRROR" >>"$log" 2>&1 ||
  { tail -n 20 "$log" >&2; die "debootstrap failed (log: $log)"; }
cat >"$root/etc/apt/sources.list" <<EOF
deb $MIRROR $SUITE main
deb $MIRROR $SUITE-updates main
deb $SECURITY_MIRROR $SUITE-security main
EOF
# No services start inside the root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
apt_in_root update || die "apt-get update in the root failed (log: $log)"
apt_in_root full-upgrade || die "apt-get full-upgrade in the root failed (log: $log)"

cp "$deb" "$root/tmp/"
install_opts=()
[ $recommends -eq 1 ] || install_opts+=(--no-install-recommends)
if apt_in_root install "${install_opts[@]}" "./tmp/$(basename "$deb")"; then
  ok "apt-get install ${install_opts[*]:+${install_opts[*]} }./$(basename "$deb")"
else
  tail -n 20 "$log"
  bad "apt-get install ./$(basename "$deb") (log: $log)"
  exit 1
fi
status=$(in_root dpkg-query -W -f='${Status} ${Version}' sidpanel || true)
[ "$status" = "install ok installed $version" ] &&
  ok "dpkg knows sidpanel $version as installed" || bad "dpkg's status of sidpanel"
missing=$(in_root ldd /usr/bin/sidpanel | grep 'not found' || true)
[ -z "$missing" ] && ok "every library the program links is installed" ||
  bad "libraries not installed: $missing"

in_root useradd --create-home --shell /bin/bash "$user"
find "$root$home" -mindepth 1 -delete
uid=$(in_root id -u "$user")
sounds=$root$home/.local/share/sidpanel/Presets

out=$(as_user 'sidpanel --version' 2>&1) && [ "$(head -n1 <<<"$out")" = "sidpanel $version" ] &&
  ok "sidpanel --version: $(head -n1 <<<"$out")" || bad "sidpanel --version: $out"

out=$(as_user 'sidpanel --help' 2>&1) &&
  grep -qF "Sound directory in use: ${sounds#"$root"} (your sound directory)" <<<"$out" &&
  [ ! -e "$root$home/.local" ] &&
  ok "sidpanel --help names the user's sound directory and creates nothing" ||
  bad "sidpanel --help: $(tail -n 3 <<<"$out")"

out=$(as_user "printf 'state\n' | sidpanel --headless --port emulated" 2>&1) &&
  grep -q 'CurrentPreset=1' <<<"$out" &&
  grep -qF "sounds: ${sounds#"$root"} (your sound directory)" <<<"$out" &&
  ok "headless state on the emulated board" || bad "headless state: $out"
copied=1
for name in 1.6581 2.6581 3.6581 4.6581 5.6581 6.6581 7.6581 8.6581 9.6581 Default.SQF; do
  factory=$root/usr/share/sidpanel/Presets/$name
  [ -f "$factory" ] && cmp -s "$factory" "$sounds/$name" &&
    [ "$(stat -c %u "$sounds/$name")" = "$uid" ] ||
    { copied=0; echo "      $name: not installed, not copied, or not the user's"; }
done
[ $copied -eq 1 ] && ok "the first run copied the factory sounds to ${sounds#"$root$home/"}" ||
  bad "the factory sounds in ~/.local/share/sidpanel/Presets"

# 700 ms of start-up and the script's 2000 ms; the LFO sequence keeps the sound going throughout.
rm -f "$root/tmp/x.wav"
render="printf 'set cLFO1_SEQ1 1\nwait 2000\n' |
        sidpanel --headless --port emulated --wav /tmp/x.wav"
out=$(as_user "$render" 2>&1) &&
  [ -s "$root/tmp/x.wav" ] && ok "headless render to /tmp/x.wav" || bad "headless render: $out"
if [ -s "$root/tmp/x.wav" ]; then
  duration=$(soxi -D "$root/tmp/x.wav")
  rms=$(sox "$root/tmp/x.wav" -n stat 2>&1 | awk '/^RMS +amplitude/ {print $3}')
  rms_end=$(sox "$root/tmp/x.wav" -n trim 1.7 stat 2>&1 | awk '/^RMS +amplitude/ {print $3}')
  awk -v d="$duration" 'BEGIN {exit !(d > 2.69 && d < 2.71)}' &&
    ok "the render lasts $duration s" || bad "the render lasts $duration s, not 2.7"
  awk -v a="$rms" -v b="$rms_end" 'BEGIN {exit !(a > 0.005 && b > 0.005)}' &&
    ok "the render is not silent (RMS $rms, last second $rms_end)" ||
    bad "the render is silent (RMS $rms, last second $rms_end)"
fi

# Without a sound card in the root, --diagnose reports that nothing can make sound (status 1).
set +e
out=$(as_user 'sidpanel --diagnose' 2>&1)
status=$?
set -e
{ [ $status -eq 0 ] || [ $status -eq 1 ]; } && grep -qF "sidpanel $version" <<<"$out" &&
  grep -qF 'program: /usr/bin/sidpanel' <<<"$out" &&
  grep -q '10 of 10 sound files present' <<<"$out" &&
  ok "sidpanel --diagnose (status $status): $(grep '^Result' <<<"$out")" ||
  bad "sidpanel --diagnose (status $status): $out"

# The window: still running when timeout ends it (status 124), its platform plugin loaded. (Qt's
# optional libraries, such as Xcursor for cursor themes, may be missing without recommendations.)
window_check() {
  local what=$1 env=$2 out status
  set +e
  out=$(as_user "$env QT_DEBUG_PLUGINS=1 timeout 4 sidpanel --port emulated" 2>&1)
  status=$?
  set -e
  if [ $status -eq 124 ] && grep -qE "platforms/libq$what\.so\" loaded library" <<<"$out" &&
     ! grep -qiE 'qt platform plugin|failed to start' <<<"$out"; then
    ok "the window runs on the $what platform"
  else
    bad "the window on the $what platform (status $status):" \
        "$(grep -v '^qt\.core\.' <<<"$out" | tail -n 8)"
  fi
}
window_check offscreen QT_QPA_PLATFORM=offscreen

# What needs more than the package: an X server for the window on xcb, man-db for the manual.
if apt_in_root install --no-install-recommends xvfb xauth man-db; then
  # A display number no other X server on this machine holds (the abstract sockets are shared).
  in_root su "$user" -s /bin/sh -c \
    'Xvfb -displayfd 3 -nolisten tcp 3>/tmp/display >/dev/null 2>&1 &' || true
  for _ in $(seq 50); do [ -s "$root/tmp/display" ] && break; sleep 0.1; done
  window_check xcb "DISPLAY=:$(cat "$root/tmp/display")"
  out=$(as_user 'man -w sidpanel' 2>&1) && [ "$out" = /usr/share/man/man1/sidpanel.1.gz ] &&
    warnings=$(as_user 'man --warnings sidpanel 2>&1 >/dev/null') && [ -z "$warnings" ] &&
    as_user 'MANWIDTH=100 man sidpanel 2>/dev/null' | grep -q "^SIDPANEL(1)" &&
    ok "man sidpanel: $out" || bad "man sidpanel: $out ${warnings:-}"
else
  bad "installing xvfb, xauth and man-db into the root (log: $log)"
fi

# Removal takes every installed file and leaves the user's sounds.
if apt_in_root purge sidpanel; then
  left=$(in_root sh -c 'ls -d /usr/bin/sidpanel /usr/share/sidpanel /usr/share/doc/sidpanel \
                            /usr/share/man/man1/sidpanel.1.gz 2>/dev/null' || true)
  [ -z "$left" ] && ok "apt-get purge sidpanel removes its files" || bad "apt-get purge left $left"
  [ $copied -eq 0 ] || { [ -f "$sounds/1.6581" ] && ok "the user's sounds outlive the package" ||
                           bad "apt-get purge took the user's sounds"; }
else
  bad "apt-get purge sidpanel (log: $log)"
fi

if [ $failures -eq 0 ]; then
  echo "all checks passed"
  exit 0
fi
echo "$failures checks failed"
exit 1
