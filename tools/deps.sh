#!/usr/bin/env bash
# Installs the Debian packages Stridelog needs to build, run and test,
# only those that are missing. Needs root (or sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev qcoro-qt6-dev qtkeychain-qt6-dev
  qt6-pdf-dev  # the what-is-sent preview draws PDF attachments page by page
  qt6-translations-l10n  # Qt's own texts (file dialogs, key names in menus) in the languages we ship
  libicu-dev libsqlite3-dev zlib1g-dev libdeflate-dev nlohmann-json3-dev
  libx11-dev libx11-xcb-dev libxi-dev libxrandr-dev libxtst-dev libxcb1-dev
  libpulse-dev  # the default sound output's mute and volume
  libssl-dev  # Ed25519 signatures of downloaded updates (OpenSSL 3)
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth xdotool dbus dbus-x11 gnome-keyring
  desktop-file-utils  # the tests validate the desktop entry
  openbox lxqt-panel  # a real window manager, tray host and taskbar for the tests of what shows on the desktop
  at-spi2-core  # the accessibility bus the program tests read the windows' elements from
  libsecret-1-0  # loaded by QtKeychain at run time: its Secret Service backend
  fonts-inter fonts-noto-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
