#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian package from the build and checks its control data (dpkg-deb -I) and its
# contents (dpkg-deb -c); then unpacks it and runs the program from it as an unprivileged user.
#   package_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3
. "$(dirname "$0")/lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/sidpanel-package-XXXXXX")
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$work/out/sidpanel_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb"

info=$(dpkg-deb -I "$deb")
field() { sed -n "s/^ $1: //p" <<<"$info"; }
[ "$(field Package)" = sidpanel ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = sound ] || fail "Section: $(field Section)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture"
# The dependencies dpkg-shlibdeps found (every library the program links, with versions) and those
# added by hand for the libraries opened when first needed.
depends=$(field Depends)
for pkg in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6gui6 librtaudio6 librtmidi6 \
           libsndfile1 libasound2 libresid-builder0c2a libarchive13; do
  grep -qxF "$pkg" <<<"$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")" ||
    fail "Depends lacks $pkg: $depends"
done
grep -qE 'libc6 \(>= [0-9]' <<<"$depends" || fail "Depends carries no versions: $depends"

# The same files as an installation into /usr, and nothing else.
diff <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort) \
     <(expected_files | sort) || fail "the package's files differ from the list"
contents=$(dpkg-deb -c "$deb")
grep -q '^-rwxr-xr-x root/root .* \./usr/bin/sidpanel$' <<<"$contents" ||
  fail "the program is not root's and executable"

# What an archive upload checks: no lintian error (its warnings and notes are allowed; the
# README says which remain and why).
lintian --fail-on error --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian"; }

dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/bin/sidpanel
grep -q ', stripped' <<<"$(file -b "$program")" || fail "the program is not stripped"
# Hardened as Debian builds: position-independent, relocations read-only and bound at start-up,
# stack protectors and fortified calls in use.
if [ "${SIDPANEL_HARDENED:-1}" = 1 ]; then
  [ "$(readelf -h "$program" | awk '/Type:/ {print $2}')" = DYN ] || fail "the program is no PIE"
  readelf -lW "$program" | grep -q GNU_RELRO || fail "no RELRO"
  readelf -dW "$program" | grep -qE 'FLAGS.*\bNOW\b|BIND_NOW' || fail "no immediate binding (-z now)"
  symbols=$(readelf --dyn-syms -W "$program")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "no stack protector"
  grep -qE '__[a-z_]+_chk@' <<<"$symbols" || fail "no fortified functions"
fi
check_installed_tree "$work/root/usr" "$source" "$version"
check_first_run "$work/root/usr" "$work"


# The source tarball: the tree a build needs, without builds or version control.
bash "$source/scripts/make-dist.sh" "$source" "$work/dist" "$version" >"$work/dist.log" 2>&1 ||
  { cat "$work/dist.log" >&2; fail "make-dist.sh"; }
listing=$(tar tzf "$work/dist/sidpanel-$version.tar.gz")
for f in CMakeLists.txt Makefile LICENSE CHANGELOG.md README.md Presets/Default.SQF Presets/README \
         data/io.sidpanel.sidpanel.desktop src/main/main.cpp tests/install/package_test.sh; do
  grep -qxF "sidpanel-$version/$f" <<<"$listing" || fail "the tarball lacks $f"
done
if grep -qE "^sidpanel-$version/(build[^/]*|\.git)/" <<<"$listing"; then
  fail "the tarball holds a build or .git"
fi
echo "source tarball checked"
echo "package test passed"
