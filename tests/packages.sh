#!/usr/bin/env bash
# Checks the packages in a folder (build/packages): the Windows zips hold what a file
# manager installs from them and the binaries are of the right bitness with plain exports;
# the Debian package has the layout and metadata. With CI=true (as root) it also installs
# the Debian package, drives the installed programs and plugins, and removes it again.
# usage: packages.sh PACKAGE-FOLDER SAMPLES-FOLDER
set -u
packages=$(cd "$1" && pwd) samples=$(cd "$2" 2>/dev/null && pwd || echo "$2")
here=$(cd "$(dirname "$0")" && pwd)
exports=(CanYouHandleThisFile CanYouHandleThisFileW CloseArchive ConfigurePacker DeleteFiles DeleteFilesW
  GetPackerCaps OpenArchive OpenArchiveW PackFiles PackFilesW PackSetDefaultParams ProcessFile ProcessFileW
  ReadHeader ReadHeaderEx ReadHeaderExW SetChangeVolProc SetChangeVolProcW SetProcessDataProc SetProcessDataProcW)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
work=$(mktemp -d)
installed_here=no
cleanup() {
  cd /
  if [ $installed_here = yes ]; then dpkg -r oxwen >/dev/null 2>&1 || echo "could not remove oxwen"; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 130" INT TERM  # so that the cleanup runs then too

# The PE format of a Windows binary: pei-i386 or pei-x86-64.
pe_format() { x86_64-w64-mingw32-objdump -f "$1" 2>/dev/null | sed -n 's/.*file format //p'; }

# Unpacks a zip into its own folder and checks it holds exactly the given files.
unpack() {
  local zip=$packages/$1.zip dir=$work/$1
  shift
  if [ ! -f "$zip" ]; then fail "$zip is missing"; return 1; fi
  mkdir -p "$dir" && unzip -q "$zip" -d "$dir" || { fail "cannot unpack $zip"; return 1; }
  local expected actual
  expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
  actual=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
  [ "$expected" = "$actual" ] || fail "$zip holds [$actual], expected [$expected]"
}

# Checks the install description of a plugin zip the way the file manager reads it.
check_inf() {
  local name=$1 extension=$2 dir=$work/$1 inf=$work/$1/pluginst.inf
  [ -f "$inf" ] || { fail "$name.zip has no pluginst.inf"; return; }
  local text section keys
  text=$(tr -d '\r' <"$inf")
  section=$(printf '%s\n' "$text" | grep -v '^\s*$' | head -n 1)
  [ "$section" = "[plugininstall]" ] || fail "$name pluginst.inf starts with '$section'"
  keys=$(printf '%s\n' "$text" | grep '=' | cut -d= -f1 | sort | tr '\n' ' ')
  [ "$keys" = "defaultdir defaultextension description file type " ] || fail "$name pluginst.inf keys: $keys"
  value() { printf '%s\n' "$text" | sed -n "s/^$1=//p"; }
  [ -n "$(value description)" ] || fail "$name pluginst.inf has no description"
  [ "$(value type)" = wcx ] || fail "$name pluginst.inf type is '$(value type)'"
  [ "$(value file)" = "$name.wcx" ] || fail "$name pluginst.inf names '$(value file)'"
  [ "$(value defaultdir)" = "$name" ] || fail "$name pluginst.inf defaultdir is '$(value defaultdir)'"
  [ "$(value defaultextension)" = "$extension" ] || fail "$name pluginst.inf extension is '$(value defaultextension)'"
  # The named file and its 64-bit twin must both be in the zip.
  local file
  file=$(value file)
  [ -f "$dir/$file" ] || fail "$name.zip lacks $file, which pluginst.inf names"
  [ -f "$dir/${file%.wcx}.wcx64" ] || fail "$name.zip lacks ${file%.wcx}.wcx64"
}

check_plugin_binaries() {
  local dir=$1 name=$2
  [ "$(pe_format "$dir/$name.wcx")" = pei-i386 ] || fail "$dir/$name.wcx is not a 32-bit Windows library"
  "$here/inspect_binary.sh" i686-w64-mingw32-objdump "$dir/$name.wcx" "${exports[@]}" || fail "$name.wcx exports"
  if [ -f "$dir/$name.wcx64" ]; then
    [ "$(pe_format "$dir/$name.wcx64")" = pei-x86-64 ] || fail "$dir/$name.wcx64 is not a 64-bit Windows library"
    "$here/inspect_binary.sh" x86_64-w64-mingw32-objdump "$dir/$name.wcx64" "${exports[@]}" ||
      fail "$name.wcx64 exports"
  fi
}

echo "== Windows zips"
for plugin in Vorkel:mbd Nalmet:tap; do
  name=${plugin%%:*}
  if unpack "$name" "$name.wcx" "$name.wcx64" pluginst.inf readme.txt; then
    check_inf "$name" "${plugin##*:}"
    check_plugin_binaries "$work/$name" "$name"
  fi
done
if unpack Dreskin Dreskin.exe Vorkel.wcx Nalmet.wcx readme.txt; then
  [ "$(pe_format "$work/Dreskin/Dreskin.exe")" = pei-i386 ] || fail "Dreskin.exe in Dreskin.zip is not 32-bit"
  "$here/inspect_binary.sh" i686-w64-mingw32-objdump "$work/Dreskin/Dreskin.exe" || fail "Dreskin.exe imports"
  for name in Vorkel Nalmet; do
    check_plugin_binaries "$work/Dreskin" "$name"
    cmp -s "$work/Dreskin/$name.wcx" "$work/$name/$name.wcx" || fail "Dreskin.zip's $name.wcx differs from $name.zip's"
  done
fi

echo "== Debian package"
debs=("$packages"/*.deb)
if [ ${#debs[@]} != 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "expected one .deb in $packages"
  deb=
else
  deb=${debs[0]}
fi
plugin_root=/usr/lib/doublecmd/plugins/wcx
layout=(/usr/bin/oxhost /usr/bin/Dreskin "$plugin_root/Vorkel/Vorkel.wcx" "$plugin_root/Nalmet/Nalmet.wcx"
  /usr/share/doc/oxwen/README.md)
if [ -n "$deb" ]; then
  contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\.||')
  for path in "${layout[@]}"; do
    grep -qx "$path" <<<"$contents" || fail "$deb lacks $path"
  done
  stray=$(grep -v '/$' <<<"$contents" | grep -vx -F "$(printf '%s\n' "${layout[@]}")")
  [ -z "$stray" ] || fail "$deb holds more than expected: $stray"
  [ "$(dpkg-deb -f "$deb" Package)" = oxwen ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
  for field in Version Maintainer Description; do
    [ -n "$(dpkg-deb -f "$deb" $field)" ] || fail "$deb has no $field"
  done
  grep -q 'libc6' <<<"$(dpkg-deb -f "$deb" Depends)" || fail "$deb does not depend on the C library"
  mkdir -p "$work/deb" && dpkg-deb -x "$deb" "$work/deb"
  for name in Vorkel Nalmet; do
    readelf -h "$work/deb$plugin_root/$name/$name.wcx" 2>/dev/null | grep -q 'DYN (Shared object' ||
      fail "the packaged $name.wcx is not a shared object"
  done
fi

# Runs a command; on failure counts it and shows its output.
run() {
  local output
  if ! output=$("$@" 2>&1); then
    fail "$*"
    printf '%s\n' "$output" | head -n 20 >&2
    return 1
  fi
  [ -z "$output" ] || printf '%s\n' "$output"
}

if [ "${CI:-}" = true ] && [ -n "$deb" ]; then
  echo "== install, use and remove the Debian package"
  disk=$samples/mbd/mb02plus_boot-dma-fix_2018-09-18.mbd tape=$samples/tap/z88dk_blackstar.tap
  trd=$samples/trd/sjasmplus_savetrd_basic_vars.trd scl=$samples/scl/zesaruxextras_pang16c.scl
  if [ "$(id -u)" != 0 ]; then
    fail "installing the package needs root"
  elif dpkg-query -W -f='${Status}' oxwen 2>/dev/null | grep -q installed; then
    fail "oxwen is installed already; the round trip leaves an existing installation alone"
  elif [ ! -f "$disk" ] || [ ! -f "$tape" ] || [ ! -f "$trd" ] || [ ! -f "$scl" ]; then
    fail "the sample images are not at $samples"
  else
    had_root=no
    [ -e /usr/lib/doublecmd ] && had_root=yes
    installed_here=yes
    if run dpkg -i "$deb" >/dev/null; then
      # From an empty folder, so only the installed plugin folders hold plugins.
      mkdir -p "$work/run" && cd "$work/run"
      for image in "$disk" "$tape" "$trd" "$scl"; do
        if run /usr/bin/oxhost list "$image" >"$work/listing"; then
          [ -s "$work/listing" ] || fail "the installed host lists nothing in $image"
        fi
        run /usr/bin/oxhost test "$image" >/dev/null
      done
      # A bare plugin name is found among the installed plugins.
      run /usr/bin/oxhost --plugin Nalmet.wcx test "$tape" >/dev/null
      run /usr/bin/Dreskin -newtap "$work/run/new.tap" >/dev/null
      [ -f "$work/run/new.tap" ] || fail "the installed Dreskin made no tape"
      if run /usr/bin/oxhost list "$work/run/new.tap" >"$work/listing"; then
        [ ! -s "$work/listing" ] || fail "the new tape is not empty"
      fi
      run /usr/bin/Dreskin -newmbd "$work/run/new.trd" >/dev/null
      [ "$(stat -c %s "$work/run/new.trd" 2>/dev/null)" = 655360 ] || fail "the installed Dreskin made no empty TR-DOS disk"
      cd /
    fi
    if run dpkg -r oxwen >/dev/null; then installed_here=no; fi
    for path in "${layout[@]}"; do
      [ ! -e "$path" ] || fail "$path is still there after removing the package"
    done
    [ $had_root = yes ] || [ ! -e /usr/lib/doublecmd ] || fail "/usr/lib/doublecmd is left behind"
  fi
fi

if ((failures)); then
  echo "packages: $failures failure(s)"
  exit 1
fi
echo "packages: all checks passed"
