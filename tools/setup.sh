#!/usr/bin/env bash
# Installs the Debian packages the build needs, when missing. Uses sudo when not root.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config lld
  libsdl2-dev libepoxy-dev libbox2d-dev libopenal-dev libfreetype-dev libharfbuzz-dev
  libpugixml-dev nlohmann-json3-dev libutf8proc-dev libstb-dev
  python3 strace
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libegl-mesa0
  fonts-dejavu-core fonts-wqy-microhei fonts-kacst-one fonts-ipafont-gothic
  vorbis-tools
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then SUDO=sudo; else echo "setup: run as root or install sudo to add: ${missing[*]}" >&2; exit 1; fi
  fi
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
