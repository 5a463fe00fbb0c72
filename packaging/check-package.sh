#!/usr/bin/env bash
# Installs the build into a scratch root and checks what a desktop sees
# (desktop entry, metainfo, icons), then builds the Debian package and
# checks its files and dependencies, and runs lintian on it (any error
# fails). Reports every problem, then fails if there was one.
#
#   packaging/check-package.sh BUILD_DIR
set -euo pipefail
build=$(readlink -f "${1:?usage: check-package.sh BUILD_DIR}")
app_id=test.velmora.VelmoraBooks
sizes=(16 22 24 32 48 64 128 256)
failures=0
problem() { echo "MISSING: $*" >&2; failures=$((failures + 1)); }

cmake --build "$build" -j 2 --target velmora-books velmora-newledger velmora-launcher velmora-transfer velmora-backup velmora_icons velmora_docs

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage/root" cmake --install "$build" --prefix /usr >/dev/null
root=$stage/root/usr

echo "== desktop entry"
desktop-file-validate "$root/share/applications/$app_id.desktop"
grep -q '^Exec=velmora-launcher$' "$root/share/applications/$app_id.desktop" || problem "Exec=velmora-launcher"
for word in 帐本 记帐 账本 记账 账单; do
  grep -q "^Keywords\[zh_CN\]=.*\b$word;" "$root/share/applications/$app_id.desktop" || problem "keyword $word"
done
# The maker's own address (the about box's), never a placeholder.
if grep -il 'example\.\(org\|com\)' "$root/share/applications/$app_id.desktop" "$root/share/metainfo/$app_id.metainfo.xml"; then
  problem "placeholder address in the desktop entry or the metainfo"
fi
grep -q 'http://velmora.test/' "$root/share/metainfo/$app_id.metainfo.xml" || problem "the maker's address in the metainfo"
echo "== metainfo"
appstreamcli validate --no-net "$root/share/metainfo/$app_id.metainfo.xml"
echo "== icons"
for s in "${sizes[@]}"; do
  png=$root/share/icons/hicolor/${s}x${s}/apps/$app_id.png
  if [ ! -f "$png" ]; then problem "$png"; continue; fi
  file -b "$png" | grep -q "PNG image data, $s x $s," || problem "$png is not a $s x $s PNG: $(file -b "$png")"
done

echo "== Debian package"
(cd "$build" && cpack -G DEB -B "$stage/deb" >/dev/null)
deb=$(ls "$stage"/deb/velmora-books_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
expected=(./usr/bin/velmora-books ./usr/bin/velmora-newledger ./usr/bin/velmora-launcher ./usr/bin/velmora-transfer ./usr/bin/velmora-backup
          ./usr/share/applications/$app_id.desktop ./usr/share/metainfo/$app_id.metainfo.xml
          ./usr/share/doc/velmora-books/packaging.md ./usr/share/doc/velmora-books/copyright
          ./usr/share/doc/velmora-books/changelog.gz ./usr/share/man/man1/velmora-books.1.gz
          ./usr/share/man/man1/velmora-launcher.1.gz ./usr/share/man/man1/velmora-newledger.1.gz
          ./usr/share/man/man1/velmora-transfer.1.gz ./usr/share/man/man1/velmora-backup.1.gz)
for s in "${sizes[@]}"; do expected+=("./usr/share/icons/hicolor/${s}x${s}/apps/$app_id.png"); done
for f in "${expected[@]}"; do
  grep -qxF "$f" <<<"$contents" || problem "$f in $(basename "$deb")"
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for p in libqt6core6 libqt6gui6 libqt6widgets6 libqt6charts6 qt6-qpa-plugins qt6-translations-l10n libsqlite3-0 libzip4 libfreexl1 \
         fonts-noto-cjk fonts-dejavu-core libc6 libstdc++6; do
  grep -qxF "$p" <<<"$names" || problem "dependency $p"
done
twice=$(sort <<<"$names" | uniq -d)
[ -z "$twice" ] || problem "dependencies listed twice: $twice"
# The README says it plainly: the ledger file is not encrypted.
if dpkg-deb -f "$deb" Description | grep -qi 'password-protected\|encrypted ledger'; then
  problem "the description promises a protected file"
fi
dpkg-deb -f "$deb" Description | grep -q 'not encrypted' || problem "the description says the file is not encrypted"
dpkg-deb -f "$deb" Description | grep -q '没有加密' || problem "the Chinese description says the file is not encrypted"
[ "$(dpkg-deb -f "$deb" Package)" = velmora-books ] || problem "package name velmora-books"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || problem "architecture"
dpkg-deb -I "$deb" >/dev/null
# What apt would do with it here (nothing is installed).
if command -v apt-get >/dev/null; then
  apt-get install -s -q "$deb" >"$stage/apt.log" 2>&1 || { cat "$stage/apt.log" >&2; problem "apt-get install -s $(basename "$deb")"; }
fi

echo "== lintian"
# Errors fail the check; warnings and notes are shown.
lintian --tag-display-limit 0 --fail-on error "$deb" || problem "lintian errors in $(basename "$deb")"

if [ "$failures" -ne 0 ]; then
  echo "packaging check: $failures problem(s)" >&2
  exit 1
fi
echo "packaging check passed: $(basename "$deb")"
