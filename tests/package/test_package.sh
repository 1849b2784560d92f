#!/usr/bin/env bash
# Builds the Debian package from the build folder into a scratch folder and checks what a user's machine gets from
# it: the files, the computed dependencies, a valid desktop entry and AppStream metadata, the outline file type,
# and a help text, manual page and completion that offer every flag of the jobs table.
# usage: test_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "test_package: $*" >&2; exit 1; }

cpack -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
debs=("$scratch"/out/tarvo_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one tarvo_VERSION_amd64.deb, got ${debs[*]}"
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/files"
expected=(
  /usr/bin/tarvo
  /usr/share/applications/io.github.tarvo.Tarvo.desktop
  /usr/share/metainfo/io.github.tarvo.Tarvo.metainfo.xml
  /usr/share/mime/packages/tarvo.xml
  /usr/share/man/man1/tarvo.1
  /usr/share/bash-completion/completions/tarvo
  /usr/share/icons/hicolor/scalable/apps/tarvo.svg
  /usr/share/icons/hicolor/scalable/mimetypes/application-x-tarvo-outline.svg
)
for size in 16 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/tarvo.png"
             "/usr/share/icons/hicolor/${size}x${size}/mimetypes/application-x-tarvo-outline.png")
done
for path in "${expected[@]}"; do
  grep -qxF "$path" "$scratch/files" || fail "the package lacks $path"
done
grep -v '/$' "$scratch/files" | grep -v '^/usr/' && fail "the package installs outside /usr"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6core6; do
  [[ $depends == *"$library"* ]] || fail "Depends names no $library: $depends"
done
# pugixml is linked into the executable, so the package needs no library of it.
[[ $depends != *libpugixml* ]] || fail "Depends names pugixml, which is linked in: $depends"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
tarvo=$root/usr/bin/tarvo
version=$("$tarvo" --version)
[ "$version" = "tarvo $(dpkg-deb -f "$deb" Version)" ] || fail "tarvo --version says '$version'"

desktop=$root/usr/share/applications/io.github.tarvo.Tarvo.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate failed"
grep -qx 'Exec=tarvo %F' "$desktop" || fail "the desktop entry does not hand over its files with %F"
grep -qx 'MimeType=application/x-tarvo-outline;' "$desktop" || fail "the desktop entry names no outline file type"
metainfo=$root/usr/share/metainfo/io.github.tarvo.Tarvo.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 ||
  { cat "$scratch/appstream.log" >&2; fail "appstreamcli validate failed"; }
grep -q "<release version=\"${version#tarvo }\"" "$metainfo" || fail "the metainfo release is not $version"

# The file type as a reader without a desktop session sees it: an outline by its content, other XML not.
data=$scratch/data
mkdir -p "$data/mime/packages"
cp "$root/usr/share/mime/packages/tarvo.xml" "$data/mime/packages/"
mime_log=$(XDG_DATA_HOME="$data" update-mime-database "$data/mime" 2>&1)
[ -z "$mime_log" ] || fail "update-mime-database: $mime_log"
printf '<?xml version="1.0"?>\n<notes><item/></notes>\n' >"$scratch/plain.xml"
cp "$source/examples/welcome.xml" "$scratch/renamed.txt"
filetype() { env -i PATH="$PATH" HOME="$scratch" XDG_DATA_HOME="$data" XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$1"; }
for outline in "$source/examples/welcome.xml" "$scratch/renamed.txt"; do
  [ "$(filetype "$outline")" = application/x-tarvo-outline ] || fail "$outline is $(filetype "$outline")"
done
[ "$(filetype "$scratch/plain.xml")" = application/xml ] || fail "plain XML is $(filetype "$scratch/plain.xml")"

# Every flag of the jobs table (less the build's hidden helpers) in the help, the manual page and the completion.
flags=$(awk '/^const CliJob kJobs\[\]/,/^};/' "$source/src/main.cpp" | tr '\n' ' ' | sed 's/{\.flag/\n&/g' |
  grep -v 'CliListing::kHidden' | grep -o '\.flag = "[^"]*"\|\.shortFlag = "[^"]*"' | cut -d'"' -f2)
flags+=" $(grep -o 'CliSwitch k[A-Za-z]*\[\] = {{"[^"]*"' "$source/src/main.cpp" | cut -d'"' -f2)"
flags+=" --config-dir"
[ "$(wc -w <<<"$flags")" -ge 12 ] || fail "read too few flags from the jobs table: $flags"
help=$("$tarvo" --help)
man=$(LC_ALL=C MANWIDTH=200 man -l "$root/usr/share/man/man1/tarvo.1" 2>&1)
completion=$root/usr/share/bash-completion/completions/tarvo
for flag in $flags; do
  word="(^|[][ ,])$flag([][ ,]|$)"
  grep -qE -- "$word" <<<"$help" || fail "tarvo --help does not offer $flag"
  grep -qE -- "$word" <<<"$man" || fail "the manual page does not offer $flag"
done
for hidden in --help-man --help-bash; do
  grep -q -- "$hidden" <<<"$help$man" && fail "$hidden is offered"
done

complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _tarvo; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$completion" "$@"
}
[ "$(complete_words tarvo --export '')" = "$(printf 'opml\nmarkdown\ntext\nics')" ] || fail "--export completes otherwise"
[ "$(complete_words tarvo --export-t)" = --export-text ] || fail "--export-t completes otherwise"
offered=$(complete_words tarvo -)
for flag in $flags; do
  grep -qx -- "$flag" <<<"$offered" || fail "the completion does not offer $flag"
done
echo "test_package: $(basename "$deb") ok"
