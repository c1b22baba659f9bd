# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by the install and package tests: checks of an installed tree whose root is $1 (the
# prefix, holding bin/ and share/).

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The files an installation holds, relative to the prefix.
expected_files() {
  cat <<LIST
bin/sidpanel
share/applications/io.sidpanel.sidpanel.desktop
share/doc/sidpanel/CHANGELOG.md
share/doc/sidpanel/changelog.gz
share/doc/sidpanel/LICENSE
share/doc/sidpanel/README.md
share/doc/sidpanel/copyright
share/icons/hicolor/128x128/apps/sidpanel.png
share/icons/hicolor/16x16/apps/sidpanel.png
share/icons/hicolor/256x256/apps/sidpanel.png
share/icons/hicolor/32x32/apps/sidpanel.png
share/icons/hicolor/48x48/apps/sidpanel.png
share/icons/hicolor/64x64/apps/sidpanel.png
share/icons/hicolor/scalable/apps/sidpanel.svg
share/man/man1/sidpanel.1.gz
share/metainfo/io.sidpanel.sidpanel.metainfo.xml
share/sidpanel/Presets/1.6581
share/sidpanel/Presets/2.6581
share/sidpanel/Presets/3.6581
share/sidpanel/Presets/4.6581
share/sidpanel/Presets/5.6581
share/sidpanel/Presets/6.6581
share/sidpanel/Presets/7.6581
share/sidpanel/Presets/8.6581
share/sidpanel/Presets/9.6581
share/sidpanel/Presets/Default.SQF
share/sidpanel/Presets/README
share/sidpanel/Presets/names.txt
LIST
  # The factory banks beside the first one.
  local bank n
  for bank in Bass Lead Pads Perkussion; do
    for n in 1 2 3 4 5 6 7 8 9; do echo "share/sidpanel/Presets/Banks/$bank/$n.6581"; done
    echo "share/sidpanel/Presets/Banks/$bank/names.txt"
  done
}

SOUNDS="1.6581 2.6581 3.6581 4.6581 5.6581 6.6581 7.6581 8.6581 9.6581 Default.SQF"

# Every file in place and nothing else; each checked by the tool that knows its kind.
check_installed_tree() {
  local prefix=$1 source=$2 version=$3
  diff <(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) <(expected_files | sort) ||
    fail "the installed files differ from the list (< installed, > expected)"

  local id=io.sidpanel.sidpanel
  local desktop=$prefix/share/applications/$id.desktop metainfo=$prefix/share/metainfo/$id.metainfo.xml
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
  grep -qx 'Categories=AudioVideo;Audio;Music;' "$desktop" || fail "the desktop entry's categories"
  # The whole tree as a software centre reads it: the metainfo found by its id, its desktop entry,
  # icon, screenshots and home page (--no-net: the addresses are not fetched).
  appstreamcli validate-tree --no-net --pedantic "$prefix" || fail "appstreamcli validate-tree"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo launches no $id.desktop"
  [ "$(grep -c '<image>https://' "$metainfo")" -eq 2 ] || fail "the metainfo's two screenshots"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
  grep -q '<project_license>GPL-2.0-or-later</project_license>' "$metainfo" ||
    fail "the metainfo's licence"

  # The package's changelog is CHANGELOG.md in Debian's form, newest entry first, this version.
  local newest changelog
  changelog=$(mktemp)
  zcat "$prefix/share/doc/sidpanel/changelog.gz" >"$changelog" || fail "changelog.gz is no gzip"
  newest=$(dpkg-parsechangelog -l "$changelog" -S Version) || fail "changelog.gz does not parse"
  [ "$newest" = "$version" ] || [ "$newest" = "$version+unreleased" ] ||
    fail "changelog.gz's newest entry is $newest, not $version"
  [ "$(dpkg-parsechangelog -l "$changelog" --all | grep -c "^ sidpanel (")" -eq \
    "$(grep -c '^## \[' "$source/CHANGELOG.md")" ] || fail "changelog.gz lacks entries of CHANGELOG.md"
  awk '/^  / && length > 80 {exit 1}' "$changelog" || fail "changelog.gz has change lines over 80 characters"
  rm -f "$changelog"

  local size
  for size in 16 32 48 64 128 256; do
    grep -q "^PNG image data, $size x $size," \
      <<<"$(file -b "$prefix/share/icons/hicolor/${size}x${size}/apps/sidpanel.png")" ||
      fail "icon ${size}x${size} is no PNG of that size"
  done
  grep -q "SVG" <<<"$(file -b "$prefix/share/icons/hicolor/scalable/apps/sidpanel.svg")" ||
    fail "the scalable icon is no SVG"

  # The manual page renders without a warning and carries the options, the headless commands,
  # the files and the hardware set-up.
  local page warnings
  warnings=$(MANWIDTH=100 man --warnings -l "$prefix/share/man/man1/sidpanel.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l warns: $warnings"
  # One line with single spaces, so that filled and justified text can be searched.
  page=$(MANWIDTH=100 man -l "$prefix/share/man/man1/sidpanel.1.gz" 2>/dev/null | tr -s ' \n' '  ')
  local part
  for part in "SIDPANEL(1)" "sidpanel $version" "SYNOPSIS" "OPTIONS" "--preset-dir DIR" \
              "--diagnose" "HEADLESS COMMANDS" "set NAME VALUE" "FILES" \
              ".local/share/sidpanel/Presets" "HARDWARE" "sudo usermod -aG lp" "EXIT STATUS"; do
    grep -qF -- "$part" <<<"$page" || fail "the manual page lacks '$part'"
  done
  grep -q "Sound directory in use" <<<"$page" && fail "the manual page names a build's directory"

  local f
  for f in $SOUNDS README; do
    cmp -s "$prefix/share/sidpanel/Presets/$f" "$source/Presets/$f" || fail "factory sound $f"
  done
  cmp -s "$prefix/share/doc/sidpanel/LICENSE" "$source/LICENSE" || fail "the licence"
  local shown
  shown=$("$prefix/bin/sidpanel" --version)
  grep -qx "sidpanel $version" <<<"$shown" || fail "--version: $shown"
  grep -q "GPL-2.0-or-later" <<<"$shown" || fail "--version's licence: $shown"
}

# Runs the installed program as an unprivileged user with an empty home: the first run copies the
# factory sounds into ~/.local/share/sidpanel/Presets, and the program can switch presets and end
# although everything installed is read-only to that user.
check_first_run() {
  local prefix=$1 work=$2
  local uid=65534 home=$work/home
  mkdir -p "$home"
  chown "$uid:$uid" "$home"
  chmod -R a+rX "$prefix"
  local dir p
  # Every directory above the prefix must be passable for that user.
  dir=$prefix
  while [ "$dir" != / ]; do
    p=$(stat -c %a "$dir")
    [ $((0$p & 1)) -eq 1 ] || chmod o+x "$dir"
    dir=$(dirname "$dir")
  done
  # A mark in one installed sound shows that the copies come from the installation, not from the
  # source tree the program was built from.
  printf '0\r\n%.0s' $(seq 32) > "$prefix/share/sidpanel/Presets/9.6581"
  local run=(setpriv --reuid=$uid --regid=$uid --clear-groups
             env -i HOME="$home" PATH=/usr/bin:/bin "$prefix/bin/sidpanel")
  local user_dir=$home/.local/share/sidpanel/Presets shown

  shown=$("${run[@]}" --help)
  grep -qF "Sound directory in use: $user_dir (your sound directory)" <<<"$shown" ||
    fail "--help does not name $user_dir"
  [ ! -e "$home/.local" ] || fail "--help created something in the home directory"

  local err
  err=$(printf 'state\n' | "${run[@]}" --headless --port none 2>&1 >/dev/null) ||
    fail "the first run failed: $err"
  grep -qF "sounds: $user_dir (your sound directory)" <<<"$err" || fail "start-up says: $err"
  local f
  for f in $SOUNDS; do
    cmp -s "$user_dir/$f" "$prefix/share/sidpanel/Presets/$f" || fail "the first run's copy of $f"
    [ "$(stat -c %u "$user_dir/$f")" = "$uid" ] || fail "$f is not the user's"
  done
  [ ! -e "$user_dir/README" ] || fail "the list of sounds was copied as if it were one"
  cmp -s "$user_dir/Banks/Pads/names.txt" "$prefix/share/sidpanel/Presets/Banks/Pads/names.txt" ||
    fail "the first run did not copy the factory banks"
  [ "$(stat -c %a "$home/.local")" = 700 ] || fail "~/.local was made with another mode than 0700"

  # The user's own copy, not the installation, takes the saves.
  err=$(printf 'click PS2\nset sVolume 3\nende\n' | "${run[@]}" --headless --port none 2>&1) ||
    fail "switching presets and Ende as the user: $err"
  [ "$(sed -n 25p "$user_dir/2.6581" | tr -d '\r')" -eq $(( ($(sed -n 25p "$prefix/share/sidpanel/Presets/2.6581" | tr -d '\r') & 240) | 3 )) ] ||
    fail "the edit did not reach the user's 2.6581"
}
