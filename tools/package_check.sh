#!/bin/sh
# The Debian package as a school's machine meets it, as root on a scratch
# machine (CI's): lintian finds no error or warning in it; its files are
# compressed with xz and it names each dependency once; installed with
# apt-get under root's umask 077, its desktop entries validate, each menu
# entry has its icon (a simulation's at every size of the icon theme) and
# AppStream metainfo that appstreamcli accepts, each command in /usr/bin its
# manual page in English and in Japanese, which man formats for a Japanese
# reader without a warning; the desktop knows a binder's type and opens it with the
# binder; the IT helper's change of the machine's registry under umask 077
# leaves it readable by every user; a pupil's account (a user made for the
# run, not root) starts every menu entry's program, whose window names the
# entry (its desktop file name, its X class the entry's StartupWMClass), the
# installed binder and the folder client; the client reads its start file
# through the cipher component the package registered and asks the demo
# school's server with its login, and every change the pupil tries to the
# machine's registry is refused; a reinstall keeps the IT helper's
# association, removing the package takes out what it registered and only
# that, purging leaves none of its files and no registry.
# Usage: tools/package_check.sh [PACKAGE.deb] (default: tools/package.sh's).
# Leaves the machine as it found it: the package purged, the user gone.
set -eu
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
root=$(pwd)
[ "$(id -u)" -eq 0 ] || { echo "package_check: run as root (it installs the package)" >&2; exit 1; }
BUILD_DIR=${BUILD_DIR:-build-package}
if [ $# -ge 1 ]; then
    deb=$(realpath "$1")
else
    ./tools/package.sh
    deb=$(ls "$root/$BUILD_DIR"/valto-client_*_amd64.deb)
fi
# The demo school's server and the tests' plugin that notes the windows a
# program shows (platform/testing/window_report.h), from the same tree (not
# part of the package).
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target demo-school-server \
    platform_testing_window_report
server_program="$root/$BUILD_DIR/bin/demo-school-server"

registry=$(sed -n 's/^VALTO_MACHINE_REGISTRY_DIR:PATH=//p' "$BUILD_DIR/CMakeCache.txt")
hive="$registry/local_machine.db"
pupil=valto-check-pupil
work=$(mktemp -d /tmp/valto-package-check.XXXXXX)
chmod 0755 "$work"
server_pid=""
xvfb_pid=""
failures=0

fail() {
    echo "package_check: FAILED: $*" >&2
    failures=$((failures + 1))
}
pass() {
    echo "package_check: ok: $*"
}

# Ends a process this script started, if there is one ($1: its id or "").
stop() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

cleanup() {
    stop "$server_pid"
    stop "$xvfb_pid"
    if dpkg -s valto-client >/dev/null 2>&1; then
        apt-get purge -y -qq valto-client >/dev/null 2>&1 || true
    fi
    if id "$pupil" >/dev/null 2>&1; then
        pkill -KILL -u "$pupil" 2>/dev/null || true
        userdel -r "$pupil" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A value of the machine's registry: the default value (or the named one)
# of a key, "-" when the key is not there. (As the pupil: pupil_value.)
registry_value() {
    ${reader:-} python3 - "$hive" "$1" "${2:-}" <<'EOF'
import os, sqlite3, sys
hive, key, name = sys.argv[1:4]
if not os.path.exists(hive):
    print("-"); sys.exit(0)
db = sqlite3.connect("file:%s?mode=ro" % hive, uri=True)
if not db.execute("SELECT 1 FROM keys WHERE path = ? COLLATE NOCASE", (key,)).fetchone():
    print("-"); sys.exit(0)
row = db.execute("SELECT data FROM vals WHERE key = ? COLLATE NOCASE AND name = ? COLLATE NOCASE",
                 (key, name)).fetchone()
print(bytes(row[0]).decode("cp932") if row else "")
EOF
}

pupil_value() {
    reader="runuser -u $pupil --"
    registry_value "$@"
    reader=""
}

# Waits (at most 60 s) until the command succeeds.
wait_until() {
    for _ in $(seq 300); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

# Whether the pupil shows a window whose title holds $1.
window_shown() {
    grep -qs -- "$1" "$work/windows"/*.info
}

# Whether the server has started, or has ended.
server_there() {
    grep -q '^url=' "$work/server.out" || ! kill -0 "$server_pid" 2>/dev/null
}

as_pupil() {
    runuser -u "$pupil" -- env -u VALTO_REGISTRY_DIR -u VALTO_DATA_DIR HOME="/home/$pupil" \
        DISPLAY=":$display" VALTO_WINDOW_DIR="$work/windows" VALTO_MSGBOX_LOG="$work/boxes.log" \
        "$@"
}

echo "=== the package file"
if lintian --fail-on error,warning --tag-display-limit 0 "$deb"; then
    pass "lintian finds no error or warning"
else
    fail "lintian reports errors or warnings"
fi
ar t "$deb" | grep -qx data.tar.xz || fail "the files are not compressed with xz"
twice=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | sort | uniq -d)
[ -z "$twice" ] || fail "dependencies named more than once: $twice"
pass "compressed with xz, each dependency named once"

echo "=== install"
root_data_before=$(ls -d /root/.local/share/valto 2>/dev/null || true)
(umask 077 && apt-get install -y -qq "$deb" >/dev/null)
dpkg -L valto-client | sort >"$work/files"
bin=/usr/lib/valto/bin
lib=/usr/lib/valto/lib
menu=""
for entry in /usr/share/applications/valto-*.desktop; do
    desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
    id=$(basename "$entry" .desktop)
    icon=$(sed -n 's/^Icon=//p' "$entry")
    ls /usr/share/icons/hicolor/*/apps/"$icon".png >/dev/null 2>&1 || fail "$id has no icon $icon"
    case "$(sed -n 's/^Exec=//p' "$entry")" in
        "$bin"/*) ;;
        *) fail "$id starts no program of the installation" ;;
    esac
    grep -q '^NoDisplay=true' "$entry" && continue
    menu="$menu $id"
    metainfo=/usr/share/metainfo/org.example.valto.$(echo "${id#valto-}" | tr A-Z a-z).metainfo.xml
    grep -q "<launchable type=\"desktop-id\">$id.desktop<" "$metainfo" 2>/dev/null ||
        fail "$id has no metainfo"
done
for size in 16 22 24 32 48 64 128 256; do
    for icon in tarnis1 tarnis2 pimbit zorlan quenby tavrel tangram merovan rotvak brevik solvend; do
        [ -f "/usr/share/icons/hicolor/${size}x$size/apps/valto-$icon.png" ] ||
            fail "no ${size}-pixel icon valto-$icon"
    done
done
appstreamcli validate --no-net /usr/share/metainfo/org.example.valto.*.metainfo.xml >"$work/appstream" ||
    { cat "$work/appstream" >&2; fail "appstreamcli does not accept the metainfo"; }
for command in $(grep '^/usr/bin/.' "$work/files"); do
    name=$(basename "$command")
    ls /usr/share/man/man[18]/"$name".[18].gz >/dev/null 2>&1 ||
        fail "$command has no manual page"
    # man falls back on the English page where there is no Japanese one.
    case "$(LC_ALL=C.UTF-8 man -L ja -w "$name" 2>/dev/null)" in
        /usr/share/man/ja/man[18]/"$name".[18].gz) ;;
        *) fail "$command has no Japanese manual page"; continue ;;
    esac
    LC_ALL=C.UTF-8 MANWIDTH=80 man -L ja --warnings -E UTF-8 "$name" >"$work/man" 2>"$work/man.err" ||
        fail "man cannot show the Japanese page of $command"
    if [ -s "$work/man.err" ]; then
        cat "$work/man.err" >&2
        fail "man warns of the Japanese page of $command"
    fi
    grep -qx '名前' "$work/man" || fail "the Japanese page of $command has no 名前 (NAME)"
done
pass "entries, icons, metainfo and manual pages installed"
[ "$(stat -c %a "$registry")" = 755 ] && [ "$(stat -c %a "$hive")" = 644 ] ||
    fail "the machine's registry is not readable by every user"
[ "$(registry_value 'Software\Classes\CLSID\{1D3711AF-1FE8-4FB7-8A4D-2ED199F7E3DA}\InprocServer32')" = \
    "$lib/libValtoCrypt.so" ] || fail "the cipher component is not registered"
[ "$(registry_value 'Software\Classes\Valto.ksrkdb\shell\open\command')" = "$bin/dokubox \"%1\"" ] ||
    fail "start files of the folder client are not associated"
[ "$(registry_value 'Software\Classes\Valto.ksrfvw\shell\open\command')" = "$bin/folvane \"%1\"" ] ||
    fail "viewer start files are not associated"
pass "installed; the machine's registry set up"

echo "=== a pupil's account"
useradd --create-home --shell /bin/sh "$pupil"
# The IT helper opens start files with a reader of their own, under umask
# 077; every user still reads the machine's registry.
it_reader="/opt/valto-check/reader"
(umask 077 && /usr/bin/valto-installer associate .ksrkdb "$it_reader")
[ "$(pupil_value 'Software\Classes\Valto.ksrkdb\shell\open\command')" = "$it_reader \"%1\"" ] ||
    fail "the pupil does not read the IT helper's change of the machine's registry"
/usr/bin/valto-installer associate .ksrkdb "$bin/dokubox"
mkdir -p "$work/windows" "$work/plugins/generic" && chown "$pupil" "$work/windows" &&
    chmod 0700 "$work/windows"
# The log of the boxes the pupil's programs show, which they write and
# answer themselves (platform/message_box.h).
: >"$work/boxes.log" && chown "$pupil" "$work/boxes.log"
display=$((90 + $$ % 100))
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
binder="$work/教材.qvx"
cp fuzz/binder_reader/seeds/text_frames_full.qvx "$binder"
chmod 0644 "$binder"
type=$(as_pupil xdg-mime query filetype "$binder")
[ "$type" = application/x-valto-binder ] || fail "xdg-mime takes a binder for $type"
opener=$(as_pupil xdg-mime query default application/x-valto-binder)
[ "$opener" = valto-folvane.desktop ] || fail "a binder opens with $opener"
pass "the desktop knows a binder and opens it with the binder"

# The pupil may read the machine's registry and change none of it.
if as_pupil /usr/bin/valto-installer associate .ksrkdb "/home/$pupil/own" 2>"$work/err"; then
    fail "the pupil associated start files with a program of their own"
fi
grep -q "access denied" "$work/err" || fail "the pupil's association was not refused as access denied"
if as_pupil /usr/bin/valto-regsvr -u "$lib/libValtoCrypt.so" 2>"$work/err"; then
    fail "the pupil unregistered the cipher component"
fi
grep -q "0x80070005" "$work/err" || fail "the pupil's unregistration did not fail with 0x80070005"
as_pupil /usr/bin/dokubox -RegServer 2>/dev/null && fail "the pupil registered the folder client"
[ "$(registry_value 'Software\Classes\Valto.ksrkdb\shell\open\command')" = "$bin/dokubox \"%1\"" ] ||
    fail "the pupil changed the machine's registry"
[ "$(registry_value 'Software\Classes\AppID\dokubix3b.EXE' AppID)" = "-" ] ||
    fail "the pupil's folder client registered itself"
pass "the pupil reads the machine's registry and cannot change it"

# Every menu entry's program, one at a time: its window names the entry.
cp "$root/$BUILD_DIR/test-plugins/generic/"*.so "$work/plugins/generic/"
for id in $menu; do
    entry=/usr/share/applications/$id.desktop
    notes="$work/$id.windows"
    : >"$notes" && chown "$pupil" "$notes"
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    as_pupil env QT_PLUGIN_PATH="$work/plugins" QT_QPA_GENERIC_PLUGINS="valto-shown-windows:$notes" \
        sh -c 'cd && exec "$0"' "$program" >"$work/$id.log" 2>&1 &
    started=$!
    if wait_until grep -q . "$notes"; then
        named=$(head -n 1 "$notes" | cut -f 3)
        [ "$named" = "$id" ] || fail "$id's window names the desktop entry \"$named\""
        class=$(sed -n 's/^StartupWMClass=//p' "$entry")
        DISPLAY=":$display" xwininfo -root -children | grep -qF "\"$class\")" ||
            fail "$id shows no window of the X class $class"
        kill "$(head -n 1 "$notes" | cut -f 2)" 2>/dev/null || true
    else
        fail "$id showed no window"
        cat "$work/$id.log" >&2
        kill "$started" 2>/dev/null || true
    fi
    wait "$started" 2>/dev/null || true
done
pass "every menu entry's program shows its window, named as the entry"

# The binder, on a binder.
as_pupil /usr/bin/folvane "$binder" >"$work/binder.log" 2>&1 &
binder_pid=$!
if wait_until window_shown "Version 4.21"; then
    pass "the binder shows its window"
else
    fail "the binder did not show its window"
    cat "$work/binder.log" >&2
fi
as_pupil "$bin/titlekill" "Version 4.21" || true
wait "$binder_pid" 2>/dev/null || true

# The folder client, on a start file for the demo school's server.
start="$work/start.kSR3kdb"
env -u VALTO_REGISTRY_DIR "$server_program" "$start" --pupil >"$work/server.out" 2>&1 &
server_pid=$!
wait_until server_there || true
grep -q '^url=' "$work/server.out" || { cat "$work/server.out" >&2; fail "no demo school server"; }
chown "$pupil" "$start"
as_pupil /usr/bin/dokubox "$start" >"$work/client.log" 2>&1 &
client_pid=$!
if wait_until window_shown "Version 3.1.1"; then
    pass "the folder client read its start file and shows its window"
else
    fail "the folder client did not start"
    cat "$work/client.log" "$work/boxes.log" >&2 2>/dev/null || true
fi
# Its first request, the home folder's script, answered with the pupil's
# login from the start file.
asked='POST /scripts/home.cgi HTTP/1.1" 200 '
if wait_until grep -q "$asked" "$work/server.out"; then
    pass "the folder client asked the school server with the pupil's login"
else
    fail "the folder client did not reach the school server"
    cat "$work/server.out" "$work/client.log" >&2
fi
as_pupil "$bin/titlekill" "Version 3.1.1" || true
wait "$client_pid" 2>/dev/null || true
stop "$server_pid"
server_pid=""
stop "$xvfb_pid"
xvfb_pid=""
# The one box is the binder's question on its close.
quit_question='"text":"終了してもよいですか？"'
grep -q "$quit_question" "$work/boxes.log" || fail "the binder's close asked nothing: no box reached the log"
if grep -v "$quit_question" "$work/boxes.log" | grep -q .; then
    fail "boxes were shown:"
    grep -v "$quit_question" "$work/boxes.log" >&2
fi
# What the programs write at run time goes to the pupil's own hive: neither
# tried a change of the machine's.
if grep -h "^registry: " "$work/binder.log" "$work/client.log"; then
    fail "the programs' writes at run time went to the machine's registry"
fi

echo "=== reinstall, remove and purge"
# The IT helper's association outlives a reinstall and the removal; the
# package's own goes with it.
/usr/bin/valto-installer associate .ksrkdb "$it_reader"
apt-get install -y -qq --reinstall "$deb" >/dev/null
[ "$(registry_value 'Software\Classes\Valto.ksrkdb\shell\open\command')" = "$it_reader \"%1\"" ] ||
    fail "a reinstall took the IT helper's association"
apt-get remove -y -qq valto-client >/dev/null
[ "$(registry_value 'Software\Classes\CLSID\{1D3711AF-1FE8-4FB7-8A4D-2ED199F7E3DA}')" = "-" ] ||
    fail "removing left the cipher component registered"
[ "$(registry_value 'Software\Classes\.ksrfvw')" = "-" ] &&
    [ "$(registry_value 'Software\Classes\Valto.ksrfvw')" = "-" ] ||
    fail "removing left the package's association"
[ "$(registry_value 'Software\Classes\Valto.ksrkdb\shell\open\command')" = "$it_reader \"%1\"" ] ||
    fail "removing took the IT helper's association"
apt-get purge -y -qq valto-client >/dev/null
left=""
while read -r path; do
    case "$path" in /. | /usr | /usr/bin | /usr/lib | /usr/share) continue ;; esac
    [ -e "$path" ] || [ -L "$path" ] || continue
    [ -d "$path" ] && [ ! -L "$path" ] && [ -n "$(dpkg -S "$path" 2>/dev/null)" ] && continue
    left="$left $path"
done <"$work/files"
[ -z "$left" ] || fail "purging left files:$left"
[ ! -e "$registry" ] && [ ! -e "$(dirname "$registry")" ] || fail "purging left $registry"
[ -n "$root_data_before" ] || [ ! -e /root/.local/share/valto ] ||
    fail "the maintainer scripts made a data folder for root"
pass "removed and purged"

if [ "$failures" -ne 0 ]; then
    echo "package_check: $failures failed" >&2
    exit 1
fi
echo "package_check: every check passed"
