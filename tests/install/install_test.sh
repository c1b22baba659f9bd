#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the build into a temporary prefix (and once more under DESTDIR), checks every
# installed file with the tool for its kind, then runs the installed program as an unprivileged
# user with an empty home.
#   install_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3
. "$(dirname "$0")/lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/sidpanel-install-XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_installed_tree "$work/prefix" "$source" "$version"

# DESTDIR stages the same tree under another root, for packagers.
DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/sidpanel >/dev/null
diff <(cd "$work/stage/opt/sidpanel" && find . -type f | sort) \
     <(cd "$work/prefix" && find . -type f | sort) >/dev/null || fail "DESTDIR install differs"

check_first_run "$work/prefix" "$work"
echo "install test passed"
