#!/usr/bin/env bash
# Installs the Debian 12 packages the tool set builds and tests with.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-charts-dev
  libqscintilla2-qt6-dev libqt6opengl6-dev libqt6sql6-sqlite libgl-dev
  libgtest-dev libgmock-dev libjpeg-dev
  # ICU's charset detector: the code page of the text files a user gives NewArvane to read
  libicu-dev
  python3 python3-pymodbus python3-serial python3-serial-asyncio socat
  # the YMODEM sender that the program download is tested against
  lrzsz
  fonts-liberation2 fonts-wqy-microhei
  # Qt's own texts (standard buttons, dialogs) in the Chinese languages
  qt6-translations-l10n
  poppler-utils
  # printer paper sources: libcups, and a CUPS scheduler the page-setup test starts on its own folder and socket
  libcups2-dev cups-daemon cups-common cups-server-common
  # a virtual X server and Mesa's software OpenGL: the simulator's 3D chart and the start-up test on a bare X display
  xvfb libgl1-mesa-dri libglx-mesa0
  # the X connection the ladder's new-instruction dialog takes early keys from (libxcb), and a window manager, a key
  # typer and xprop for the tests of keyboard focus and window stacking under a window manager
  libxcb1-dev openbox xdotool x11-utils
  # the sanitizer build: clang, its libFuzzer and sanitizer runtimes, llvm-symbolizer
  clang libclang-rt-14-dev llvm-14
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
