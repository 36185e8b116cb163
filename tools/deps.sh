#!/usr/bin/env bash
# Installs the Debian packages Stridelog needs, only those that are missing.
# With --build: only what building and running the programs need (the start
# and package commands); without: that and what the tests need. Needs root
# (or sudo); without either it names the packages to install and stops.
set -euo pipefail

# Building and running the programs.
packages=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev qcoro-qt6-dev qtkeychain-qt6-dev
  qt6-pdf-dev  # the what-is-sent preview draws PDF attachments page by page
  qt6-translations-l10n  # Qt's own texts (file dialogs, key names in menus) in the languages we ship
  libicu-dev libsqlite3-dev zlib1g-dev libdeflate-dev nlohmann-json3-dev
  libx11-dev libx11-xcb-dev libxi-dev libxrandr-dev libxtst-dev libxcb1-dev
  libpulse-dev  # the default sound output's mute and volume
  libssl-dev  # Ed25519 signatures of downloaded updates (OpenSSL 3)
  libsecret-1-0  # loaded by QtKeychain at run time: its Secret Service backend
  fonts-inter fonts-noto-core
  fonts-noto-cjk  # Japanese glyphs: the interface in Japanese, and 日本語 in the language menu
  tzdata  # the local hour the counts are kept in; the tests change between time zones
  git  # the package's build date is the last commit's (without it: 1970)
  file  # CPack reads each installed file's type to find the libraries it needs
)
if [ "${1:-}" != "--build" ]; then
  packages+=(
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    libice-dev libsm-dev  # the program tests' session manager of their own
    python3  # the package check
    man-db  # the package check reads the manual pages as man shows them
    xvfb xauth xdotool dbus dbus-x11 gnome-keyring
    desktop-file-utils  # the tests validate the desktop entries
    appstream  # the package check validates the AppStream data
    lintian  # the package check runs it on the .deb
    openbox lxqt-panel  # a real window manager, tray host and taskbar for the tests of what shows on the desktop
    weston xwayland  # a headless Wayland session with Xwayland: what the programs say and count there
    faketime  # tools/test.sh --at: the whole suite on a chosen date
    at-spi2-core  # the accessibility bus the program tests read the windows' elements from
    python3-pyatspi  # the screen reader's client (Orca's): the program tests read what AT-SPI hands it
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Stridelog needs these Debian packages; ask an administrator to install them: sudo apt-get install ${missing[*]}" >&2
      exit 1
    fi
    sudo_cmd=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  # sudo drops the caller's environment: the front end goes through env, or
  # debconf complains at every package and any question waits at the terminal.
  if ! { "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; }; then
    echo "Stridelog needs these Debian packages and could not install them; as root, run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  # The X11 font indexes are written into a font folder after fontconfig's
  # trigger has cached it; left stale, every program's first start would
  # write a font cache of its own into the user's home.
  if command -v fc-cache >/dev/null; then "${sudo_cmd[@]}" fc-cache --system-only; fi
fi
