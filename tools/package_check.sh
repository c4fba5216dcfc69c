#!/bin/sh
# The Debian package as a school's machine meets it, as root on a scratch
# machine (CI's): lintian finds no error in it; installed with apt-get, its
# desktop entries validate, the desktop knows a binder's type and opens it
# with the binder; a pupil's account (a user made for the run, not root)
# starts the installed binder and the folder client, the client reads its
# start file through the cipher component the package registered and asks
# the demo school's server with its login, and every change the pupil tries
# to the machine's registry is refused; removing the package takes its
# registrations out, purging leaves none of its files and no registry.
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
# The demo school's server, from the same tree (not part of the package).
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target demo-school-server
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
# of a key, "-" when the key is not there.
registry_value() {
    python3 - "$hive" "$1" "${2:-}" <<'EOF'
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

echo "=== lintian"
if lintian --fail-on error --tag-display-limit 0 "$deb"; then
    pass "lintian finds no error"
else
    fail "lintian reports errors"
fi

echo "=== install"
root_data_before=$(ls -d /root/.local/share/valto 2>/dev/null || true)
apt-get install -y -qq "$deb" >/dev/null
dpkg -L valto-client | sort >"$work/files"
bin=/usr/lib/valto/bin
lib=/usr/lib/valto/lib
for entry in /usr/share/applications/valto-*.desktop; do
    desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
done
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
mkdir -p "$work/windows" && chown "$pupil" "$work/windows" && chmod 0700 "$work/windows"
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

echo "=== remove and purge"
apt-get remove -y -qq valto-client >/dev/null
[ "$(registry_value 'Software\Classes\CLSID\{1D3711AF-1FE8-4FB7-8A4D-2ED199F7E3DA}')" = "-" ] ||
    fail "removing left the cipher component registered"
[ "$(registry_value 'Software\Classes\.ksrkdb')" = "-" ] &&
    [ "$(registry_value 'Software\Classes\Valto.ksrfvw')" = "-" ] ||
    fail "removing left the associations"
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
