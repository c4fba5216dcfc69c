#!/bin/sh
# Installs the Debian packages the build, the tests and the demo need.
# Runs apt-get only for what is missing; needs root (or sudo) for that.
# nginx with its dav-ext module, lighttpd with mod_webdav, rclone and
# sabre/dav under PHP's own server: the other WebDAV servers the tests try.
# locales: the sources localedef makes the tests' locales from (a Turkish
# one for the attachment tables). qt6-wayland: Qt on a Wayland desktop;
# weston and dbus-daemon: the tests' private Wayland desktop and session bus.
# at-spi2-core and python3-pyatspi: the accessibility bus and the screen
# reader's client the tests read the programs' accessible trees with.
# xdg-desktop-portal and ibus (with at-spi2-core): a desktop's own services,
# installed so that the tests show they pass where those are (their private
# bus starts none of them). openssl: the program the TLS test server makes
# its certificates with.
# lintian, desktop-file-utils, xdg-utils, libfile-mimeinfo-perl (the file
# types as xdg-mime asks them outside a desktop), appstream (appstreamcli,
# for the metainfo) and x11-utils (xwininfo, for the windows' X class): the
# package's check (tools/package_check.sh).
set -eu
PACKAGES="build-essential cmake ninja-build pkg-config git
qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-translations-l10n libgl-dev
libneon27-dev libxml2-dev libicu-dev libpacparser-dev libsqlite3-dev libssl-dev libxxhash-dev
libgtest-dev libgmock-dev libjpeg62-turbo-dev libgif-dev libimagequant-dev libfontconfig-dev
qt6-webengine-dev qt6-pdf-dev libpulse-dev pulseaudio libfluidsynth-dev libsndfile1-dev fluid-soundfont-gm libmp3lame-dev
apache2 apache2-utils nginx libnginx-mod-http-dav-ext lighttpd lighttpd-mod-webdav rclone php-cli php-sabre-dav
fonts-ipafont-gothic fonts-ipafont-mincho fonts-noto-cjk qt6-translations-l10n shared-mime-info
xvfb xauth libxtst-dev qt6-wayland weston dbus-daemon at-spi2-core python3-pyatspi xdg-desktop-portal ibus openssl clang libclang-rt-14-dev lld clang-format python3
locales
lintian desktop-file-utils xdg-utils libfile-mimeinfo-perl appstream x11-utils"
missing=""
for p in $PACKAGES; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    # The tests start their own servers on 127.0.0.1; the system services
    # these packages bring are not started by the installation (they would
    # all take port 80), where the machine has no rule of its own for that.
    policy=""
    if [ ! -e /usr/sbin/policy-rc.d ]; then
        policy=/usr/sbin/policy-rc.d
        trap '$SUDO rm -f "$policy"' EXIT
        printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
        $SUDO chmod 755 "$policy"
    fi
    # shellcheck disable=SC2086
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
    [ -z "$policy" ] || $SUDO rm -f "$policy"
fi
