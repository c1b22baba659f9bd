#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds what the real-kernel test boots: Debian's own kernel (the package downloaded and unpacked,
# never installed) and a small initramfs holding busybox, the parallel port modules, this build's
# program with the libraries ldd names, the shipped sounds and the guest's script.
#
#   make_guest.sh CACHE_DIR OUT_DIR PROGRAM PRESETS GUEST_INIT
#
# Exit status 77 (the test then skips) only when the kernel package cannot be had; anything else
# missing is a failure, since scripts/install-deps.sh installs it.
set -euo pipefail
cache=$1 out=$2 program=$3 presets=$4 guest_init=$5

for tool in qemu-system-x86_64 busybox cpio dpkg-deb; do
  command -v "$tool" > /dev/null || { echo "make_guest: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
[[ $(busybox 2>&1 | head -1) == *BusyBox* ]] || { echo "make_guest: busybox does not run" >&2; exit 1; }
file_busybox=$(command -v busybox)
if ldd "$file_busybox" > /dev/null 2>&1; then
  echo "make_guest: $file_busybox is not static (install busybox-static)" >&2
  exit 1
fi

# The kernel: the one Debian's linux-image-amd64 depends on now, kept in the cache once unpacked.
mkdir -p "$cache"
kernel_dir=$(ls -d "$cache"/linux-image-*/ 2> /dev/null | sort -V | tail -1 || true)
if [[ -z $kernel_dir ]]; then
  package=$(apt-cache depends linux-image-amd64 2> /dev/null | awk '/Depends: linux-image-[0-9]/ {print $2; exit}')
  if [[ -z $package ]]; then
    echo "make_guest: apt knows no linux-image-amd64 (no Debian package lists here): the kernel cannot be had" >&2
    exit 77
  fi
  if ! (cd "$cache" && apt-get download "$package" > download.log 2>&1); then
    echo "make_guest: 'apt-get download $package' failed: the kernel cannot be had here:" >&2
    tail -3 "$cache/download.log" >&2
    exit 77
  fi
  deb=$(ls "$cache"/"$package"_*.deb | head -1)
  dpkg-deb -x "$deb" "$cache/$package.tmp"
  mv "$cache/$package.tmp" "$cache/$package"
  rm -f "$deb"
  kernel_dir=$cache/$package/
fi
vmlinuz=$(ls "$kernel_dir"boot/vmlinuz-* | head -1)
release=${vmlinuz##*/vmlinuz-}
modules=$kernel_dir/lib/modules/$release/kernel/drivers

rm -rf "$out" && mkdir -p "$out/root"
root=$out/root
mkdir -p "$root"/{bin,sbin,etc,proc,sys,dev,tmp,mods,presets,usr/bin,usr/sbin}
cp "$file_busybox" "$root/bin/busybox"
for applet in $(busybox --list); do
  [[ -e $root/bin/$applet ]] || ln -s busybox "$root/bin/$applet"
done
for m in parport/parport.ko parport/parport_pc.ko char/ppdev.ko char/lp.ko; do
  src=$modules/$m
  [[ -f $src ]] || src=$(ls "$src".* 2> /dev/null | head -1)
  [[ -n $src && -f $src ]] || { echo "make_guest: no module $m in $kernel_dir" >&2; exit 1; }
  case $src in
    *.xz) xz -dc "$src" > "$root/mods/$(basename "$m")" ;;
    *.zst) zstd -dcq "$src" > "$root/mods/$(basename "$m")" ;;
    *) cp "$src" "$root/mods/" ;;
  esac
done

# The program and every library it loads, at the paths the loader looks in.
copy_with_libs() {
  local file=$1 dest=$2
  mkdir -p "$root$(dirname "$dest")"
  cp -L "$file" "$root$dest"
  ldd "$file" | awk '/=> \// {print $3} /^[ \t]*\// {print $1}' | while read -r lib; do
    [[ -e $root$lib ]] && continue
    mkdir -p "$root$(dirname "$lib")"
    cp -L "$lib" "$root$lib"
  done
}
copy_with_libs "$program" /usr/bin/sidpanel
copy_with_libs "$(command -v setcap)" /usr/sbin/setcap
cp -r "$presets"/* "$root/presets/"
cp "$guest_init" "$root/init"
chmod 755 "$root/init"
cat > "$root/etc/passwd" << 'PW'
root:x:0:0:root:/root:/bin/sh
player:x:1000:7:player:/tmp/player:/bin/sh
nobody:x:65534:65534:nobody:/nonexistent:/bin/sh
PW
cat > "$root/etc/group" << 'GR'
root:x:0:
lp:x:7:player
nogroup:x:65534:
GR
(cd "$root" && find . | cpio -o -H newc --quiet > "$out/initramfs.cpio")
echo "$vmlinuz" > "$out/kernel"
